#pragma once

class QApplication;

// The program's start: title, data modules, main window, message loop, shutdown.
namespace StartUp {

int run(QApplication &application);

} // namespace StartUp
