#pragma once

#include "BalanceAgee.h"
#include "ReportCommand.h"
#include "SelectionDialog.h"
#include "TFrmSelDateDuAu.h"

class ReportContext;

// The reports customers and suppliers both have, built from one declaration of the side:
// the statement, the balances, the due dates of cheques and bills, and the unpaid items.
namespace PartyReports {

struct Side {
    // The party.
    QString partyTable;  // "CLIENT"
    QString partyColumn; // "CLIENT", its numeric code
    QString codeColumn;  // the code the statement and the balances print: "CLIENT1"
    QString parties;     // its shared dataset, "Iclient"
    SelectionDeclaration selection;
    QString partyLabel;                         // "Client:" in the headers of the due-date and unpaid reports
    std::optional<int> ReportCriteria::*chosen; // where the criteria hold the chosen party
    QString noneChosen;                         // "Aucun client choisi."
    // Its movements and payments.
    QString movements;    // "SITUATION_CLIENT"
    QString headerTable;  // "CLIENTREG"
    QString lineTable;    // "CLIENTREGDETAIL"
    QString amountColumn; // "MOTANT"
    // The column of the movements and of the lines dating when an instrument stopped falling
    // due (paid or returned), so that it counts only while unsettled: "DATEDENOUEMENT";
    // empty when none is kept.
    QString settledOn = {};

    struct Statement {
        QString title;      // "Relevé de compte Client"
        QString partyLabel; // "Client :"
        bool nameBelowCode = false;
        // The side of an instrument falling due later: "CREDIT" for a customer.
        QString instrumentColumn;
        // Instruments due after the end: every one, or only those dated in the period.
        bool dueAfterEndOfPeriodOnly = false;
        bool runningBalance = true;
        bool pieceNumber = false; // "N°Pièce" printed, and lines told apart by it
        // The summary's échéances: those due after the end, or with those due at the start too.
        bool summaryDueWithStart = false;
        std::function<QString(ReportContext &)> libelle = {};
    } statement;

    struct Balances {
        QString title;           // "Etat des soldes Clients"
        QString rowMask;         // the amounts of the rows
        QString totalLabel = {}; // before the totals
        // The database procedure that sums each party's movements at a date, before the
        // names are joined; its RESTE must not be 0 for a party listed without "Solde Nul".
        QString sums;
    } balances;

    struct DueDates {
        QString titleAll, titleOne;
        QString nameTitle; // the column of the party's name in the list of all
    } dueDates;

    struct Unpaid {
        QString titleAll, titleOne;
        bool allByPeriod = true; // the list of all asks a period; otherwise all, as of today
        QString situationLabel;  // the heading of today's date
        QString amountMask;
    } unpaid;

    struct Aged {
        QString title; // "Balance Agée Clients"
        const BalanceAgee::Cote &(*cote)();
    } aged;
};

PreparedReport statement(const Side &side, TDataFinance &finance, const ReportCriteria &criteria);
PreparedReport balances(const Side &side, TDataFinance &finance, const ReportCriteria &criteria);
// Cheques and bills falling due in the period and not settled before it, of every party or
// of the chosen one.
PreparedReport dueDates(const Side &side, TDataFinance &finance, const ReportCriteria &criteria, bool one);
// Instruments that came back unpaid.
PreparedReport unpaidItems(const Side &side, TDataFinance &finance, const ReportCriteria &criteria, bool one);
// What each party owes at the date "Au", by age, and what it paid that is not allocated yet;
// of the chosen party only when the criteria name one.
PreparedReport agedBalance(const Side &side, TDataFinance &finance, const ReportCriteria &criteria);

using Prompt = decltype(ReportCommand::prompt);
using Build = decltype(ReportCommand::build);

Prompt periodPrompt(TFrmSelDateDuAu::Options options);
// One date, asked in "Du:", given as "Au".
Prompt asOfPrompt();
// The party picked in its selection dialog, with a period or alone.
Prompt partyAndPeriod(const Side &side);
Prompt partyOnly(const Side &side);
// A build of the side's report, of all parties or of the chosen one.
Build build(PreparedReport (*report)(const Side &, TDataFinance &, const ReportCriteria &), const Side &side);
Build build(PreparedReport (*report)(const Side &, TDataFinance &, const ReportCriteria &, bool), const Side &side,
            bool one);

} // namespace PartyReports
