#pragma once

#include "GridModel.h"

#include <QDialog>

class Dataset;
class QTableView;
class TDataFinance;

struct EntryGridDeclaration {
    QString name;    // "TFrmrepresentant"
    QString caption; // "Représentants"
    QString dataset; // "irepresentant"
    QList<GridColumn> columns;
    QString keyField;            // a row whose key is empty is never posted
    QString deleteQuestion = {}; // asked in "Confirmation" before a deletion; empty: none
};

// A small table edited in place, row after row: Enter moves along the row and, on
// the last column, saves the row and starts a new one.
class EntryGrid : public QDialog {
    Q_OBJECT
public:
    EntryGrid(TDataFinance &finance, EntryGridDeclaration declaration, QWidget *parent = nullptr);

    Dataset &dataset() const { return shared; }
    QTableView *grid() const { return view; }

    void ajouter();
    void modifier();
    void supprimer();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // A double-click or F10: the screens that pick a row close with OK.
    virtual void choisir() { accept(); }
    // The "Fermer" button.
    virtual void fermer() { reject(); }

private:
    bool keyIsEmpty() const;
    void enterPressed();
    void selectColumn(int column);

    EntryGridDeclaration declaration;
    Dataset &shared;
    GridModel *model;
    QTableView *view;
};
