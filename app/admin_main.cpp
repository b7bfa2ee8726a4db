#include "DatabaseClient.h"
#include "AdminCommands.h"
#include "StartUp.h"

#include <QDir>
#include <QFile>
#include <QApplication>
#include <cstdio>
#include <unistd.h>

namespace {

// The platform wants a private runtime folder; without one named, Qt warns on every
// call. A folder of our own, readable by the user alone, serves.
void provideRuntimeFolder()
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return;
    const QString path = QDir::tempPath() + QStringLiteral("/finance-runtime-") + QString::number(getuid());
    QDir().mkpath(path);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(path));
}

} // namespace

int main(int argc, char *argv[])
{
    // Reports are laid out with fonts and charts but never shown: no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    provideRuntimeFolder();
    // Widgets, for the charts some reports draw.
    QApplication application(argc, argv);
    DatabaseClient client;
    StartUp::prepare(application);
    QTextStream in(stdin), out(stdout), err(stderr);
    return AdminCommands::run(application.arguments().mid(1), in, out, err);
}
