/*
 * Builds the cash register statement. A selection dialog picks a register and a period. releve
 * reads the balance carried from before the period, streams the period's movements from the
 * RELEVE_CAISSE procedure into a list layout, and adds a closing balance. commands ties the dialog
 * and the builder together under a single report name, and the chosen register label and dates
 * pass from the one to the other in a ReportCriteria.
 */
#include "CaisseReleve.h"

#include "Dataset.h"
#include "ListReport.h"
#include "ReportContext.h"
#include "SelectionDialog.h"
#include "StoreError.h"
#include "TDataFinance.h"

using namespace ListReport;

namespace {

// This three-decimal format is used for the Debit, Credit and Solde columns and for the closing
// balance.
const QString spaced = QStringLiteral("# ##0.000");

const SelectionDeclaration selectionCaisse{
    .name = "TFrmSelectionCaisseDate",
    .caption = "Selection du Caisse",
    .dataset = "ICaisse",
    .table = "CAISSE",
    .order = "LIBELLE",
    .columns = {{.title = "Caisse", .field = "LIBELLE", .width = 300}},
    .acceptCaption = "Valider",
    .periodCaptions = {"Du :", "Au :"},
};

} // namespace

std::optional<ReportCriteria> CaisseReleve::selectionCaisseDate(TDataFinance &finance, QWidget *parent)
{
    // When the dialog gives no period, the command ends with no criteria.
    const std::optional<Period> chosen = SelectionDialog::pickWithPeriod(finance, selectionCaisse, parent);
    if (!chosen)
        return std::nullopt;
    // The register is read from the current row of ICaisse, the dataset the dialog is declared on,
    // with surrounding spaces trimmed.
    const QString caisse =
        finance.datasets()[QStringLiteral("ICaisse")].value(QStringLiteral("LIBELLE")).toString().trimmed();
    return ReportCriteria{.caisse = caisse, .du = chosen->du, .au = chosen->au};
}

PreparedReport CaisseReleve::releve(TDataFinance &finance, const ReportCriteria &criteria)
{
    // A missing register stops the report before any query runs.
    if (criteria.caisse.isEmpty())
        throw StoreError(QStringLiteral("Aucune caisse choisie (--caisse)."));
    // Null before any movement.
    const auto carried =
        rowsOf(finance,
               QStringLiteral("select sum(debit-credit) as solde from RELEVE_CAISSE(:CAISSE) where datele < :asdatedu"),
               {{QStringLiteral("CAISSE"), criteria.caisse}, {QStringLiteral("asdatedu"), criteria.du}});
    auto rows = streamed(finance,
                       QStringLiteral("select * from releve_caisse(:compte)"
                                      " where datele between :asdatedu and :asdateau order by datele,typee"),
                       {{QStringLiteral("compte"), criteria.caisse},
                        {QStringLiteral("asdatedu"), criteria.du},
                        {QStringLiteral("asdateau"), criteria.au}});
    // The procedure's running balance of the last row printed, read in the summary where
    // that row is at hand; without movement, the balance carried.
    const QVariant report = carried->value(0, QStringLiteral("SOLDE"));
    // The closing balance takes the last printed row's SOLDE when a row is at hand (row at least
    // 0). For an empty period, the row is below 0 and the carried balance is shown instead.
    const ReportElement closing = computed(
        [report](ReportContext &c) { return c.row() >= 0 ? c.value(QStringLiteral("SOLDE")) : report; });
    Column date = dateColumn(QStringLiteral("Date"), 0, field(QStringLiteral("DATELE")));
    date.value.align = Qt::AlignHCenter;
    ListLayout list{
        .title = QStringLiteral("Relevé de Caisse"),
        .criteria = joined({
            labelled(0, 11, QStringLiteral("Caisse :"), fixed(criteria.caisse), 80),
            {text(0, 17, 45, QStringLiteral("Du : ") + shortDate(criteria.du)),
             text(46, 17, 45, QStringLiteral("Au : ") + shortDate(criteria.au))},
            labelledAmount(138, 17, 26, QStringLiteral("Report:"), bold(fixed(report))),
        }),
        .columns = {date, textColumn(QStringLiteral("Libelle"), 22, 80, field(QStringLiteral("LIBELLE"))),
                    moneyColumn(QStringLiteral("Debit"), 104, field(QStringLiteral("DEBIT")), false, spaced),
                    moneyColumn(QStringLiteral("Credit"), 134, field(QStringLiteral("CREDIT")), false, spaced),
                    moneyColumn(QStringLiteral("Solde"), 164, field(QStringLiteral("SOLDE")), false, spaced)},
        .summary = {text(134, 2, 26, QStringLiteral("SOLDE")),
                    bold(placed(closing, 164, 2, amountWidth, spaced, Qt::AlignRight))},
        .pageNumberAlign = Qt::AlignHCenter,
    };
    // A reversed period returns no rows from the between filter, so a note under the criteria
    // explains the empty list rather than failing.
    if (criteria.du > criteria.au)
        list.criteria.push_back(text(0, 23, 150, QStringLiteral("Période vide : la date Du est après la date Au.")));
    return prepared(list, std::move(rows));
}

const std::vector<ReportCommand> &CaisseReleve::commands()
{
    // Built once on first call and kept, the list holds a single command: the report name, its
    // selection dialog and its builder.
    static const std::vector<ReportCommand> all{{QStringLiteral("Relevé Caisse"), &selectionCaisseDate, &releve}};
    return all;
}
