#pragma once

#include <QString>

// The captions the screens give the columns they edit, so that a message about a column
// names it as the clerk reads it on the screen.
namespace FieldCaptions {

// Kept as the screen writes it, without a trailing colon; an empty caption is ignored.
void declare(const QString &table, const QString &column, const QString &caption);
// The caption a screen gave the column, or the column's own name.
QString of(const QString &table, const QString &column);

// A caption as a file's captions are compared with the names expected: its letters and
// digits only, without letter case and accents ("Date Valeur" and "datevaleur", "N° Client"
// and "NCLIENT", "CustomerID" and "Customer ID").
QString plain(const QString &caption);

} // namespace FieldCaptions
