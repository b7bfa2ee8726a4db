#pragma once

#include "TextEncoding.h"

#include <QStringList>
#include <optional>
#include <vector>

// A delimited text file read whole: its rows of fields. The delimiter is ";", "," or a
// tab, whichever splits most of the file's lines. The encoding is
// found from the bytes unless the caller imposes one.
struct CsvFile {
    std::vector<QStringList> rows;
    std::vector<int> lignes; // the line of the file each row starts on, from 1; blank lines hold no row
    TextEncoding::Encodage encodage = TextEncoding::Encodage::Utf8;

    // Throws StoreError when the file cannot be read or is not well formed.
    static CsvFile read(const QString &path, std::optional<TextEncoding::Encodage> encodage = std::nullopt);
    static CsvFile parse(const QByteArray &content, std::optional<TextEncoding::Encodage> encodage = std::nullopt);
    // The file's bytes, for readers that take them as they are. Throws StoreError.
    static QByteArray contents(const QString &path);
};
