/*
 * Produces either statement from one function. etatOf picks the stored procedure, the account's
 * quota column and the headings for a Kind. etat checks the criteria, reads the quota, then
 * streams the procedure's rows into a shared list layout. command pairs the account-and-date
 * prompt with etat for a fixed kind.
 */
#include "EtatAutorisations.h"

#include "CompteScreens.h"
#include "ListReport.h"
#include "StoreError.h"

using namespace ListReport;

namespace {

// Display mask of the three amount columns.
const QString spaced = QStringLiteral("# ##0.000");

// What differs between the two states: their procedure, the account's quota column, and
// the words of the heading.
struct Etat {
    QString caption;
    QString procedure;
    QString quota;
    QString title;
    QString quotaLabel;
};

Etat etatOf(EtatAutorisations::Kind kind)
{
    // Only Kind::cautions takes the guarantee procedure and the CAUTION column; any other kind
    // gets the authorisations.
    if (kind == EtatAutorisations::Kind::cautions)
        return {QStringLiteral("Relevé des Cautions Bancaires"), QStringLiteral("ETATCAUTION"),
                QStringLiteral("CAUTION"), QStringLiteral("Etat des Cautions Bancaires"),
                QStringLiteral("Quota Cautions:")};
    return {QStringLiteral("Relevé des Autorisations"), QStringLiteral("ETATAUTORISATION"),
            QStringLiteral("OBLIGATIONS"), QStringLiteral("Etat des Autorisations"),
            QStringLiteral("Quota Autorisations:")};
}

// Wider than the usual amount: the titles are.
Column amount(const QString &title, double x, const QString &name)
{
    Column column = moneyColumn(title, x, field(name), false, spaced);
    // Set after moneyColumn, so it replaces whatever width that gave; the amount columns start 34
    // apart (72, 106, 160 after the date at 140).
    column.width = 30;
    return column;
}

Column centred(Column column)
{
    // Only the value is centred; the column title keeps its own alignment.
    column.value.align = Qt::AlignHCenter;
    return column;
}

} // namespace

PreparedReport EtatAutorisations::etat(TDataFinance &finance, const ReportCriteria &criteria, Kind kind)
{
    const Etat e = etatOf(kind);
    // Both checks run before any query, so a missing account or date fails without reading the
    // store.
    if (criteria.compte.isEmpty())
        throw StoreError(QStringLiteral("Aucun compte choisi (--compte)."));
    if (!criteria.au.isValid())
        throw StoreError(QStringLiteral("Aucune date choisie (--au)."));
    // The quota as the account holds it now, the same on every row.
    const auto account = rowsOf(
        finance, QStringLiteral("select %1 as QUOTA from COMPTE_BANCAIRE where CODE_COMPTE = :compte").arg(e.quota),
        {{QStringLiteral("compte"), criteria.compte}});
    // The procedure's date parameter gets criteria.au, the "Au :" date of the prompt; criteria.du
    // is not used.
    auto rows =
        streamed(finance, QStringLiteral("select * from %1(:du,:compte) order by rdate,recheance").arg(e.procedure),
               {{QStringLiteral("du"), criteria.au}, {QStringLiteral("compte"), criteria.compte}});
    const ListLayout list{
        .title = e.title,
        .criteria = joined({
            labelled(0, 11, QStringLiteral("Compte:"), fixed(criteria.compte), 30),
            labelled(0, 17, QStringLiteral("Le:"), fixed(criteria.au), 30, dateMask),
            labelledAmount(120, 17, 44, e.quotaLabel, bold(fixed(account->value(0, QStringLiteral("QUOTA"))))),
        }),
        .columns = {centred(dateColumn(QStringLiteral("Date Vers."), 0, field(QStringLiteral("RDATE")))),
                    textColumn(QStringLiteral("Libéllé"), 22, 48, field(QStringLiteral("RLIBELLE"))),
                    amount(QStringLiteral("Montant  Autorisé"), 72, QStringLiteral("RMONTANTAUTORISE")),
                    amount(QStringLiteral("Montant  Bloqué"), 106, QStringLiteral("RMONTANTBLOQUE")),
                    centred(dateColumn(QStringLiteral("Echéance"), 140, field(QStringLiteral("RECHEANCE")))),
                    amount(QStringLiteral("Total Autoris."), 160, QStringLiteral("RRELIQUAT"))},
    };
    return prepared(list, std::move(rows));
}

ReportCommand EtatAutorisations::command(Kind kind)
{
    return {
        etatOf(kind).caption,
        static_cast<std::optional<ReportCriteria> (*)(TDataFinance &, QWidget *)>(&CompteScreens::selectionCompteDate),
        [kind](TDataFinance &finance, const ReportCriteria &criteria) { return etat(finance, criteria, kind); }};
}
