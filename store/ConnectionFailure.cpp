#include "ConnectionFailure.h"

#include <QStringList>

namespace {

struct Hint {
    QStringList clues; // any of these in the client's text, case ignored
    QString advice;
};

const Hint hints[] = {
    {{"\"lock\" operation", "already opened", "Device or resource busy"},
     "La base est déjà ouverte par un autre programme sur ce poste. En mode local, une seule application "
     "peut l'ouvrir à la fois ; pour travailler à plusieurs postes, installez le serveur Firebird et indiquez "
     "dans CheminBase.ini un chemin de la forme serveur:/dossier."},
    {{"No such file or directory", "I/O error", "Error while trying to open file"},
     "Le fichier de la base est introuvable ou illisible. Vérifiez la clé Rep de la section CheminBase "
     "du fichier CheminBase.ini."},
    {{"password", "user name and password are not defined"},
     "Le serveur a refusé l'utilisateur ou le mot de passe. Vérifiez les clés User et Password de la "
     "section CheminBase du fichier CheminBase.ini."},
    {{"Connection refused", "Unable to complete network request", "failed to establish"},
     "Le serveur de base de données ne répond pas. Vérifiez qu'il est démarré et que le nom du serveur "
     "indiqué dans CheminBase.ini est juste."},
};

} // namespace

QString ConnectionFailure::explain(const QString &clientText, const QString &databaseName)
{
    QString message = QStringLiteral("Connexion impossible à la base « %1 ».").arg(databaseName);
    for (const Hint &hint : hints) {
        const bool matches = std::any_of(hint.clues.begin(), hint.clues.end(), [&](const QString &clue) {
            return clientText.contains(clue, Qt::CaseInsensitive);
        });
        if (matches) {
            message += u'\n' + hint.advice;
            break;
        }
    }
    return message + QStringLiteral("\n\n") + clientText;
}
