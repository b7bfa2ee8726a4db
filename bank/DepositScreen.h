#pragma once

#include "AccountDocumentScreen.h"
#include "DepositPicker.h"

class AmountEdit;
class GridModel;
class QRadioButton;
class QTableView;

// What differs between a cheque deposit and a bill remittance screen.
struct DepositDeclaration {
    QString deposits; // "IVersementCheque"
    EditDeclaration screen;
    DepositKind kind;
    QList<GridColumn> columns;
    int postingColumn;  // Enter from this column on stores the line
    QString totalLabel; // "Total Versement"
    QString importCaption;
    PickerDeclaration selection; // the import button's
    PickerDeclaration liste;     // "Ajouter à partir d'une liste"
    bool typed = false;          // a remittance "à l'escompte" or "à l'encaissement"
};

// The edit screen of a deposit with lines (TFrmVersementChequeMAJ, TFrmVersementEffetMAJ):
// its header, then its lines typed in a grid or imported from the customers' cheques or
// bills in the portfolio. The deposit is stored as soon as the clerk reaches its lines;
// its total is the database's sum of the lines.
class DepositScreen : public AccountDocumentScreen {
    Q_OBJECT
public:
    DepositScreen(TDataFinance &finance, DepositDeclaration declaration, QWidget *parent = nullptr);

    QTableView *grid() const { return view; }
    Dataset &lines() const { return lineRows; }
    AmountEdit *total() const { return totalBox; }

    // The deposit stored, so that lines can be added to it; false with the reason told.
    bool entrerLignes();
    void ajouterLigne();
    void modifierLigne();
    void supprimerLigne();
    void importer();           // the import button: the selection dialog
    void ajouterDepuisListe(); // the list of the lines not yet deposited

    void accept() override;
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void lineKey(int key);
    void postLine();
    void selectColumn(int column);
    void showTotal();
    void pick(const PickerDeclaration &picker);

    DepositDeclaration declaration;
    Dataset &lineRows;
    GridModel *model;
    QTableView *view;
    AmountEdit *totalBox;
    QRadioButton *escompte = nullptr;
    QRadioButton *encaissement = nullptr;
};
