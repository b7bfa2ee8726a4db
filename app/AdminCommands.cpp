#include "AdminCommands.h"

#include "AmountInWords.h"
#include "BulkGenerator.h"
#include "Clock.h"
#include "ReportCatalogue.h"
#include "DemoCompany.h"
#include "Schema.h"
#include "StoreError.h"
#include "TDataFinance.h"
#include "Users.h"

#include <QCommandLineParser>
#include <QDate>
#include <QDir>
#include <cmath>
#include <functional>
#include <map>

namespace {

const QString usage = QStringLiteral(
    "Usage: finance-admin COMMAND ...\n"
    "  create-db PATH                 create an empty database (local path or host:/path)\n"
    "  demo PATH                      create a database holding a small demonstration company\n"
    "  generate PATH [--customers N] [--suppliers N] [--invoices N] [--payment-lines N]\n"
    "                                 create a large database for measurements\n"
    "  create-admin PATH MATRICULE IDENTITE\n"
    "                                 create an administrator with every right; the password\n"
    "                                 is read from standard input\n"
    "  words AMOUNT                   write an amount in dinars in words, as on a bill\n"
    "  report CAPTION [--db PATH] [--client N] [--fournisseur N] [--compte CODE] [--caisse NAME]\n"
    "         [--du dd/mm/yyyy] [--au dd/mm/yyyy] [--solde-nul] [--numero N] --pdf FILE\n"
    "                                 print a report of the main window to PDF; the database\n"
    "                                 is the one of ../CheminBase.ini unless --db names one\n"
    "The database user and password come from ISC_USER and ISC_PASSWORD when set.\n");

struct Context {
    QStringList args;
    QTextStream &in;
    QTextStream &out;
};

// Opens a connection to an existing database for the length of one command.
struct Session {
    explicit Session(const QString &path) : settings(ConnectionSettings::forDatabase(path))
    {
        if (!finance.connect(settings))
            throw StoreError(finance.lastError());
    }
    ConnectionSettings settings;
    TDataFinance finance{QStringLiteral("finance-admin")};
};

int createDb(Context &c)
{
    Schema::createDatabase(ConnectionSettings::forDatabase(c.args.value(0)));
    c.out << "Base créée : " << c.args.value(0) << Qt::endl;
    return 0;
}

int demo(Context &c)
{
    Schema::createDatabase(ConnectionSettings::forDatabase(c.args.value(0)));
    Session session(c.args.value(0));
    DemoCompany::fill(session.finance.database(), QDate::currentDate());
    c.out << "Base de démonstration créée : " << c.args.value(0) << Qt::endl;
    return 0;
}

int generate(Context &c)
{
    QCommandLineParser parser;
    BulkGenerator::Sizes sizes;
    const std::vector<std::pair<QString, int *>> options = {
        {QStringLiteral("customers"), &sizes.customers},
        {QStringLiteral("suppliers"), &sizes.suppliers},
        {QStringLiteral("invoices"), &sizes.invoices},
        {QStringLiteral("payment-lines"), &sizes.paymentLines},
    };
    for (const auto &[name, value] : options)
        parser.addOption({name, name, QStringLiteral("N")});
    parser.addPositionalArgument(QStringLiteral("PATH"), QStringLiteral("database"));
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
    Schema::createDatabase(ConnectionSettings::forDatabase(path));
    Session session(path);
    BulkGenerator::fill(session.finance.database(), sizes, [&c](const QString &step) { c.out << step << Qt::endl; });
    return 0;
}

int createAdmin(Context &c)
{
    if (c.args.size() != 3)
        throw StoreError(usage);
    const QString password = c.in.readLine();
    Session session(c.args[0]);
    Users::createAdministrator(session.finance.database(), c.args[1], c.args[2], password);
    c.out << "Administrateur créé : " << c.args[1].toUpper() << Qt::endl;
    return 0;
}

int words(Context &c)
{
    if (c.args.size() != 1)
        throw StoreError(usage);
    // Amounts are typed the French way (1234,500) as often as with a dot.
    bool ok = false;
    const double amount = QString(c.args[0]).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    if (!ok || !std::isfinite(amount))
        throw StoreError(QStringLiteral("Montant invalide : %1 ; un nombre est attendu, par exemple 1234,500.").arg(c.args[0]));
    const QString text = AmountInWords::ConvTTCLettre(amount);
    if (text.isEmpty())
        throw StoreError(QStringLiteral("Montant hors limites : %1 (de 0 à 999 999 999,999).").arg(c.args[0]));
    c.out << text << Qt::endl;
    return 0;
}

QDate dateOption(const QCommandLineParser &parser, const QString &name)
{
    if (!parser.isSet(name))
        return {};
    const QDate date = QDate::fromString(parser.value(name), QStringLiteral("dd/MM/yyyy"));
    if (!date.isValid())
        throw StoreError(QStringLiteral("--%1 attend une date jj/mm/aaaa : %2").arg(name, parser.value(name)));
    return date;
}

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

int report(Context &c)
{
    QCommandLineParser parser;
    for (const char *name : {"db", "client", "fournisseur", "compte", "caisse", "du", "au", "numero", "pdf"})
        parser.addOption({QString::fromLatin1(name), QString::fromLatin1(name), QStringLiteral("VALUE")});
    parser.addOption({QStringLiteral("solde-nul"), QStringLiteral("list zero balances too")});
    if (!parser.parse(QStringList{QStringLiteral("report")} + c.args) || parser.positionalArguments().size() != 1
        || !parser.isSet(QStringLiteral("pdf")))
        throw StoreError(parser.errorText().isEmpty() ? usage : parser.errorText());
    const QString caption = parser.positionalArguments().first();
    const ReportCommand *command = ReportCatalogue::find(caption);
    if (!command)
        throw StoreError(QStringLiteral("Aucun état ne porte le nom « %1 ».").arg(caption));

    ReportCriteria criteria{
        .client = numberOption(parser, QStringLiteral("client")),
        .fournisseur = numberOption(parser, QStringLiteral("fournisseur")),
        .compte = parser.value(QStringLiteral("compte")),
        .caisse = parser.value(QStringLiteral("caisse")),
        .du = dateOption(parser, QStringLiteral("du")),
        .au = dateOption(parser, QStringLiteral("au")),
        .soldeNul = parser.isSet(QStringLiteral("solde-nul")),
        .numero = numberOption(parser, QStringLiteral("numero")),
    };
    // Dates left out are today, as the prompts propose them.
    if (!criteria.du.isValid())
        criteria.du = Clock::today();
    if (!criteria.au.isValid())
        criteria.au = Clock::today();

    const ConnectionSettings settings = parser.isSet(QStringLiteral("db"))
        ? ConnectionSettings::forDatabase(parser.value(QStringLiteral("db")))
        : ConnectionSettings::fromConfiguration(ConnectionSettings::configurationPath(QDir::currentPath()));
    TDataFinance finance{QStringLiteral("finance-admin")};
    if (!finance.connect(settings))
        throw StoreError(finance.lastError());
    ReportCommands::writePdf(*command, finance, criteria, parser.value(QStringLiteral("pdf")));
    c.out << "État écrit : " << parser.value(QStringLiteral("pdf")) << Qt::endl;
    return 0;
}

} // namespace

int AdminCommands::run(const QStringList &arguments, QTextStream &in, QTextStream &out, QTextStream &err)
{
    const std::map<QString, std::function<int(Context &)>> commands = {
        {QStringLiteral("create-db"), createDb},
        {QStringLiteral("demo"), demo},
        {QStringLiteral("generate"), generate},
        {QStringLiteral("create-admin"), createAdmin},
        {QStringLiteral("words"), words},
        {QStringLiteral("report"), report},
    };
    const auto command = commands.find(arguments.value(0));
    if (command == commands.end() || arguments.size() < 2) {
        err << usage;
        return 2;
    }
    Context context{arguments.mid(1), in, out};
    try {
        return command->second(context);
    } catch (const StoreError &error) {
        err << error.message() << Qt::endl;
        return 1;
    }
}
