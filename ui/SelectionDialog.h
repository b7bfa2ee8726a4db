#pragma once

#include "GridModel.h"

#include <QDate>
#include <QDialog>
#include <optional>
#include <utility>

class DateEdit;
class Dataset;
class QLineEdit;
class QTableView;
class TDataFinance;

// A filter field of a selection dialog and the column it filters.
struct SelectionFilter {
    QString name;   // "ECODE"
    QString label;  // "Code"
    QString column; // "CLIENT"
};

struct SelectionDeclaration {
    QString name;    // "TFrmclientSelect"
    QString caption; // "Selection Client"
    QString dataset; // "Iclient"
    QString table;   // "Client"
    QString order;   // the filtered list's descending order, "CLient"
    QList<GridColumn> columns;
    QList<SelectionFilter> filters = {}; // none: the variant with the grid only
    QString acceptCaption = {};          // a button that picks the current row, "Valider"
    // The captions of the two dates when the dialog also asks for a period.
    std::pair<QString, QString> periodCaptions = {QStringLiteral("Du"), QStringLiteral("Au")};
};

// The period of a selection dialog used as a report prompt.
struct Period {
    QDate du, au;
};

// A modal pick-list over a shared dataset: Enter or a double-click picks the current
// row, Escape cancels. The pick is the dataset's current row.
class SelectionDialog : public QDialog {
    Q_OBJECT
public:
    SelectionDialog(TDataFinance &finance, SelectionDeclaration declaration, QWidget *parent = nullptr);

    // Pre-fills a filter field (and filters on it).
    void setFilterText(const QString &filter, const QString &text);
    // Shows the frame of the two dates, both today.
    void showPeriod();
    Period period() const;
    Dataset &dataset() const { return shared; }

    // Shows the dialog; true when a row was picked.
    static bool pick(TDataFinance &finance, const SelectionDeclaration &declaration, QWidget *parent,
                     const QString &filter = {}, const QString &text = {});
    // The same, asking also for a period.
    static std::optional<Period> pickWithPeriod(TDataFinance &finance, const SelectionDeclaration &declaration,
                                                QWidget *parent);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void filtrer();

    SelectionDeclaration declaration;
    Dataset &shared;
    QTableView *view;
    QList<QLineEdit *> filterEdits;
    QWidget *periodFrame;
    DateEdit *du;
    DateEdit *au;
};
