/*
 * Reads a .xls workbook through freexl: it opens the file, selects worksheet 0 and reads its
 * dimensions. It then turns each cell into text and puts it in a SheetRows grid, whose rows it
 * returns.
 */
#include "XlsFile.h"

#include "SheetRows.h"
#include "StoreError.h"

#include <QFile>
#include <freexl.h>
#include <memory>

namespace {

QString cellText(const FreeXL_CellValue &cell)
{
    switch (cell.type) {
    case FREEXL_CELL_INT:
        return QString::number(cell.value.int_value);
    case FREEXL_CELL_DOUBLE:
        return SheetRows::number(cell.value.double_value);
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
        // The reader gives "YYYY-MM-DD" and "YYYY-MM-DD hh:mm:ss": the import's columns hold days.
        return QString::fromUtf8(cell.value.text_value).left(10);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_TIME:
        return QString::fromUtf8(cell.value.text_value);
    default:
        return {};
    }
}

} // namespace

std::vector<QStringList> XlsFile::read(const QString &path)
{
    const void *opened = nullptr;
    const int status = freexl_open(QFile::encodeName(path).constData(), &opened);
    // freexl_close runs on the handle whether read returns or throws.
    const std::unique_ptr<const void, int (*)(const void *)> handle(opened, freexl_close);
    unsigned int rows = 0;
    unsigned short columns = 0;
    // A failure to open, select or size the sheet throws. The number in the message is the status
    // freexl_open returned.
    if (status != FREEXL_OK || freexl_select_active_worksheet(opened, 0) != FREEXL_OK ||
        freexl_worksheet_dimensions(opened, &rows, &columns) != FREEXL_OK)
        throw StoreError(
            QStringLiteral("Classeur Excel illisible : %1 (erreur %2 du lecteur .xls)").arg(path).arg(status));
    SheetRows sheet;
    for (unsigned int row = 0; row < rows; ++row)
        for (unsigned short column = 0; column < columns; ++column) {
            FreeXL_CellValue cell;
            // A cell freexl cannot read is skipped and never put into the grid.
            if (freexl_get_cell_value(opened, row, column, &cell) == FREEXL_OK)
                sheet.put(int(row), int(column), cellText(cell));
        }
    return sheet.rows();
}
