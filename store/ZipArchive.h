#pragma once

#include <QByteArray>
#include <QString>

struct zip;

// A zip archive opened for reading its members, as office files are packed.
class ZipArchive {
public:
    // Throws StoreError when the file is no zip archive.
    explicit ZipArchive(const QString &path);
    ~ZipArchive();
    ZipArchive(const ZipArchive &) = delete;
    ZipArchive &operator=(const ZipArchive &) = delete;

    bool contains(const QString &member) const;
    // The member's bytes. Throws StoreError when it is missing or unreadable.
    QByteArray read(const QString &member) const;

private:
    QString path;
    zip *archive = nullptr;
};
