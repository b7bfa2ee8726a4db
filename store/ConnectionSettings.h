#pragma once

#include <QString>

class QSqlDatabase;

// Where the finance database lives and as whom to open it. Read from the workstation's
// configuration file, never written by the system. No password is built in: a local file
// is opened by the engine inside the program, which checks none; on a server each person
// signs in with an account of the server, and the administrator's commands take theirs
// from ISC_PASSWORD or ask for it.
struct ConnectionSettings {
    static inline const QString defaultFolder = QStringLiteral("Vérifier le chemin de la base!");
    // The owner of the databases the programs create, as whom a local file is opened.
    static inline const QString defaultUser = QStringLiteral("SYSDBA");
    static inline const QString fileName = QStringLiteral("finance.GDB");
    // The role every person's connection asks for: the server gives it only to those
    // granted it (the administrators), and silently ignores it for the others.
    static inline const QString administrationRole = QStringLiteral("RDB$ADMIN");

    QString database; // a local path (embedded engine) or host:/path (server)
    QString user = defaultUser;
    QString password;
    QString role;
    // Opened as a person of the server, who signed in with their own password, rather
    // than by an administrator's command.
    bool person = false;

    // The configuration file relative to a working folder: ../CheminBase.ini.
    static QString configurationPath(const QString &workingFolder);

    // Reads section "CheminBase": Rep, the database folder. A missing file, section or
    // key gives the default.
    static ConnectionSettings fromConfiguration(const QString &iniPath);

    // The account of the commercial-management database, another program's: section
    // "Gestion", keys User and Password, as that program's administrator set them.
    static ConnectionSettings gestionFromConfiguration(const QString &iniPath);

    // A database named directly, with credentials from ISC_USER / ISC_PASSWORD when set.
    static ConnectionSettings forDatabase(const QString &database);

    // The same database, opened by a person of the server with their own password.
    ConnectionSettings asPerson(const QString &account, const QString &personPassword) const;

    // Served by a Firebird server (host:/path), where persons are the server's accounts.
    bool onServer() const;
    // The sign-in is the server's: on a server, unless an administrator's command opened
    // the connection already (the application itself opens none before the sign-in).
    bool signInOnServer(bool connected) const { return onServer() && (!connected || person); }

    QString databaseName() const { return database; }
    // Points a connection of the driver at the database with these credentials, in UTF-8.
    void applyTo(QSqlDatabase &db) const;
};
