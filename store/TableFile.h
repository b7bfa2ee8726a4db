#pragma once

#include <QStringList>
#include <vector>

// The rows of a file of captions and data, as a table import reads them, whichever of the
// formats read it was written in: CSV text, Excel (.xls, .xlsx) or OpenDocument (.ods).
namespace TableFile {

// The formats read, as a file dialog's filter writes them.
QString dialogFilter();
// Recognised by their content; a text file by its name. Throws StoreError for a file of
// another format, naming the formats read, and for a file that cannot be read.
std::vector<QStringList> read(const QString &path);

} // namespace TableFile
