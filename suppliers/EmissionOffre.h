#pragma once

#include <QStringList>

class QWidget;
class TDataFinance;

// The offer, once a supplier payment line paid with the company's own cheque or bill is
// saved, to record at once the issued cheque or bill it stands for: pre-filled from the
// line, written only on the clerk's Yes, and not offered when already recorded.
namespace EmissionOffre {

// For line `lg` of payment `reglement`, saved with the fields `changed`: offered only when
// the line's nature, account or number was just given.
void proposer(TDataFinance &finance, int reglement, int lg, const QStringList &changed, QWidget *parent);

} // namespace EmissionOffre
