/*
 * Reads the database client's error text by searching it, case ignored, for known clues, and turns
 * it into messages in French. explain() adds the advice of the first hint that matches, then the
 * client's own text. isLoss() tells a lost attachment, and lost() builds that message by server or
 * file and by the moment of the loss. isLostMessage() recognises lost()'s output by its heading,
 * and stillLost() puts a line before explain().
 */
#include "ConnectionFailure.h"

#include <QStringList>

namespace {

struct Hint {
    QStringList clues; // any of these in the client's text, case ignored
    QString advice;
};

// Shared by the login hint and isLoginRefused(), so the two always agree; any text containing
// "password" counts.
const QStringList loginClues = {"password", "user name and password are not defined"};

// %1 names where the database's path is set.
const Hint hints[] = {
    {{"\"lock\" operation", "already opened", "Device or resource busy"},
     "La base est déjà ouverte par un autre programme sur ce poste. En mode local, une seule application "
     "peut l'ouvrir à la fois ; pour travailler à plusieurs postes, installez le serveur Firebird et indiquez "
     "dans %1 un chemin de la forme serveur:/dossier."},
    {{"No such file or directory", "I/O error", "Error while trying to open file"},
     "Le fichier de la base est introuvable ou illisible. Vérifiez %1."},
    {loginClues,
     "Le serveur a refusé le nom ou le mot de passe. Pour la base de gestion commerciale, ce sont les clés "
     "User et Password de la section Gestion du fichier CheminBase.ini."},
    {{"Connection refused", "Unable to complete network request", "failed to establish"},
     "Le serveur de base de données ne répond pas. Vérifiez qu'il est démarré et que le nom du serveur "
     "indiqué dans %1 est juste."},
    {{"shutdown"}, "La base a été arrêtée par son administrateur. Attendez qu'elle soit remise en service."},
};

bool containsAny(const QString &text, const QStringList &clues)
{
    // An empty list of clues matches nothing.
    return std::any_of(clues.begin(), clues.end(),
                       [&](const QString &clue) { return text.contains(clue, Qt::CaseInsensitive); });
}

// The engine's texts for an attachment that is gone: the network, a shut-down
// database or server, and the file of an embedded database that can no longer be
// read or written.
const QStringList lossClues = {
    "Error reading data from the connection",
    "Error writing data to the connection",
    "Unable to complete network request",
    "connection lost",
    "connection rejected",
    "shutdown",
    "I/O error during",
    "Connection refused",
    "Connection reset",
    "Broken pipe",
    "invalid database handle",
};

// A server database is named host:/path (or host/port:/path); a local one by its path.
bool onServer(const QString &databaseName)
{
    const qsizetype colon = databaseName.indexOf(u':');
    // "srv:/data/x.fdb" has its colon at 3, so it is on a server; "C:\data" has its colon at 1 and
    // "/a:b" starts with a slash, so both are local.
    return colon > 1 && !databaseName.startsWith(u'/');
}

const QString serverHeading =
    QStringLiteral("La connexion au serveur de base de données est perdue : le serveur a été arrêté ou le réseau "
                   "est coupé.");
const QString fileHeading =
    QStringLiteral("La base de données n'est plus accessible : son fichier a été déplacé, ses droits ont changé "
                   "ou le disque est plein.");

} // namespace

bool ConnectionFailure::isLoginRefused(const QString &clientText)
{
    return containsAny(clientText, loginClues);
}

QString ConnectionFailure::explain(const QString &clientText, const QString &databaseName, Base base)
{
    const QString pathSetting = base == Base::Finance
                                    ? QStringLiteral("la clé Rep de la section CheminBase du fichier CheminBase.ini")
                                    : QStringLiteral("le « Chemin de la base » des paramètres de la société");
    QString message = QStringLiteral("Connexion impossible à la base « %1 ».").arg(databaseName);
    for (const Hint &hint : hints) {
        if (containsAny(clientText, hint.clues)) {
            // Only advice containing %1 gets the setting's place filled in; any other advice is
            // added as it is.
            message += u'\n' + (hint.advice.contains(QLatin1String("%1")) ? hint.advice.arg(pathSetting) : hint.advice);
            break;
        }
    }
    // The client's text always comes last, after a blank line, whether or not a hint matched.
    return message + QStringLiteral("\n\n") + clientText;
}

bool ConnectionFailure::isLoss(const QString &clientText)
{
    return containsAny(clientText, lossClues);
}

QString ConnectionFailure::lost(Moment moment, const QString &databaseName)
{
    const bool server = onServer(databaseName);
    // The heading must open the message, because isLostMessage() checks only the start.
    QString message = server ? serverHeading : fileHeading;
    switch (moment) {
    case Moment::Unsaved:
        message += QStringLiteral("\nVotre dernière opération n'a pas été enregistrée : la fiche en cours reste à "
                                  "l'écran avec ce que vous avez saisi.");
        break;
    case Moment::Saved:
        message += QStringLiteral("\nVotre dernière opération a bien été enregistrée avant la coupure : ne la "
                                  "refaites pas.");
        break;
    case Moment::Reading:
    case Moment::None:
        message += QStringLiteral("\nLes listes affichées ne sont plus à jour.");
        break;
    }
    message += server ? QStringLiteral("\n\nQuand le serveur est de nouveau joignable, cliquez sur « Reconnecter »")
                      : QStringLiteral("\n\nQuand le fichier est de nouveau à sa place et accessible, cliquez sur "
                                       "« Reconnecter »");
    return message + QStringLiteral(" : vous restez connecté sous votre nom et vos écrans retrouvent leurs lignes.");
}

bool ConnectionFailure::isLostMessage(const QString &text)
{
    // This compares against the same constants that lost() uses, so any change to a heading
    // reaches both places.
    return text.startsWith(serverHeading) || text.startsWith(fileHeading);
}

QString ConnectionFailure::stillLost(const QString &clientText, const QString &databaseName)
{
    // Calls explain() with two arguments, so the base takes its default value.
    return QStringLiteral("La reconnexion a échoué : la base n'est toujours pas joignable.\n") +
           explain(clientText, databaseName);
}
