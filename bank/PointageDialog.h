#pragma once

#include "EditScreen.h"
#include "Pointage.h"

#include <memory>

class TDataFinance;

// The dialog of one statement line: the operation shown, its reconciliation dates
// editable. Changing one date gives the other empty ones today's date; "Valider" writes
// the dates alone on the operation's row, and a refusal keeps the dialog open with them.
class PointageDialog : public EditScreen {
    Q_OBJECT
public:
    // Nothing when the operation cannot be read (the message is shown).
    static std::unique_ptr<PointageDialog> create(TDataFinance &finance, const Pointage::Kind &kind,
                                                  const QVariantList &key, QWidget *parent);

    void accept() override;
    // The store just made gave the operation the return date it had not (the second date).
    bool retourSaisi() const { return nouveauRetour; }

private:
    PointageDialog(Dataset &record, const Pointage::Kind &kind, QWidget *parent);
    void completerDates();

    const Pointage::Kind &kind;
    QVariantList key;
    bool nouveauRetour = false;
};
