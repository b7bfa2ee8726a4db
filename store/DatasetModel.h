#pragma once

#include <QAbstractTableModel>
#include <QStringList>

class Dataset;
class QItemSelectionModel;

// A grid's view of a shared dataset: one row per dataset row, the columns a screen
// declares, rows fetched as the grid scrolls. Editable grids edit through the dataset,
// so the record being edited is the dataset's current record.
class DatasetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Column {
        QString field;
        QString title;
    };

    DatasetModel(Dataset &dataset, QList<Column> columns, QObject *parent = nullptr);

    Dataset &dataset() const { return source; }
    const QList<Column> &columns() const { return declared; }
    QString fieldAt(int column) const { return declared.value(column).field; }
    void setEditable(bool editable) { editing = editable; }
    // Ties a view's current row to the dataset's, both ways.
    void follow(QItemSelectionModel *selection);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

private:
    Dataset &source;
    QList<Column> declared;
    bool editing = false;
    bool resetting = false;
};
