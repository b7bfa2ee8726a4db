/*
 * Builds the "Engagements / Comptes" rows from three queries and one table of authorisations.
 * accounts() gathers, per account code, a starting balance and the commitments due in the period.
 * previsions() walks those accounts in code order, subtracts each commitment from a running
 * balance and tags each row through alerte() with the overdraft that Autorisations finds in force
 * on that row's date. build() lays the rows out as a list report, and command() asks only for the
 * period, so its criteria leave `compte` empty.
 */
#include "EngagementsComptes.h"

#include "Clock.h"
#include "ListReport.h"
#include "TFrmSelDateDuAu.h"

#include <map>

using namespace ListReport;

namespace {

// Display mask shared by the Montant and Prévision columns.
const QString spaced = QStringLiteral("# ##0.000");

// The cheques and bills of every account the bank has not confirmed yet, a cancelled cheque
// excepted; EMIS is their date in the statement.
const QString outstanding = QStringLiteral(
    "select E.CODE_COMPTE as COMPTE, E.DATE_ECHEANCE as ECHEANCE, E.DATE_EMISSION as EMIS,"
    "       cast('Chèque ' || E.NUMERO_CHEQUE as varchar(40)) as PIECE,"
    "       cast(E.LIBELLE_OPERATION as varchar(40)) as LIBELLE, E.MONTANT as MONTANT"
    "  from EMISSION_CHEQUE E"
    " where E.DATEPOINTAGE is null and E.DATE_ECHEANCE is not null and not exists"
    "       (select 1 from CHEQUE C where C.NUMEROCOMPTE = E.CODE_COMPTE and C.NUMERO = E.NUMERO_CHEQUE"
    "           and C.ETAT = 'Annulé')"
    " union all "
    "select E.CODE_COMPTE, E.ECHEANCE, E.DATE_EMISSION, cast('Effet ' || trim(E.NUMEROEFFET) as varchar(40)),"
    "       cast(E.LIBELLE_OPERATION as varchar(40)), E.MONTANT"
    "  from EMISSION_EFFET E"
    " where E.DATEPOINTAGE is null and E.ECHEANCE is not null");

// One commitment as it will be printed; montant is the amount as issued, which previsions
// subtracts.
struct Commitment {
    QDate echeance;
    QString piece, libelle;
    double montant;
};

// An account with no booked operation keeps disponible at 0 and starts from nothing.
struct Account {
    double disponible = 0;
    std::vector<Commitment> due; // in the period, in due-date order
};

// Keyed by the trimmed account code, so the report walks the accounts in code order. The account
// list is read first, and the two later loops only update entries that already exist in it.
std::map<QString, Account> accounts(TDataFinance &finance, const ReportCriteria &criteria)
{
    const Params period{{QStringLiteral("du"), criteria.du}, {QStringLiteral("au"), criteria.au},
                        {QStringLiteral("compte"), criteria.compte}};
    // Each all[...] below inserts an empty Account; a code listed twice still gives a single
    // entry.
    std::map<QString, Account> all;
    // Compared bare to '', the parameter would take that literal's type and every code
    // would read as empty; no account named comes as null.
    const auto codes = rowsOf(finance,
                              QStringLiteral("select CODE_COMPTE from COMPTE_BANCAIRE"
                                             " where coalesce(cast(:compte as varchar(6)), '') = ''"
                                             "    or CODE_COMPTE = :compte order by CODE_COMPTE"),
                              period);
    for (int i = 0; i < codes->rowCount(); ++i)
        all[codes->value(i, QStringLiteral("CODE_COMPTE")).toString().trimmed()];
    // The balance counts operations dated up to and including `du`.
    const auto booked = rowsOf(finance,
                               QStringLiteral("select CODE_COMPTE, sum(DEBIT - CREDIT) as SOLDE from OPERATION_BANCAIRE"
                                              " where DATELE <= :du group by CODE_COMPTE"),
                               period);
    // When one account is chosen, the other accounts' balances are dropped here by the failed
    // find.
    for (int i = 0; i < booked->rowCount(); ++i)
        if (auto a = all.find(booked->value(i, QStringLiteral("CODE_COMPTE")).toString().trimmed()); a != all.end())
            a->second.disponible += booked->value(i, QStringLiteral("SOLDE")).toDouble();
    // Only commitments due on or after `du` are read. Their order (due date, then issue date, then
    // PIECE) becomes the order of each account's due list, because rows are appended as they come.
    const auto pending =
        rowsOf(finance, QStringLiteral("select * from (%1) where ECHEANCE >= :du order by ECHEANCE, EMIS, PIECE")
                            .arg(outstanding),
               period);
    for (int i = 0; i < pending->rowCount(); ++i) {
        const auto a = all.find(pending->value(i, QStringLiteral("COMPTE")).toString().trimmed());
        // A commitment of an account outside the map, such as another account when one is chosen,
        // is skipped.
        if (a == all.end())
            continue;
        const double montant = pending->value(i, QStringLiteral("MONTANT")).toDouble();
        // Already out of the balance at the start: it is owed again on its due date.
        if (pending->value(i, QStringLiteral("EMIS")).toDate() <= criteria.du)
            a->second.disponible += montant;
        const QDate echeance = pending->value(i, QStringLiteral("ECHEANCE")).toDate();
        // Example with du 1 March and au 31 March. A 500 cheque issued 20 Feb and due 10 March
        // adds 500 to disponible and is listed, so its own line takes the 500 off again. One
        // issued 5 March and due 15 March is only listed and subtracted. One issued 20 Feb and due
        // 10 April is added back but never listed, so it stays in the available money.
        if (echeance <= criteria.au)
            a->second.due.push_back({echeance, pending->value(i, QStringLiteral("PIECE")).toString(),
                                     pending->value(i, QStringLiteral("LIBELLE")).toString().trimmed(), montant});
    }
    return all;
}

// Less than nothing: an overdraft, within the authorisation of the day or beyond it.
QString alerte(double prevision, double autorise)
{
    // A forecast that isZero treats as nought raises no alert, so remainders left by the
    // subtractions are not flagged. Example with prevision -200: an authorisation of 0 gives
    // "Solde négatif", 500 gives "Découvert" (300 left), and 150 gives "Hors autorisation" (-50).
    if (prevision > 0 || isZero(prevision))
        return {};
    if (autorise <= 0)
        return QStringLiteral("Solde négatif");
    return prevision + autorise < 0 && !isZero(prevision + autorise) ? QStringLiteral("Hors autorisation")
                                                                      : QStringLiteral("Découvert");
}

} // namespace

// All authorisation rows are read once; the code is trimmed in SQL so it compares equal to the
// trimmed map keys.
EngagementsComptes::Autorisations::Autorisations(TDataFinance &finance)
    : rows(rowsOf(finance, QStringLiteral("select trim(COMPTE) as COMPTE, DATE_AUTORISATION, DATE_ECHEANCE,"
                                          "       MONTANT_AUTORISE from AUTORISATION")))
{
}

// Linear scan that sums every row for the account whose start date is set and on or before `day`,
// and whose end is unset or on or after `day`; both ends are inclusive. No match gives 0, which
// alerte treats as no authorisation.
double EngagementsComptes::Autorisations::enVigueur(const QString &compte, const QDate &day) const
{
    double sum = 0;
    for (int i = 0; i < rows->rowCount(); ++i) {
        const QDate from = rows->value(i, QStringLiteral("DATE_AUTORISATION")).toDate();
        const QDate until = rows->value(i, QStringLiteral("DATE_ECHEANCE")).toDate();
        if (rows->value(i, QStringLiteral("COMPTE")).toString() == compte && from.isValid() && from <= day &&
            (!until.isValid() || until >= day))
            sum += rows->value(i, QStringLiteral("MONTANT_AUTORISE")).toDouble();
    }
    return sum;
}

// The starting line leaves PIECE empty and MONTANT null and is checked against the authorisation
// at `du`. Each later line is checked on its own due date, so an authorisation that starts or ends
// mid-period changes the alert.
std::unique_ptr<TableRows> EngagementsComptes::previsions(TDataFinance &finance, const ReportCriteria &criteria)
{
    auto rows = std::make_unique<TableRows>(
        QStringList{"COMPTE", "ECHEANCE", "PIECE", "LIBELLE", "MONTANT", "PREVISION", "ALERTE"});
    const Autorisations autorise(finance);
    for (const auto &[compte, account] : accounts(finance, criteria)) {
        double prevision = account.disponible;
        rows->append({compte, criteria.du, QString(), QStringLiteral("Disponible"), QVariant(), prevision,
                      alerte(prevision, autorise.enVigueur(compte, criteria.du))});
        for (const Commitment &c : account.due) {
            // Example: disponible 1000 and commitments of 400 then 700 print PREVISION 600, then
            // -100.
            prevision -= c.montant;
            rows->append({compte, c.echeance, c.piece, c.libelle, c.montant, prevision,
                          alerte(prevision, autorise.enVigueur(compte, c.echeance))});
        }
    }
    return rows;
}

PreparedReport EngagementsComptes::build(TDataFinance &finance, const ReportCriteria &criteria)
{
    // The heading shows today's date beside the period. The Montant column is built with the flag
    // set to true, unlike Prévision.
    const ListLayout list{
        .title = QStringLiteral("Engagements / Comptes"),
        .criteria = {text(0, 11, 60, QStringLiteral("Date: ") + shortDate(Clock::today())),
                     text(0, 17, 60, QStringLiteral("Echéances du : ") + shortDate(criteria.du)),
                     text(62, 17, 60, QStringLiteral("Au : ") + shortDate(criteria.au))},
        .columns = {textColumn(QStringLiteral("Compte"), 0, 12, field(QStringLiteral("COMPTE"))),
                    dateColumn(QStringLiteral("Echéance"), 13, field(QStringLiteral("ECHEANCE"))),
                    textColumn(QStringLiteral("Pièce"), 34, 22, field(QStringLiteral("PIECE"))),
                    textColumn(QStringLiteral("Libellé"), 57, 46, field(QStringLiteral("LIBELLE"))),
                    moneyColumn(QStringLiteral("Montant"), 104, field(QStringLiteral("MONTANT")), true, spaced),
                    moneyColumn(QStringLiteral("Prévision"), 131, field(QStringLiteral("PREVISION")), false, spaced),
                    textColumn(QStringLiteral("Alerte"), 158, 32, field(QStringLiteral("ALERTE")))},
        .totalLabel = QStringLiteral("Total des engagements"),
        .ruled = true,
    };
    return prepared(list, previsions(finance, criteria));
}

ReportCommand EngagementsComptes::command()
{
    return {QStringLiteral("Engagements / Comptes"),
            [](TDataFinance &, QWidget *parent) -> std::optional<ReportCriteria> {
                // A cancelled prompt yields no criteria, and no report is built.
                const auto chosen = TFrmSelDateDuAu::ask(parent);
                if (!chosen)
                    return std::nullopt;
                // Only the dates are filled in; `compte` stays empty, which the account query
                // reads as every account.
                return ReportCriteria{.du = chosen->du, .au = chosen->au};
            },
            &build};
}
