/*
 * Builds the account statement, the per-account balances listing, and the report commands that
 * first prompt for their criteria and then build these listings. `mouvements` runs two queries
 * over RELEVE_COMPTE that share the date column and filter chosen by `dating`: the sum of debit
 * less credit before the period, and the movements within it. `releve` lays those movements out
 * with a computed column that adds each row to a running balance held in the report context's
 * state, starting from that carried sum. `soldes` groups all movements up to one date by account.
 * The two command functions each pair a caption, a prompt that returns criteria or nothing, and
 * one of these builders.
 */
#include "CompteReleve.h"

#include "CompteScreens.h"
#include "ListReport.h"
#include "ReportContext.h"
#include "StoreError.h"
#include "TFrmSelDateDuAu.h"

using namespace ListReport;

namespace {

// The number format shared by the statement's three money columns and its closing balance.
const QString spaced = QStringLiteral("# ##0.000");
// Key of the running balance in the report context's state; solde1 writes it on each row and
// closing reads the last value.
const QString runningBalance = QStringLiteral("solde");

// The date a statement reads its movements by: the operation's, or the value date the
// bank gave it once it confirmed it (movements it has not confirmed are left out).
struct Dating {
    QString column;
    QString title;
    // An always-true condition, so operation dating adds no filter when it is spliced after "and"
    // in both queries.
    QString confirmed = QStringLiteral("1 = 1");
};

Dating dating(CompteReleve::Dates dates)
{
    // Value dating reads DATEVALEUR and keeps only rows whose DATEPOINTAGE is set.
    if (dates == CompteReleve::Dates::valeur)
        return {QStringLiteral("DATEVALEUR"), QStringLiteral("Relevé de compte après Validation"),
                QStringLiteral("DATEPOINTAGE is not null")};
    return {QStringLiteral("DATELE"), QStringLiteral("Relevé de compte")};
}

} // namespace

CompteReleve::Mouvements CompteReleve::mouvements(TDataFinance &finance, const QString &compte, const QDate &du,
                                                 const QDate &au, Dates dates)
{
    // Both queries use the same column and filter, and the carried sum takes dates strictly before
    // du while the listing takes du through au. A movement is therefore counted once: with du on
    // the 1st of a month, one dated the last day of the month before is in the carried balance and
    // one dated the 1st is listed.
    const Dating by = dating(dates);
    // Null before any movement: the heading then shows no carried balance.
    const auto carried =
        rowsOf(finance,
               QStringLiteral("select sum(debit-credit) as solde from RELEVE_COMPTE(:COMPTE)"
                              " where %1 < :asdatedu and %2")
                   .arg(by.column, by.confirmed),
               {{QStringLiteral("COMPTE"), compte}, {QStringLiteral("asdatedu"), du}});
    return {carried->value(0, QStringLiteral("SOLDE")),
            streamed(finance,
                   // A day in the order of the reconciliation screen: by kind, then number.
                   QStringLiteral("select * from releve_compte(:compte)"
                                  " where %1 between :asdatedu and :asdateau and %2"
                                  " order by %1, typee, nreglement, lgdetail")
                       .arg(by.column, by.confirmed),
                   {{QStringLiteral("compte"), compte},
                    {QStringLiteral("asdatedu"), du},
                    {QStringLiteral("asdateau"), au}})};
}

PreparedReport CompteReleve::releve(TDataFinance &finance, const ReportCriteria &criteria, Dates dates)
{
    const Dating by = dating(dates);
    // An empty account is refused before any query runs.
    if (criteria.compte.isEmpty())
        throw StoreError(QStringLiteral("Aucun compte choisi (--compte)."));
    const Params account{{QStringLiteral("compte"), criteria.compte}};
    const auto numero = rowsOf(
        finance, QStringLiteral("select NUMERO_COMPTE from COMPTE_BANCAIRE where CODE_COMPTE = :compte"), account);
    auto [report, rows] = mouvements(finance, criteria.compte, criteria.du, criteria.au, dates);

    // Kept in the running state, which every layout empties: a reprint starts again.
    const double opening = report.toDouble();
    // Each row reads the previous balance from the state, or the opening one when the state has
    // none, then adds DEBIT and subtracts CREDIT and stores the result. With opening 100, a debit
    // of 50 gives 150, and a later credit of 30 gives 120. The value depends on rows being
    // computed in listing order.
    ReportElement solde1 = computed([opening](ReportContext &c) {
        const double value = c.state().value(runningBalance, opening).toDouble() + c.number(QStringLiteral("DEBIT")) -
                             c.number(QStringLiteral("CREDIT"));
        c.state()[runningBalance] = value;
        return value;
    });
    // The last running balance; nothing when the period has no movement.
    ReportElement closing = computed([](ReportContext &c) { return c.state().value(runningBalance); });
    ListLayout list{
        .title = by.title,
        .criteria = joined({
            labelled(0, 11, QStringLiteral("Compte:"), fixed(criteria.compte), 20),
            {placed(fixed(numero->value(0, QStringLiteral("NUMERO_COMPTE"))), 37, 11, 80),
             text(0, 17, 45, QStringLiteral("Du : ") + shortDate(criteria.du)),
             text(46, 17, 45, QStringLiteral("Au : ") + shortDate(criteria.au))},
            labelledAmount(128, 17, 30, QStringLiteral("Report Solde : "), bold(fixed(report))),
        }),
        .columns = {dateColumn(QStringLiteral("Date"), 0, field(by.column)),
                    textColumn(QStringLiteral("Libelle mouvement"), 21, 62, field(QStringLiteral("PIECE"))),
                    textColumn(QStringLiteral("N°Pièce"), 84, 25, field(QStringLiteral("NUMEROPIECE"))),
                    moneyColumn(QStringLiteral("Débit"), 110, field(QStringLiteral("DEBIT")), true, spaced),
                    moneyColumn(QStringLiteral("Crédit"), 137, field(QStringLiteral("CREDIT")), true, spaced),
                    moneyColumn(QStringLiteral("Solde"), 164, solde1, false, spaced)},
        .summary = {bold(placed(closing, 164, 2, amountWidth, spaced, Qt::AlignRight))},
        .ruled = true,
        .pageNumberAlign = Qt::AlignHCenter,
    };
    // With du after au the between clause matches nothing, so only the carried balance prints; the
    // note explains the empty body.
    if (criteria.du > criteria.au)
        list.criteria.push_back(text(0, 23, 150, QStringLiteral("Période vide : la date Du est après la date Au.")));
    return prepared(list, std::move(rows));
}

// Sums mvtcomptebancaire rows dated on or before du for each account. The left join keeps accounts
// with no COMPTE_BANCAIRE row, whose label is then null. Only du is used.
PreparedReport CompteReleve::soldes(TDataFinance &finance, const ReportCriteria &criteria)
{
    auto rows = streamed(finance,
                       QStringLiteral("select M.CODE_COMPTE, B.NUMERO_COMPTE as LIBELLECOMPTE,"
                                      "       sum(M.debit) as debit, sum(M.credit) as credit,"
                                      "       sum(M.debit-M.credit) as solde"
                                      "  from mvtcomptebancaire M"
                                      "  left join COMPTE_BANCAIRE B on B.CODE_COMPTE = M.CODE_COMPTE"
                                      " where M.datee <= :asdatedu"
                                      " group by M.CODE_COMPTE, B.NUMERO_COMPTE order by M.CODE_COMPTE"),
                       {{QStringLiteral("asdatedu"), criteria.du}});
    const ListLayout list{
        .title = QStringLiteral("Soldes des Comptes"),
        .criteria = {text(0, 12, 60, QStringLiteral("Au : ") + shortDate(criteria.du))},
        .columns = {textColumn(QStringLiteral("Compte"), 0, 20, field(QStringLiteral("CODE_COMPTE"))),
                    textColumn(QStringLiteral("Libelle"), 21, 80, field(QStringLiteral("LIBELLECOMPTE"))),
                    moneyColumn(QStringLiteral("Débit"), 102, field(QStringLiteral("DEBIT"))),
                    moneyColumn(QStringLiteral("Crédit"), 131, field(QStringLiteral("CREDIT"))),
                    moneyColumn(QStringLiteral("Solde"), 160, field(QStringLiteral("SOLDE")))},
        .totalLabel = QStringLiteral("Totaux"),
    };
    return prepared(list, std::move(rows));
}

ReportCommand CompteReleve::releveCommand(Dates dates)
{
    // The cast picks the overload of selectionCompteDate that takes finance and a parent and
    // returns criteria, not the one that returns the declaration.
    return {
        dates == Dates::valeur ? QStringLiteral("Relevés des Comptes aprés Validation")
                               : QStringLiteral("Relevés des comptes"),
        static_cast<std::optional<ReportCriteria> (*)(TDataFinance &, QWidget *)>(&CompteScreens::selectionCompteDate),
        [dates](TDataFinance &finance, const ReportCriteria &criteria) { return releve(finance, criteria, dates); }};
}

ReportCommand CompteReleve::soldesCommand()
{
    return {QStringLiteral("Soldes des Comptes"),
            [](TDataFinance &, QWidget *parent) -> std::optional<ReportCriteria> {
                // Only one date is asked for (au = false), and it is stored in du, which is the
                // field soldes reads. Cancelling returns nothing, so no report is built.
                const auto chosen = TFrmSelDateDuAu::ask(parent, {.au = false});
                if (!chosen)
                    return std::nullopt;
                return ReportCriteria{.du = chosen->du};
            },
            &soldes};
}
