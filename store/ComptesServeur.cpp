/*
 * Turns a user's identity into a server account name, then creates that account or drops it
 * through the session with SQL statements built as text. enregistrer() checks the name with
 * verifierNom() before it runs anything. Errors from the creation are reported with the account's
 * name and the server's text alone.
 */
#include "ComptesServeur.h"

#include "Session.h"
#include "StoreError.h"

#include <QSqlError>

namespace {

constexpr qsizetype longestName = 31;

QString literal(QString text)
{
    // Each quote is doubled and the whole is wrapped in quotes: a'b becomes 'a''b'.
    return u'\'' + text.replace(u'\'', QStringLiteral("''")) + u'\'';
}

} // namespace

QString ComptesServeur::nom(const QString &identite)
{
    QString name;
    // Decomposition splits an accented letter into its base letter plus a non-spacing mark, and
    // the mark is skipped: "É" gives "E".
    for (const QChar c : identite.trimmed().toUpper().normalized(QString::NormalizationForm_D)) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        name += (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ? c : u'_';
    }
    // An account's name starts with a letter.
    if (!name.isEmpty() && !name.front().isLetter())
        name.prepend(QStringLiteral("U_"));
    // The cut to 31 characters comes after the U_ prefix, so it counts the prefix too.
    return name.left(longestName);
}

void ComptesServeur::verifierNom(const QString &identite)
{
    const QString account = nom(identite);
    if (account.isEmpty())
        throw StoreError(QStringLiteral("L'identité de l'utilisateur est obligatoire."));
    if (account == QStringLiteral("SYSDBA") || account == QStringLiteral("PUBLIC"))
        throw StoreError(QStringLiteral("Le nom « %1 » est réservé au serveur.").arg(identite.trimmed()));
}

void ComptesServeur::enregistrer(const Session &session, const QString &identite, const QString &password)
{
    verifierNom(identite);
    // The statement holds the password: a refusal is told without it.
    QSqlError refused;
    bool done = false;
    try {
        // Any StoreError from the attempt is replaced by a message that names the account only, so
        // its own text is not passed on.
        done = session.attempt(
            QStringLiteral("CREATE OR ALTER USER %1 PASSWORD %2").arg(nom(identite), literal(password.trimmed())), {},
            refused);
    } catch (const StoreError &) {
        throw StoreError(QStringLiteral("Le serveur a refusé le compte « %1 ».").arg(nom(identite)));
    }
    if (!done)
        throw StoreError(QStringLiteral("Le serveur a refusé le compte « %1 ».\nDétail du serveur : %2")
                             .arg(nom(identite), refused.databaseText()));
}

void ComptesServeur::supprimer(const Session &session, const QString &identite)
{
    QSqlError absent;
    // The outcome is not checked, so dropping an account that does not exist raises nothing here.
    session.attempt(QStringLiteral("DROP USER %1").arg(nom(identite)), {}, absent);
}
