#pragma once

#include <QStringList>
#include <functional>
#include <map>
#include <vector>

class Session;
class QTextStream;

// The system's tables that can be loaded from files, and the loading itself.
namespace DataImport {

struct Entry {
    QString caption;     // as the choice list shows it, "Clients"
    QString table;       // "CLIENT"
    QStringList columns; // the columns a file may fill
    QString emptying() const { return QStringLiteral("delete FROM ") + table; }
};

const std::vector<Entry> &entries();
// The entry of a caption, ignoring letter case and outer blanks; nullptr if none.
const Entry *find(const QString &caption);

// Which file column fills which table column: table column -> index in the file's rows.
using Mapping = std::map<QString, int>;
// The columns of the entry named by the file's captions, ignoring letter case.
Mapping mapByCaptions(const Entry &entry, const QStringList &captions);

struct Outcome {
    int loaded = 0;
    int refused = 0;
};

// Inserts each data row (the rows after the captions' row), each committed on its own:
// good rows are kept, a refused row is written to `log` with its line in the file and
// the database's reason. "Null" is no value, "True"/"False" are 1/0 in number columns,
// dates are dd/mm/yyyy or yyyy-mm-dd, decimals take a comma or a dot. `progress` is told
// each row done. Throws StoreError when nothing can be loaded (no column mapped).
Outcome load(Session &session, const Entry &entry, const std::vector<QStringList> &rows, const Mapping &mapping,
             QTextStream &log, const std::function<void(int done, int total)> &progress = {});

// The number of rows of the entry's table.
int rowCount(Session &session, const Entry &entry);
// Empties the entry's table in one statement, committed; a refusal deletes nothing.
// Throws StoreError.
void vider(Session &session, const Entry &entry);

} // namespace DataImport
