#pragma once

#include <QStringList>
#include <vector>

// A delimited text file read whole: its rows of fields, the first row being the
// captions. The delimiter is ";" or ",", whichever the first line uses more.
struct CsvFile {
    std::vector<QStringList> rows;

    // Throws StoreError when the file cannot be read or is not well formed.
    static CsvFile read(const QString &path);
    static CsvFile parse(const QByteArray &content);
};
