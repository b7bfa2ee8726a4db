#include "AdminCommands.h"
#include "StartUp.h"

#include <QGuiApplication>
#include <cstdio>

int main(int argc, char *argv[])
{
    // Reports are laid out with fonts but never shown: no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    StartUp::prepare(application);
    QTextStream in(stdin), out(stdout), err(stderr);
    return AdminCommands::run(application.arguments().mid(1), in, out, err);
}
