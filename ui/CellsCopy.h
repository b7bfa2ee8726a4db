#pragma once

#include <QString>

class QAbstractItemView;
class QItemSelectionModel;

// Copying the selected cells of a table as a clerk pastes them into a spreadsheet: a line
// per row, the cells separated by tabs, as the table shows them.
namespace CellsCopy {

QString text(const QItemSelectionModel &selection);
// Ctrl+C on the view puts its selected cells on the clipboard.
void install(QAbstractItemView *view);

} // namespace CellsCopy
