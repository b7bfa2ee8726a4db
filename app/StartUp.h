#pragma once

#include <QIcon>

class QApplication;
class QGuiApplication;

// The program's start: title, data modules, main window, message loop, shutdown.
namespace StartUp {

// The application's name, icon and the workstation's conventions, for every program of
// the product, whose files are created owner-only. No display name: window titles are
// exactly the system's own.
void prepare(QGuiApplication &application);

int run(QApplication &application);

QIcon productIcon();

} // namespace StartUp
