#pragma once

#include <QStringList>
#include <vector>

// Reads the first sheet of an older Excel workbook (.xls) into rows of text: numbers as
// the import reads them, dates as yyyy-MM-dd.
namespace XlsFile {

// Throws StoreError when the file is no workbook the reader knows.
std::vector<QStringList> read(const QString &path);

} // namespace XlsFile
