#pragma once

#include <QStringList>
#include <map>
#include <vector>

class QDate;

// The cells of a spreadsheet's sheet gathered into rows of text as the table import reads
// them: row and column numbers kept, so that a row's line is its number in the sheet.
class SheetRows {
public:
    // `row` and `column` from 0; an empty text is a blank cell.
    void put(int row, int column, const QString &text);
    // The rows up to the last holding a value. A blank cell is an empty field: a row is
    // as wide as the captions' (the first row) or up to its last value when that is further.
    std::vector<QStringList> rows() const;

    // The texts the import reads for a number, a date and a truth value.
    static QString number(double value);
    static QString date(const QDate &date);
    static QString truth(bool value);
    // A column's number from 0 in a cell reference: "B7" -> 1, "AA1" -> 26; -1 when none.
    static int columnOf(QStringView reference);

private:
    std::map<int, std::map<int, QString>> cells;
};
