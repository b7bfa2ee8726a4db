/*
 * Reads a table file into rows of strings, choosing the reader from the file's first bytes rather
 * than its name. A file starting with "PK\x03\x04" goes to readArchive, which tells xlsx from ods
 * by the archive's members. The second eight-byte signature goes to XlsFile. Only after both tests
 * fail does the suffix admit CSV text.
 */
#include "TableFile.h"

#include "CsvFile.h"
#include "OdsFile.h"
#include "StoreError.h"
#include "XlsFile.h"
#include "XlsxFile.h"
#include "ZipArchive.h"

#include <QFile>
#include <QFileInfo>

namespace {

const QString formatsRead = QStringLiteral("CSV (.csv, .txt), Excel (.xls, .xlsx) et OpenDocument (.ods)");

StoreError unknownFormat(const QString &path)
{
    return StoreError(QStringLiteral("« %1 » n'est pas d'un format lu par l'importation. Formats lus : %2.")
                          .arg(QFileInfo(path).fileName(), formatsRead));
}

// Office documents are zip archives; which one this is, its members say.
std::vector<QStringList> readArchive(const QString &path)
{
    const ZipArchive archive(path);
    // An archive with neither member, or whose mimetype names another OpenDocument kind, is
    // refused as an unknown format.
    if (archive.contains(QStringLiteral("xl/workbook.xml")))
        return XlsxFile::read(archive);
    if (archive.contains(QStringLiteral("mimetype")) &&
        archive.read(QStringLiteral("mimetype")).trimmed() == "application/vnd.oasis.opendocument.spreadsheet")
        return OdsFile::read(archive);
    throw unknownFormat(path);
}

} // namespace

QString TableFile::dialogFilter()
{
    return QStringLiteral("Tableaux (*.csv *.txt *.xls *.xlsx *.ods);;Tous les fichiers (*)");
}

std::vector<QStringList> TableFile::read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw StoreError(QStringLiteral("Fichier illisible : %1 (%2)").arg(path, file.errorString()));
    // Only eight bytes are peeked and the file closed again, since each reader opens the path
    // itself. A file shorter than eight bytes matches neither signature and falls to the suffix
    // test.
    const QByteArray start = file.peek(8);
    file.close();
    if (start.startsWith("PK\x03\x04"))
        return readArchive(path);
    if (start == QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8))
        return XlsFile::read(path);
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"csv" || suffix == u"txt")
        return CsvFile::read(path).rows;
    throw unknownFormat(path);
}
