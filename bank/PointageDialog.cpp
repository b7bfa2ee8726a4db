/*
 * Builds the dialog of one statement line over a Dataset of its own, reading the operation's row
 * with the kind's select and the key bound as k0, k1, plus a computed account display when the
 * kind names an account field. Once editing starts, the empty dates take today's date; Valider
 * writes only the dates through Pointage::ecrire and then drops the edit, since the row itself is
 * never posted.
 */
#include "PointageDialog.h"

#include "CheckedEdit.h"
#include "Clock.h"
#include "Dataset.h"
#include "Dialogs.h"
#include "StoreError.h"
#include "TDataFinance.h"

std::unique_ptr<PointageDialog> PointageDialog::create(TDataFinance &finance, const Pointage::Kind &kind,
                                                       const QVariantList &key, QWidget *parent)
{
    auto record = std::make_unique<Dataset>(kind.dialog.name, finance.session());
    record->setSql(Pointage::selectSql(kind));
    for (qsizetype i = 0; i < key.size(); ++i)
        record->setParam(QStringLiteral("k%1").arg(i), key[i]);
    if (!kind.accountField.isEmpty()) {
        Dataset &comptes = finance.datasets()[QStringLiteral("Icompte")];
        record->addCalculated(QStringLiteral("COMPTE_NUMERO"),
                              [&comptes, field = kind.accountField](const Dataset &self, int row) -> QVariant {
                                  const QVariant code = self.value(row, field);
                                  const int found = comptes.find({QStringLiteral("CODE_COMPTE")}, {code});
                                  const QString numero =
                                      found < 0
                                          ? QString()
                                          : comptes.value(found, QStringLiteral("NUMERO_COMPTE")).toString().trimmed();
                                  return numero.isEmpty() ? code.toString().trimmed()
                                                          : code.toString().trimmed() + QStringLiteral("-") + numero;
                              });
    }
    // An empty result with no error means the key no longer finds the row.
    if (!record->open() || record->isEmpty()) {
        Dialogs::showError(parent, record->lastError().isEmpty()
                                       ? QStringLiteral("L'opération n'existe plus : elle a été supprimée entre-temps.")
                                       : record->lastError());
        return nullptr;
    }
    std::unique_ptr<PointageDialog> dialog(new PointageDialog(*record, kind, parent));
    dialog->key = key;
    // The record passes to the dialog only once the dialog exists, and is then deleted with it.
    record.release()->setParent(dialog.get());
    return dialog;
}

PointageDialog::PointageDialog(Dataset &record, const Pointage::Kind &kind, QWidget *parent)
    : EditScreen(record, kind.dialog, parent), kind(kind)
{
    connect(&record, &Dataset::stateChanged, this, [this](Dataset::State state) {
        if (state == Dataset::State::Edit)
            completerDates();
    });
}

void PointageDialog::completerDates()
{
    // The dates the user has not given yet start from today; each can be overwritten.
    for (const QString &column : kind.dates)
        if (dataset().value(column).isNull())
            dataset().setValue(column, Clock::today());
}

void PointageDialog::accept()
{
    if (!CheckedEdit::commitAll(this))
        return;
    if (dataset().state() != Dataset::State::Edit) {
        QDialog::accept(); // nothing changed, nothing stored
        return;
    }
    QVariantMap dates;
    for (const QString &column : kind.dates)
        dates.insert(column, dataset().value(column));
    try {
        Pointage::ecrire(dataset().session(), kind, key, dates);
    } catch (const StoreError &error) {
        Dialogs::showError(this, error.message());
        return;
    }
    // Worked out before cancel() drops the edit: true only when the second date was empty in the
    // row as read and is now a valid date.
    nouveauRetour = kind.dates.size() > 1 && dataset().oldValue(kind.dates[1]).isNull() &&
                    dataset().value(kind.dates[1]).toDate().isValid();
    // The dates are already stored; cancelling discards the edit buffer so that nothing else is
    // posted.
    dataset().cancel();
    QDialog::accept();
}
