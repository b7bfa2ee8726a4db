/*
 * Returns every expense type label, trimmed and sorted without regard to letter case. Closing
 * before reopening makes each call read the table again.
 */
#include "ExpenseTypes.h"

#include "Dataset.h"
#include "TDataFinance.h"

QStringList ExpenseTypes::labels(TDataFinance &finance)
{
    Dataset &types = finance.datasets()[QStringLiteral("ItypeDepense")];
    types.close();
    types.open();
    types.fetchAll();
    QStringList labels;
    for (int row = 0; row < types.rowCount(); ++row)
        labels << types.value(row, QStringLiteral("LIBELLE")).toString().trimmed();
    labels.sort(Qt::CaseInsensitive);
    return labels;
}
