#pragma once

#include "ConnectionSettings.h"
#include "Droits.h"
#include "FinanceDatasets.h"
#include "Session.h"

#include <QSqlDatabase>
#include <QString>

// The second data module: a connection to the commercial-management database,
// left unconnected until the company settings or the data import open it.
class TdataGestion {
public:
    // The connection the shared datasets of its tables read.
    static inline const QString defaultName = QStringLiteral("IBDGestion");
    explicit TdataGestion(QString connectionName = defaultName);
    ~TdataGestion();
    TdataGestion(const TdataGestion &) = delete;
    TdataGestion &operator=(const TdataGestion &) = delete;
    QSqlDatabase database() const;
    // Closes the connection, points it at `path` and opens it with the credentials of
    // `account` (section Gestion of the configuration file), then starts its transaction.
    bool ouvrir(const QString &path, const ConnectionSettings &account);
    bool isOpen() const;
    QString lastError() const { return failure; }

private:
    QString name;
    QString failure;
};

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
    // Points the module at a database on a server without connecting: there the
    // connection opens at sign-in, as the person signing in.
    void designer(const ConnectionSettings &connection);
    // Opens the database as a person of the server. The password is tried on a connection
    // of its own first, so that a refused one leaves the connection of whoever was signed
    // in before as it was; an accepted one replaces it, and the datasets in use come back
    // to their rows.
    enum class Ouverture { Ouverte, Refusee, Echouee };
    Ouverture connecterPersonne(const QString &account, const QString &password);
    bool isConnected() const;
    // After the connection was lost: opens it again with the same settings, keeps the
    // signed-in user, and brings the shared datasets in use back to their rows. On
    // failure the connection stays lost and lastError() says why.
    bool reconnect();
    QString lastError() const { return failure; }
    // What the last reconnection could not bring back, for the user: a record being
    // changed that another workstation deleted meanwhile, a list that cannot be read.
    const QStringList &reconnectionNotes() const { return notes; }
    QSqlDatabase database() const;
    // The company works with its commercial-management database (SOCIETE.INTEGRATION
    // "O"); read afresh, as the setting may have changed since.
    bool integratedMode();
    // Where and as whom the module connected.
    const ConnectionSettings &settings() const { return connection; }
    Session &session() { return sessionOfModule; }
    // The shared datasets by name: finance.datasets()["Iclient"].
    FinanceDatasets &datasets() { return sharedDatasets; }

    // Names the person signed in to the connection, for the journal of changes: in
    // embedded use the database knows no one else; a server knows its account already.
    // Kept across reconnections.
    void nommerPersonne(const QString &identite);

    // Run state, set by the sign-in.
    QString matricule;
    bool signedIn = false;
    Droits droits;
    // The account of the commercial-management database (another program's).
    ConnectionSettings compteGestion;
    // The representative last picked in the representatives screen.
    QString pickedRepresentative;
    // The commercial-management module of the run, when there is one.
    TdataGestion *gestion = nullptr;
    // Re-points the commercial-management connection at the database the company
    // settings name, when they say the application is integrated; true when nothing
    // had to be opened or the connection is open, false with its error otherwise. After
    // that connection was lost, this is how it comes back.
    bool ouvrirGestion(QString *error = nullptr);

private:
    // Tells the connection who writes and from which workstation.
    void presenter();

    QString name;
    QString failure;
    QStringList notes;
    QString personne;
    ConnectionSettings connection;
    Session sessionOfModule{name};
    Session sessionOfGestion{TdataGestion::defaultName, ConnectionFailure::Base::Gestion};
    FinanceDatasets sharedDatasets{sessionOfModule, sessionOfGestion};
};

