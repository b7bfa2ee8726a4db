#pragma once

#include <QFile>
#include <sys/stat.h>

// The permission bits of a file as `ls -l` reads them (0600: its owner's alone); -1 when
// there is no file.
inline int fileMode(const QString &path)
{
    struct stat status;
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 0777) : -1;
}

// A file anyone may read, as a program writing without care leaves it.
inline void writeWorldReadable(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("ancien contenu\n");
    file.close();
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
}
