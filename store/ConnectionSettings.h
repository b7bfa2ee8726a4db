#pragma once

#include <QString>

// Where the finance database lives and how to sign in to the database server.
// Read from the workstation's configuration file, never written by the system.
struct ConnectionSettings {
    static inline const QString defaultFolder = QStringLiteral("Vérifier le chemin de la base!");
    static inline const QString defaultUser = QStringLiteral("sysdba");
    static inline const QString defaultPassword = QStringLiteral("bluepiano");
    static inline const QString fileName = QStringLiteral("finance.GDB");

    QString database; // a local path (embedded engine) or host:/path (server)
    QString user = defaultUser;
    QString password = defaultPassword;

    // The configuration file relative to a working folder: ../CheminBase.ini.
    static QString configurationPath(const QString &workingFolder);

    // Reads section "CheminBase": Rep (the database folder), and the optional
    // User and Password. A missing file, section or key gives the defaults.
    static ConnectionSettings fromConfiguration(const QString &iniPath);

    // A database named directly, with credentials from ISC_USER / ISC_PASSWORD when set.
    static ConnectionSettings forDatabase(const QString &database);

    QString databaseName() const { return database; }
};
