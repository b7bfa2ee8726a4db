#include "CsvFile.h"

#include "StoreError.h"

#include <QFile>
#include <QStringDecoder>
#include <csv.h>

namespace {

struct Reading {
    std::vector<QStringList> rows;
    QStringList current;
    bool utf8 = true;
};

void field(void *text, size_t length, void *data)
{
    auto *reading = static_cast<Reading *>(data);
    const QByteArray bytes(static_cast<const char *>(text), qsizetype(length));
    reading->current << (reading->utf8 ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes));
}

void rowEnd(int, void *data)
{
    auto *reading = static_cast<Reading *>(data);
    reading->rows.push_back(reading->current);
    reading->current.clear();
}

} // namespace

CsvFile CsvFile::read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw StoreError(QStringLiteral("Fichier illisible : %1 (%2)").arg(path, file.errorString()));
    return parse(file.readAll());
}

CsvFile CsvFile::parse(const QByteArray &content)
{
    QByteArray text = content;
    if (text.startsWith("\xEF\xBB\xBF"))
        text.remove(0, 3);
    const QByteArray firstLine = text.left(text.indexOf('\n'));
    Reading reading;
    // Files saved by older spreadsheets are Latin-1 rather than UTF-8.
    QStringDecoder utf8(QStringDecoder::Utf8);
    (void)utf8.decode(text);
    reading.utf8 = !utf8.hasError();

    csv_parser parser;
    if (csv_init(&parser, CSV_APPEND_NULL) != 0)
        throw StoreError(QStringLiteral("Lecteur CSV indisponible."));
    csv_set_delim(&parser, firstLine.count(';') > firstLine.count(',') ? ';' : ',');
    const size_t parsed = csv_parse(&parser, text.constData(), size_t(text.size()), field, rowEnd, &reading);
    const bool failed = parsed != size_t(text.size()) || csv_fini(&parser, field, rowEnd, &reading) != 0;
    const QString error = QString::fromLatin1(csv_strerror(csv_error(&parser)));
    csv_free(&parser);
    if (failed)
        throw StoreError(QStringLiteral("Fichier CSV mal formé : %1").arg(error));
    return {std::move(reading.rows)};
}
