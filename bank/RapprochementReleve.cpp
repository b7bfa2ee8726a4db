/*
 * Matches statement lines to the account's operations once, in the constructor, sorting each line
 * as proposed, ambiguous, already reconciled or unmatched, and collecting the operations of the
 * statement's period that no line accounts for. Operations are indexed by direction and amount in
 * thousandths, so each line only tests the operations of its amount. resume() turns the results
 * into text, and pointer() writes the value date of the pairs the user keeps through
 * Pointage::ecrire, all in one write.
 */
#include "RapprochementReleve.h"

#include "Money.h"
#include "Pointage.h"
#include "Session.h"
#include "StoreError.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace {

qint64 thousandths(double amount)
{
    // Rounding to thousandths makes 12.3 and 12.2999999 the same amount: both give 12300.
    return std::llround(amount * 1000);
}

bool sameAmount(double a, double b)
{
    return thousandths(a) == thousandths(b);
}

// "000123" and "123 " are the same cheque number.
QString reference(const QString &text)
{
    QString t = text.trimmed().toUpper();
    // Leading zeros go, but a lone "0" stays, so "000" gives "0".
    while (t.size() > 1 && t.startsWith(u'0'))
        t.remove(0, 1);
    return t;
}

} // namespace

bool RapprochementReleve::correspond(const ReleveBancaire::Ligne &ligne, const ReleveBancaire::Operation &operation)
{
    // The bank's credit is what raises the account in the books.
    const bool amounts = ligne.credit > 0 ? sameAmount(ligne.credit, operation.debit) && operation.credit == 0
                                          : sameAmount(ligne.debit, operation.credit) && operation.debit == 0;
    if (!amounts)
        return false;
    const QString theirs = reference(ligne.reference), ours = reference(operation.numeroPiece);
    const bool bothReferenced = !theirs.isEmpty() && !ours.isEmpty();
    // A reference on one side only does not rule a match out; two that differ do.
    if (bothReferenced && theirs != ours)
        return false;
    const qint64 days = std::abs(operation.date.daysTo(ligne.date));
    // With both references present the gap allowed is joursEcartReference days, otherwise
    // joursEcart, whichever way the dates differ.
    return days <= (bothReferenced ? joursEcartReference : joursEcart);
}

const std::vector<int> &RapprochementReleve::memeMontant(const ReleveBancaire::Ligne &ligne) const
{
    static const std::vector<int> none;
    // The bank's credit is the books' debit.
    const auto it = byAmount.find(ligne.credit > 0 ? std::pair{true, thousandths(ligne.credit)}
                                                   : std::pair{false, thousandths(ligne.debit)});
    return it == byAmount.end() ? none : it->second;
}

std::vector<int> RapprochementReleve::candidats(const ReleveBancaire::Ligne &ligne) const
{
    std::vector<int> found, sameReference;
    for (int i : memeMontant(ligne)) {
        // Operations already reconciled are never offered again.
        if (book[size_t(i)].pointe || !correspond(ligne, book[size_t(i)]))
            continue;
        found.push_back(i);
        if (!reference(ligne.reference).isEmpty() &&
            reference(ligne.reference) == reference(book[size_t(i)].numeroPiece))
            sameReference.push_back(i);
    }
    // The one carrying the line's reference is that line's, whatever else has its amount.
    return sameReference.empty() ? found : sameReference;
}

int RapprochementReleve::dejaPointee(const ReleveBancaire::Ligne &ligne) const
{
    // The first reconciled operation that fits, in the order of the operations.
    for (int i : memeMontant(ligne))
        if (book[size_t(i)].pointe && correspond(ligne, book[size_t(i)]))
            return i;
    return -1;
}

RapprochementReleve::RapprochementReleve(std::vector<ReleveBancaire::Ligne> lignes,
                                         std::vector<ReleveBancaire::Operation> operations)
    : bank(std::move(lignes)), book(std::move(operations))
{
    for (int i = 0; i < int(book.size()); ++i) {
        // Each operation is filed under both its debit and its credit, so one with no credit also
        // sits under (false, 0); correspond() weeds such entries out.
        byAmount[{true, thousandths(book[size_t(i)].debit)}].push_back(i);
        byAmount[{false, thousandths(book[size_t(i)].credit)}].push_back(i);
    }
    std::vector<std::vector<int>> candidates;
    // Counts how many lines want each operation, so that an operation wanted by two lines is
    // proposed to neither.
    std::map<int, int> claims; // operation -> lines that could be it
    for (const ReleveBancaire::Ligne &ligne : bank) {
        candidates.push_back(candidats(ligne));
        for (int operation : candidates.back())
            ++claims[operation];
    }
    std::vector<bool> offered(book.size(), false);
    for (int i = 0; i < int(bank.size()); ++i) {
        const std::vector<int> &c = candidates[size_t(i)];
        // Proposed only when the line can be one operation alone, and that operation no other line.
        if (c.size() == 1 && claims[c.front()] == 1)
            proposed.push_back({i, c.front()});
        else if (!c.empty())
            ambiguous.push_back({i, c});
        else if (const int done = dejaPointee(bank[size_t(i)]); done >= 0)
            reconciled.push_back({i, done});
        else
            unmatchedLines.push_back(i);
        // Operations offered to a line, proposed or not, are kept out of the unmatched operations.
        for (int operation : c)
            offered[size_t(operation)] = true;
    }
    // The operations of the statement's period that no line of it stands for.
    if (bank.empty())
        return;
    // The period runs from joursEcart days before the earliest line's date to the latest line's
    // date, with no margin at the end.
    const auto [first, last] =
        std::minmax_element(bank.begin(), bank.end(), [](const auto &a, const auto &b) { return a.date < b.date; });
    for (int i = 0; i < int(book.size()); ++i) {
        const QDate date = book[size_t(i)].date;
        if (!offered[size_t(i)] && !book[size_t(i)].pointe && date >= first->date.addDays(-joursEcart) &&
            date <= last->date)
            unmatchedOperations.push_back(i);
    }
}

QString RapprochementReleve::texte(const ReleveBancaire::Operation &o, const QLocale &locale)
{
    return QStringLiteral("%1  %2  %3")
        .arg(o.date.toString(QStringLiteral("dd/MM/yyyy")), o.piece,
             Money::format(o.debit > 0 ? o.debit : o.credit, locale));
}

QStringList RapprochementReleve::resume(const QLocale &locale) const
{
    // A std::map, so the lines come out in index order with one outcome each.
    std::map<int, QString> outcome;
    for (const Proposition &p : proposed)
        outcome[p.ligne] = QStringLiteral("proposée : ") + texte(book[size_t(p.operation)], locale);
    for (const Ambigu &a : ambiguous) {
        QStringList candidates;
        for (int o : a.operations)
            candidates << texte(book[size_t(o)], locale);
        outcome[a.ligne] = QStringLiteral("à choisir parmi : ") + candidates.join(QStringLiteral(" | "));
    }
    for (const Proposition &p : reconciled)
        outcome[p.ligne] = QStringLiteral("déjà pointée : ") + texte(book[size_t(p.operation)], locale);
    for (int l : unmatchedLines)
        outcome[l] = QStringLiteral("aucune opération du compte");
    QStringList lines;
    for (const auto &[l, text] : outcome)
        lines << QStringLiteral("Ligne %1 : %2").arg(bank[size_t(l)].ligne).arg(text);
    for (int o : unmatchedOperations)
        lines << QStringLiteral("Opération sans ligne du relevé : ") + texte(book[size_t(o)], locale);
    return lines;
}

void RapprochementReleve::pointer(Session &session, const std::vector<Proposition> &choisies) const
{
    Session::Write write(session);
    for (const Proposition &p : choisies) {
        // at() throws std::out_of_range on an index outside the operations.
        const ReleveBancaire::Operation &operation = book.at(size_t(p.operation));
        const Pointage::Kind *kind = Pointage::kind(operation.typee);
        // One operation whose TYPEE has no kind stops the whole batch before the write is
        // committed.
        if (!kind)
            throw StoreError(QStringLiteral("Opération sans pointage : %1").arg(operation.piece));
        // A statement without value dates confirms the operation on the day the bank booked it.
        const ReleveBancaire::Ligne &ligne = bank.at(size_t(p.ligne));
        // Only the first date, the value date, is written, so DATEPOINTAGE becomes today for every
        // pair written.
        Pointage::ecrire(session, *kind, Pointage::key(*kind, operation.nreglement, operation.lgdetail),
                         {{kind->dates.front(), ligne.valeur.isValid() ? ligne.valeur : ligne.date}});
    }
    write.commit();
}
