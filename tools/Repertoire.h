#pragma once

#include <QWidget>

class Dataset;
class EntryGrid;
class GridModel;
class QLabel;
class QLineEdit;
class TDataFinance;

// The telephone directory: contacts edited in the cells of the list, sorted by a
// column title and searched by the beginning of that column.
class TFrmrepertoire : public QWidget {
    Q_OBJECT
public:
    explicit TFrmrepertoire(TDataFinance &finance, QWidget *parent = nullptr);

    EntryGrid *grid() const { return contacts; }
    void trierPar(int column);
    void FiltrerAffichage();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    EntryGrid *contacts;
    GridModel *model;
    QLabel *LabChpRech;
    QLineEdit *eValChampRech;
};
