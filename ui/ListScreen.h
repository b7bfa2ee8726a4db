#pragma once

#include "GridModel.h"
#include "ScreenRights.h"

#include <QWidget>
#include <functional>

class Dataset;
class QDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class ListScreen;
class TDataFinance;

// A button a list adds to the standard ones, its place in the row of buttons, and the
// right of what it opens.
struct ListButton {
    QString caption;
    std::function<void(ListScreen &)> action;
    int position = -1; // index in the row; -1: last
    ButtonRight right;
};

// What a list screen shows: its shared dataset, the table its sort and search texts
// name, and its grid columns with their search columns; then what some lists do
// differently from the standard one.
struct ListDeclaration {
    QString name;    // object name, "TFrmClient"
    QString caption; // "Client"
    QString dataset; // "Iclient"
    QString table;   // "client"
    QList<GridColumn> columns;
    QString gridName = QStringLiteral("DBGreedClt");
    QString addCaption = QStringLiteral("Ajouter"); // the buttons'; the menu keeps its captions
    QString modifyCaption = QStringLiteral("Modifier");
    QString deleteCaption = QStringLiteral("Supprimer");
    QString deleteQuestion = QStringLiteral("Voulez-vous supprimer la ligne en cours?");
    QString closeMenuCaption = QStringLiteral("Fermer");
    bool menuShortcuts = true;
    bool upperCaseSearch = false; // the search value is turned to upper case as it is typed
    bool buttonsBelowGrid = false;
    bool openAtLastRow = false;
    bool fixedWidths = false; // widths the system sets: only the last column takes the room left
    // The edit screen is a window of its own: the rest of the application stays usable
    // while it is open; only its list waits, as the screen works on the list's row.
    bool modelessEditor = false;
    QString addSql = {}; // the text re-opened before a new record; empty: the current one
    QList<ListButton> extraButtons = {};
};

// The dataset of the list an edit screen is opened from, or else the shared dataset `name`:
// a list in consult mode may show another database's rows.
Dataset &listDataset(TDataFinance &finance, QWidget *parent, const QString &name);

// A grid over one table with a search line, sorting by column title, and the commands
// Ajouter, Modifier, Supprimer and Fermer; a child window of the main window. It holds
// its shared dataset for as long as it lives.
class ListScreen : public QWidget {
    Q_OBJECT
public:
    // Creates the edit screen on the list's current record (not yet shown).
    using EditorFactory = std::function<QDialog *(QWidget *parent)>;

    ListScreen(TDataFinance &finance, ListDeclaration declaration, EditorFactory editor, QWidget *parent = nullptr);

    TDataFinance &finance() const { return data; }
    Dataset &dataset() const { return shared; }
    QTableView *grid() const { return view; }

    // Consult mode: nothing can be added or deleted, "Modifier" reads "Consulter".
    void setConsultMode(bool consult);
    bool consultMode() const { return consulting; }

    // Runs after every edit screen closes.
    std::function<void()> afterEdit;

    void ajouter();
    void modifier();
    void supprimer();
    void trierPar(int column);
    void FiltrerAffichage();

    static inline const QColor plainColour{244, 255, 255};
    static inline const QColor highlightColour{255, 217, 179};

private:
    void showEditor();
    void editorClosed();
    void setControlsEnabled(bool enabled);
    void apply(const struct ListQuery &query);

    ListDeclaration declaration;
    TDataFinance &data;
    Dataset &shared;
    EditorFactory editor;
    GridModel *model;
    QTableView *view;
    QLabel *LabChpRech;
    QLineEdit *eValChampRech;
    QPushButton *buttonAjouter, *buttonModifier, *buttonSupprimer;
    QList<QPushButton *> extraButtons;
    bool consulting = false;
};

// A list opened on its table's initial order and no filter, whatever an earlier sort or
// search left in its shared dataset.
ListScreen *listOnInitialOrder(TDataFinance &finance, const ListDeclaration &declaration, const QString &order,
                               ListScreen::EditorFactory editor);

// A list that the company's integrated mode puts in consult mode; there it shows the
// commercial-management database's rows through `gestionDataset`, when one is named,
// else the system's own, read-only.
ListScreen *consultableList(TDataFinance &finance, ListDeclaration declaration, const QString &gestionDataset,
                            ListScreen::EditorFactory editor);
