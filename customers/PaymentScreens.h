#pragma once

#include "EditScreen.h"
#include "ListScreen.h"

#include <QDialog>
#include <map>

class AmountEdit;
class Dataset;
class FieldBinder;
class FieldNavigation;
class GridModel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class ReglementClient;
class TDataFinance;

// Customer payments: their list and their edit screen.
namespace PaymentScreens {

const ListDeclaration &listDeclaration();

// The payment list, TFrmRegClient, as a child window.
QWidget *createList(TDataFinance &finance);

// The voucher of a payment, previewed or printed.
void visualiser(TDataFinance &finance, int nreglement, QWidget *parent);
void imprimer(TDataFinance &finance, int nreglement, QWidget *parent);
} // namespace PaymentScreens

class InstrumentDelegate;
class InstrumentGrid;

// The edit screen of a customer payment: its header, its instrument lines typed in a
// grid, and four pages where its amount is spent on open invoices, on the opening
// balance and on unpaid items. The work itself is ReglementClient's.
class TFrmRegClientMAJ : public QDialog {
    Q_OBJECT
public:
    TFrmRegClientMAJ(TDataFinance &finance, QWidget *parent = nullptr);
    ~TFrmRegClientMAJ() override;

    ReglementClient &reglement() const { return *payment; }
    QWidget *fieldWidget(const QString &field) const;
    QTableView *grid() const;
    QPushButton *button(const QString &caption) const;
    QTabWidget *pageControl() const { return pages; }

    // Commands on the current instrument line.
    void ajouter();
    void modifier();
    void supprimer();
    void dupliquer();
    void visualiser();
    void imprimer();
    // Commands of the pages.
    void affecter();
    void annulerDerniereAffectation();
    void imputerSurSI();

    void accept() override;
    void reject() override;
    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QWidget *createField(const EditField &field, QWidget *parent);
    QWidget *buildHeader();
    QWidget *buildLines();
    QWidget *buildImputation(QWidget *parent);
    QWidget *buildPages();
    QTableView *createPageGrid(Dataset &dataset, const QList<GridColumn> &columns, const QString &name,
                               QWidget *parent);

    void choisirClient();
    void marquer(int row);
    void grilleEntree();
    bool toucheGrille(int key);
    void entree(int row, int column);
    bool colonneQuittee(int column);
    void enregistrerEtSuivre(int row, int column);
    void celluleChangee(const QModelIndex &current, const QModelIndex &previous);
    void allerA(int row, int column);
    void suivreLigneCourante();
    void fermerEditeur(bool commit);
    void appliquerDisposition();
    int neededWidth(int column) const;
    void afficherSoldeInitial();
    void pageAffichee(int page);
    void f10();
    bool takeTyping(bool totals);
    bool showFailure(bool ok);

    TDataFinance &finance;
    ReglementClient *payment;
    FieldBinder *binder;
    FieldNavigation *navigation;
    std::map<QString, QWidget *> fields;
    InstrumentGrid *lineGrid = nullptr;
    GridModel *lineModel = nullptr;
    InstrumentDelegate *delegate = nullptr;
    QWidget *gridHolder = nullptr;
    QTabWidget *pages = nullptr;
    QTableView *invoiceGrid = nullptr;
    AmountEdit *soldeInitial = nullptr, *anciensReglements = nullptr, *resteAPayer = nullptr;
    QLineEdit *decalage = nullptr;
    QPushButton *buttonAffecter = nullptr, *buttonImputer = nullptr;
    std::map<QString, QPushButton *> buttons;
    bool busy = false; // the screen moves the grid's cursor itself
    bool choosing = false; // a customer being picked
    bool closing = false;
    bool laidOut = false;
    int reshaping = 0; // the lines' rows are being changed
};
