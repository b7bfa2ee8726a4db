/*
 * Wraps a libzip archive opened read-only. The constructor opens it or throws, contains locates a
 * member by its UTF-8 name, and read copies a whole member into memory.
 */
#include "ZipArchive.h"

#include "StoreError.h"

#include <QFile>
#include <zip.h>

ZipArchive::ZipArchive(const QString &path) : path(path)
{
    int error = 0;
    archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!archive)
        throw StoreError(QStringLiteral("Archive illisible : %1").arg(path));
}

ZipArchive::~ZipArchive()
{
    // zip_discard closes the archive without writing anything back.
    zip_discard(archive);
}

bool ZipArchive::contains(const QString &member) const
{
    return zip_name_locate(archive, member.toUtf8().constData(), 0) >= 0;
}

QByteArray ZipArchive::read(const QString &member) const
{
    const QByteArray name = member.toUtf8();
    zip_stat_t stat;
    zip_stat_init(&stat);
    // A member whose size libzip cannot report counts as missing, because the buffer is sized from
    // that size.
    zip_file_t *file = zip_stat(archive, name.constData(), 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE)
                           ? zip_fopen(archive, name.constData(), 0)
                           : nullptr;
    if (!file)
        throw StoreError(QStringLiteral("« %1 » manque dans %2").arg(member, path));
    QByteArray bytes(qsizetype(stat.size), Qt::Uninitialized);
    const zip_int64_t read = zip_fread(file, bytes.data(), stat.size);
    zip_fclose(file);
    if (read != zip_int64_t(stat.size))
        throw StoreError(QStringLiteral("« %1 » est illisible dans %2").arg(member, path));
    return bytes;
}
