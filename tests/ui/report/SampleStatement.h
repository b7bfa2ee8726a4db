/*
 * Supplies a fixed customer statement for report tests: rows(count) builds deterministic table
 * rows and definition() a report whose bands name those rows' fields. rowsPerPage is the number of
 * detail lines the tests expect on a full page. The detail band's running balance lives in the
 * layout's running state and starts from opening. The summary recomputes the closing balance from
 * the column sums instead. A last running balance equal to the summary balance therefore shows
 * that each row was counted once.
 */
#pragma once

#include "ReportDefinition.h"
#include "ReportContext.h"
#include "RowSource.h"

#include <QDate>

// A customer statement as the reports print it: period and opening balance in the
// header, a running balance per line, a due date on instrument lines only, totals.
namespace SampleStatement {

// Rows per full page: (297 - 10 - 10 - header 40 - footer 10) / 5.
constexpr int rowsPerPage = 45;
// Printed in the header, and the starting value of both the running balance and the summary's
// closing balance.
constexpr double opening = 1000.0;

// Row i: an instrument with a due date when i is a multiple of 3, an invoice otherwise.
inline TableRows rows(int count)
{
    TableRows table({"DATEE", "TYPEE", "LIBELLE", "DEBIT", "CREDIT", "DATEEECHE"});
    for (int i = 0; i < count; ++i) {
        // i / 2 gives the day offset, so rows come two per day: rows 0 and 1 share the start date,
        // rows 2 and 3 the next day.
        const QDate date = QDate(2026, 1, 1).addDays(i / 2);
        // Every third row (0, 3, 6…) is an instrument: type 7, no debit, a credit of 250.125 and a
        // due date 30 days after its date. The others are invoices of type 2 with debit 100.5 + i,
        // so row 1 debits 101.5, and a null due date. Invoice numbers pad i + 1 to four digits, so
        // row 1 reads F26-0002.
        const bool instrument = i % 3 == 0;
        table.append({date, instrument ? 7 : 2,
                      instrument ? QStringLiteral("Règ.N°:%1  CH%2").arg(i + 1).arg(4400 + i)
                                 : QStringLiteral("Fact.N°: F26-%1   ").arg(i + 1, 4, 10, QLatin1Char('0')),
                      instrument ? 0.0 : 100.5 + i, instrument ? 250.125 : 0.0,
                      instrument ? QVariant(date.addDays(30)) : QVariant()});
    }
    return table;
}

inline ReportElement header(double x, double width, const QString &text, Qt::Alignment align = Qt::AlignLeft)
{
    // Bold column caption on the caption row at y 34, between the header's lines at y 33 and y
    // 39.5.
    return {.kind = ReportElement::Text, .rect = {x, 34, width, 5}, .text = text, .align = align, .font = {.bold = true}};
}

inline ReportElement money(double x, double y, ReportElement element)
{
    // Overrides box, mask and alignment so every amount is 26 wide, right-aligned and has three
    // decimals; the caller sets the kind, the field or expression, and the font.
    element.rect = {x, y, 26, 5};
    element.mask = QStringLiteral("#,##0.000");
    element.align = Qt::AlignRight;
    return element;
}

inline ReportDefinition definition()
{
    const QString amount = QStringLiteral("#,##0.000");
    return {
        .title = QStringLiteral("Relevé de compte Client"),
        .font = {.family = QStringLiteral("DejaVu Sans"), .pointSize = 8},
        .pageHeader = {.height = 40,
                       .elements = {
                           {.kind = ReportElement::Text, .rect = {0, 0, 190, 9}, .text = QStringLiteral("Relevé de compte Client"),
                            .align = Qt::AlignHCenter, .font = {.pointSize = 15, .bold = true}},
                           {.kind = ReportElement::Text, .rect = {0, 12, 30, 5}, .text = QStringLiteral("Du : 01/01/2026")},
                           {.kind = ReportElement::Text, .rect = {35, 12, 30, 5}, .text = QStringLiteral("Au : 31/03/2026")},
                           {.kind = ReportElement::Text, .rect = {0, 18, 120, 5}, .text = QStringLiteral("Client : C0042  Dar d'Or")},
                           {.kind = ReportElement::Text, .rect = {130, 18, 16, 5}, .text = QStringLiteral("Solde : ")},
                           money(146, 18, {.kind = ReportElement::Expression, .expression = [](ReportContext &) { return opening; }}),
                           {.kind = ReportElement::Text, .rect = {130, 24, 20, 5}, .text = QStringLiteral("Echéances : ")},
                           money(146, 24, {.kind = ReportElement::Expression, .expression = [](ReportContext &) { return 0.0; }}),
                           {.kind = ReportElement::Line, .rect = {0, 33, 190, 0}},
                           header(0, 20, QStringLiteral("Date")),
                           header(21, 60, QStringLiteral("Libelle mouvement")),
                           header(82, 26, QStringLiteral("Débit"), Qt::AlignRight),
                           header(109, 26, QStringLiteral("Crédit"), Qt::AlignRight),
                           header(136, 26, QStringLiteral("Solde"), Qt::AlignRight),
                           header(168, 22, QStringLiteral("Echéance")),
                           {.kind = ReportElement::Line, .rect = {0, 39.5, 190, 0}},
                       }},
        .detail = {.height = 5,
                   .elements = {
                       {.kind = ReportElement::Field, .rect = {0, 0, 20, 5}, .field = "DATEE", .mask = "dd/mm/yyyy"},
                       {.kind = ReportElement::Field, .rect = {21, 0, 60, 5}, .field = "LIBELLE"},
                       money(82, 0, {.kind = ReportElement::Field, .field = "DEBIT"}),
                       money(109, 0, {.kind = ReportElement::Field, .field = "CREDIT"}),
                       // Carried from line to line in the running state, which each layout empties.
                       money(136, 0, {.kind = ReportElement::Expression, .expression = [](ReportContext &c) {
                                          // Adds the line's debit and takes off its credit,
                                          // starting from opening when the state holds no balance:
                                          // row 0 gives 1000 − 250.125 = 749.875, then row 1 gives
                                          // 749.875 + 101.5 = 851.375.
                                          const double solde = c.state().value("solde", opening).toDouble()
                                                               + c.number("DEBIT") - c.number("CREDIT");
                                          c.state()["solde"] = solde;
                                          return solde;
                                      }}),
                       {.kind = ReportElement::Field, .rect = {168, 0, 22, 5}, .field = "DATEEECHE", .mask = "dd/mm/yyyy",
                        .visibleWhen = [](ReportContext &c) { return c.value("TYPEE").toInt() == 7; }},
                   }},
        .summary = {.height = 20,
                    .elements = {
                        {.kind = ReportElement::Line, .rect = {82, 1, 80, 0}},
                        money(82, 2, {.kind = ReportElement::Sum, .field = "DEBIT", .font = {.bold = true}}),
                        money(109, 2, {.kind = ReportElement::Sum, .field = "CREDIT", .font = {.bold = true}}),
                        {.kind = ReportElement::Text, .rect = {110, 9, 26, 5}, .text = QStringLiteral("Solde : "), .align = Qt::AlignRight,
                         .font = {.bold = true}},
                        money(136, 9, {.kind = ReportElement::Expression, .expression = [](ReportContext &c) {
                                           // Example over the first two rows: 1000 + 101.5 −
                                           // 250.125 = 851.375, the last running balance above.
                                           return opening + c.sum("DEBIT") - c.sum("CREDIT");
                                       }, .font = {.bold = true}}),
                        {.kind = ReportElement::Text, .rect = {0, 9, 40, 5}, .text = QStringLiteral("Lignes :")},
                        {.kind = ReportElement::Count, .rect = {20, 9, 10, 5}, .align = Qt::AlignRight},
                    }},
        .pageFooter = {.height = 10,
                       .elements = {
                           {.kind = ReportElement::Line, .rect = {0, 2, 190, 0}},
                           {.kind = ReportElement::PageNumber, .rect = {150, 4, 40, 5}, .text = QStringLiteral("Page "),
                            .align = Qt::AlignRight},
                       }},
    };
}

} // namespace SampleStatement
