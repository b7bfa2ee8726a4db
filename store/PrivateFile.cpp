#include "PrivateFile.h"

#include <QFile>
#include <sys/stat.h>

namespace {

constexpr mode_t othersAndGroup = S_IRWXG | S_IRWXO;

} // namespace

bool PrivateFile::openForWriting(QFileDevice &file, QIODevice::OpenMode mode)
{
    // An existing file keeps its mode through open(): it is restricted first.
    if (QFile::exists(file.fileName()) && !QFile::setPermissions(file.fileName(), ownerOnly))
        return false;
    if (auto *plain = qobject_cast<QFile *>(&file))
        return plain->open(mode, ownerOnly);
    const Scope owner;
    return file.open(mode);
}

bool PrivateFile::restrict(const QString &path)
{
    return QFile::setPermissions(path, ownerOnly);
}

bool PrivateFile::writeWith(const QString &path, const std::function<bool()> &write)
{
    const Scope ownerOnly;
    if (QFile::exists(path))
        restrict(path);
    if (!write())
        return false;
    // A writer may have replaced the file by another of its own making.
    restrict(path);
    return true;
}

PrivateFile::Scope::Scope() : previous(::umask(othersAndGroup))
{
}

PrivateFile::Scope::~Scope()
{
    ::umask(previous);
}

void PrivateFile::ownerOnlyFromNowOn()
{
    ::umask(othersAndGroup);
}
