// A network cable for tests: listens on a port and relays every connection to the
// database server. Killing the process cuts every connection at once, as a server
// restart or a network cut does; starting it again on the same port mends the cable.
// Prints the port it listens on once it is ready.
#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList args = application.arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: relay PORT TARGET-HOST TARGET-PORT (PORT 0: any free port)\n");
        return 2;
    }
    const QString targetHost = args[2];
    const quint16 targetPort = args[3].toUShort();
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, args[1].toUShort())) {
        std::fprintf(stderr, "%s\n", qPrintable(server.errorString()));
        return 1;
    }
    QObject::connect(&server, &QTcpServer::newConnection, &server, [&] {
        while (QTcpSocket *client = server.nextPendingConnection()) {
            auto *upstream = new QTcpSocket(client);
            auto pipe = [](QTcpSocket *from, QTcpSocket *to) {
                QObject::connect(from, &QTcpSocket::readyRead, to, [from, to] {
                    if (to->state() == QAbstractSocket::ConnectedState)
                        to->write(from->readAll());
                });
            };
            pipe(client, upstream);
            pipe(upstream, client);
            // What the client sent before the server answered the connect.
            QObject::connect(upstream, &QTcpSocket::connected, upstream,
                             [client, upstream] { upstream->write(client->readAll()); });
            QObject::connect(client, &QTcpSocket::disconnected, upstream, &QTcpSocket::disconnectFromHost);
            QObject::connect(upstream, &QTcpSocket::disconnected, client, &QTcpSocket::disconnectFromHost);
            QObject::connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
            upstream->connectToHost(targetHost, targetPort);
        }
    });
    std::printf("%d\n", server.serverPort());
    std::fflush(stdout);
    return application.exec();
}
