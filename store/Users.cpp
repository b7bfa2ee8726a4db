#include "Users.h"

#include "PasswordHash.h"
#include "RightsList.h"
#include "StoreError.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

void run(QSqlQuery &query)
{
    if (!query.exec())
        throw StoreError(query.lastError().text());
}

} // namespace

bool Users::isEmpty(const QSqlDatabase &db)
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("select count(*) from UTILISATEUR")) || !query.next())
        throw StoreError(query.lastError().text());
    return query.value(0).toInt() == 0;
}

void Users::createAdministrator(QSqlDatabase db, const QString &matricule, const QString &identite,
                                const QString &password)
{
    if (matricule.trimmed().isEmpty() || matricule.trimmed().size() > 2)
        throw StoreError(QStringLiteral("Le matricule doit compter un ou deux caractères."));
    if (password.isEmpty())
        throw StoreError(QStringLiteral("Le mot de passe ne peut pas être vide."));

    const QString code = matricule.trimmed().toUpper();
    if (!db.transaction())
        throw StoreError(db.lastError().text());
    try {
        QSqlQuery user(db);
        user.prepare(QStringLiteral("insert into UTILISATEUR (MATRICULE, IDENTITE, MOTPASSE) values (?, ?, ?)"));
        user.addBindValue(code);
        user.addBindValue(identite.trimmed().toUpper());
        user.addBindValue(PasswordHash::hash(password));
        run(user);

        QSqlQuery right(db);
        right.prepare(QStringLiteral("insert into UTILISATEURAUTORISATION (MATRICULE, MENU) values (?, ?)"));
        for (const RightsEntry &entry : rightsList()) {
            if (entry.header)
                continue;
            right.addBindValue(code);
            right.addBindValue(entry.caption);
            run(right);
        }
        if (!db.commit())
            throw StoreError(db.lastError().text());
    } catch (...) {
        db.rollback();
        throw;
    }
}
