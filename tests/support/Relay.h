#pragma once

#include <QCoreApplication>
#include <QProcess>
#include <QTest>

// The network between a test's workstation and the database server, which the test
// can cut and mend: a relay process on a port of its own, in front of the server.
class Relay {
public:
    Relay() { start(0); }
    ~Relay() { cut(); }

    // A database on the server as a workstation behind the relay names it.
    QString through(const QString &serverPath) const
    {
        return QStringLiteral("localhost/%1:%2").arg(port).arg(serverPath);
    }

    // Every connection through the relay is dropped, and new ones are refused.
    void cut()
    {
        if (process.state() == QProcess::NotRunning)
            return;
        process.kill();
        process.waitForFinished(10000);
    }

    // The relay listens again on the same port.
    void mend() { start(port); }

    bool running() const { return process.state() == QProcess::Running; }

private:
    void start(quint16 onPort)
    {
        process.start(QCoreApplication::applicationDirPath() + "/../support/relay",
                      {QString::number(onPort), QStringLiteral("127.0.0.1"), QStringLiteral("3050")});
        if (!process.waitForReadyRead(10000))
            qFatal("the relay does not start: %s", process.readAllStandardError().constData());
        port = quint16(process.readLine().trimmed().toUShort());
    }

    QProcess process;
    quint16 port = 0;
};
