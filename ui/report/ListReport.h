#pragma once

#include "ReportCommand.h"
#include "ReportDefinition.h"

#include <QDate>
#include <QVariantMap>
#include <initializer_list>
#include <memory>
#include <vector>

class TDataFinance;

// The pieces the list reports are built from: placed texts, fields and amounts, columns
// with their titles and totals, and the layout of a list with its criteria on top of
// every page, one line per row, its totals and "Page" at the foot.
namespace ListReport {

inline const QString amountMask = QStringLiteral("#,##0.000");
inline const QString dateMask = QStringLiteral("dd/mm/yyyy");
constexpr double pageWidth = 190; // A4 portrait inside its 10 mm margins
constexpr double lineHeight = 5;
constexpr double amountWidth = 26;
inline const ReportFont listFont = {.family = QStringLiteral("Arial"), .pointSize = 9};

using Elements = std::vector<ReportElement>;
using Params = QVariantMap;

QString shortDate(const QDate &date);
// Amounts are compared to the millime: sums of doubles leave dust such as -2e-13.
bool isZero(double amount);
QString trimmedRight(QString text);

ReportElement text(double x, double y, double width, const QString &caption, Qt::Alignment align = Qt::AlignLeft);
ReportElement field(const QString &name);
ReportElement computed(std::function<QVariant(ReportContext &)> expression);
// A value known when the report is built: a criterion, a total read beforehand.
ReportElement fixed(const QVariant &value);
ReportElement placed(ReportElement element, double x, double y, double width, const QString &mask = {},
                     Qt::Alignment align = Qt::AlignLeft);
ReportElement bold(ReportElement element);
ReportElement rule(double x, double y, double width);
// A caption and its amount on one line, the amount right-aligned after the caption.
Elements labelledAmount(double x, double y, double labelWidth, const QString &label, ReportElement amount);
// A caption in a box as wide as its text, then the value it names.
Elements labelled(double x, double y, const QString &label, ReportElement value, double valueWidth,
                  const QString &mask = {});
// A caption followed by a party's code and name.
Elements partyLine(double y, const QString &label, const QVariant &code, const QVariant &name);
Elements joined(std::initializer_list<Elements> parts);

// A column of a list: its title in the page header, what each row prints under it,
// and whether the summary totals it.
struct Column {
    QString title;
    double x = 0;
    double width = 0;
    ReportElement value{};
    bool total = false;

    ReportElement heading(double y) const;
    ReportElement cell() const;
    ReportElement sum(double y) const;
};

Column textColumn(const QString &title, double x, double width, ReportElement value);
Column dateColumn(const QString &title, double x, ReportElement value);
Column moneyColumn(const QString &title, double x, ReportElement value, bool total = true,
                   const QString &mask = amountMask);

// A list report: title and criteria on top of every page, column titles, one line per
// row, the column totals (after `totalLabel`) and the other summary lines.
struct ListLayout {
    QString title;
    Elements criteria;
    std::vector<Column> columns;
    QString totalLabel = {};
    Elements summary = {}; // under the column totals
    Paper paper = Paper::a4();
    PageMargins margins = {};
    bool ruled = false; // every row and column between rules, as a table
    Qt::Alignment pageNumberAlign = Qt::AlignRight;
};

double bottomOf(const Elements &elements, double least);
ReportDefinition listReport(const ListLayout &list);
PreparedReport prepared(const ListLayout &list, std::unique_ptr<RowSource> rows);
// All rows of a query, read at once.
std::unique_ptr<TableRows> rowsOf(TDataFinance &finance, const QString &sql, const Params &params = {});
// The rows of a query, read as the pages are laid out.
std::unique_ptr<RowSource> streamed(TDataFinance &finance, const QString &sql, const Params &params = {});

} // namespace ListReport
