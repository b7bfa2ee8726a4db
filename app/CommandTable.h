#pragma once

#include <QString>
#include <functional>
#include <vector>

class Tfrmmain;

// What a command does when chosen; empty for the commands without action and for
// the screens that are not part of the program yet.
using Action = std::function<void(Tfrmmain &)>;

// A command of the main menu. Its caption is also the right that enables it.
struct MenuCommand {
    QString menu;    // top menu
    QString caption; // as the menu shows it ("&&" is one ampersand)
    Action run = {};
    QString submenu = {};       // the sub-menu it sits in, if any
    bool alwaysEnabled = false; // needs no right
    bool separatorBefore = false;
};

// A button of a toolbar page. It follows the enabled state of a menu command and
// runs that command, unless it has an action of its own.
struct ToolbarButton {
    QString page;
    QString text;    // caption; empty for a picture button
    QString hint;
    QString follows; // caption of the menu command (or sub-menu) it follows
    Action run = {};
    QString group = {}; // frame of the page holding it
    bool alwaysEnabled = false;
    bool neverEnabled = false;
};

namespace CommandTable {

// The top menus whose commands carry rights, in menu order, then "Aide".
const QStringList &topMenus();
const std::vector<MenuCommand> &menu();
const QStringList &toolbarPages();
const std::vector<ToolbarButton> &toolbar();

} // namespace CommandTable
