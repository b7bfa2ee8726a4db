/*
 * Holds the finance connection, registered once under a fixed name with Qt's QIBASE driver, and a
 * second connection for the commercial-management database. connect, connecterPersonne and
 * reconnect each open that named connection from ConnectionSettings. Each then calls presenter to
 * set the session context, and a failure is kept for lastError. The Sessions and shared datasets
 * reach the connections by name. So reconnect suspends the datasets before replacing the
 * connection, resumes them after and keeps what they report.
 */
#include "TDataFinance.h"

#include "ConnectionFailure.h"
#include "Dataset.h"
#include "DatasetRules.h"
#include "Initialisation.h"
#include "Schema.h"
#include "StoreError.h"
#include "Users.h"

#include <QSqlError>
#include <QSysInfo>

namespace {

QSqlDatabase addConnection(const QString &name)
{
    return QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), name);
}

void removeConnection(const QString &name, bool commit)
{
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.isOpen()) {
            if (commit)
                db.commit();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
}

} // namespace

TDataFinance::TDataFinance(QString connectionName) : name(std::move(connectionName))
{
    addConnection(name);
    DatasetRules::install(sharedDatasets);
    Users::installRules(*this);
}

TDataFinance::~TDataFinance()
{
    // Datasets close before their connection goes.
    sharedDatasets.closeAll();
    removeConnection(name, true);
}

bool TDataFinance::connect(const ConnectionSettings &settings)
{
    QSqlDatabase db = database();
    db.close();
    connection = settings;
    settings.applyTo(db);
    if (db.open()) {
        failure.clear();
        // Once opened, the result is true even when a setup step throws; that step's message is
        // kept in failure.
        try {
            presenter();
            Users::widenPasswordColumn(*this, settings);
            Initialisation::addSettingsTable(*this, settings);
            Schema::upgrade(session(), settings);
        } catch (const StoreError &error) {
            failure = error.message();
        }
        return true;
    }
    failure = ConnectionFailure::explain(db.lastError().text(), settings.databaseName());
    return false;
}

void TDataFinance::designer(const ConnectionSettings &settings)
{
    database().close();
    connection = settings;
}

TDataFinance::Ouverture TDataFinance::connecterPersonne(const QString &account, const QString &password)
{
    const ConnectionSettings person = connection.asPerson(account, password);
    // The password is tried under a name of its own, so the connection in use is not touched.
    const QString trial = name + QStringLiteral("-essai");
    QString refusal;
    {
        QSqlDatabase db = addConnection(trial);
        person.applyTo(db);
        if (!db.open())
            refusal = db.lastError().text();
        db.close();
    }
    QSqlDatabase::removeDatabase(trial);
    if (!refusal.isEmpty()) {
        failure = ConnectionFailure::explain(refusal, person.databaseName());
        // A refused login is Refusee; any other failure to open is Echouee.
        return ConnectionFailure::isLoginRefused(refusal) ? Ouverture::Refusee : Ouverture::Echouee;
    }
    if (!isConnected())
        return connect(person) ? Ouverture::Ouverte : Ouverture::Echouee;
    // What the former person posted is theirs: durable before their connection goes.
    database().commit();
    connection = person;
    return reconnect() ? Ouverture::Ouverte : Ouverture::Echouee;
}

bool TDataFinance::reconnect()
{
    // Datasets are suspended before the connection they use is removed.
    sharedDatasets.suspendAll();
    // A driver that met a dead connection may keep handles of it: a new one starts clean.
    removeConnection(name, false);
    QSqlDatabase db = addConnection(name);
    connection.applyTo(db);
    if (!db.open()) {
        failure = ConnectionFailure::stillLost(db.lastError().text(), connection.databaseName());
        return false;
    }
    // Cleared before presenter, which would otherwise throw at checkConnected.
    sessionOfModule.restored();
    try {
        presenter();
    } catch (const StoreError &) {
        // The loss is met again by the datasets below, and said there.
    }
    // A dataset that cannot read for another reason keeps its own error, and says it.
    notes = sharedDatasets.resumeAll();
    // A dataset that met the loss while resuming leaves the connection lost; the notes are
    // dropped, and the message tells only of the loss.
    if (sessionOfModule.isLost()) {
        notes.clear();
        failure = ConnectionFailure::stillLost(QString(), connection.databaseName());
        return false;
    }
    failure.clear();
    return true;
}

void TDataFinance::nommerPersonne(const QString &identite)
{
    personne = identite.trimmed();
    // Unconnected, the name is told at the next connect or reconnect.
    if (isConnected())
        presenter();
}

void TDataFinance::presenter()
{
    // The engine sets them as it reads the row.
    sessionOfModule
        .exec(QStringLiteral("select rdb$set_context('USER_SESSION', 'FINANCE_POSTE', ?), "
                             "rdb$set_context('USER_SESSION', 'FINANCE_PERSONNE', ?) from rdb$database"),
              {QSysInfo::machineHostName().left(200), personne.isEmpty() ? QVariant() : personne.left(63)})
        .next();
}

bool TDataFinance::isConnected() const
{
    return database().isOpen();
}

QSqlDatabase TDataFinance::database() const
{
    return QSqlDatabase::database(name, false);
}

bool TDataFinance::integratedMode()
{
    Dataset &societe = sharedDatasets[QStringLiteral("Isociete")];
    // Closed and opened again to read the current row.
    societe.close();
    return societe.open() && societe.value(QStringLiteral("INTEGRATION")).toString().trimmed() == QLatin1String("O");
}

bool TDataFinance::ouvrirGestion(QString *error)
{
    Dataset &societe = sharedDatasets[QStringLiteral("Isociete")];
    societe.close();
    if (!societe.open()) {
        if (error)
            *error = societe.lastError();
        return false;
    }
    const QString path = societe.value(QStringLiteral("CHEMINBASE")).toString().trimmed();
    const bool integrated = societe.value(QStringLiteral("INTEGRATION")).toString().trimmed() == QLatin1String("O");
    // Nothing to open counts as success.
    if (!gestion || !integrated || path.isEmpty())
        return true;
    if (gestion->ouvrir(path, compteGestion)) {
        // Opened afresh: a loss met on the old connection is over.
        sessionOfGestion.restored();
        return true;
    }
    if (error)
        *error = gestion->lastError();
    return false;
}

TdataGestion::TdataGestion(QString connectionName) : name(std::move(connectionName))
{
    addConnection(name);
}

TdataGestion::~TdataGestion()
{
    removeConnection(name, false);
}

QSqlDatabase TdataGestion::database() const
{
    return QSqlDatabase::database(name, false);
}

bool TdataGestion::ouvrir(const QString &path, const ConnectionSettings &account)
{
    QSqlDatabase db = database();
    // The driver cannot close a connection whose transaction is still running, and would
    // then fail to open it again without a word.
    if (db.isOpen()) {
        // The transaction is committed before closing.
        db.commit();
        db.close();
    }
    ConnectionSettings gestionBase = account;
    gestionBase.database = path;
    gestionBase.applyTo(db);
    // Opening succeeds only if the transaction also starts; otherwise the connection is closed and
    // the error kept.
    if (!db.open() || !db.transaction()) {
        failure = ConnectionFailure::explain(db.lastError().text(), path, ConnectionFailure::Base::Gestion);
        db.close();
        return false;
    }
    failure.clear();
    return true;
}

bool TdataGestion::isOpen() const
{
    return database().isOpen();
}
