#pragma once

#include <QVariantList>

class QWidget;
class TDataFinance;

// The offer, from reconciliation, to record at once the "Impayé" payment line of a
// customer's cheque or bill the bank returned unpaid: pre-filled from the instrument,
// written only on the clerk's Yes, and not offered again once recorded.
namespace ImpayeOffre {

// For the statement line of kind `typee` keyed by its deposit and line: a deposited
// instrument whose return date was just set, or the return line itself (which then
// says what it is).
void proposer(TDataFinance &finance, int typee, const QVariantList &key, QWidget *parent);

} // namespace ImpayeOffre
