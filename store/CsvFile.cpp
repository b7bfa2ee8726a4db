#include "CsvFile.h"

#include "StoreError.h"

#include <QFile>
#include <csv.h>

namespace {

struct Reading {
    std::vector<QStringList> rows;
    std::vector<int> lines;
    QStringList current;
    TextEncoding::Encodage encodage;
    int line = 0;        // of the file, being parsed
    int currentLine = 0; // where the current row started
};

void field(void *text, size_t length, void *data)
{
    auto *reading = static_cast<Reading *>(data);
    if (reading->current.isEmpty())
        reading->currentLine = reading->line;
    reading->current << TextEncoding::decode(QByteArray(static_cast<const char *>(text), qsizetype(length)),
                                             reading->encodage);
}

void rowEnd(int, void *data)
{
    auto *reading = static_cast<Reading *>(data);
    reading->rows.push_back(reading->current);
    reading->lines.push_back(reading->current.isEmpty() ? reading->line : reading->currentLine);
    reading->current.clear();
}

// How many times `delimiter` splits `line`, quoted fields left whole.
int splits(const QByteArray &line, char delimiter)
{
    int count = 0;
    bool quoted = false;
    for (const char c : line) {
        if (c == '"')
            quoted = !quoted;
        else if (c == delimiter && !quoted)
            ++count;
    }
    return count;
}

// The delimiter found on most lines: account details above the captions hold few, and
// decimal commas sit on fewer lines than a semicolon that splits every one.
char delimiter(const QByteArray &text)
{
    const QList<QByteArray> lines = text.left(64 * 1024).split('\n');
    char best = ';';
    std::pair<int, int> bestScore{0, 0}; // lines split, then splits
    for (const char candidate : {';', ',', '\t'}) {
        std::pair<int, int> score{0, 0};
        for (const QByteArray &line : lines)
            if (const int n = splits(line, candidate); n > 0) {
                ++score.first;
                score.second += n;
            }
        if (score > bestScore) {
            best = candidate;
            bestScore = score;
        }
    }
    return best;
}

} // namespace

QByteArray CsvFile::contents(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw StoreError(QStringLiteral("Fichier illisible : %1 (%2)").arg(path, file.errorString()));
    return file.readAll();
}

CsvFile CsvFile::read(const QString &path, std::optional<TextEncoding::Encodage> encodage)
{
    return parse(contents(path), encodage);
}

CsvFile CsvFile::parse(const QByteArray &content, std::optional<TextEncoding::Encodage> encodage)
{
    const QByteArray text = TextEncoding::withoutMark(content);
    Reading reading{.rows = {}, .lines = {}, .current = {}, .encodage = encodage.value_or(TextEncoding::detect(content))};

    csv_parser parser;
    if (csv_init(&parser, CSV_APPEND_NULL) != 0)
        throw StoreError(QStringLiteral("Lecteur CSV indisponible."));
    csv_set_delim(&parser, delimiter(text));
    // Fed a line at a time, so that each row knows the line of the file it starts on.
    bool failed = false;
    for (qsizetype from = 0; from < text.size() && !failed;) {
        const qsizetype end = text.indexOf('\n', from);
        const qsizetype length = (end < 0 ? text.size() : end + 1) - from;
        ++reading.line;
        failed = csv_parse(&parser, text.constData() + from, size_t(length), field, rowEnd, &reading) != size_t(length);
        from += length;
    }
    failed = failed || csv_fini(&parser, field, rowEnd, &reading) != 0;
    const QString error = QString::fromLatin1(csv_strerror(csv_error(&parser)));
    csv_free(&parser);
    if (failed)
        throw StoreError(QStringLiteral("Fichier CSV mal formé : %1").arg(error));
    return {std::move(reading.rows), std::move(reading.lines), reading.encodage};
}
