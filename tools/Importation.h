#pragma once

#include "DataImport.h"

#include <QWidget>
#include <memory>

class Dataset;
class QComboBox;
class QTableView;
class TDataFinance;

// The import window: one of the system's tables shown in a grid, emptied on request,
// and loaded from a CSV file or a spreadsheet whose columns are mapped onto the table's.
class TfmImpDlgIBX : public QWidget {
    Q_OBJECT
public:
    explicit TfmImpDlgIBX(TDataFinance &finance, QWidget *parent = nullptr);
    ~TfmImpDlgIBX() override;

    QComboBox *tables() const { return choix; }
    QTableView *grid() const { return view; }
    const DataImport::Entry &entry() const;

    void choisirTable();
    // Asks, naming the table and its number of rows, then empties it.
    void viderTable();
    // Asks for the file and the mapping, then loads.
    void importationDonnees();
    // Loads the rows of a file with a mapping, logging refused rows to `logPath`, and
    // tells the count. Returns what was loaded.
    DataImport::Outcome importer(const std::vector<QStringList> &rows, const DataImport::Mapping &mapping,
                                 const QString &logPath);

    // The mapping dialog: each table column with the file column that fills it, the
    // entry's code offering to be numbered instead.
    static std::optional<DataImport::Mapping> choisirColonnes(const DataImport::Entry &entry,
                                                              const QStringList &captions, QWidget *parent);

private:
    TDataFinance &finance;
    std::unique_ptr<Dataset> rows;
    QComboBox *choix;
    QTableView *view;
};
