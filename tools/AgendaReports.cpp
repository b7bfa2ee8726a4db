/*
 * The agenda print commands. Each command asks for a period, then lays out an A4 list with a page
 * header, one line per task and a page number at the foot. The rows come from a streamed query of
 * the agenda table between the two chosen dates. The two lists share their first four columns and
 * differ in the last column and in one added SQL condition.
 */
#include "AgendaReports.h"

#include "HourEdit.h"
#include "ListReport.h"
#include "ReportContext.h"
#include "TDataFinance.h"
#include "TFrmSelDateDuAu.h"

namespace {

// All positions and sizes are in millimetres; the columns below end exactly at this width.
constexpr double pageWidth = 190;
// Height of a header caption and of one detail line.
constexpr double line = 5;

// A column of an agenda list: title, field, place and width in millimetres.
struct Column {
    const char *title;
    const char *field;
    double x;
    double width;
};

ReportElement caption(const QString &text, QRectF rect, bool bold = false, Qt::Alignment align = Qt::AlignLeft)
{
    return {.kind = ReportElement::Text, .rect = rect, .text = text, .align = align, .font = {.bold = bold}};
}

ReportDefinition layout(const QString &title, const ReportCriteria &criteria, const std::vector<Column> &columns)
{
    const QString du = criteria.du.toString(QStringLiteral("dd/MM/yyyy")),
                  au = criteria.au.toString(QStringLiteral("dd/MM/yyyy"));
    // The title takes 0 to 9, the dates sit at 11, and two rules at 17 and 23 frame the column
    // titles at 17.5, inside the 25 mm header.
    std::vector<ReportElement> header{
        {.kind = ReportElement::Text,
         .rect = {0, 0, pageWidth, 9},
         .text = title,
         .align = Qt::AlignHCenter,
         .font = {.pointSize = 14, .bold = true}},
        caption(QStringLiteral("Du: ") + du, {0, 11, 50, line}),
        caption(QStringLiteral("Au: ") + au, {55, 11, 50, line}),
        {.kind = ReportElement::Line, .rect = {0, 17, pageWidth, 0}},
        {.kind = ReportElement::Line, .rect = {0, 23, pageWidth, 0}},
    };
    std::vector<ReportElement> detail;
    for (const Column &c : columns) {
        header.push_back(caption(QString::fromUtf8(c.title), {c.x, 17.5, c.width, line}, true));
        ReportElement cell{
            .kind = ReportElement::Field, .rect = {c.x, 0, c.width, line}, .field = QString::fromLatin1(c.field)};
        if (cell.field == QLatin1String("DATELE"))
            cell.mask = QStringLiteral("dd/mm/yyyy");
        if (cell.field == QLatin1String("HEURE")) {
            // HEURE is printed through HourEdit::format rather than as the raw field value.
            cell.kind = ReportElement::Expression;
            cell.expression = [](ReportContext &row) { return HourEdit::format(row.value(QStringLiteral("HEURE"))); };
        }
        detail.push_back(cell);
    }
    return {
        .title = title,
        .paper = Paper::a4(),
        .font = {.family = QStringLiteral("Arial"), .pointSize = 9},
        .pageHeader = {.height = 25, .elements = header},
        .detail = {.height = line, .elements = detail, .grows = true},
        .pageFooter = {.height = 8,
                       .elements = {{.kind = ReportElement::PageNumber,
                                     .rect = {pageWidth - 40, 2, 40, line},
                                     .text = QStringLiteral("Page "),
                                     .align = Qt::AlignRight}}},
    };
}

// Returning nullopt when the date dialog is dismissed stops the report before any query runs.
std::optional<ReportCriteria> period(TDataFinance &, QWidget *parent)
{
    const auto chosen = TFrmSelDateDuAu::ask(parent);
    if (!chosen)
        return std::nullopt;
    return ReportCriteria{.du = chosen->du, .au = chosen->au};
}

ReportCommand list(const QString &title, const QString &condition, const char *lastTitle, const char *lastField)
{
    // Worked through: 0+22=22, 23+14=37, 38+70=108, 109+52=161 and 162+28=190, so 1 mm gaps
    // separate the columns and the last one ends at pageWidth.
    const std::vector<Column> columns{{"Date", "DATELE", 0, 22},
                                      {"Heure", "HEURE", 23, 14},
                                      {"Tâches", "OBJET", 38, 70},
                                      {"Action ", "ACTION", 109, 52},
                                      {lastTitle, lastField, 162, 28}};
    // Title, condition and columns are captured by value because the command outlives this call.
    return {title, period, [title, condition, columns](TDataFinance &finance, const ReportCriteria &criteria) {
                // The condition is one of the fixed strings from commands(); the dates are bound
                // parameters, and both ends are kept.
                const QString sql =
                    QStringLiteral(
                        "select * from agenda where datele between :date1 and :date2%1 order by datele,heure")
                        .arg(condition);
                return PreparedReport{layout(title, criteria, columns),
                                      ListReport::streamed(finance, sql,
                                                           {{QStringLiteral("date1"), criteria.du},
                                                            {QStringLiteral("date2"), criteria.au}})};
            }};
}

} // namespace

const std::vector<ReportCommand> &AgendaReports::commands()
{
    // Static, so the agenda screen's menu lambdas can keep references to its elements for the rest
    // of the program.
    static const std::vector<ReportCommand> all{
        list(QStringLiteral("Etat Global des Tâches"), {}, "Satisfait O/N", "SATISFAIT"),
        list(QStringLiteral("Etat des Tâches en Instance"),
             QStringLiteral(" and (satisfait is null or satisfait = '')"), "Urgence", "URGENCE"),
    };
    return all;
}
