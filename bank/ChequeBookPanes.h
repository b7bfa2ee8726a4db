#pragma once

#include <QObject>

class Dataset;
class Droits;
class GridModel;
class QTableView;
class QWidget;
class TDataFinance;

// The book pane and the cheque pane of the accounts screen: the books of the current
// account and the cheques of the current book, both edited in place by the holders of
// the cheque books' right, shown to the others.
class ChequeBookPanes : public QObject {
    Q_OBJECT
public:
    ChequeBookPanes(TDataFinance &finance, QWidget *parent);

    QWidget *bookPane() const { return books; }
    QTableView *bookGrid() const { return bookView; }
    QTableView *chequeGrid() const { return chequeView; }

    // The books of one account, the last one current, and its cheques.
    void chargerCarnets(const QString &compte);
    void AFFICHERCCHEQUES();
    void ajouterCarnet();
    void supprimerCarnet();
    void supprimerCheque();

    // The states a cheque's "Etat" proposes, in their order.
    static const QStringList &etats();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool bookKey(int key);
    bool chequeKey(int key);
    void select(QTableView *view, int column);
    void suivreDroits();
    void showError(const Dataset &d);

    Dataset &carnets;
    Dataset &cheques;
    const Droits &droits;
    QWidget *books;
    QTableView *bookView;
    QTableView *chequeView;
    GridModel *bookModel;
    GridModel *chequeModel;
};
