#pragma once

#include "ButtonHost.h"
#include "EditScreen.h"
#include "InstrumentLines.h"
#include "SelectionDialog.h"

#include <QDialog>
#include <functional>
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
class Reglement;
class TDataFinance;

// What differs between the edit screens of a customer payment and a supplier payment:
// texts, the party's fields and pick dialog, the grid of lines, the pages' columns.
struct ReglementScreenDeclaration {
    QString name;           // "TFrmRegClientMAJ"
    QString caption;        // "Règlement Client"
    QString reglementFrame; // " Reglement "
    QString partyFrame;     // "  Client "
    // The party's frame by row, in tab order; the first field is the party's code.
    QList<QList<EditField>> partyFields;
    SelectionDeclaration selection;
    QString selectionFilter = {}; // the filter pre-filled with the typed code; empty: none
    QString gridName;             // "GridCliLivDetail"
    InstrumentLines::Layout lines;
    int gridArea; // room for the grid: the widest type with its columns at full width
    // The pages' grids: a customer's show what each allocation put on its invoice, and
    // the name on each open invoice.
    bool allocationImputed = false;
    QString allocationReste = QStringLiteral("Reste"); // the title of the rest column
    bool openInvoiceIdentity = false;
    QString soldeInitialLabel; // "Solde Initial du Client"
    // Beside the opening balance: what earlier payments put on it ("Anciens Reg/Solde
    // Initial"), or what the party was paid in all ("Mt Total Règlé").
    QString earlierLabel;
    bool earlierIsTotalPaid = false;
    bool reportEditable = true;
    QString cancelCaption = QStringLiteral("Annuler");
    // The voucher of a payment, printed or previewed; none: no such buttons.
    std::function<void(TDataFinance &, int nreglement, QWidget *parent, bool print)> voucher = {};
};

// The edit screen of a payment: its header, its instrument lines typed in a grid, and
// the pages where its amount is spent on open invoices and on the opening balance. The
// work itself is the Reglement's.
class ReglementScreen : public QDialog, public ButtonHost {
    Q_OBJECT
public:
    ReglementScreen(TDataFinance &finance, const ReglementScreenDeclaration &declaration, Reglement *payment,
                    QWidget *parent = nullptr);
    ~ReglementScreen() override;

    Reglement &engine() const { return *payment; }
    QWidget *fieldWidget(const QString &field) const;
    QTableView *grid() const;
    QPushButton *button(const QString &caption) const;
    // After "Dupliquer", or at `position` in the row.
    QPushButton *addButton(QPushButton *button, int position = -1) override;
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
    // Builds the screen; called by the constructor of the final class, so that the
    // overrides below take part.
    void build();
    // What a side adds: pick lists of its own columns, what leaving them does, pages.
    virtual std::optional<QStringList> pickList(int column);
    virtual bool columnLeft(int column);
    virtual void addPages(QTabWidget *pages);
    QTableView *createPageGrid(Dataset &dataset, const QList<GridColumn> &columns, const QString &name,
                               QWidget *parent);
    bool showFailure(bool ok);

    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

    TDataFinance &finance;
    const ReglementScreenDeclaration &declaration;

private:
    QWidget *createField(const EditField &field, QWidget *parent);
    QWidget *buildHeader();
    QWidget *buildLines();
    QWidget *buildImputation(QWidget *parent);
    QWidget *buildPages();
    QWidget *buildOpeningBalancePage();
    QLayout *buildButtons();
    void setUpLineGrid();

    const QString &partyField() const;
    void choisirTiers();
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

    Reglement *payment;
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
    class QHBoxLayout *buttonRow = nullptr;
    bool busy = false;     // the screen moves the grid's cursor itself
    bool choosing = false; // a party being picked
    bool closing = false;
    bool laidOut = false;
    int reshaping = 0; // the lines' rows are being changed
};
