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
    // The captions files usually give a column besides its own name, the first being how
    // the screens caption it: "IDENTITE" -> "Raison Sociale", "Nom", "Name"...
    std::map<QString, QStringList> names;
    QString code; // the numbered key, which rows may be numbered after the largest; empty when none
    QString emptying() const { return QStringLiteral("delete FROM ") + table; }
    // How the screens name the column.
    QString captionOf(const QString &column) const;
};

const std::vector<Entry> &entries();
// The entry of a caption, ignoring letter case and outer blanks; nullptr if none.
const Entry *find(const QString &caption);

// Which file column fills which table column: table column -> index in the file's rows,
// or `numbered` for the entry's code numbered after the largest code already stored.
using Mapping = std::map<QString, int>;
constexpr int numbered = -1;
// How the mapping offers the numbering.
inline const QString numberingChoice = QStringLiteral("Numéroter après le plus grand code");
// The columns of the entry named by the file's captions: by their own names first, then
// by their usual names, ignoring letter case, accents and punctuation. A caption fills
// one column at most.
Mapping mapByCaptions(const Entry &entry, const QStringList &captions);

struct Outcome {
    int loaded = 0;
    int refused = 0;
};

// Inserts each data row (the rows after the captions' row), committed by batches: good
// rows are kept, a refused row is undone alone and written to `log` with its line in the
// file and the reason. A row is refused without being tried when it has more or fewer
// fields than the captions, holds a NUL character or a text longer than its column.
// "Null" is no value, "True"/"False" are 1/0 in number columns,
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
