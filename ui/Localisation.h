#pragma once

#include <QLocale>

class QCoreApplication;

// The workstation's conventions for numbers, dates and Qt's own texts.
namespace Localisation {

// The regional settings of a workstation, or French ones where it has none of its own
// (the "C" or POSIX locale of a fresh system).
QLocale workstationLocale(const QLocale &system = QLocale::system());

// Makes the workstation's conventions the default ones and speaks Qt's own texts
// (standard buttons, file dialogs, calendars, context menus) in French.
void apply(QCoreApplication &application);

} // namespace Localisation
