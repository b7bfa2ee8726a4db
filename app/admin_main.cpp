#include "AdminCommands.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QTextStream in(stdin), out(stdout), err(stderr);
    return AdminCommands::run(application.arguments().mid(1), in, out, err);
}
