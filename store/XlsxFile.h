#pragma once

#include <QStringList>
#include <vector>

class ZipArchive;

// Reads the first sheet of an Excel workbook (.xlsx) into rows of text: numbers as the
// import reads them, cells formatted as dates as yyyy-MM-dd, truth values as True/False.
namespace XlsxFile {

// Throws StoreError when the workbook is not well formed.
std::vector<QStringList> read(const ZipArchive &archive);

} // namespace XlsxFile
