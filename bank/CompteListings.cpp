/*
 * Builds the listings that the accounts screen offers. These are cheques in circulation for one
 * account or all, cancelled cheques, and commitments (cheques plus supplier bills) over a period
 * for one account or all. The entry's index in entries is what build switches on, and asksDate and
 * asksPeriod tell prepare which dialog to show first. Each listing uses letter paper with
 * quarter-inch margins, a heading with the print date and criteria, and ruled columns that end
 * with the amount at 177 mm.
 */
#include "CompteListings.h"

#include "Clock.h"
#include "IssueRules.h"
#include "ListReport.h"
#include "TFrmSelDateDuAu.h"

using namespace ListReport;

namespace {

// Letter paper with quarter-inch margins.
const Paper letter = Paper::millimetres(215.9, 279.4);
// 6.35 mm is 25.4 / 4, a quarter inch.
const PageMargins quarterInch{.left = 6.35, .top = 6.35, .right = 6.35, .bottom = 6.35};
// The mask groups thousands with a space and shows three decimals.
const QString amounts = QStringLiteral("# ##0.000");

// The commitments of a period: cheques in circulation falling due, and the bills of the
// supplier payments drawn on the account. `compte` empty: every account.
QString commitments(bool oneAccount)
{
    // The account filter is added to each half of the union separately: cheques name their account
    // NUMEROCOMPTE, and bills name it COMPTE.
    const QString chequeAccount = oneAccount ? QStringLiteral(" and C.NUMEROCOMPTE = :compte") : QString();
    const QString billAccount = oneAccount ? QStringLiteral(" and D.COMPTE = :compte") : QString();
    // The second branch casts its columns to match the first one's types. It gives an empty bank,
    // since bills carry none. order by 5 sorts the whole union by due date.
    return QStringLiteral(
               "select C.NUMERO as NUMERO, B.BANQUE as BANQUE, C.MONTANT as MONTANT,"
               "       cast(C.LIBELLE as varchar(40)) as LIBELLE, C.ECHEANCE as ECHEANCE, C.NUMEROCOMPTE as COMPTE"
               "  from CHEQUE C join COMPTE_BANCAIRE B on B.CODE_COMPTE = C.NUMEROCOMPTE"
               " where C.ETAT = :etat and C.ECHEANCE between :du and :au%1"
               " union all "
               "select cast(D.NUMEROPIECE as varchar(20)), '', D.MONTANT, cast(D.PIECE as varchar(40)), D.ECHEANCE,"
               "       cast(D.COMPTE as varchar(6))"
               "  from FRSREGDETAIL D"
               " where D.NATURE = 'Effet' and D.ECHEANCE between :du and :au%2"
               " order by 5")
        .arg(chequeAccount, billAccount);
}

// The print date always sits at y 11 mm, above the criteria line at 17.
ReportElement printedOn()
{
    return text(0, 11, 60, QStringLiteral("Date: ") + shortDate(Clock::today()));
}

Elements accountHeading(const CompteListings::Account &account)
{
    return {printedOn(), text(0, 17, 90, QStringLiteral("Banque: ") + account.banque),
            text(100, 17, 60, QStringLiteral("Compte ") + account.code)};
}

ListLayout listing(const QString &title, Elements criteria, std::vector<Column> columns)
{
    return {.title = title,
            .criteria = std::move(criteria),
            .columns = std::move(columns),
            .paper = letter,
            .margins = quarterInch,
            .ruled = true};
}

Column montant(double x)
{
    return moneyColumn(QStringLiteral("Montant"), x, field(QStringLiteral("MONTANT")), false, amounts);
}

// The cheques in circulation on `le`: today or later, those whose state says so (nothing
// tells the future better); at a past date, those issued by then that the bank had not yet
// debited (confirmed, valued by then) nor returned unpaid, and that were not yet cancelled.
QString enCirculation(const QDate &le, bool oneAccount)
{
    const QString compte = oneAccount ? QStringLiteral(" and C.NUMEROCOMPTE = :compte") : QString();
    // Today or a later date uses the cheques' current state. Only a past date rebuilds the state
    // from the issue, debit, notice and cancellation dates.
    if (le >= Clock::today())
        return QStringLiteral("select * from cheque C where etat = :etat%1 order by Echeance").arg(compte);
    // A cheque counts at date `le` when it was issued by then and was not both debited and valued
    // by then. It must also have no notice dated on or before `le`, and no cancellation on or
    // before `le`; a cancellation without a date counts as falling on `le`, through coalesce.
    return QStringLiteral(
               "select C.* from CHEQUE C"
               " where exists (select 1 from EMISSION_CHEQUE E"
               "                where E.CODE_COMPTE = C.NUMEROCOMPTE and E.NUMERO_CHEQUE = C.NUMERO"
               "                  and E.DATE_EMISSION <= :le"
               "                  and (E.DATEPOINTAGE is null or E.DATEVALEUR is null or E.DATEVALEUR > :le)"
               "                  and (E.DATEPREAVIS is null or E.DATEPREAVIS > :le))"
               "   and not exists (select 1 from CHEQUE_ANNULER A"
               "                    where A.CODE_COMPTE = C.NUMEROCOMPTE and A.NUMEROCHEQUE = C.NUMERO"
               "                      and coalesce(A.DATE_ANNULATION, :le) <= :le)%1"
               " order by C.ECHEANCE")
        .arg(compte);
}

// A past date asked, under the date the listing was printed.
Elements atDate(Elements criteria, const QDate &le, double y)
{
    // A past date adds its line at the given height, below the heading.
    if (le < Clock::today())
        criteria.push_back(text(0, y, 90, QStringLiteral("En circulation au: ") + shortDate(le)));
    return criteria;
}

} // namespace

const QStringList &CompteListings::entries()
{
    // The order of these titles is the entry numbering that build, asksDate and asksPeriod use.
    static const QStringList all{
        QStringLiteral("Chèques en Circulation"), QStringLiteral("Chèques en Circulation Tous les Comptes"),
        QStringLiteral("Chèques annulés"), QStringLiteral("Engagements du Compte (Chèques+Effets)"),
        QStringLiteral("Engagements Tous les Comptes (Chèques +Effets)")};
    return all;
}

bool CompteListings::asksDate(int entry)
{
    return entry == circulation || entry == circulationTous;
}

bool CompteListings::asksPeriod(int entry)
{
    return entry == engagementsCompte || entry == engagementsTous;
}

PreparedReport CompteListings::build(TDataFinance &finance, int entry, const Account &account, const QDate &du,
                                     const QDate &au)
{
    const ReportElement numero = field(QStringLiteral("NUMERO"));
    const ReportElement libelle = field(QStringLiteral("LIBELLE"));
    const ReportElement echeance = field(QStringLiteral("ECHEANCE"));
    // With no valid `au`, the date is today, so the circulation listings take the current states.
    const QDate le = au.isValid() ? au : Clock::today();
    switch (entry) {
    case circulation:
    case annules: {
        const bool circule = entry == circulation;
        // One parameter set serves both queries.
        auto rows = streamed(finance,
                           circule ? enCirculation(le, true)
                                   : QStringLiteral("select * from cheque C where etat = :etat and C.NUMEROCOMPTE ="
                                                    " :compte order by Echeance"),
                           {{QStringLiteral("etat"), circule ? IssueRules::enCirculation : IssueRules::annule},
                            {QStringLiteral("compte"), account.code},
                            {QStringLiteral("le"), le}});
        // For one account, the past-date line goes at y 23, below the bank and account line at 17.
        return prepared(listing(circule ? QStringLiteral("Chèques en Circulation") : QStringLiteral("Chèques annulés"),
                                circule ? atDate(accountHeading(account), le, 23) : accountHeading(account),
                                {textColumn(QStringLiteral("Chèque N°"), 0, 25, numero),
                                 dateColumn(QStringLiteral("Echéance"), 27, echeance),
                                 textColumn(QStringLiteral("Libellé"), 49, 126, libelle), montant(177)}),
                        std::move(rows));
    }
    case circulationTous: {
        auto rows = streamed(finance, enCirculation(le, false),
                           {{QStringLiteral("etat"), IssueRules::enCirculation}, {QStringLiteral("le"), le}});
        // With no account line, the past-date line goes at y 17.
        return prepared(listing(QStringLiteral("Chèques en Circulation"), atDate({printedOn()}, le, 17),
                                {textColumn(QStringLiteral("Chèque N°"), 0, 25, numero),
                                 dateColumn(QStringLiteral("Echéance"), 27, echeance),
                                 textColumn(QStringLiteral("Compte"), 49, 20, field(QStringLiteral("NUMEROCOMPTE"))),
                                 textColumn(QStringLiteral("Libellé"), 71, 104, libelle), montant(177)}),
                        std::move(rows));
    }
    // Any entry not handled above gets the commitments listing, for all accounts unless it is
    // engagementsCompte.
    default: {
        const bool one = entry == engagementsCompte;
        Params params{{QStringLiteral("etat"), IssueRules::enCirculation},
                      {QStringLiteral("du"), du},
                      {QStringLiteral("au"), au}};
        if (one)
            params[QStringLiteral("compte")] = account.code;
        auto rows = streamed(finance, commitments(one), params);
        Elements criteria{printedOn(), text(0, 17, 60, QStringLiteral("Du: ") + shortDate(du)),
                          text(62, 17, 60, QStringLiteral("Au: ") + shortDate(au))};
        if (one)
            criteria.push_back(text(124, 17, 60, QStringLiteral("Compte ") + account.code));
        std::vector<Column> columns;
        // Without an account, a 20 mm account column takes the left and the other columns shift by
        // 22 mm. The label narrows by the same 22 mm, so the amount stays at 177. Example: for all
        // accounts, Libellé starts at 76 with width 99 and ends at 175, as it does for one account
        // (54 + 121).
        const double shift = one ? 0 : 22;
        if (!one)
            columns.push_back(textColumn(QStringLiteral("N°Compte"), 0, 20, field(QStringLiteral("COMPTE"))));
        columns.push_back(textColumn(QStringLiteral("Chèque Pièce"), shift, 30, numero));
        columns.push_back(dateColumn(QStringLiteral("Echéance"), shift + 32, echeance));
        columns.push_back(textColumn(QStringLiteral("Libellé"), shift + 54, 121 - shift, libelle));
        columns.push_back(montant(177));
        return prepared(
            listing(one ? QStringLiteral("Engagements Compte") : QStringLiteral("Engagements"), criteria, columns),
            std::move(rows));
    }
    }
}

std::optional<PreparedReport> CompteListings::prepare(TDataFinance &finance, int entry, const Account &account,
                                                      QWidget *parent)
{
    if (asksDate(entry)) {
        // Only a single date is asked, and its `du` becomes the `au` of build, the date of
        // circulation.
        const std::optional<TFrmSelDateDuAu::Periode> le = TFrmSelDateDuAu::ask(parent, {.au = false});
        if (!le)
            return std::nullopt;
        return build(finance, entry, account, {}, le->du);
    }
    // An entry that asks for neither a date nor a period builds at once.
    if (!asksPeriod(entry))
        return build(finance, entry, account);
    const std::optional<TFrmSelDateDuAu::Periode> periode = TFrmSelDateDuAu::ask(parent);
    // A refused period dialog gives no report.
    if (!periode)
        return std::nullopt;
    return build(finance, entry, account, periode->du, periode->au);
}
