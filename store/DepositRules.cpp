/*
 * Installs rules on the cheque and bill deposit datasets that move each payment line's ETATPIECE
 * in CLIENTREGDETAIL. Before a deposit line is posted, its required fields are checked. The
 * payment line it named before is then given back, and the one it names now is taken. The
 * conditional update of the taking is what refuses a line that is already deposited or of another
 * nature, and refusal then reads why. Before a line or a deposit is deleted, reconciled rows block
 * the deletion and the payment lines held go back to the portfolio. A deposit keeps its number
 * while lines refer to it, and after a deposit is deleted the lines dataset is refreshed when it
 * is being browsed.
 */
#include "DepositRules.h"

#include "Dataset.h"
#include "FinanceDatasets.h"
#include "Session.h"
#include "StoreError.h"

#include <QSqlQuery>
#include <vector>

namespace {

// A kind of deposit: its datasets and tables, and what its lines are.
struct Kind {
    // Dataset names looked up in FinanceDatasets by install; lineTable is the SQL table that the
    // rules query directly.
    const char *deposits;
    const char *lines;
    const char *lineTable;
    const char *nature;      // of the payment lines it takes
    const char *piece;       // "Le chèque"
    const char *numberField; // the line's cheque or bill number
    // A deposit field that, when not null, marks the deposit reconciled and blocks its deletion.
    const char *depositReconciled;
    // An SQL condition spliced inside parentheses into the count queries of releaseLine and
    // releaseDeposit, so its or-terms stay grouped.
    const char *lineReconciled; // a line the bank statement has reconciled
    // Fields a line must hold, and what the clerk is told when one is empty.
    std::vector<std::pair<const char *, const char *>> required = {};
};

// install walks this array, so an entry adds rules for one deposit kind. The cheque kind leaves
// required empty, so no fields are checked for it.
const Kind kinds[] = {
    {"IVersementCheque", "IversementChequeDetail", "VERSEMENTCHEQUEDETAIL", "Chèque", "Le chèque", "NUMEROCHEQUE",
     "DATEREG",
     "DATEVALEUR is not null or DATEPREAVIS is not null or DATEREGULARISATION is not null"
     " or DATEPOINTAGE is not null or coalesce(trim(POINTAGE_IMPAYE), '') <> ''"},
    {"IVersementEffet",
     "IversementEffetDetail",
     "VERSEMENTEFFETDETAIL",
     "Effet",
     "L'effet",
     "NUMEROEFFET",
     "DATEREGE",
     "DATEVALEUR is not null or DATERETOUR is not null or DATEREGULARISATION is not null"
     " or coalesce(trim(POINTAGE_IMPAYE), '') <> ''",
     {{"BANQUETIRE", "La banque tirée de l'effet est obligatoire (colonne « Banque »)."},
      {"MONTANT", "Le montant de l'effet est obligatoire."},
      {"ECHEANCE", "L'échéance de l'effet est obligatoire."}}},
};

// Appended after "cette ligne est pointée, " in releaseLine's refusal.
const QString reconciledReason = QStringLiteral(
    "elle porte un pointage du relevé bancaire (date de valeur, de préavis, de retour ou de régularisation).");

// The payment line a deposit line names: its payment's number, when known, and its own
// number, which alone identifies it.
struct PaymentLine {
    QVariant nreglement;
    QVariant lg;
    // Only LG decides: a line with a payment number but no LG names nothing.
    bool isNull() const { return lg.isNull(); }
    bool operator==(const PaymentLine &other) const
    {
        // Compares both the numbers and their nullness, so a null LG and an LG of 0, which both
        // give toInt() 0, stay different.
        return lg.toInt() == other.lg.toInt() && lg.isNull() == other.lg.isNull() &&
               nreglement.toInt() == other.nreglement.toInt() && nreglement.isNull() == other.nreglement.isNull();
    }
};

PaymentLine named(const Dataset &line)
{
    return {line.value(QStringLiteral("NUMEROREGLEMENT")), line.value(QStringLiteral("LGREGLEMENT"))};
}

PaymentLine namedBefore(const Dataset &line)
{
    // An insert has no earlier values, so the empty PaymentLine is returned and counts as naming
    // nothing.
    if (line.state() != Dataset::State::Edit)
        return {};
    return {line.oldValue(QStringLiteral("NUMEROREGLEMENT")), line.oldValue(QStringLiteral("LGREGLEMENT"))};
}

QString where(const PaymentLine &p, QVariantList &values)
{
    // Appends values after those the caller already put in, in the order of its placeholders. For
    // lg 7 and nreglement 3 it adds 7 then 3 and returns "LG = ? and NREGLEMENT = ?". A null
    // payment number narrows on LG alone.
    values << p.lg;
    if (p.nreglement.isNull())
        return QStringLiteral("LG = ?");
    values << p.nreglement;
    return QStringLiteral("LG = ? and NREGLEMENT = ?");
}

QString pieceName(const Kind &k, const Dataset &line)
{
    const QString numero = line.value(QString::fromLatin1(k.numberField)).toString().trimmed();
    const QString piece = QString::fromUtf8(k.piece);
    // Number "123" gives "Le chèque N° 123"; an empty number gives only "Le chèque".
    return numero.isEmpty() ? piece : QStringLiteral("%1 N° %2").arg(piece, numero);
}

// Why a payment line could not be taken, read once the taking found nothing to take.
QString refusal(const Kind &k, const Dataset &line, const PaymentLine &p)
{
    const Session &session = line.session();
    QVariantList values;
    QSqlQuery found =
        session.exec(QStringLiteral("select NATURE from CLIENTREGDETAIL where ") + where(p, values), values);
    // The checks run in order: the row is gone, then the nature differs. Otherwise the row's
    // ETATPIECE was not empty, and that is reported as already deposited.
    if (!found.next())
        return QStringLiteral("La ligne de règlement N° %1 n'existe plus.").arg(p.lg.toString());
    if (found.value(0).toString().trimmed() != QString::fromUtf8(k.nature))
        return QStringLiteral("La ligne de règlement N° %1 n'est pas de nature « %2 ».")
            .arg(p.lg.toString(), QString::fromUtf8(k.nature));
    // The message names the deposit holding the line when one is found; an invalid result leaves
    // the parenthesis out.
    const QVariant deposit = session.scalar(
        QStringLiteral("select first 1 LGVERSEMENT from %1 where LGREGLEMENT = ?").arg(k.lineTable), {p.lg});
    return QStringLiteral("%1 est déjà versé%2 : il ne peut être versé qu'une fois.")
        .arg(pieceName(k, line),
             deposit.isValid() ? QStringLiteral(" (versement N° %1)").arg(deposit.toString()) : QString());
}

// Out of the portfolio, only if it is still there: of two workstations depositing the
// same cheque, the database lets one take it.
void take(const Kind &k, const Dataset &line, const PaymentLine &p)
{
    // The new state and the nature fill the first two placeholders, and where then appends LG and
    // perhaps NREGLEMENT.
    QVariantList values{DepositRules::verse, QString::fromUtf8(k.nature)};
    const QString sql = QStringLiteral("update CLIENTREGDETAIL set ETATPIECE = ? where NATURE = ? and "
                                       "coalesce(trim(ETATPIECE), '') = '' and ") +
                        where(p, values);
    int taken = 0;
    try {
        taken = line.session().exec(sql, values).numRowsAffected();
    } catch (const StoreError &) {
        if (line.session().isLost())
            throw;
        // Another workstation is depositing it at this very moment.
        throw StoreError(QStringLiteral("%1 est en cours de versement sur un autre poste : il ne peut être versé "
                                        "qu'une fois.")
                             .arg(pieceName(k, line)));
    }
    // Zero rows means the payment line was not free, and refusal tells the clerk why.
    if (taken == 0)
        throw StoreError(refusal(k, line, p));
}

// Back in the portfolio.
void giveBack(const Kind &k, const Session &session, const PaymentLine &p)
{
    // Only lines still marked Versé with this kind's nature are cleared, so a payment line in any
    // other state is left as it is.
    QVariantList values{DepositRules::verse, QString::fromUtf8(k.nature)};
    session.exec(QStringLiteral("update CLIENTREGDETAIL set ETATPIECE = null "
                                "where ETATPIECE = ? and NATURE = ? and ") +
                     where(p, values),
                 values);
}

void followPaymentLine(const Kind &k, Dataset &line)
{
    // The required fields are checked first, so an incomplete line throws before any payment line
    // changes state.
    for (const auto &[field, message] : k.required)
        if (line.value(QString::fromLatin1(field)).toString().trimmed().isEmpty())
            throw StoreError(QString::fromUtf8(message));
    const PaymentLine before = namedBefore(line);
    const PaymentLine now = named(line);
    // An edit that keeps the same payment line, or an insert that names none, changes nothing.
    if (before == now)
        return;
    // Giving back comes first, so a line moved from one payment line to another frees the old one
    // before it claims the new one.
    if (!before.isNull())
        giveBack(k, line.session(), before);
    if (!now.isNull())
        take(k, line, now);
}

void releaseLine(const Kind &k, Dataset &line)
{
    // Matches the stored row by deposit and line number against the kind's reconciled condition;
    // any match refuses the delete before the payment line is given back.
    const int reconciled =
        line.session()
            .scalar(QStringLiteral("select count(*) from %1 where LGVERSEMENT = ? and LG = ? and (%2)")
                        .arg(QString::fromLatin1(k.lineTable), QString::fromLatin1(k.lineReconciled)),
                    {line.value(QStringLiteral("LGVERSEMENT")), line.value(QStringLiteral("LG"))})
            .toInt();
    if (reconciled > 0)
        throw StoreError(QStringLiteral("Suppression impossible : cette ligne est pointée, ") + reconciledReason);
    const PaymentLine p = named(line);
    if (!p.isNull())
        giveBack(k, line.session(), p);
}

// The deposit goes with its lines, which all go back to the portfolio.
void releaseDeposit(const Kind &k, Dataset &deposit)
{
    // The deposit refuses deletion when any of its lines is reconciled or its own reconciled field
    // is set, and the message gives the count of reconciled lines.
    const Session &session = deposit.session();
    const QVariant lg = deposit.value(QStringLiteral("LG"));
    const QString lines = QString::fromLatin1(k.lineTable);
    const int reconciled = session
                               .scalar(QStringLiteral("select count(*) from %1 where LGVERSEMENT = ? and (%2)")
                                           .arg(lines, QString::fromLatin1(k.lineReconciled)),
                                       {lg})
                               .toInt();
    if (reconciled > 0 || !deposit.value(QString::fromLatin1(k.depositReconciled)).isNull())
        throw StoreError(QStringLiteral("Suppression impossible : le versement N° %1 est pointé sur le relevé "
                                        "bancaire (%2 ligne(s) pointée(s)). Retirez d'abord le pointage.")
                             .arg(lg.toString())
                             .arg(reconciled));
    // Frees, in one statement, every payment line named by the deposit's lines. It runs before the
    // delete because its subquery reads those lines.
    session.exec(QStringLiteral("update CLIENTREGDETAIL set ETATPIECE = null "
                                "where ETATPIECE = ? and NATURE = ? and LG in "
                                "(select LGREGLEMENT from %1 where LGVERSEMENT = ?)")
                     .arg(lines),
                 {DepositRules::verse, QString::fromUtf8(k.nature), lg});
    session.exec(QStringLiteral("delete from %1 where LGVERSEMENT = ?").arg(lines), {lg});
}

// A deposit's lines name it by its number: a deposit holding lines keeps it.
void keepNumber(const Kind &k, Dataset &deposit)
{
    // Only an edit can change the number; an insert passes.
    if (deposit.state() != Dataset::State::Edit)
        return;
    const QVariant before = deposit.oldValue(QStringLiteral("LG"));
    // Compared as integers, so an unchanged number passes without a query.
    if (before.toInt() == deposit.value(QStringLiteral("LG")).toInt())
        return;
    // Lines are counted under the old number, since they still refer to it.
    const int lines =
        deposit.session()
            .scalar(QStringLiteral("select count(*) from %1 where LGVERSEMENT = ?").arg(k.lineTable), {before})
            .toInt();
    if (lines > 0)
        throw StoreError(QStringLiteral("Le versement N° %1 a %2 ligne(s) : son numéro ne peut pas changer.")
                             .arg(before.toString())
                             .arg(lines));
}

void refreshIfShown(Dataset &d)
{
    // Only an open dataset in Browse is refreshed, so one being edited keeps its pending changes;
    // a failed refresh throws its lastError.
    if (d.isOpen() && d.state() == Dataset::State::Browse && !d.refresh())
        throw StoreError(d.lastError());
}

} // namespace

void DepositRules::install(const FinanceDatasets &sets)
{
    using Event = Dataset::Event;
    for (const Kind &k : kinds) {
        // Each rule captures its kind by reference, and the AfterDelete rule captures this lines
        // dataset, so the deposits of a kind refresh only their own lines.
        Dataset &lines = sets[QString::fromLatin1(k.lines)];
        lines.addRule(Event::BeforePost, [&k](Dataset &d) { followPaymentLine(k, d); });
        lines.addRule(Event::BeforeDelete, [&k](Dataset &d) { releaseLine(k, d); });
        Dataset &deposits = sets[QString::fromLatin1(k.deposits)];
        deposits.addRule(Event::BeforePost, [&k](Dataset &d) { keepNumber(k, d); });
        deposits.addRule(Event::BeforeDelete, [&k](Dataset &d) { releaseDeposit(k, d); });
        // The deposit's lines were deleted through SQL, so the lines dataset, if shown, is
        // reloaded to drop them.
        deposits.addRule(Event::AfterDelete, [&lines](Dataset &) { refreshIfShown(lines); });
    }
}
