#pragma once

#include <QStringList>
#include <vector>

class ZipArchive;

// Reads the first table of an OpenDocument spreadsheet (.ods) into rows of text: numbers
// as the import reads them, dates as yyyy-MM-dd, truth values as True/False.
namespace OdsFile {

// Throws StoreError when the document is not well formed.
std::vector<QStringList> read(const ZipArchive &archive);

} // namespace OdsFile
