/*
 * Implements the finance-admin command-line verbs. run looks the first argument up in a table of
 * handlers and hands the remaining arguments, the input stream and the output stream to that
 * handler in a Context. It turns any StoreError a handler throws into a message on the error
 * stream and status 1. Each handler checks the shape of its arguments, often with a
 * QCommandLineParser, and then reaches the database through administrator, which refuses a server
 * path that has no password. Session pairs those settings with a connected TDataFinance for the
 * length of one command.
 */
#include "AdminCommands.h"

#include "AmountInWords.h"
#include "BulkGenerator.h"
#include "Clock.h"
#include "ComptesServeur.h"
#include "DataImport.h"
#include "DemoCompany.h"
#include "FirebirdAdmin.h"
#include "Journal.h"
#include "PrivateFile.h"
#include "PrivilegesServeur.h"
#include "ProfilsReleve.h"
#include "RapprochementReleve.h"
#include "ReleveBancaire.h"
#include "ReleveFichier.h"
#include "ReportCatalogue.h"
#include "Schema.h"
#include "StoreError.h"
#include "TDataFinance.h"
#include "TableFile.h"
#include "Users.h"

#include <QCommandLineParser>
#include <QSqlQuery>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace {

// Printed by run for an unknown verb or a verb with nothing after it. Handlers also throw it as
// their StoreError message when their arguments have the wrong count and the parser has no error
// text of its own.
const QString usage = QStringLiteral(
    "Utilisation : finance-admin COMMANDE ...\n"
    "  create-db CHEMIN               crée une base vide (chemin local ou serveur:/chemin)\n"
    "  demo CHEMIN                    crée une base contenant une petite société de démonstration\n"
    "  generate CHEMIN [--customers N] [--suppliers N] [--invoices N] [--payment-lines N]\n"
    "                 [--supplier-invoices N] [--supplier-payment-lines N] [--commitments N]\n"
    "                 [--bank-operations N]\n"
    "                                 crée une grande base pour les mesures\n"
    "  create-admin CHEMIN MATRICULE IDENTITE [--ajouter]\n"
    "                                 crée un administrateur ayant tous les droits ; le mot de\n"
    "                                 passe est lu sur l'entrée standard ; sur une base qui a\n"
    "                                 déjà des utilisateurs, seulement avec --ajouter\n"
    "  words MONTANT                  écrit un montant en dinars en toutes lettres, comme sur un effet\n"
    "  report TITRE [--db CHEMIN] [--client N] [--fournisseur N] [--compte CODE] [--caisse NOM]\n"
    "         [--du jj/mm/aaaa] [--au jj/mm/aaaa] [--solde-nul] [--numero N]\n"
    "         [--utilisateur NOM] [--table TABLE] [--cle CLE] (--pdf FICHIER | --png FICHIER)\n"
    "                                 écrit en PDF ou en PNG un état de la fenêtre principale ; la\n"
    "                                 base est celle de ../CheminBase.ini sauf si --db en nomme une\n"
    "  backup CHEMIN FICHIER          sauvegarde la base dans FICHIER au format du serveur\n"
    "  restore FICHIER CHEMIN [--replace]\n"
    "                                 recrée la base CHEMIN depuis la sauvegarde FICHIER ; une\n"
    "                                 base existante n'est remplacée qu'avec --replace\n"
    "  import CHEMIN TABLE FICHIER [--log JOURNAL] [--numeroter]\n"
    "                                 charge un fichier CSV, .xls, .xlsx ou .ods dans la table\n"
    "                                 d'importation TABLE (\"Clients\", \"Fournisseurs\"...),\n"
    "                                 colonnes nommées par sa première ligne ; --numeroter\n"
    "                                 numérote les lignes après le plus grand code existant ;\n"
    "                                 les lignes refusées vont dans JOURNAL (par défaut : la\n"
    "                                 sortie d'erreur) ; renvoie 1 si des lignes ont été refusées\n"
    "  releve FICHIER [--profil NOM] [--ordre-date jma|mja|amj] [--encodage utf-8|windows-1252]\n"
    "         [--db CHEMIN --compte CODE]\n"
    "                                 lit un relevé bancaire (CSV, OFX, CAMT.053, MT940) et écrit un mouvement\n"
    "                                 par ligne, JJ/MM/AAAA;MONTANT;JJ/MM/AAAA;LIBELLE (montant signé,\n"
    "                                 positif quand l'argent entre sur le compte ; date de valeur vide\n"
    "                                 quand le fichier n'en donne pas) ; les lignes écartées vont sur\n"
    "                                 la sortie d'erreur ; avec --compte, les propositions de pointage\n"
    "                                 suivent, sans rien écrire ; renvoie 1 si un mouvement est illisible\n"
    "  server-setup CHEMIN            prépare une base du serveur : les droits de lecture de chacun,\n"
    "                                 ceux des règles de la base, et les droits de chaque utilisateur\n"
    "                                 qui a son compte sur le serveur ; à refaire après une mise à jour\n"
    "  server-account CHEMIN MATRICULE\n"
    "                                 crée sur le serveur le compte d'un utilisateur existant, avec le\n"
    "                                 mot de passe lu sur l'entrée standard, et lui accorde ses droits\n"
    "  journal-archive CHEMIN --avant jj/mm/aaaa FICHIER\n"
    "                                 déplace dans FICHIER (CSV) les entrées du journal des\n"
    "                                 modifications antérieures à la date, et le note au journal\n"
    "L'utilisateur et le mot de passe de la base sont ceux de ISC_USER et ISC_PASSWORD ; sur un\n"
    "serveur, ISC_PASSWORD est obligatoire (aucun mot de passe n'est connu du programme).\n");

// What every handler receives. args holds only the words after the verb. in supplies passwords,
// one line each, and out receives results. The two streams are references, so a Context must not
// outlive the streams given to run.
struct Context {
    QStringList args;
    QTextStream &in;
    QTextStream &out;
};

// The administrator's account for a database named directly: ISC_USER and ISC_PASSWORD.
// A server always needs a password, which the program never knows by itself.
ConnectionSettings administrator(const QString &path)
{
    // A local path passes even with an empty password, and only a server path is refused here,
    // before any connection is attempted.
    const ConnectionSettings settings = ConnectionSettings::forDatabase(path);
    if (settings.onServer() && settings.password.isEmpty())
        throw StoreError(QStringLiteral("La base %1 est sur un serveur : donnez le mot de passe de son administrateur "
                                        "dans ISC_PASSWORD (et son nom dans ISC_USER, SYSDBA par défaut).")
                             .arg(path));
    return settings;
}

// Opens a connection to an existing database for the length of one command.
struct Session {
    // settings is declared before finance, so it is filled by administrator before the connection
    // is tried. A failed connect throws, so any Session that exists is connected.
    explicit Session(const QString &path) : settings(administrator(path))
    {
        if (!finance.connect(settings))
            throw StoreError(finance.lastError());
    }
    ConnectionSettings settings;
    TDataFinance finance{QStringLiteral("finance-admin")};
};

// run guarantees at least one argument, so value(0) is the path; any further arguments are
// ignored.
int createDb(Context &c)
{
    Schema::createDatabase(administrator(c.args.value(0)));
    c.out << "Base créée : " << c.args.value(0) << Qt::endl;
    return 0;
}

int demo(Context &c)
{
    // The database is created first, and a Session is then opened on it to fill it. The company's
    // data and the example statements are both built relative to today's date.
    Schema::createDatabase(administrator(c.args.value(0)));
    Session session(c.args.value(0));
    DemoCompany::fill(session.finance.database(), QDate::currentDate());
    c.out << "Base de démonstration créée : " << c.args.value(0) << Qt::endl;
    // The banks' statements of the accounts, to try their import on.
    const QString folder = QFileInfo(c.args.value(0)).absolutePath();
    for (const QString &statement :
         ReleveBancaire::ecrireExemples(session.finance.session(), folder, QDate::currentDate()))
        c.out << "Relevé bancaire d'exemple : " << statement << Qt::endl;
    return 0;
}

int generate(Context &c)
{
    QCommandLineParser parser;
    BulkGenerator::Sizes sizes;
    // Each option name is paired with the Sizes field it sets, so one loop can declare the options
    // and another can read them. A field whose option is not given keeps the value Sizes starts
    // with.
    const std::vector<std::pair<QString, int *>> options = {
        {QStringLiteral("customers"), &sizes.customers},
        {QStringLiteral("suppliers"), &sizes.suppliers},
        {QStringLiteral("invoices"), &sizes.invoices},
        {QStringLiteral("payment-lines"), &sizes.paymentLines},
        {QStringLiteral("supplier-invoices"), &sizes.supplierInvoices},
        {QStringLiteral("supplier-payment-lines"), &sizes.supplierPaymentLines},
        {QStringLiteral("commitments"), &sizes.commitments},
        {QStringLiteral("bank-operations"), &sizes.bankOperations},
    };
    for (const auto &[name, value] : options)
        parser.addOption({name, name, QStringLiteral("N")});
    parser.addPositionalArgument(QStringLiteral("PATH"), QStringLiteral("database"));
    // QCommandLineParser::parse treats the first element as the program name, so the verb is put
    // back in front of the arguments. Exactly one positional path is accepted.
    if (!parser.parse(QStringList{QStringLiteral("generate")} + c.args) || parser.positionalArguments().size() != 1)
        throw StoreError(parser.errorText().isEmpty() ? usage : parser.errorText());
    for (const auto &[name, value] : options) {
        if (!parser.isSet(name))
            continue;
        bool ok = false;
        *value = parser.value(name).toInt(&ok);
        if (!ok || *value < 0)
            throw StoreError(QStringLiteral("--%1 attend un nombre positif.").arg(name));
    }
    const QString path = parser.positionalArguments().first();
    Schema::createDatabase(administrator(path));
    // Its rows touch pages all over the file: each written back at once would be
    // written again and again.
    FirebirdAdmin::setForcedWrites(administrator(path), false);
    {
        // Kept in its own block so the Session is destroyed before forced writes are set back with
        // a fresh administrator connection.
        Session session(path);
        BulkGenerator::fill(session.finance.database(), sizes,
                            [&c](const QString &step) { c.out << step << Qt::endl; });
    }
    FirebirdAdmin::setForcedWrites(administrator(path), true);
    return 0;
}

int createAdmin(Context &c)
{
    // The arguments are copied so that --ajouter can be removed wherever it appears, and repeated
    // flags all count. What remains must be exactly path, matricule and identity.
    QStringList args = c.args;
    const bool ajouter = args.removeAll(QStringLiteral("--ajouter")) > 0;
    if (args.size() != 3)
        throw StoreError(usage);
    // The password is read before connecting, as one line of input. An empty line is passed on as
    // an empty password.
    const QString password = c.in.readLine();
    Session session(args[0]);
    // The first administrator is what the command is for; one more is asked for by name.
    if (!ajouter && !Users::isEmpty(session.finance.database()))
        throw StoreError(QStringLiteral("La base %1 a déjà des utilisateurs : aucun n'a été créé. Pour ajouter un "
                                        "administrateur, ajoutez --ajouter.")
                             .arg(args[0]));
    Users::createAdministrator(session.finance.database(), args[1], args[2], password);
    // On a server, the same password also opens the user's server account.
    if (session.settings.onServer()) {
        Users::openServerAccount(session.finance, args[1], password);
        // The account name printed is derived from the identity, not from the matricule.
        c.out << "Compte du serveur : " << ComptesServeur::nom(args[2]) << Qt::endl;
    }
    // The matricule is echoed trimmed and upper-cased.
    c.out << "Administrateur créé : " << args[1].trimmed().toUpper() << Qt::endl;
    return 0;
}

int serverSetup(Context &c)
{
    if (c.args.size() != 1)
        throw StoreError(usage);
    Session session(c.args[0]);
    if (!session.settings.onServer())
        throw StoreError(QStringLiteral("%1 n'est pas une base du serveur (serveur:/chemin).").arg(c.args[0]));
    // Base privileges are prepared before any user's rights are granted.
    PrivilegesServeur::preparer(session.finance);
    const QStringList accounts = [&] {
        QStringList names;
        // The names of the accounts that already exist on the server, trimmed so they compare
        // equal to the names built from identities.
        QSqlQuery query = session.finance.session().exec(QStringLiteral("select SEC$USER_NAME from SEC$USERS"));
        while (query.next())
            names << query.value(0).toString().trimmed();
        return names;
    }();
    QSqlQuery users = session.finance.session().exec(QStringLiteral("select MATRICULE, IDENTITE from UTILISATEUR"));
    int waiting = 0;
    while (users.next()) {
        const QString matricule = users.value(0).toString().trimmed();
        // Each application user's server account name comes from its IDENTITE, so a user matches a
        // server account only if ComptesServeur::nom of its identity is in the list.
        const QString account = ComptesServeur::nom(users.value(1).toString());
        // A user without a server account is reported with the exact command that creates one, and
        // is counted so the status becomes 1.
        if (!accounts.contains(account)) {
            c.out << "Sans compte sur le serveur : " << users.value(1).toString().trimmed() << " ; créez-le avec "
                  << "finance-admin server-account " << c.args[0] << ' ' << matricule << Qt::endl;
            ++waiting;
            continue;
        }
        ::Session::Write write(session.finance.session());
        PrivilegesServeur::accorder(session.finance, account, Users::rights(session.finance, matricule));
        write.commit();
        c.out << "Droits accordés : " << account << Qt::endl;
    }
    // Status 1 means that at least one user still waits for a server account; it is not an error.
    return waiting == 0 ? 0 : 1;
}

int serverAccount(Context &c)
{
    // Exactly path and matricule; the password follows on the input.
    if (c.args.size() != 2)
        throw StoreError(usage);
    const QString password = c.in.readLine();
    Session session(c.args[0]);
    // Refused on a local database, after the password has already been read.
    if (!session.settings.onServer())
        throw StoreError(QStringLiteral("%1 n'est pas une base du serveur (serveur:/chemin).").arg(c.args[0]));
    Users::openServerAccount(session.finance, c.args[1], password);
    c.out << "Compte créé sur le serveur pour le matricule " << c.args[1].trimmed() << Qt::endl;
    return 0;
}

int words(Context &c)
{
    if (c.args.size() != 1)
        throw StoreError(usage);
    // Amounts are typed the French way (1234,500) as often as with a dot.
    bool ok = false;
    // For example, 1234,500 becomes 1234.500 and is read as 1234.5. Only the first conversion step
    // changes the argument's copy, not c.args.
    const double amount = QString(c.args[0]).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    if (!ok || !std::isfinite(amount))
        throw StoreError(
            QStringLiteral("Montant invalide : %1 ; un nombre est attendu, par exemple 1234,500.").arg(c.args[0]));
    const QString text = AmountInWords::ConvTTCLettre(amount);
    // An empty text from the conversion is reported as an amount outside the range named in the
    // message.
    if (text.isEmpty())
        throw StoreError(QStringLiteral("Montant hors limites : %1 (de 0 à 999 999 999,999).").arg(c.args[0]));
    c.out << text << Qt::endl;
    return 0;
}

// Returns an invalid QDate when the option is absent, and callers treat that as not given. The
// format needs two-digit day and month, so a day written without its leading zero is refused.
QDate dateOption(const QCommandLineParser &parser, const QString &name)
{
    if (!parser.isSet(name))
        return {};
    const QDate date = QDate::fromString(parser.value(name), QStringLiteral("dd/MM/yyyy"));
    if (!date.isValid())
        throw StoreError(QStringLiteral("--%1 attend une date jj/mm/aaaa : %2").arg(name, parser.value(name)));
    return date;
}

// Absent gives nullopt; any integer, negative ones included, is accepted; anything else throws.
std::optional<int> numberOption(const QCommandLineParser &parser, const QString &name)
{
    if (!parser.isSet(name))
        return std::nullopt;
    bool ok = false;
    const int value = parser.value(name).toInt(&ok);
    if (!ok)
        throw StoreError(QStringLiteral("--%1 attend un nombre : %2").arg(name, parser.value(name)));
    return value;
}

// A party, account or register named on the command line must exist: a report on a
// missing one would print as an empty statement.
void checkNamed(TDataFinance &finance, const ReportCriteria &criteria)
{
    struct Named {
        QVariant value;
        const char *sql;
        const char *what;
    };
    // Each row pairs a criterion with its count query and its message. An absent criterion becomes
    // an invalid QVariant and is skipped, so only the names actually given are looked up.
    const Named named[] = {
        {criteria.client ? QVariant(*criteria.client) : QVariant(), "select count(*) from CLIENT where CLIENT = ?",
         "Le client %1 n'existe pas"},
        {criteria.fournisseur ? QVariant(*criteria.fournisseur) : QVariant(),
         "select count(*) from FOURNIS where FOURNIS = ?", "Le fournisseur %1 n'existe pas"},
        {criteria.compte.isEmpty() ? QVariant() : QVariant(criteria.compte),
         "select count(*) from COMPTE_BANCAIRE where CODE_COMPTE = ?", "Le compte bancaire %1 n'existe pas"},
        {criteria.caisse.isEmpty() ? QVariant() : QVariant(criteria.caisse),
         "select count(*) from CAISSE where LIBELLE = ?", "La caisse %1 n'existe pas"},
    };
    for (const Named &n : named) {
        // A count of zero throws. The SQL is plain Latin-1, while the messages are decoded as
        // UTF-8 because they carry accented letters.
        if (n.value.isValid() && finance.session().scalar(QString::fromLatin1(n.sql), {n.value}).toInt() == 0)
            throw StoreError(QString::fromUtf8(n.what).arg(n.value.toString()) +
                             QStringLiteral(" : aucun état n'a été écrit."));
    }
}

int report(Context &c)
{
    QCommandLineParser parser;
    // Every option here takes a value except solde-nul, which is a flag.
    for (const char *name : {"db", "client", "fournisseur", "compte", "caisse", "du", "au", "numero", "utilisateur",
                             "table", "cle", "pdf", "png"})
        parser.addOption({QString::fromLatin1(name), QString::fromLatin1(name), QStringLiteral("VALUE")});
    parser.addOption({QStringLiteral("solde-nul"), QStringLiteral("list zero balances too")});
    // pdf and png being equally set means both were given or neither was; exactly one output form
    // is required.
    if (!parser.parse(QStringList{QStringLiteral("report")} + c.args) || parser.positionalArguments().size() != 1 ||
        parser.isSet(QStringLiteral("pdf")) == parser.isSet(QStringLiteral("png")))
        throw StoreError(parser.errorText().isEmpty() ? usage : parser.errorText());
    const QString caption = parser.positionalArguments().first();
    // The positional title must be a caption known to the report catalogue.
    const ReportCommand *command = ReportCatalogue::find(caption);
    if (!command)
        throw StoreError(QStringLiteral("Aucun état ne porte le nom « %1 ».").arg(caption));

    // Text options that were not given read as empty strings, and number options as nullopt.
    ReportCriteria criteria{
        .client = numberOption(parser, QStringLiteral("client")),
        .fournisseur = numberOption(parser, QStringLiteral("fournisseur")),
        .compte = parser.value(QStringLiteral("compte")),
        .caisse = parser.value(QStringLiteral("caisse")),
        .du = dateOption(parser, QStringLiteral("du")),
        .au = dateOption(parser, QStringLiteral("au")),
        .soldeNul = parser.isSet(QStringLiteral("solde-nul")),
        .numero = numberOption(parser, QStringLiteral("numero")),
        .utilisateur = parser.value(QStringLiteral("utilisateur")),
        .table = parser.value(QStringLiteral("table")),
        .cle = parser.value(QStringLiteral("cle")),
    };
    // A report of one date only reads --du: a default --au is no period to check.
    if (criteria.au.isValid() && criteria.du > criteria.au)
        throw StoreError(QStringLiteral("Période vide : la date Du est après la date Au : aucun état n'a été écrit."));
    // Dates left out are today, as the prompts propose them.
    if (!criteria.du.isValid())
        criteria.du = Clock::today();
    if (!criteria.au.isValid())
        criteria.au = Clock::today();

    // The database comes from --db or from the configuration file found from the current
    // directory. Either way it goes through administrator, so a server still needs ISC_PASSWORD.
    const ConnectionSettings settings = administrator(
        parser.isSet(QStringLiteral("db"))
            ? parser.value(QStringLiteral("db"))
            : ConnectionSettings::fromConfiguration(ConnectionSettings::configurationPath(QDir::currentPath())).database);
    TDataFinance finance{QStringLiteral("finance-admin")};
    if (!finance.connect(settings))
        throw StoreError(finance.lastError());
    // The names are checked before anything is written, so a wrong name leaves no output file.
    checkNamed(finance, criteria);
    if (parser.isSet(QStringLiteral("pdf"))) {
        ReportCommands::writePdf(*command, finance, criteria, parser.value(QStringLiteral("pdf")));
        c.out << "État écrit : " << parser.value(QStringLiteral("pdf")) << Qt::endl;
        return 0;
    }
    // PNG output returns one file per page, and each file name is reported.
    for (const QString &page :
         ReportCommands::writePng(*command, finance, criteria, parser.value(QStringLiteral("png"))))
        c.out << "Page écrite : " << page << Qt::endl;
    return 0;
}

int backup(Context &c)
{
    if (c.args.size() != 2)
        throw StoreError(usage);
    // The source database comes first and the backup file second.
    FirebirdAdmin::backup(administrator(c.args[0]), c.args[1]);
    c.out << "Sauvegarde écrite : " << c.args[1] << Qt::endl;
    return 0;
}

int restore(Context &c)
{
    QStringList args = c.args;
    // --replace may appear anywhere among the arguments; the backup file and the target database
    // must remain.
    const bool replace = args.removeAll(QStringLiteral("--replace")) > 0;
    if (args.size() != 2)
        throw StoreError(usage);
    // The restore runs before any connection, and the restored database is then opened to record
    // in its own journal which backup it came from.
    FirebirdAdmin::restore(args[0], administrator(args[1]), replace);
    Session session(args[1]);
    Journal::evenement(session.finance.session(), QStringLiteral("Restauration"),
                       QStringLiteral("Base restaurée depuis la sauvegarde %1").arg(args[0]));
    c.out << "Base restaurée : " << args[1] << Qt::endl;
    return 0;
}

int journalArchive(Context &c)
{
    QCommandLineParser parser;
    parser.addOption({QStringLiteral("avant"), QStringLiteral("avant"), QStringLiteral("DATE")});
    // --avant is required and two positionals remain: the database and the CSV file.
    if (!parser.parse(QStringList{QStringLiteral("journal-archive")} + c.args) ||
        parser.positionalArguments().size() != 2 || !parser.isSet(QStringLiteral("avant")))
        throw StoreError(parser.errorText().isEmpty() ? usage : parser.errorText());
    // Cannot be invalid here because the option is known to be set; a malformed date throws
    // instead.
    const QDate avant = dateOption(parser, QStringLiteral("avant"));
    Session session(parser.positionalArguments()[0]);
    // The number of entries moved is returned and printed.
    const int moved = Journal::archiver(session.finance.session(), avant, parser.positionalArguments()[1]);
    c.out << moved << " entrée(s) du journal archivée(s) dans " << parser.positionalArguments()[1] << Qt::endl;
    return 0;
}

int import(Context &c)
{
    QCommandLineParser parser;
    parser.addOption({QStringLiteral("log"), QStringLiteral("log"), QStringLiteral("FILE")});
    parser.addOption({QStringLiteral("numeroter"), QStringLiteral("numeroter")});
    if (!parser.parse(QStringList{QStringLiteral("import")} + c.args) || parser.positionalArguments().size() != 3)
        throw StoreError(parser.errorText().isEmpty() ? usage : parser.errorText());
    const QStringList args = parser.positionalArguments();
    // The table name and the file are both checked before connecting, so a bad name or an empty
    // file fails without touching the database.
    const DataImport::Entry *entry = DataImport::find(args[1]);
    if (!entry)
        throw StoreError(QStringLiteral("Aucune table d'importation ne s'appelle « %1 ».").arg(args[1]));
    const std::vector<QStringList> rows = TableFile::read(args[2]);
    if (rows.empty())
        throw StoreError(QStringLiteral("Fichier vide : %1").arg(args[2]));
    // The first row holds the captions that are matched to the table's columns.
    DataImport::Mapping mapping = DataImport::mapByCaptions(*entry, rows.front());
    if (parser.isSet(QStringLiteral("numeroter"))) {
        if (entry->code.isEmpty())
            throw StoreError(QStringLiteral("La table %1 n'a pas de code à numéroter.").arg(entry->table));
        // The code column is marked for numbering, which overrides any column the captions mapped
        // to it. A table without a code column refuses --numeroter.
        mapping[entry->code] = DataImport::numbered;
    }
    Session session(args[0]);
    // Both streams are built up front so that the reference chosen below refers to a stream that
    // outlives the load. The file is opened only when --log is given.
    QFile logFile(parser.value(QStringLiteral("log")));
    QTextStream standardError(stderr);
    QTextStream fileLog(&logFile);
    if (parser.isSet(QStringLiteral("log")) &&
        !PrivateFile::openForWriting(logFile, QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        throw StoreError(QStringLiteral("Journal impossible à écrire : %1").arg(logFile.fileName()));
    QTextStream &log = parser.isSet(QStringLiteral("log")) ? fileLog : standardError;
    const DataImport::Outcome outcome = DataImport::load(session.finance.session(), *entry, rows, mapping, log);
    c.out << outcome.loaded << " ligne(s) importée(s) dans " << entry->table << ", " << outcome.refused
          << " refusée(s)." << Qt::endl;
    // Status 1 tells that some rows were refused even though others were loaded.
    return outcome.refused == 0 ? 0 : 1;
}

// The lines of a CSV statement, with its bank's profile when a database holds it.
ReleveBancaire::Lecture releveCsv(const QByteArray &content, const QCommandLineParser &parser, ::Session *session)
{
    // An encoding or date order that is given but unknown throws; an absent one stays empty and
    // leaves the profile's choice in place.
    const QString encodageName = parser.value(QStringLiteral("encodage"));
    const auto encodage = TextEncoding::parNom(encodageName);
    if (parser.isSet(QStringLiteral("encodage")) && !encodage)
        throw StoreError(QStringLiteral("--encodage attend utf-8 ou windows-1252 : %1").arg(encodageName));
    const QString ordreName = parser.value(QStringLiteral("ordre-date"));
    const auto ordre = TexteBancaire::ordreParNom(ordreName);
    if (parser.isSet(QStringLiteral("ordre-date")) && !ordre)
        throw StoreError(QStringLiteral("--ordre-date attend jma, mja ou amj : %1").arg(ordreName));
    // Profiles live in the database, so --profil without --db is refused.
    if (parser.isSet(QStringLiteral("profil")) && !session)
        throw StoreError(QStringLiteral("--profil demande --db CHEMIN : les profils des banques sont gardés dans la base."));

    // The profile is chosen from the rows as parsed with the requested encoding, or with the
    // parser's default when none is given. An explicit encoding or date order then overrides what
    // the profile holds.
    ReleveCsv::Profil profil = ProfilsReleve::pour(session, CsvFile::parse(content, encodage).rows,
                                                   parser.value(QStringLiteral("profil")), nullptr);
    if (encodage)
        profil.encodage = encodage;
    if (ordre)
        profil.ordre = *ordre;
    // Without a date, label and amount column the statement cannot be read.
    if (!profil.colonnes.complete())
        throw StoreError(QStringLiteral("Aucune ligne du fichier ne nomme la date, le libellé et le montant des"
                                        " mouvements : choisir ses colonnes une fois dans « Importer un relevé »,"
                                        " puis donner le profil de la banque avec --profil NOM."));
    try {
        // The content is parsed again with the profile's encoding, which may differ from the one
        // used to choose the profile.
        return ReleveCsv::lire(CsvFile::parse(content, profil.encodage), profil);
    } catch (const ReleveCsv::OrdreIndecis &indecis) {
        throw StoreError(QStringLiteral("Ligne %1 : la date « %2 » se lit jour d'abord ou mois d'abord, et aucune"
                                        " date du fichier ne permet de trancher : préciser --ordre-date jma ou"
                                        " --ordre-date mja.")
                             .arg(indecis.ligne)
                             .arg(indecis.date));
    }
}

int releve(Context &c)
{
    QCommandLineParser parser;
    // All five options take a value; the only positional argument is the statement file.
    for (const char *name : {"profil", "ordre-date", "encodage", "db", "compte"})
        parser.addOption({QString::fromLatin1(name), QString::fromLatin1(name), QStringLiteral("VALUE")});
    if (!parser.parse(QStringList{QStringLiteral("releve")} + c.args) || parser.positionalArguments().size() != 1)
        throw StoreError(parser.errorText().isEmpty() ? usage : parser.errorText());
    // The account code is trimmed, so a blank --compte behaves as if it were absent for the
    // reconciliation below.
    const QString compte = parser.value(QStringLiteral("compte")).trimmed();
    if (parser.isSet(QStringLiteral("compte")) && !parser.isSet(QStringLiteral("db")))
        throw StoreError(QStringLiteral("--compte demande --db CHEMIN."));
    const QString path = parser.positionalArguments().first();
    // Connected only when --db is given; otherwise database stays null and only file-based reading
    // is possible.
    std::optional<Session> session;
    if (parser.isSet(QStringLiteral("db")))
        session.emplace(parser.value(QStringLiteral("db")));
    ::Session *database = session ? &session->finance.session() : nullptr;
    // --compte has already been checked to come with --db, so session is set here.
    if (!compte.isEmpty())
        checkNamed(session->finance, ReportCriteria{.compte = compte});

    const QByteArray content = CsvFile::contents(path);
    // A structured statement format is tried first; when that yields nothing, the content is read
    // as CSV.
    const std::optional<ReleveBancaire::Lecture> structured = ReleveFichier::lire(path, content);
    const ReleveBancaire::Lecture lecture = structured ? *structured : releveCsv(content, parser, database);
    for (const ReleveBancaire::Ligne &ligne : lecture.lignes)
        c.out << ligne.texte() << Qt::endl;
    QTextStream err(stderr);
    QStringList unread;
    // Every discarded line goes to the error stream, but only lines flagged as a movement count as
    // unreadable and make the status 1.
    for (const ReleveBancaire::Ecartee &e : lecture.ecartees) {
        err << QStringLiteral("Ligne %1 %2 : %3").arg(e.ligne).arg(e.mouvement ? "illisible" : "écartée", e.raison)
            << Qt::endl;
        if (e.mouvement)
            unread << QStringLiteral("ligne %1 (%2)").arg(e.ligne).arg(e.raison);
    }
    // Runs only when an account is named and at least one movement was read. A non-empty compte
    // implies --db, so database is not null.
    if (!compte.isEmpty() && !lecture.lignes.empty()) {
        // Operations are fetched from the earliest statement date less joursEcartReference days up
        // to the latest date plus joursEcart days, so candidates slightly outside the statement's
        // span can still match.
        const auto [first, last] = std::minmax_element(lecture.lignes.begin(), lecture.lignes.end(),
                                                       [](const auto &a, const auto &b) { return a.date < b.date; });
        const RapprochementReleve rapprochement(
            lecture.lignes,
            ReleveBancaire::operations(*database, compte, first->date.addDays(-RapprochementReleve::joursEcartReference),
                                       last->date.addDays(RapprochementReleve::joursEcart)));
        // The summary is formatted with the C locale, so numbers do not depend on the user's
        // settings.
        for (const QString &line : rapprochement.resume(QLocale::c()))
            c.out << line << Qt::endl;
    }
    if (unread.isEmpty())
        return 0;
    err << QStringLiteral("Mouvement(s) illisible(s) : %1. Un autre profil (--profil NOM), un autre ordre des dates"
                          " (--ordre-date) ou un autre encodage (--encodage) peut les lire.")
               .arg(unread.join(QStringLiteral(", ")))
        << Qt::endl;
    return 1;
}

} // namespace

int AdminCommands::run(const QStringList &arguments, QTextStream &in, QTextStream &out, QTextStream &err)
{
    // The keys are the verbs as typed; std::map finds a handler by exact match.
    const std::map<QString, std::function<int(Context &)>> commands = {
        {QStringLiteral("create-db"), createDb}, {QStringLiteral("demo"), demo},
        {QStringLiteral("generate"), generate},  {QStringLiteral("create-admin"), createAdmin},
        {QStringLiteral("words"), words},        {QStringLiteral("report"), report},
        {QStringLiteral("backup"), backup},      {QStringLiteral("restore"), restore},
        {QStringLiteral("import"), import},      {QStringLiteral("releve"), releve},
        {QStringLiteral("server-setup"), serverSetup}, {QStringLiteral("server-account"), serverAccount},
        {QStringLiteral("journal-archive"), journalArchive},
    };
    const auto command = commands.find(arguments.value(0));
    // Every verb needs at least one argument after it, so a bare verb also prints the usage.
    // Status 2 marks a usage error, set apart from 1 for a failed command.
    if (command == commands.end() || arguments.size() < 2) {
        err << usage;
        return 2;
    }
    // mid(1) drops the verb, so handlers see their own arguments from index 0.
    Context context{arguments.mid(1), in, out};
    try {
        return command->second(context);
    } catch (const StoreError &error) {
        err << error.message() << Qt::endl;
        return 1;
    }
}
