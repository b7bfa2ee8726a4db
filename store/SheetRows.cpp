/*
 * Gathers cell texts in a sparse map from row to column. rows() lays them out as dense lists: a
 * row with no cells becomes blank fields, and each row is at least as wide as row 0. The static
 * helpers give the texts the import reads for values, and columnOf reads a reference's column
 * letters.
 */
#include "SheetRows.h"

#include <QDate>

void SheetRows::put(int row, int column, const QString &text)
{
    // An empty text or a negative index is not stored, so a blank cell never widens a row.
    if (!text.isEmpty() && row >= 0 && column >= 0)
        cells[row][column] = text;
}

std::vector<QStringList> SheetRows::rows() const
{
    std::vector<QStringList> rows;
    if (cells.empty())
        return rows;
    const auto captions = cells.find(0);
    // Example: captions in columns 0 and 3 give width 4; a later row whose last value is in column
    // 6 gets 7 fields.
    const int width = captions == cells.end() ? 0 : captions->second.rbegin()->first + 1;
    rows.resize(size_t(cells.rbegin()->first + 1));
    for (size_t row = 0; row < rows.size(); ++row) {
        const auto found = cells.find(int(row));
        const int last = found == cells.end() ? -1 : found->second.rbegin()->first;
        QStringList &fields = rows[row];
        fields.resize(std::max(width, last + 1));
        if (found != cells.end())
            for (const auto &[column, text] : found->second)
                fields[column] = text;
    }
    return rows;
}

QString SheetRows::number(double value)
{
    // Fifteen digits are what a spreadsheet shows of a double: 0.1 stays "0.1".
    return QString::number(value, 'g', 15);
}

QString SheetRows::date(const QDate &date)
{
    return date.toString(Qt::ISODate);
}

QString SheetRows::truth(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

int SheetRows::columnOf(QStringView reference)
{
    int column = 0;
    qsizetype letters = 0;
    for (; letters < reference.size() && reference[letters].isLetter(); ++letters)
        column = column * 26 + (reference[letters].toUpper().unicode() - 'A' + 1);
    return letters == 0 ? -1 : column - 1;
}
