#pragma once

#include "RapprochementReleve.h"

#include <QDialog>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QTableWidget;
class TDataFinance;

// "Importer un relevé": the bank's CSV statement of an account read with the columns
// chosen for that account, each of its lines shown with the operation proposed for it,
// the lines and operations that match nothing, and the value dates written on
// confirmation only.
class ReleveImportDialog : public QDialog {
    Q_OBJECT
public:
    ReleveImportDialog(TDataFinance &finance, RapprochementReleve rapprochement, QWidget *parent = nullptr);

    // The whole import for `compte`; true when value dates were written.
    static bool importer(TDataFinance &finance, const QString &compte, QWidget *parent);
    // Which column holds what, asked over the file's first rows; nothing when cancelled.
    static std::optional<ReleveBancaire::Colonnes>
    choisirColonnes(const std::vector<QStringList> &rows, const ReleveBancaire::Colonnes &proposees, QWidget *parent);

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
