#pragma once

#include <QFile>
#include <QString>
#include <utility>
#include <vector>
#include <zip.h>

// Writes small office documents for the tests: a zip archive of the members given.
namespace ZipWriting {

using Members = std::vector<std::pair<QString, QByteArray>>;

inline bool write(const QString &path, const Members &members)
{
    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        return false;
    for (const auto &[name, bytes] : members) {
        // libzip reads the bytes when the archive is closed: it keeps a copy of its own.
        void *copy = malloc(size_t(bytes.size()));
        memcpy(copy, bytes.constData(), size_t(bytes.size()));
        zip_source_t *source = zip_source_buffer(archive, copy, zip_uint64_t(bytes.size()), 1);
        if (!source || zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(source);
            zip_discard(archive);
            return false;
        }
    }
    return zip_close(archive) == 0;
}

} // namespace ZipWriting
