/*
 * Loads the rows of a delimited file into one of the system's tables. mapByCaptions pairs the
 * file's captions with table columns. load turns that mapping into one parameterised insert and
 * runs it once per row, while RowValues converts the fields to the column types and checks text
 * lengths read from the Firebird system tables. A StoreError from conversion, from these checks or
 * from the insert refuses only its own row, because each row runs behind a savepoint inside a
 * committed batch.
 */
#include "DataImport.h"

#include "FieldCaptions.h"
#include "Session.h"
#include "StoreError.h"

#include <QDate>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextStream>

namespace {

const QString numberingHint =
    QStringLiteral(" : les lignes peuvent être numérotées après le plus grand code existant (correspondance : "
                   "« %1 », commande : --numeroter)")
        .arg(DataImport::numberingChoice);

// A file's text as the column takes it. Throws StoreError for a text that is no number
// or no date in such a column: the driver would otherwise store it as zero.
QVariant converted(const QString &text, const QString &column, QMetaType type)
{
    const QString value = text.trimmed();
    // An empty text or Null in any letter case gives a null of the column's type rather than a
    // text.
    if (value.isEmpty() || value.compare(QLatin1String("Null"), Qt::CaseInsensitive) == 0)
        return QVariant(type);
    const bool number = type.id() == QMetaType::Int || type.id() == QMetaType::Double ||
                        type.id() == QMetaType::LongLong || type.id() == QMetaType::Short;
    if (number) {
        if (value.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return 1;
        if (value.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return 0;
        // Spaces group thousands; a comma is the decimal point.
        bool ok = false;
        // 1 234,50, with ordinary or non-breaking spaces, becomes 1234.50 and is read as 1234.5,
        // while 1,234.50 becomes 1.234.50 and is refused; integer columns get a double too.
        const double number = QString(value).remove(u' ').remove(QChar(0xA0)).replace(u',', u'.').toDouble(&ok);
        if (!ok)
            throw StoreError(QStringLiteral("« %1 » n'est pas un nombre (colonne « %2 »)").arg(value, column));
        return number;
    }
    if (type.id() == QMetaType::QDate || type.id() == QMetaType::QDateTime) {
        // 5/3/2024 fails the two fixed-width formats and is read by d/M/yyyy as 5 March 2024; a
        // date-time column also gets a plain date.
        for (const char *format : {"dd/MM/yyyy", "yyyy-MM-dd", "d/M/yyyy"}) {
            const QDate date = QDate::fromString(value, QString::fromLatin1(format));
            if (date.isValid())
                return date;
        }
        throw StoreError(
            QStringLiteral("« %1 » n'est pas une date jj/mm/aaaa ou aaaa-mm-jj (colonne « %2 »)").arg(value, column));
    }
    // Other columns get the text untrimmed, while valueOf measures its length trimmed.
    return text;
}

// How many characters each text column of a table holds.
std::map<QString, int> textLengths(Session &session, const QString &table)
{
    std::map<QString, int> lengths;
    // Keeping only a character length above zero leaves the text columns; the names are trimmed of
    // their padding so that they match the mapping's column names.
    QSqlQuery query = session.exec(QStringLiteral("select trim(R.RDB$FIELD_NAME), F.RDB$CHARACTER_LENGTH"
                                                  " from RDB$RELATION_FIELDS R"
                                                  " join RDB$FIELDS F on F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE"
                                                  " where R.RDB$RELATION_NAME = ? and F.RDB$CHARACTER_LENGTH > 0"),
                                   {table});
    while (query.next())
        lengths[query.value(0).toString()] = query.value(1).toInt();
    return lengths;
}

// Why a row cannot be loaded as it was read; empty when it can.
QString malformed(const QStringList &fields, qsizetype captions)
{
    // A wrong field count is reported before any NUL character is looked for; NUL positions count
    // from 1.
    if (fields.size() != captions)
        return QStringLiteral("%1 champ(s) pour %2 titre(s) de colonne").arg(fields.size()).arg(captions);
    for (qsizetype i = 0; i < fields.size(); ++i)
        if (fields[i].contains(QChar(0)))
            return QStringLiteral("le champ %1 contient un caractère NUL").arg(i + 1);
    return {};
}

// The fields of a row as the mapped columns take them, in the mapping's order.
struct RowValues {
    const DataImport::Entry &entry;
    const DataImport::Mapping &mapping;
    QSqlRecord record;
    std::map<QString, int> lengths; // of the text columns

    // `code` goes to a numbered column. Throws StoreError naming the column refused.
    QVariantList operator()(const QStringList &fields, qint64 code) const
    {
        QVariantList values;
        // load listed the insert's columns from the same std::map in the same key order, so each
        // value lands under its own placeholder.
        for (const auto &[column, index] : mapping)
            values << (index == DataImport::numbered ? QVariant(code) : valueOf(fields.value(index), column));
        return values;
    }

    QVariant valueOf(const QString &text, const QString &column) const
    {
        const QString caption = entry.captionOf(column);
        QVariant value;
        try {
            value = converted(text, caption, record.field(column).metaType());
        } catch (const StoreError &error) {
            // A code of letters ("ALFKI") comes from a system that does not number its rows.
            throw column == entry.code ? StoreError(error.message() + numberingHint) : error;
        }
        const auto length = lengths.find(column);
        // Only texts are measured, so numbers and dates always pass; in a 30-character column a
        // text of 31 characters is refused.
        const qsizetype size = value.typeId() == QMetaType::QString ? value.toString().trimmed().size() : 0;
        if (length != lengths.end() && size > length->second)
            throw StoreError(
                QStringLiteral("« %1 » dépasse %2 caractères (%3)").arg(caption).arg(length->second).arg(size));
        return value;
    }
};

} // namespace

QString DataImport::Entry::captionOf(const QString &column) const
{
    const auto found = names.find(column);
    // An entry's own names come before the shared ones, so the first is its own caption when it
    // has one; a column with no names is shown by its own name.
    return found == names.end() || found->second.isEmpty() ? column : found->second.first();
}

const DataImport::Entry *DataImport::find(const QString &caption)
{
    for (const Entry &entry : entries())
        if (entry.caption.trimmed().compare(caption.trimmed(), Qt::CaseInsensitive) == 0)
            return &entry;
    return nullptr;
}

DataImport::Mapping DataImport::mapByCaptions(const Entry &entry, const QStringList &captions)
{
    Mapping mapping;
    std::vector<bool> used(size_t(captions.size()), false);
    const auto match = [&](const auto &named) {
        // Captions form the outer loop, so the leftmost caption claims a column, and a caption
        // once used takes no other column.
        for (int i = 0; i < captions.size(); ++i)
            for (const QString &column : entry.columns)
                if (!used[size_t(i)] && !mapping.contains(column) && named(column, captions[i])) {
                    mapping[column] = i;
                    used[size_t(i)] = true;
                }
    };
    // A full pass on exact names comes first: with captions Nom and IDENTITE, IDENTITE takes its
    // column, and Nom, one of its usual names, stays unused.
    match([](const QString &column, const QString &caption) {
        return column.compare(caption.trimmed(), Qt::CaseInsensitive) == 0;
    });
    match([&entry](const QString &column, const QString &caption) {
        const auto names = entry.names.find(column);
        if (names == entry.names.end())
            return false;
        const QString wanted = FieldCaptions::plain(caption);
        return std::any_of(names->second.begin(), names->second.end(),
                           [&wanted](const QString &name) { return FieldCaptions::plain(name) == wanted; });
    });
    return mapping;
}

DataImport::Outcome DataImport::load(Session &session, const Entry &entry, const std::vector<QStringList> &rows,
                                     const Mapping &mapping, QTextStream &log,
                                     const std::function<void(int, int)> &progress)
{
    if (mapping.empty())
        throw StoreError(
            QStringLiteral("Aucune colonne du fichier ne correspond aux colonnes de %1.").arg(entry.table));
    QStringList columns, marks;
    for (const auto &[column, index] : mapping) {
        columns << column;
        marks << QStringLiteral("?");
    }
    const QString insert =
        QStringLiteral("insert into %1 (%2) values (%3)").arg(entry.table, columns.join(u','), marks.join(u','));
    // A numbered code follows the largest stored when the load starts.
    const bool numbering =
        std::any_of(mapping.begin(), mapping.end(), [](const auto &m) { return m.second == numbered; });
    // toLongLong gives 0 for a result that converts to no number, so the first code is then 1.
    qint64 next =
        numbering
            ? session.scalar(QStringLiteral("select max(%1) from %2").arg(entry.code, entry.table)).toLongLong() + 1
            : 0;

    const RowValues valuesOf{entry, mapping, session.database().record(entry.table), textLengths(session, entry.table)};
    Outcome outcome;
    // rows[0] holds the captions, so the last call is progress(total, total); with no rows at all,
    // total is -1 and the loop never runs.
    const int total = int(rows.size()) - 1;
    const qsizetype captions = rows.empty() ? 0 : rows.front().size();
    // Rows are committed by batches, each row behind a savepoint: a refused row is undone
    // alone, and a commit per row would make large files slow.
    constexpr int batch = 500;
    // 1201 rows give batches of rows 1–500, 501–1000 and 1001–1200, each committed before the next
    // one starts.
    for (int first = 1; first < int(rows.size()); first += batch) {
        Session::Write write(session);
        for (int i = first; i < std::min(first + batch, int(rows.size())); ++i) {
            session.exec(QStringLiteral("SAVEPOINT LIGNE"));
            try {
                const QStringList &fields = rows[size_t(i)];
                if (const QString fault = malformed(fields, captions); !fault.isEmpty())
                    throw StoreError(fault);
                session.exec(insert, valuesOf(fields, next));
                ++outcome.loaded;
                // The bool adds 1 only when numbering and only after a loaded row: with 41 as the
                // largest code and the third data row refused, data rows 1, 2 and 4 get 42, 43 and
                // 44.
                next += numbering;
            } catch (const StoreError &error) {
                // This undoes only the current row's insert; earlier rows of the batch stay.
                session.exec(QStringLiteral("ROLLBACK TO SAVEPOINT LIGNE"));
                ++outcome.refused;
                // i + 1 counts the captions' row as 1, so data row i = 3 is logged as Ligne 4;
                // simplified keeps each message on one log line.
                log << QStringLiteral("Ligne %1 : %2").arg(i + 1).arg(error.message().simplified()) << Qt::endl;
            }
            // The savepoint is released after a rollback too, so the single name LIGNE starts
            // afresh on each row.
            session.exec(QStringLiteral("RELEASE SAVEPOINT LIGNE"));
            if (progress)
                progress(i, total);
        }
        write.commit();
    }
    return outcome;
}

int DataImport::rowCount(Session &session, const Entry &entry)
{
    return session.scalar(QStringLiteral("select count(*) from ") + entry.table).toInt();
}

void DataImport::vider(Session &session, const Entry &entry)
{
    Session::Write write(session);
    // The commit is reached only when the delete did not throw.
    session.exec(entry.emptying());
    write.commit();
}
