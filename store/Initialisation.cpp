/*
 * Keeps the hash of the initialisation password in PARAMETRE under the key INITIALISATION, and
 * falls back to a built-in hash while no row exists. run wipes data with a stored procedure only
 * after a backup has been written. The journal silencing, the procedure and the journal event all
 * run inside one write transaction and commit together. addSettingsTable creates PARAMETRE when an
 * older database lacks it; the password calls read and write that table.
 */
#include "Initialisation.h"

#include "FirebirdAdmin.h"
#include "Journal.h"
#include "PasswordHash.h"
#include "Session.h"
#include "StoreError.h"
#include "TDataFinance.h"

#include <QDateTime>

namespace {

const QString key = QStringLiteral("INITIALISATION");
// The hash of the password every installation had until it was made a setting; in
// force until someone changes it.
const QString defaultHash =
    QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$Vd5fC/YqvUoEERq6fsjcew$DH2pEepRQaFV+WP56H7MJCjEFqLieb4pMstMUR+nkrg");

} // namespace

bool Initialisation::checkPassword(TDataFinance &finance, const QString &typed)
{
    const QVariant stored =
        finance.session().scalar(QStringLiteral("select VALEUR from PARAMETRE where CLE = ?"), {key});
    // A null result means no row for the key, so the password was never changed and the built-in
    // hash is checked instead.
    return PasswordHash::verifyExact(stored.isNull() ? defaultHash : stored.toString(), typed);
}

void Initialisation::changePassword(TDataFinance &finance, const QString &password)
{
    if (password.isEmpty())
        throw StoreError(QStringLiteral("Le mot de passe d'initialisation ne peut pas être vide."));
    Session &session = finance.session();
    Session::Write write(session);
    // A delete and then an insert in one write transaction, so the key ends with exactly one row
    // whether or not one existed; nothing is kept until the commit.
    session.exec(QStringLiteral("delete from PARAMETRE where CLE = ?"), {key});
    session.exec(QStringLiteral("insert into PARAMETRE (CLE, VALEUR) values (?, ?)"),
                 {key, PasswordHash::hashExact(password)});
    write.commit();
}

QString Initialisation::run(TDataFinance &finance, Kind kind)
{
    // The name comes from the current time, beside the database, so each initialisation leaves its
    // own backup.
    const QString file = FirebirdAdmin::datedFile(finance.settings(), QDateTime::currentDateTime());
    try {
        FirebirdAdmin::backup(finance.settings(), file);
    } catch (const StoreError &error) {
        // The backup runs before any transaction is opened, so a failure here leaves the data
        // untouched. The server's message follows the French explanation.
        throw StoreError(QStringLiteral("La sauvegarde préalable a échoué ; rien n'a été effacé.\n") + error.message());
    }
    Session &session = finance.session();
    Session::Write write(session);
    // Sets a context variable of this transaction before the procedure runs, so it applies to that
    // procedure and ends with the transaction.
    Journal::taireInitialisation(session);
    session.exec(kind == Kind::Mouvements ? QStringLiteral("execute procedure INITIALISATIONMVT")
                                          : QStringLiteral("execute procedure INITIALISATION"));
    // The event names the backup file and, for a complete initialisation, the extra data that was
    // wiped.
    Journal::evenement(session,
                       kind == Kind::Mouvements ? QStringLiteral("Initialisation des mouvements")
                                                : QStringLiteral("Initialisation complète"),
                       QStringLiteral("Documents, règlements et opérations effacés%1 ; sauvegarde préalable : %2")
                           .arg(kind == Kind::Mouvements ? QString()
                                                         : QStringLiteral(", avec les tiers, comptes, carnets et caisses"),
                                file));
    write.commit();
    return file;
}

void Initialisation::addSettingsTable(TDataFinance &finance, const ConnectionSettings &settings)
{
    const QVariant found = finance.session().scalar(
        QStringLiteral("select count(*) from rdb$relations where rdb$relation_name = 'PARAMETRE'"));
    // The system table lists PARAMETRE once it exists, so a second call does nothing.
    if (found.toInt() > 0)
        return;
    // Goes through FirebirdAdmin::execute with the given settings: dialect 1, committed at once,
    // outside the session's transaction.
    FirebirdAdmin::execute(settings,
                           {QStringLiteral("CREATE TABLE PARAMETRE (CLE VARCHAR(30) NOT NULL, VALEUR VARCHAR(200), "
                                           "CONSTRAINT PK_PARAMETRE PRIMARY KEY (CLE))")});
}
