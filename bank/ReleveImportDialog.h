#pragma once

#include "RapprochementReleve.h"

#include <QDialog>
#include <optional>

class QTableWidget;
class TDataFinance;

// "Importer un relevé": the bank's statement of an account (CSV read with its bank's
// profile, OFX or CAMT.053), each of its lines shown with the operation proposed for it,
// the lines of the file set aside and why, the lines and operations that match nothing,
// and the value dates written on confirmation only.
class ReleveImportDialog : public QDialog {
    Q_OBJECT
public:
    // The result of exec() when the user asks to change the file's profile.
    static constexpr int ModifierProfil = 2;

    // `ecartees` says which lines of the file were set aside; `profil` offers to change
    // the profile the file was read with.
    ReleveImportDialog(TDataFinance &finance, RapprochementReleve rapprochement, const QString &ecartees = {},
                       bool profil = false, QWidget *parent = nullptr);

    // The whole import for `compte`; true when value dates were written.
    static bool importer(TDataFinance &finance, const QString &compte, QWidget *parent);

    // The lines ticked, each with its operation; false, with the message, when one
    // operation is chosen for two lines.
    std::optional<std::vector<RapprochementReleve::Proposition>> choisies() const;
    void accept() override;

private:
    void remplirLignes();
    void remplirOperations(QTableWidget *table);

    TDataFinance &finance;
    RapprochementReleve rapprochement;
    QTableWidget *Propositions;
    std::vector<int> lineOfRow; // the bank line of each row of the table
};
