#pragma once

#include "ConnectionSettings.h"
#include "FinanceDatasets.h"
#include "Session.h"

#include <QSqlDatabase>
#include <QString>

// The data module: the one connection to the finance database for the whole run,
// and the run state of the signed-in user.
class TDataFinance {
public:
    explicit TDataFinance(QString connectionName = QStringLiteral("IBDFinance"));
    // An orderly shutdown commits what is pending and disconnects.
    ~TDataFinance();
    TDataFinance(const TDataFinance &) = delete;
    TDataFinance &operator=(const TDataFinance &) = delete;

    // Connects; on failure keeps the database client's text, explained for the user.
    bool connect(const ConnectionSettings &connection);
    bool isConnected() const;
    // After the connection was lost: opens it again with the same settings, keeps the
    // signed-in user, and brings the shared datasets in use back to their rows. On
    // failure the connection stays lost and lastError() says why.
    bool reconnect();
    QString lastError() const { return failure; }
    QSqlDatabase database() const;
    // The company works with its commercial-management database (SOCIETE.INTEGRATION
    // "O"); read afresh, as the setting may have changed since.
    bool integratedMode();
    Session &session() { return sessionOfModule; }
    // The shared datasets by name: finance.datasets()["Iclient"].
    FinanceDatasets &datasets() { return sharedDatasets; }

    // Run state, set by the sign-in.
    QString matricule;
    bool signedIn = false;
    // The representative last picked in the representatives screen.
    QString pickedRepresentative;

private:
    QString name;
    ConnectionSettings settings;
    QString failure;
    Session sessionOfModule{name};
    FinanceDatasets sharedDatasets{sessionOfModule};
};

// The second data module: a connection to the commercial-management database,
// left unconnected until the company settings or the data import open it.
class TdataGestion {
public:
    explicit TdataGestion(QString connectionName = QStringLiteral("IBDGestion"));
    ~TdataGestion();
    TdataGestion(const TdataGestion &) = delete;
    TdataGestion &operator=(const TdataGestion &) = delete;
    QSqlDatabase database() const;

private:
    QString name;
};
