/*
 * Builds the "Clients" report menu and the voucher of one customer payment. One static Side, which
 * names the customer tables, columns, captions and masks, is passed to the shared PartyReports
 * builders: the statement, balances, due dates, unpaid items and aged balance. libelle gives the
 * statement the caption of each movement. The unpaid-invoices list and the payment voucher are
 * built here: each queries its rows, sets columns on a ListLayout and hands both to prepared. Four
 * bill-remittance reports from EffetsRemis are added to the menu: one for discount and one for
 * collection, each for all customers and for one.
 */
#include "CustomerReports.h"

#include "ClientScreens.h"
#include "Clock.h"
#include "EffetsRemis.h"
#include "ListReport.h"
#include "PartyReports.h"
#include "ReportContext.h"

using namespace ListReport;

namespace {

// What a movement of SITUATION_CLIENT is called on the statement.
QString libelle(ReportContext &c)
{
    // Both values are read once. PIECE is trimmed only on the right, so its leading spaces stay in
    // the caption.
    const QString numero = c.value("NUMERO").toString();
    const QString piece = trimmedRight(c.value("PIECE").toString());
    // TYPEE picks the caption, and any type not listed gets an empty one. For example, type 2 with
    // NUMERO 57 and a blank PIECE gives "Fact.N°: 57"; with PIECE "F-12 " it gives "Fact.N°:
    // F-12".
    switch (c.value("TYPEE").toInt()) {
    case 1:
        return QStringLiteral("Av. N°: ") + numero;
    case 2:
        // A PIECE made only of spaces counts as empty, so the invoice number is shown in its
        // place.
        return QStringLiteral("Fact.N°: ") + (piece.trimmed().isEmpty() ? numero : piece);
    case 4:
    case 7:
    case 8:
        // The outer trimmedRight drops the two-space separator when PIECE is empty: "Règ.N°:12"
        // rather than "Règ.N°:12  ".
        return trimmedRight(QStringLiteral("Règ.N°:") + numero + QStringLiteral("  ") + piece);
    case 9:
        return trimmedRight(QStringLiteral("Règ.Sur Facture N°:") + numero + QStringLiteral("  ") + piece);
    default:
        return {};
    }
}

// The customer description used by every PartyReports command in commands().
const PartyReports::Side &customers()
{
    // A function-local static, so it is built on the first call and shared afterwards.
    // ClientScreens::selection() is therefore read only once. Payments are read from the CLIENTREG
    // header and its CLIENTREGDETAIL lines, whose amount column is spelled MOTANT.
    static const PartyReports::Side side{
        .partyTable = "CLIENT",
        .partyColumn = "CLIENT",
        .codeColumn = "CLIENT1",
        .parties = "Iclient",
        .selection = ClientScreens::selection(),
        .partyLabel = "Client:",
        .chosen = &ReportCriteria::client,
        .noneChosen = "Aucun client choisi.",
        .movements = "SITUATION_CLIENT",
        .headerTable = "CLIENTREG",
        .lineTable = "CLIENTREGDETAIL",
        .amountColumn = "MOTANT",
        .settledOn = "DATEDENOUEMENT",
        .statement = {.title = "Relevé de compte Client",
                      .partyLabel = "Client :",
                      .instrumentColumn = "CREDIT",
                      .libelle = libelle},
        .balances = {.title = "Etat des soldes Clients", .rowMask = amountMask, .sums = "SOLDES_CLIENT"},
        .dueDates = {.titleAll = "Echéances des Clients", .titleOne = "Echéances Client", .nameTitle = "Nom Client "},
        .unpaid = {.titleAll = "Etat des Impayés Clients",
                   .titleOne = "Etat des Impayés Client",
                   .situationLabel = "Situation Du: ",
                   .amountMask = amountMask},
        .aged = {.title = "Balance Agée Clients", .cote = BalanceAgee::clients},
    };
    // Returned by reference. The static lives until the program ends, so the commands that hold it
    // stay valid.
    return side;
}

// The criteria are ignored: every invoice of CLIENTFACTURE with something left to pay is listed,
// whatever the period or customer. The inner select turns a null TOTAL or REGLE into 0, so an
// invoice of 100 with no REGLE gives RESTE 100.
PreparedReport unpaidInvoices(TDataFinance &finance, const ReportCriteria &)
{
    // Not the payment screen's 0.001: an invoice short by half a millime is still listed.
    auto rows = streamed(finance, QStringLiteral(
        "select NFACTURE, DATELE, CLIENT, IDENTITE, TOTAL, REGLE, TOTAL - REGLE as RESTE"
        "  from (select NFACTURE, DATELE, CLIENT, IDENTITE, coalesce(TOTAL, 0) as TOTAL,"
        "               coalesce(REGLE, 0) as REGLE from CLIFACTURE)"
        " where TOTAL - REGLE > 0.00001"
        " order by NFACTURE"));
    // Three decimals, with a space between thousands, for the three amount columns.
    const QString mask = QStringLiteral("# ##0.000");
    // The only criterion line is today's date from Clock, because the list does not depend on a
    // period.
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
    // The streamed rows are moved into the prepared report, which consumes them.
    return prepared(list, std::move(rows));
}

} // namespace

// Each command pairs a caption, the prompt for its criteria and the function that builds the
// report.
const std::vector<ReportCommand> &CustomerReports::commands()
{
    using namespace PartyReports;
    // The lambda is called immediately, so the vector, with the entries added in the loop, is
    // built only once.
    static const std::vector<ReportCommand> all = [] {
        // The bool passed to build picks one customer (true) or all customers (false), to match
        // partyAndPeriod or periodPrompt. "Factures Non Règlées" has an empty prompt because
        // unpaidInvoices reads no criteria.
        std::vector<ReportCommand> built{
            {QStringLiteral("Relevé Client"), partyAndPeriod(customers()), build(statement, customers())},
            {QStringLiteral("Soldes Clients"), periodPrompt({.au = false, .soldeNul = true}),
             build(balances, customers())},
            {QStringLiteral("Echéances Clients"), periodPrompt({}), build(dueDates, customers(), false)},
            {QStringLiteral("Echéances d'un Client"), partyAndPeriod(customers()), build(dueDates, customers(), true)},
            {QStringLiteral("Etat des Impayés"), periodPrompt({}), build(unpaidItems, customers(), false)},
            {QStringLiteral("Etat des Impayés/Client"), partyOnly(customers()),
             build(unpaidItems, customers(), true)},
            {QStringLiteral("Factures Non Règlées"), {}, unpaidInvoices},
            {QStringLiteral("Balance Agée Clients"), asOfPrompt(), build(agedBalance, customers())},
        };
        // Adds four commands in this order: Escompte, Escompte/Client, Encaissement,
        // Encaissement/Client. For example, escompte with one set gives "Etat des Effets à
        // l'Escompte/Client".
        for (const auto &[remise, kind] : {std::pair{EffetsRemis::Remise::escompte, "Escompte"},
                                           std::pair{EffetsRemis::Remise::encaissement, "Encaissement"}})
            for (const bool one : {false, true})
                built.push_back({QStringLiteral("Etat des Effets à l'%1%2").arg(kind, one ? "/Client" : ""),
                                 one ? partyAndPeriod(customers()) : periodPrompt({}),
                                 [remise, one](TDataFinance &finance, const ReportCriteria &criteria) {
                                     // remise and one are captured by value, so each command keeps
                                     // its own pair after the loops end.
                                     return EffetsRemis::build(finance, criteria, remise, one);
                                 }});
        return built;
    }();
    return all;
}

// Prints the header of payment nreglement as criteria lines, then its detail lines, then its
// totals from the header.
PreparedReport CustomerReports::paymentVoucher(TDataFinance &finance, int nreglement)
{
    // Both queries use this one parameter set.
    const Params params{{QStringLiteral("nreglement"), nreglement}};
    const auto payment = rowsOf(finance, QStringLiteral(
        "select DATELE, CLIENT, IDENTITE, ADRESSE, TOTALREG, TOTALREMISE"
        "  from CLIENTREG where NREGLEMENT = :nreglement"),
        params);
    // Lines come in LG order, the order in which they were entered.
    auto lines = streamed(finance, QStringLiteral(
        "select PIECE, NATURE, MOTANT, REMISE, COMPTE, ECHEANCE, DTVIREMENT"
        "  from CLIENTREGDETAIL where NREGLEMENT = :nreglement order by LG"), params);
    // Reads a column of the header's first row. It captures payment by reference, so it is used
    // only while the layout below is built.
    auto header = [&payment](const char *name) { return fixed(payment->value(0, name)); };
    // Kept in a variable so the summary labels line up on its x. Each label is 40 wide and starts
    // at 72 − 40 = 32, so it ends where the Montant column begins.
    const Column montant = moneyColumn(QStringLiteral("Montant"), 72, field("MOTANT"), false);
    const ListLayout list{
        .title = QStringLiteral("Reglement N° : %1").arg(nreglement),
        .criteria = joined({
            labelled(0, 12, QStringLiteral("Date :"), header("DATELE"), 25, dateMask),
            partyLine(18, QStringLiteral("Client:"), payment->value(0, "CLIENT"), payment->value(0, "IDENTITE")),
            {placed(header("ADRESSE"), 40, 24, 100)},
        }),
        .columns = {textColumn(QStringLiteral("Piece"), 0, 50, field("PIECE")),
                    textColumn(QStringLiteral("Nature"), 52, 20, field("NATURE")), montant,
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
    // The lines are moved into the report. The header values are already copied into the layout's
    // elements.
    return prepared(list, std::move(lines));
}
