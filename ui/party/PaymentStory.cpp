/*
 * Works out, for the demonstration data, what a payment spends and how a line is worded, spending
 * in the order the payment screen does: an unpaid item, then the opening balance, then the listed
 * invoices. spend updates the caller's per-invoice totals, so payments fed in rank order each see
 * what earlier ones settled.
 */
#include "PaymentStory.h"

#include "EngineRefusal.h"
#include "StoreError.h"

#include <algorithm>

namespace Demo {

const CreditNote *noteOf(const Line &l, const std::vector<CreditNote> &notes)
{
    // Credit notes are numbered from 1, so 0 means none and note n sits at index n-1.
    return l.creditNote ? &notes[l.creditNote - 1] : nullptr;
}

Spending spend(const Payment &p, const std::vector<CreditNote> &notes, double unpaidLeft,
               std::map<int, double> &settled, const std::vector<Invoice> &invoices)
{
    double lineTotal = 0;
    for (const Line &l : p.lines) {
        const CreditNote *note = noteOf(l, notes);
        // A credit-note line counts at the note's total, not its typed amount; its discount is
        // added either way.
        lineTotal += (note ? note->total : l.amount) + l.discount;
    }
    Spending s;
    s.toAllocate = round3(p.carried + lineTotal);
    double rest = s.toAllocate;
    s.regularised = std::min(unpaidLeft, rest);
    rest = round3(rest - s.regularised - p.openingBalance);
    for (int number : p.invoices) {
        const double open = round3(invoices[number - 1].total - settled[number]);
        const double part = std::min(open, rest);
        // Skips an invoice already settled or reached once the money ran out: with rest 100 and
        // invoices open for 300 then 250, the first takes 100 and the second sees 0.
        if (part <= 0)
            continue;
        settled[number] = round3(settled[number] + part);
        s.invoices.emplace_back(number, part);
        rest = round3(rest - part);
    }
    s.left = rest;
    return s;
}

Situation situation(QSqlQuery &procedure, int party, const QVariant &date)
{
    run(procedure, {party, date});
    if (!procedure.next())
        throw StoreError(EngineRefusal::explain(procedure));
    Situation s{round3(procedure.value(0).toDouble()), round3(procedure.value(1).toDouble()),
                round3(procedure.value(2).toDouble())};
    procedure.finish();
    return s;
}

QString wording(const Line &l, const CreditNote *note, bool received)
{
    const QString nature = text(l.nature);
    if (nature == QStringLiteral("Espèce"))
        return QStringLiteral("Espèces");
    if (nature == QStringLiteral("Avoir"))
        return QStringLiteral("Avoir %1").arg(text(note->reference));
    if (nature == QStringLiteral("Virement"))
        return received ? QStringLiteral("Virement reçu") : QStringLiteral("Virement émis");
    if (nature == QStringLiteral("Impayé"))
        return QStringLiteral("Chèque %1 n° %2 impayé").arg(text(l.bank), text(l.number));
    return l.bank ? QStringLiteral("%1 %2 n° %3").arg(nature, text(l.bank), text(l.number))
                  : QStringLiteral("%1 n° %2").arg(nature, text(l.number));
}

} // namespace Demo
