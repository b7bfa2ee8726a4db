#pragma once

#include "TresorerieCharts.h"

#include <QWidget>

class DateEdit;
class QGridLayout;
class QStandardItemModel;
class QTableView;
class TDataFinance;

// "Tableau de Trésorerie": the curves of every account and of all of them around a date,
// the customers' aged balance, the figures the curves draw in a table a clerk can copy, and the account statement of
// the day a click on a curve or a line of the table points at.
class TableauTresorerie : public QWidget {
    Q_OBJECT
public:
    explicit TableauTresorerie(TDataFinance &finance, QWidget *parent = nullptr);

    // Reads the curves again at the date of the "Au :" field.
    void actualiser();
    // The statement of the account on that day; with no account, the balances of all of them.
    void ouvrirReleve(const QString &compte, const QDate &jour);
    // "Aperçu": the charts and the table as a report, printed or saved from its preview.
    void apercu();
    // "Graphiques": the charts as a picture.
    bool enregistrerGraphiques(const QString &path) const;

    const std::vector<TresorerieSeries::Courbe> &courbes() const { return shown; }
    QTableView *table() const { return figures; }

private:
    void showCharts();

    TDataFinance &finance;
    DateEdit *eDateAu;
    QGridLayout *charts;
    QTableView *figures;
    QStandardItemModel *model;
    std::vector<TresorerieSeries::Courbe> shown;
    TresorerieCharts::Totaux agee{};
    QDate au;
};
