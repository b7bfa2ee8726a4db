/*
 * Keeps the program's users: their rows in UTILISATEUR and their rights as one
 * UTILISATEURAUTORISATION row per menu caption. When the database is on a server, it also keeps
 * the matching server accounts and privileges through ComptesServeur and PrivilegesServeur.
 * Locally, passwords are stored as PasswordHash hashes; on a server the column is cleared, and a
 * clear password met at sign-in or save is rehashed. Most functions work through the IUTILISATEUR
 * dataset of TDataFinance. saveProfile expects that dataset's record already typed in, and
 * installRules adds the checks that deletes go through.
 */
#include "Users.h"

#include "ComptesServeur.h"
#include "Dataset.h"
#include "EngineRefusal.h"
#include "FirebirdAdmin.h"
#include "PasswordHash.h"
#include "PrivilegesServeur.h"
#include "TDataFinance.h"
#include "RightsList.h"
#include "Session.h"
#include "StoreError.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

void run(QSqlQuery &query)
{
    // Every failed statement becomes a StoreError carrying EngineRefusal's explanation, so a
    // caller's catch can roll back.
    if (!query.exec())
        throw StoreError(EngineRefusal::explain(query));
}

// Users holding the right to manage users, counting `matricule` as one whatever its
// user row says yet.
int administrators(const Session &session, const QString &matricule)
{
    // The extra code lets saveProfile count a user whose row is not posted yet, since it writes
    // the rights first. A right held by a matricule with no user row is not counted.
    return session
        .scalar(
            QStringLiteral("select count(*) from UTILISATEURAUTORISATION a where a.MENU = ? and (a.MATRICULE = ? or "
                           "exists (select 1 from UTILISATEUR u where u.MATRICULE = a.MATRICULE))"),
            {Users::rightsAdministration, matricule})
        .toInt();
}

void refuse(const QString &message)
{
    throw StoreError(message);
}

// Two users of the same name could not be told apart at the sign-in, which reads names
// without letter case and surrounding blanks. `other` is the code of the user being
// stored, whose own row does not count.
void checkIdentity(QSqlDatabase db, const QString &identite, const QString &other)
{
    // A blank name is refused before any query runs.
    if (identite.trimmed().isEmpty())
        refuse(QStringLiteral("L'identité de l'utilisateur est obligatoire."));
    // On a server two names must not give the same account either.
    const QString account = ComptesServeur::nom(identite);
    // Every user row is read and compared through ComptesServeur::nom, so two names that map to
    // the same account clash even on a local database.
    QSqlQuery users(db);
    users.setForwardOnly(true);
    if (!users.exec(QStringLiteral("select MATRICULE, IDENTITE from UTILISATEUR")))
        throw StoreError(EngineRefusal::explain(users));
    while (users.next()) {
        // Matricules are compared trimmed, so the user's own row is skipped however padded. With
        // the empty `other` given at creation, only a row with a blank matricule would be skipped.
        if (users.value(0).toString().trimmed() != other.trimmed()
            && ComptesServeur::nom(users.value(1).toString()) == account)
            refuse(QStringLiteral("Un autre utilisateur porte déjà le nom « %1 ».").arg(users.value(1).toString().trimmed()));
    }
}

} // namespace

bool Users::isEmpty(const QSqlDatabase &db)
{
    QSqlQuery query(db);
    // A failed query, or one returning no row, is a StoreError rather than an empty table.
    if (!query.exec(QStringLiteral("select count(*) from UTILISATEUR")) || !query.next())
        throw StoreError(EngineRefusal::explain(query));
    return query.value(0).toInt() == 0;
}

void Users::createAdministrator(QSqlDatabase db, const QString &matricule, const QString &identite,
                                const QString &password)
{
    // " ab " is accepted and stored as "AB"; "abc" or a blank code is refused before the
    // transaction opens.
    if (matricule.trimmed().isEmpty() || matricule.trimmed().size() > 2)
        throw StoreError(QStringLiteral("Le matricule doit compter un ou deux caractères."));
    checkPassword(password);
    const QString code = matricule.trimmed().toUpper();
    // The user and all rights go in one transaction; the catch below rolls back on any throw, so a
    // refused right leaves no half-made administrator.
    if (!db.transaction())
        throw StoreError(EngineRefusal::explain(db.lastError(), db));
    try {
        checkIdentity(db, identite, QString());
        QSqlQuery user(db);
        user.prepare(QStringLiteral("insert into UTILISATEUR (MATRICULE, IDENTITE, MOTPASSE) values (?, ?, ?)"));
        user.addBindValue(code);
        // The identity is stored trimmed and upper-cased, and the password is hashed after
        // trimming, matching signIn, which trims what is typed before verifying.
        user.addBindValue(identite.trimmed().toUpper());
        user.addBindValue(PasswordHash::hash(password.trimmed()));
        run(user);

        QSqlQuery right(db);
        right.prepare(QStringLiteral("insert into UTILISATEURAUTORISATION (MATRICULE, MENU) values (?, ?)"));
        // Header entries of rightsList are skipped; every other entry becomes one right row for
        // the new code.
        for (const RightsEntry &entry : rightsList()) {
            if (entry.header)
                continue;
            right.addBindValue(code);
            right.addBindValue(entry.caption);
            run(right);
        }
        if (!db.commit())
            throw StoreError(EngineRefusal::explain(db.lastError(), db));
    } catch (...) {
        db.rollback();
        throw;
    }
}

void Users::checkPassword(const QString &password)
{
    if (password.trimmed().isEmpty())
        refuse(QStringLiteral("Le mot de passe ne peut pas être vide ni fait que de blancs."));
}

QStringList Users::identities(TDataFinance &finance)
{
    Dataset &users = finance.datasets()[QStringLiteral("IUTILISATEUR")];
    // The dataset is closed and reopened so the list includes rows written since it was last
    // opened.
    users.close();
    if (!users.open())
        throw StoreError(users.lastError());
    users.fetchAll();
    QStringList names;
    for (int row = 0; row < users.rowCount(); ++row)
        names << users.value(row, QStringLiteral("IDENTITE")).toString();
    return names;
}

std::optional<Users::SignedIn> Users::signIn(TDataFinance &finance, const QString &identite, const QString &password)
{
    Dataset &users = finance.datasets()[QStringLiteral("IUTILISATEUR")];
    // Unlike identities and signedInOnServer, an open dataset is kept as it is and only fetched to
    // the end.
    if (!users.isOpen() && !users.open())
        throw StoreError(users.lastError());
    users.fetchAll();
    for (int row = 0; row < users.rowCount(); ++row) {
        // Names match trimmed and without case. A matching name with a wrong password moves on to
        // the next row rather than ending the search.
        if (QString::compare(users.value(row, QStringLiteral("IDENTITE")).toString().trimmed(), identite.trimmed(),
                             Qt::CaseInsensitive)
            != 0)
            continue;
        const QString stored = users.value(row, QStringLiteral("MOTPASSE")).toString();
        const bool clear = !PasswordHash::isHash(stored);
        // A stored value that is not a hash is a clear password, compared trimmed and without
        // case; a hash is verified against the trimmed input.
        const bool matches = clear ? QString::compare(stored.trimmed(), password.trimmed(), Qt::CaseInsensitive) == 0
                                   : PasswordHash::verify(stored, password.trimmed());
        if (!matches)
            continue;
        users.setCurrentRow(row);
        // A matching clear password is replaced by its hash at once. If the row cannot be put in
        // edit, the sign-in still succeeds; a refused post cancels the edit and throws its error.
        if (clear && users.edit()) {
            users.setValue(QStringLiteral("MOTPASSE"), PasswordHash::hash(password.trimmed()));
            if (!users.post()) {
                const QString error = users.lastError();
                users.cancel();
                throw StoreError(error);
            }
        }
        // The matricule and identity are read from the row just made current.
        return SignedIn{users.value(QStringLiteral("MATRICULE")).toString(), users.value(QStringLiteral("IDENTITE")).toString()};
    }
    return std::nullopt;
}

std::optional<Users::SignedIn> Users::signedInOnServer(TDataFinance &finance, const QString &identite)
{
    Dataset &users = finance.datasets()[QStringLiteral("IUTILISATEUR")];
    users.close();
    if (!users.open())
        throw StoreError(users.lastError());
    users.fetchAll();
    for (int row = 0; row < users.rowCount(); ++row) {
        // No password is checked here: a row matches when its identity maps to the same server
        // account name as the one given.
        if (ComptesServeur::nom(users.value(row, QStringLiteral("IDENTITE")).toString()) != ComptesServeur::nom(identite))
            continue;
        users.setCurrentRow(row);
        return SignedIn{users.value(QStringLiteral("MATRICULE")).toString(), users.value(QStringLiteral("IDENTITE")).toString()};
    }
    return std::nullopt;
}

void Users::openServerAccount(TDataFinance &finance, const QString &matricule, const QString &password)
{
    checkPassword(password);
    Session &session = finance.session();
    // The lookup, the account, the privileges and the clearing of MOTPASSE all run under one
    // write, committed as the last step.
    Session::Write write(session);
    const QVariant identite =
        session.scalar(QStringLiteral("select IDENTITE from UTILISATEUR where MATRICULE = ?"), {matricule.trimmed()});
    // A matricule with no row gives an invalid QVariant and is refused with the trimmed code.
    if (!identite.isValid())
        refuse(QStringLiteral("Aucun utilisateur n'a le matricule « %1 ».").arg(matricule.trimmed()));
    ComptesServeur::enregistrer(session, identite.toString(), password);
    // Privileges are prepared before the user's rights, read back by rights(), are granted to the
    // account.
    PrivilegesServeur::preparer(finance);
    PrivilegesServeur::accorder(finance, ComptesServeur::nom(identite.toString()), rights(finance, matricule.trimmed()));
    // The server keeps the password now.
    session.exec(QStringLiteral("update UTILISATEUR set MOTPASSE = null where MATRICULE = ?"), {matricule.trimmed()});
    write.commit();
}

QStringList Users::rights(TDataFinance &finance, const QString &matricule)
{
    Dataset &granted = finance.datasets()[QStringLiteral("Iutilisateurautorisation")];
    // The shared dataset's SQL and parameter are replaced and it is reopened on each call;
    // captions come back trimmed.
    granted.close();
    granted.setSql(QStringLiteral("select * from UTILISATEURAUTORISATION where matricule =:matricule"));
    granted.setParam(QStringLiteral("matricule"), matricule);
    if (!granted.open())
        throw StoreError(granted.lastError());
    granted.fetchAll();
    QStringList captions;
    for (int row = 0; row < granted.rowCount(); ++row)
        captions << granted.value(row, QStringLiteral("MENU")).toString().trimmed();
    return captions;
}

void Users::widenPasswordColumn(TDataFinance &finance, const ConnectionSettings &settings)
{
    const QVariant length = finance.session().scalar(QStringLiteral(
        "select f.rdb$character_length from rdb$relation_fields r join rdb$fields f on f.rdb$field_name = r.rdb$field_source "
        "where r.rdb$relation_name = 'UTILISATEUR' and r.rdb$field_name = 'MOTPASSE'"));
    // A null result, or a length of 128 or more, leaves the table alone, so once the column is
    // widened later calls change nothing.
    if (length.isNull() || length.toInt() >= 128)
        return;
    // The ALTER runs through FirebirdAdmin with the connection settings, not through the session.
    FirebirdAdmin::execute(settings, {QStringLiteral("ALTER TABLE UTILISATEUR ALTER MOTPASSE TYPE VARCHAR(128)")});
}

void Users::saveProfile(TDataFinance &finance, const QString &formerMatricule, const QStringList &menus,
                        const QString &password)
{
    Dataset &users = finance.datasets()[QStringLiteral("IUTILISATEUR")];
    const bool onServer = finance.settings().onServer();
    // The state is read before edit() below. formerIdentite is the value from before this edit, or
    // empty for a new row.
    const bool inserting = users.state() == Dataset::State::Insert;
    const QString formerIdentite = inserting ? QString() : users.oldValue(QStringLiteral("IDENTITE")).toString();
    const Session &session = users.session();
    Session::Write write(users.session());
    if (!users.edit())
        refuse(users.lastError());
    const QString code = users.value(QStringLiteral("MATRICULE")).toString().trimmed();
    const QString identite = users.value(QStringLiteral("IDENTITE")).toString().trimmed();
    // Code and name are written back trimmed, so the stored row matches what checkIdentity and the
    // rights rows use.
    users.setValue(QStringLiteral("MATRICULE"), code);
    users.setValue(QStringLiteral("IDENTITE"), identite);
    checkIdentity(session.database(), identite, formerMatricule);
    const QString stored = users.value(QStringLiteral("MOTPASSE")).toString();
    // A rename is judged by server account name, not by the raw text.
    const bool renamed = !inserting && ComptesServeur::nom(formerIdentite) != ComptesServeur::nom(identite);
    if (onServer) {
        // The server keeps the passwords; an account cannot be renamed there, so a new
        // name is a new account, which needs its password.
        if (password.isEmpty() && (inserting || renamed))
            refuse(inserting ? QStringLiteral("Le mot de passe ne peut pas être vide ni fait que de blancs.")
                             : QStringLiteral("Sur le serveur, un changement de nom demande un nouveau mot de passe."));
        users.setValue(QStringLiteral("MOTPASSE"), QVariant());
    } else if (!password.isEmpty() || inserting) {
        checkPassword(password);
        users.setValue(QStringLiteral("MOTPASSE"), PasswordHash::hash(password.trimmed()));
    } else if (!stored.isEmpty() && !PasswordHash::isHash(stored)) {
        // A password an older program kept in clear is kept as its hash.
        users.setValue(QStringLiteral("MOTPASSE"), PasswordHash::hash(stored.trimmed()));
    }
    // Rights are deleted under both the former and the new code, so a changed matricule leaves no
    // rows under the old one. They are then rewritten from `menus`.
    session.exec(QStringLiteral("delete from UTILISATEURAUTORISATION where MATRICULE = ? or MATRICULE = ?"),
                 {formerMatricule.trimmed(), code});
    for (const QString &menu : menus)
        session.exec(QStringLiteral("insert into UTILISATEURAUTORISATION (MATRICULE, MENU) values (?, ?)"),
                     {code, menu});
    // The new code is counted even though its user row is not posted yet, so an administrator who
    // keeps the right passes.
    if (administrators(session, code) == 0)
        refuse(QStringLiteral("Au moins un utilisateur doit garder le droit « %1 ».").arg(shownRight(rightsAdministration)));
    if (onServer) {
        // On a server, the account is registered only when a password was typed. A rename then
        // drops the former account, after the new one exists.
        if (!password.isEmpty()) {
            checkPassword(password);
            ComptesServeur::enregistrer(session, identite, password);
        }
        if (renamed)
            ComptesServeur::supprimer(session, formerIdentite);
        // Privileges follow `menus` exactly as the rights rows do.
        PrivilegesServeur::accorder(finance, ComptesServeur::nom(identite), menus);
    }
    // The user row last: when it is refused, the record stays as typed.
    if (!users.post())
        refuse(users.lastError());
    write.commit();
}

void Users::installRules(TDataFinance &finance)
{
    // The rule runs before each delete of a user row. `finance` is captured by reference, so it
    // must outlive the dataset's rules.
    finance.datasets()[QStringLiteral("IUTILISATEUR")].addRule(
        Dataset::Event::BeforeDelete, [&finance](Dataset &users) {
            const QString code = users.value(QStringLiteral("MATRICULE")).toString().trimmed();
            // The signed-in user cannot be deleted; codes are compared trimmed.
            if (finance.signedIn && code == finance.matricule.trimmed())
                refuse(QStringLiteral("L'utilisateur connecté ne peut pas être supprimé."));
            const Session &session = users.session();
            // The deleted user's rights are removed before counting, so its administration right
            // no longer counts toward the remaining administrators.
            session.exec(QStringLiteral("delete from UTILISATEURAUTORISATION where MATRICULE = ?"), {code});
            if (administrators(session, QString()) == 0)
                refuse(QStringLiteral("Le dernier utilisateur qui détient le droit « %1 » ne peut pas être supprimé.")
                           .arg(shownRight(rightsAdministration)));
            // On a server, the account is dropped last, after both refusals have passed.
            if (finance.settings().onServer())
                ComptesServeur::supprimer(session, users.value(QStringLiteral("IDENTITE")).toString());
        });
}
