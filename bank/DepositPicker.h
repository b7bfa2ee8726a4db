#pragma once

#include "GridModel.h"

#include <QDialog>

class Dataset;
class PickListModel;
class QPushButton;
class QTableView;
class TDataFinance;

// What a deposit takes from the customers' payment lines: cheques or bills.
struct DepositKind {
    QString lines;       // the deposit's lines, "IversementChequeDetail"
    QString nature;      // of the payment lines, "Chèque"
    QString numberField; // the line's number of the piece, "NUMEROCHEQUE"
};

namespace DepositLines {

// Adds to the current deposit a line copied from the current row of `candidates`
// (IpiecesEnCaisse); the payment line leaves the portfolio with it. On failure nothing
// is kept and `error` says why.
bool ajouter(TDataFinance &finance, const DepositKind &kind, const Dataset &candidates, int row, QString *error);

} // namespace DepositLines

// A way of picking payment lines into a deposit.
struct PickerDeclaration {
    QString name;    // "TfrmVERSEMENTCHEQUESELECT"
    QString caption; // "Selection Chèques"
    QList<GridColumn> columns;
    int markColumn;         // the column showing the list's marks, of no field
    QString mark;           // what a picked row shows, "O"
    QString unmark;         // what a row no longer picked shows, "N"
    QString acceptCaption;  // "Valider"
    QString rejectCaption;  // "Annuler"
    bool staysOpen = false; // adds the picked rows and offers the rest again
};

// A modal list of the customers' cheques (or bills) still in the portfolio, read each
// time it is shown, whose rows are marked by a double-click; "Valider" (or F10) adds the
// marked ones to the current deposit. The marks are this list's alone.
class DepositPicker : public QDialog {
    Q_OBJECT
public:
    DepositPicker(TDataFinance &finance, DepositKind kind, PickerDeclaration declaration, QWidget *parent = nullptr);

    QTableView *grid() const { return view; }
    Dataset &candidates() const { return rows; }

    void basculer(int row);
    // Adds every marked row; stops at the first that cannot be added, with its reason.
    bool importer();

    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool lire();
    int holderColumn() const;
    void enterPressed(int column);
    void upPressed(int column);
    // Cancels what was typed on the current row when it has no due date.
    bool annulerSansEcheance();

    TDataFinance &finance;
    DepositKind kind;
    PickerDeclaration declaration;
    Dataset &rows;
    PickListModel *model;
    QTableView *view;
};
