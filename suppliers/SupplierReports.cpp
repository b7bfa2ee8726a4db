/*
 * Describes suppliers to the shared party reports. One PartyReports::Side gives the tables,
 * datasets, selection dialog and settings of the statement, balances, due dates, unpaid items and
 * aged balance. commands() pairs each menu caption with its prompt and a builder made from that
 * side, and libelle names each statement movement. The side and the command list are
 * function-local statics built on first use.
 */
#include "SupplierReports.h"

#include "ListReport.h"
#include "PartyReports.h"
#include "ReportContext.h"
#include "SupplierScreens.h"

namespace {

// What a movement of SITUATION_FOURNIS is called on the statement.
QString libelle(ReportContext &c)
{
    // The piece is trimmed on the right only. An invoice whose piece is blank falls back to
    // NUMERO, so a piece of spaces gives "Facture N°: " and the number. Types 4, 7 and 8 show the
    // piece as it stands, and every other type gets an empty label.
    const QString numero = c.value("NUMERO").toString();
    const QString piece = ListReport::trimmedRight(c.value("PIECE").toString());
    switch (c.value("TYPEE").toInt()) {
    case 1:
        return QStringLiteral("Avoir N°: ") + numero;
    case 2:
        return QStringLiteral("Facture N°: ") + (piece.trimmed().isEmpty() ? numero : piece.trimmed());
    case 4:
    case 7:
    case 8:
        return piece;
    default:
        return {};
    }
}

const PartyReports::Side &suppliers()
{
    // The statement puts instruments in the DEBIT column and keeps no running balance. The
    // balances print each row with three decimals and take their totals from SOLDES_FOURNIS.
    static const PartyReports::Side side{
        .partyTable = "FOURNIS",
        .partyColumn = "FOURNIS",
        .codeColumn = "FOURNIS",
        .parties = "Ifournisseur",
        .selection = SupplierScreens::selection(),
        .partyLabel = "Fournisseur:",
        .chosen = &ReportCriteria::fournisseur,
        .noneChosen = "Aucun fournisseur choisi.",
        .movements = "SITUATION_FOURNIS",
        .headerTable = "FRSREG",
        .lineTable = "FRSREGDETAIL",
        .amountColumn = "MONTANT",
        // What is paid to a supplier is its debit: instruments falling due later too.
        .statement = {.title = "Relevé de compte Fournisseur",
                      .partyLabel = "Fournisseur:",
                      .nameBelowCode = true,
                      .instrumentColumn = "DEBIT",
                      .dueAfterEndOfPeriodOnly = true,
                      .runningBalance = false,
                      .pieceNumber = true,
                      .summaryDueWithStart = true,
                      .libelle = libelle},
        .balances = {.title = "Etat des soldes Fournisseurs",
                     .rowMask = "###,##0.000",
                     .totalLabel = "Totaux",
                     .sums = "SOLDES_FOURNIS"},
        .dueDates = {.titleAll = "Engagements envers les Fournisseurs",
                     .titleOne = "Engagements Fournisseurs",
                     .nameTitle = "Nom Fournisseur"},
        .unpaid = {.titleAll = "Etat des Impayés Fournisseurs",
                   .titleOne = "Etat des Impayés Fournisseur",
                   .allByPeriod = false,
                   .situationLabel = "Situation du: ",
                   .amountMask = "#,###,##0.000"},
        // What we owe a supplier, as a customer's aged balance shows what it owes us.
        .aged = {.title = "Balance Agée Fournisseurs", .cote = BalanceAgee::fournisseurs},
    };
    return side;
}

} // namespace

const std::vector<ReportCommand> &SupplierReports::commands()
{
    using namespace PartyReports;
    // Each entry holds a caption, a prompt and a builder. The boolean given to build is false for
    // the all-suppliers form and true for the one-supplier form, which is also the form that
    // prompts for a supplier. The list of all unpaid items asks nothing, and the aged balance asks
    // for a single date.
    static const std::vector<ReportCommand> all{
        {QStringLiteral("Relevé Fournisseur"), partyAndPeriod(suppliers()), build(statement, suppliers())},
        {QStringLiteral("Soldes Fournisseurs"), periodPrompt({.au = false, .soldeNul = true}),
         build(balances, suppliers())},
        {QStringLiteral("Impayés Fournisseurs"), {}, build(unpaidItems, suppliers(), false)},
        // The supplier's unpaid items are listed whatever their date: the period is not asked.
        {QStringLiteral("Impayés/Fournisseur"), partyOnly(suppliers()), build(unpaidItems, suppliers(), true)},
        {QStringLiteral("Engagements Fournisseurs"), periodPrompt({}), build(dueDates, suppliers(), false)},
        {QStringLiteral("Engagements d'un Fournisseur"), partyAndPeriod(suppliers()),
         build(dueDates, suppliers(), true)},
        {QStringLiteral("Balance Agée Fournisseurs"), asOfPrompt(), build(agedBalance, suppliers())},
    };
    return all;
}
