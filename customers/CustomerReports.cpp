#include "CustomerReports.h"

#include "ClientScreens.h"
#include "Clock.h"
#include "Dataset.h"
#include "ListReport.h"
#include "ReportContext.h"
#include "SelectionDialog.h"
#include "StoreError.h"
#include "TDataFinance.h"
#include "TFrmSelDateDuAu.h"

#include <algorithm>
#include <cmath>

namespace {

using namespace ListReport;

// A caption followed by a customer's code and name.
Elements customerLine(double y, const QString &label, const QVariant &code, const QVariant &name)
{
    return {text(0, y, 16, label), placed(fixed(code), 16, y, 23), placed(fixed(name), 40, y, 100)};
}

// The chosen customer's numeric code, commercial code and name, read by code.
struct Customer {
    int code = 0;
    QVariant commercialCode;
    QVariant name;
};

Customer customer(TDataFinance &finance, const ReportCriteria &criteria)
{
    if (!criteria.client)
        throw StoreError(QStringLiteral("Aucun client choisi."));
    const auto row = rowsOf(finance, QStringLiteral("select CLIENT1, IDENTITE from CLIENT where CLIENT = :client"),
                            {{QStringLiteral("client"), *criteria.client}});
    return {.code = *criteria.client, .commercialCode = row->value(0, "CLIENT1"), .name = row->value(0, "IDENTITE")};
}

// What a movement of SITUATION_CLIENT is called on the statement.
QString libelle(ReportContext &c)
{
    const QString numero = c.value("NUMERO").toString();
    const QString piece = trimmedRight(c.value("PIECE").toString());
    switch (c.value("TYPEE").toInt()) {
    case 1:
        return QStringLiteral("Av. N°: ") + numero;
    case 2:
        return QStringLiteral("Fact.N°: ") + (piece.trimmed().isEmpty() ? numero : piece);
    case 4:
    case 7:
    case 8:
        return trimmedRight(QStringLiteral("Règ.N°:") + numero + QStringLiteral("  ") + piece);
    case 9:
        return trimmedRight(QStringLiteral("Règ.Sur Facture N°:") + numero + QStringLiteral("  ") + piece);
    default:
        return {};
    }
}

PreparedReport statement(TDataFinance &finance, const ReportCriteria &criteria)
{
    const Customer client = customer(finance, criteria);
    const Params params{{QStringLiteral("client"), client.code}, {QStringLiteral("du"), criteria.du},
                        {QStringLiteral("au"), criteria.au}};
    // Opening balance, instruments received before the period still due at its start, and
    // instruments due after its end whatever their date. The customer's own opening balance
    // is carried even when dated inside the period: it is never a line, and would
    // otherwise be lost from the statement.
    const auto figures = rowsOf(finance, QStringLiteral(
        "select coalesce(sum(case when (DATEE < :du or (TYPEE = 3 and DATEE <= :au)) and TYPEE not in (5, 6)"
        "                    then DEBIT - CREDIT end), 0) as SOLDE,"
        "       coalesce(sum(case when TYPEE = 7 and DATEE < :du and DATEEECHE > :du then CREDIT end), 0) as DEBUT,"
        "       coalesce(sum(case when TYPEE = 7 and DATEEECHE > :au then CREDIT end), 0) as FIN"
        "  from SITUATION_CLIENT where CLIENT = :client"), params);
    const double opening = figures->value(0, "SOLDE").toDouble();
    auto rows = rowsOf(finance, QStringLiteral(
        "select DATEE, TYPEE, NUMERO, DATEEECHE, PIECE,"
        "       sum(DEBIT) as DEBIT, sum(CREDIT) as CREDIT, sum(ENCOURS) as ENCOURS"
        "  from SITUATION_CLIENT"
        " where CLIENT = :client and DATEE between :du and :au and TYPEE not in (3, 5, 6)"
        " group by DATEE, TYPEE, NUMERO, DATEEECHE, PIECE"
        " order by DATEE, TYPEE, NUMERO, PIECE"), params);

    // Carried in the running state, which every layout empties: a reprint starts again.
    ReportElement solde = computed([opening](ReportContext &c) {
        const double value = c.state().value("solde", opening).toDouble() + c.number("DEBIT") - c.number("CREDIT");
        c.state()["solde"] = value;
        return value;
    });
    auto shownUnlessZero = [](const QString &name) {
        ReportElement amount = field(name);
        amount.visibleWhen = [name](ReportContext &c) { return !isZero(c.number(name)); };
        return amount;
    };
    ReportElement echeance = field("DATEEECHE");
    echeance.visibleWhen = [](ReportContext &c) { return c.value("TYPEE").toInt() == 7; };

    const ListLayout list{
        .title = QStringLiteral("Relevé de compte Client"),
        .criteria = joined({
            {text(0, 12, 40, QStringLiteral("Du : ") + shortDate(criteria.du)),
             text(45, 12, 40, QStringLiteral("Au : ") + shortDate(criteria.au))},
            customerLine(18, QStringLiteral("Client :"), client.commercialCode, client.name),
            labelledAmount(116, 12, 26, QStringLiteral("Solde : "), fixed(opening)),
            labelledAmount(116, 18, 26, QStringLiteral("Echéances : "), fixed(figures->value(0, "DEBUT"))),
        }),
        .columns = {dateColumn(QStringLiteral("Date"), 0, field("DATEE")),
                    textColumn(QStringLiteral("Libelle mouvement"), 21, 66, computed(libelle)),
                    moneyColumn(QStringLiteral("Débit"), 88, shownUnlessZero("DEBIT")),
                    moneyColumn(QStringLiteral("Crédit"), 115, shownUnlessZero("CREDIT")),
                    moneyColumn(QStringLiteral("Solde"), 142, solde, false),
                    dateColumn(QStringLiteral("Echéance"), 170, echeance)},
        .summary = joined({
            labelledAmount(116, 9, 26, QStringLiteral("Solde : "), bold(computed([opening](ReportContext &c) {
                               return opening + c.sum("DEBIT") - c.sum("CREDIT");
                           }))),
            labelledAmount(116, 15, 26, QStringLiteral("Echéances : "), bold(fixed(figures->value(0, "FIN")))),
        }),
    };
    return prepared(list, std::move(rows));
}

PreparedReport balances(TDataFinance &finance, const ReportCriteria &criteria)
{
    // Without "Solde Nul", a customer is left out when nothing is owed, held or unregularised.
    auto rows = rowsOf(finance, QStringLiteral(
        "select S.CLIENT, C.CLIENT1, C.IDENTITE,"
        "       sum(S.DEBIT) as DEBIT, sum(S.CREDIT) as CREDIT, sum(S.DEBIT - S.CREDIT) as SOLDE,"
        "       sum(S.ENCOURS) as ENCOURS,"
        "       sum(case when S.TYPEE = 7 and S.DATEEECHE > :date then S.CREDIT else 0 end) as NECHU"
        "  from SITUATION_CLIENT S left join CLIENT C on C.CLIENT = S.CLIENT"
        " where S.DATEE <= :date"
        " group by S.CLIENT, C.CLIENT1, C.IDENTITE"
        " having :soldenul = 1 or round(sum(S.DEBIT - S.CREDIT + S.ECHEANCE + S.ENCOURS), 3) <> 0"
        " order by S.CLIENT"),
        {{QStringLiteral("date"), criteria.du}, {QStringLiteral("soldenul"), int(criteria.soldeNul)}});
    const ListLayout list{
        .title = QStringLiteral("Etat des soldes Clients"),
        .criteria = {text(0, 12, 80, QStringLiteral("Situation au : ") + shortDate(criteria.du))},
        .columns = {textColumn(QStringLiteral("Code"), 0, 22, field("CLIENT1")),
                    textColumn(QStringLiteral("Nom /Raison Sociale"), 23, 62, field("IDENTITE")),
                    moneyColumn(QStringLiteral("Debit"), 86, field("DEBIT")),
                    moneyColumn(QStringLiteral("Credit"), 112, field("CREDIT")),
                    moneyColumn(QStringLiteral("Solde"), 138, field("SOLDE")),
                    moneyColumn(QStringLiteral("N. Echu"), 164, field("NECHU"))},
    };
    return prepared(list, std::move(rows));
}

// Whether a due-date or unpaid report lists every customer or the chosen one.
enum class Scope { allCustomers, oneCustomer };

// The due-date and unpaid reports print the numeric code.
Elements numericCustomerLine(double y, const Customer &client)
{
    return customerLine(y, QStringLiteral("Client:"), client.code, client.name);
}

std::optional<Customer> chosenCustomer(TDataFinance &finance, const ReportCriteria &criteria, Scope scope)
{
    return scope == Scope::oneCustomer ? std::optional(customer(finance, criteria)) : std::nullopt;
}

// Cheques and bills falling due in the period, of every customer or of the chosen one.
PreparedReport dueDates(TDataFinance &finance, const ReportCriteria &criteria, Scope scope)
{
    const std::optional<Customer> client = chosenCustomer(finance, criteria, scope);
    Params params{{QStringLiteral("du"), criteria.du}, {QStringLiteral("au"), criteria.au}};
    if (client)
        params[QStringLiteral("client")] = client->code;
    auto rows = rowsOf(finance, QStringLiteral(
        "select D.ECHEANCE, R.CLIENT, R.IDENTITE, D.PIECE, D.MOTANT"
        "  from CLIENTREGDETAIL D join CLIENTREG R on R.NREGLEMENT = D.NREGLEMENT"
        " where D.NATURE in ('Chèque', 'Effet') and D.ECHEANCE between :du and :au%1"
        " order by D.ECHEANCE, D.NREGLEMENT, D.LG").arg(client ? QStringLiteral(" and R.CLIENT = :client") : QString()),
        params);

    std::vector<Column> columns{dateColumn(QStringLiteral("Echéance"), 0, field("ECHEANCE"))};
    if (!client)
        columns.push_back(textColumn(QStringLiteral("Nom Client "), 22, 80, field("IDENTITE")));
    columns.push_back(textColumn(QStringLiteral("Pièce"), client ? 22 : 104, 50, field("PIECE")));
    columns.push_back(
        moneyColumn(QStringLiteral("Montant"), 164, field("MOTANT"), true, QStringLiteral("#,###,##0.000")));
    const ListLayout list{
        .title = client ? QStringLiteral("Echéances Client") : QStringLiteral("Echéances des Clients"),
        .criteria = joined({
            {text(0, 12, 80, QStringLiteral("Situation du: ") + shortDate(Clock::today())),
             text(0, 18, 40, QStringLiteral("Du: ") + shortDate(criteria.du)),
             text(45, 18, 40, QStringLiteral("Au: ") + shortDate(criteria.au))},
            client ? numericCustomerLine(24, *client) : Elements{},
        }),
        .columns = columns,
        .totalLabel = QStringLiteral("Total"),
    };
    return prepared(list, std::move(rows));
}

// Instruments that came back unpaid: of a period, or of the chosen customer whatever their date.
PreparedReport unpaidItems(TDataFinance &finance, const ReportCriteria &criteria, Scope scope)
{
    const std::optional<Customer> client = chosenCustomer(finance, criteria, scope);
    const Params params = client ? Params{{QStringLiteral("client"), client->code}}
                                 : Params{{QStringLiteral("du"), criteria.du}, {QStringLiteral("au"), criteria.au}};
    auto rows = rowsOf(finance, QStringLiteral(
        "select R.DATELE, R.CLIENT, R.IDENTITE, D.PIECE, D.MOTANT, D.DATEREGIMPAYE,"
        "       case when D.DATEREGIMPAYE is null then D.MOTANT else 0 end as NONREGULARISE"
        "  from CLIENTREGDETAIL D join CLIENTREG R on R.NREGLEMENT = D.NREGLEMENT"
        " where D.NATURE = 'Impayé' and %1"
        " order by R.DATELE, D.NREGLEMENT, D.LG")
        .arg(client ? QStringLiteral("R.CLIENT = :client") : QStringLiteral("R.DATELE between :du and :au")),
        params);

    std::vector<Column> columns{dateColumn(QStringLiteral("Date Cons."), 0, field("DATELE"))};
    if (!client) {
        columns.push_back(textColumn(QStringLiteral("Code"), 23, 12, field("CLIENT")));
        columns.push_back(textColumn(QStringLiteral("Nom ou Raison Sociale"), 36, 50, field("IDENTITE")));
    }
    const Column montant = moneyColumn(QStringLiteral("Montant"), 140, field("MOTANT"), false);
    columns.push_back(textColumn(QStringLiteral("Pièce"), client ? 23 : 87, client ? 110 : 52, field("PIECE")));
    columns.push_back(montant);
    columns.push_back(dateColumn(QStringLiteral("Date Reg."), 169, field("DATEREGIMPAYE")));
    const ListLayout list{
        .title = client ? QStringLiteral("Etat des Impayés Client") : QStringLiteral("Etat des Impayés Clients"),
        .criteria = client ? joined({{text(0, 12, 80, QStringLiteral("Situation Du: ") + shortDate(Clock::today()))},
                                     numericCustomerLine(18, *client)})
                           : Elements{text(0, 12, 40, QStringLiteral("Du: ") + shortDate(criteria.du)),
                                      text(45, 12, 40, QStringLiteral("Au: ") + shortDate(criteria.au))},
        .columns = columns,
        .summary = joined({
            {rule(montant.x, 1, montant.width)},
            labelledAmount(montant.x - 70, 2, 70, QStringLiteral("Total Impayés Non Régularisés:"),
                           bold({.kind = ReportElement::Sum, .field = QStringLiteral("NONREGULARISE")})),
            labelledAmount(montant.x - 70, 8, 70, QStringLiteral("Total Impayés Régularisés:"),
                           bold(computed([](ReportContext &c) { return c.sum("MOTANT") - c.sum("NONREGULARISE"); }))),
        }),
    };
    return prepared(list, std::move(rows));
}

PreparedReport unpaidInvoices(TDataFinance &finance, const ReportCriteria &)
{
    // Not the payment screen's 0.001: an invoice short by half a millime is still listed.
    auto rows = rowsOf(finance, QStringLiteral(
        "select NFACTURE, DATELE, CLIENT, IDENTITE, TOTAL, REGLE, TOTAL - REGLE as RESTE"
        "  from (select NFACTURE, DATELE, CLIENT, IDENTITE, coalesce(TOTAL, 0) as TOTAL,"
        "               coalesce(REGLE, 0) as REGLE from CLIFACTURE)"
        " where TOTAL - REGLE > 0.00001"
        " order by NFACTURE"));
    const QString mask = QStringLiteral("# ##0.000");
    const ListLayout list{
        .title = QStringLiteral("Factures non Règlées Clients"),
        .criteria = {text(0, 12, 60, QStringLiteral("Le: ") + shortDate(Clock::today()))},
        .columns = {textColumn(QStringLiteral("N°Facture"), 0, 18, field("NFACTURE")),
                    dateColumn(QStringLiteral("Date"), 20, field("DATELE")),
                    textColumn(QStringLiteral("Code Clt"), 42, 16, field("CLIENT")),
                    textColumn(QStringLiteral("Nom Client"), 60, 48, field("IDENTITE")),
                    moneyColumn(QStringLiteral("Montant Fre"), 110, field("TOTAL"), true, mask),
                    moneyColumn(QStringLiteral("Montant Payé"), 137, field("REGLE"), true, mask),
                    moneyColumn(QStringLiteral("Reste N.Payé"), 164, field("RESTE"), true, mask)},
        .totalLabel = QStringLiteral("Totaux"),
    };
    return prepared(list, std::move(rows));
}

using Prompt = decltype(ReportCommand::prompt);
using Build = decltype(ReportCommand::build);

Prompt periodPrompt(TFrmSelDateDuAu::Options options)
{
    return [options](TDataFinance &, QWidget *parent) -> std::optional<ReportCriteria> {
        const std::optional<TFrmSelDateDuAu::Periode> chosen = TFrmSelDateDuAu::ask(parent, options);
        if (!chosen)
            return std::nullopt;
        return ReportCriteria{.du = chosen->du, .au = chosen->au, .soldeNul = chosen->soldeNul};
    };
}

Build scoped(PreparedReport (*report)(TDataFinance &, const ReportCriteria &, Scope), Scope scope)
{
    return [report, scope](TDataFinance &finance, const ReportCriteria &criteria) {
        return report(finance, criteria, scope);
    };
}

int currentCustomer(TDataFinance &finance)
{
    return finance.datasets()["Iclient"].value("CLIENT").toInt();
}

std::optional<ReportCriteria> customerAndPeriod(TDataFinance &finance, QWidget *parent)
{
    const std::optional<Period> chosen = SelectionDialog::pickWithPeriod(finance, ClientScreens::selection(), parent);
    if (!chosen)
        return std::nullopt;
    return ReportCriteria{.client = currentCustomer(finance), .du = chosen->du, .au = chosen->au};
}

// The customer's unpaid items are listed whatever their date: the period is not asked.
std::optional<ReportCriteria> customerOnly(TDataFinance &finance, QWidget *parent)
{
    if (!SelectionDialog::pick(finance, ClientScreens::selection(), parent))
        return std::nullopt;
    return ReportCriteria{.client = currentCustomer(finance)};
}

} // namespace

const std::vector<ReportCommand> &CustomerReports::commands()
{
    static const std::vector<ReportCommand> all{
        {QStringLiteral("Relevé Client"), customerAndPeriod, statement},
        {QStringLiteral("Soldes Clients"), periodPrompt({.au = false, .soldeNul = true}), balances},
        {QStringLiteral("Echéances Clients"), periodPrompt({}), scoped(dueDates, Scope::allCustomers)},
        {QStringLiteral("Echéances d'un Client"), customerAndPeriod, scoped(dueDates, Scope::oneCustomer)},
        {QStringLiteral("Etat des Impayés"), periodPrompt({}), scoped(unpaidItems, Scope::allCustomers)},
        {QStringLiteral("Etat des Impayés/Client"), customerOnly, scoped(unpaidItems, Scope::oneCustomer)},
        {QStringLiteral("Factures Non Règlées"), {}, unpaidInvoices},
    };
    return all;
}

PreparedReport CustomerReports::paymentVoucher(TDataFinance &finance, int nreglement)
{
    const Params params{{QStringLiteral("nreglement"), nreglement}};
    const auto payment = rowsOf(finance, QStringLiteral(
        "select DATELE, CLIENT, IDENTITE, ADRESSE, TOTALREG, TOTALREMISE"
        "  from CLIENTREG where NREGLEMENT = :nreglement"),
        params);
    auto lines = rowsOf(finance, QStringLiteral(
        "select PIECE, NATURE, MOTANT, REMISE, COMPTE, ECHEANCE, DTVIREMENT"
        "  from CLIENTREGDETAIL where NREGLEMENT = :nreglement order by LG"), params);
    auto header = [&payment](const char *name) { return fixed(payment->value(0, name)); };
    const Column montant = moneyColumn(QStringLiteral("Montant"), 72, field("MOTANT"), false);
    const ListLayout list{
        .title = QStringLiteral("Reglement N° : %1").arg(nreglement),
        .criteria = joined({
            {text(0, 12, 14, QStringLiteral("Date :")), placed(header("DATELE"), 14, 12, 25, dateMask)},
            customerLine(18, QStringLiteral("Client:"), payment->value(0, "CLIENT"), payment->value(0, "IDENTITE")),
            {placed(header("ADRESSE"), 40, 24, 100)},
        }),
        .columns = {textColumn(QStringLiteral("Piece"), 0, 50, field("PIECE")),
                    textColumn(QStringLiteral("Nature"), 52, 20, field("NATURE")),
                    montant,
                    moneyColumn(QStringLiteral("Remise"), 100, field("REMISE"), false),
                    textColumn(QStringLiteral("Compte"), 129, 15, field("COMPTE")),
                    dateColumn(QStringLiteral("Echeance"), 146, field("ECHEANCE")),
                    dateColumn(QStringLiteral("Dt Virement"), 168, field("DTVIREMENT"))},
        .summary = joined({
            {rule(0, 1, pageWidth)},
            labelledAmount(montant.x - 40, 3, 40, QStringLiteral("Total Reglement"), bold(header("TOTALREG"))),
            labelledAmount(montant.x - 40, 9, 40, QStringLiteral("Total Remise"), bold(header("TOTALREMISE"))),
        }),
    };
    return prepared(list, std::move(lines));
}
