#pragma once

#include <QFileDevice>
#include <QString>
#include <functional>
#include <sys/types.h>

// The files the programs write (backups, exported reports, import logs) hold the
// company's figures: like the database file, they are readable by their owner only.
namespace PrivateFile {

inline constexpr QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Opens `file` for writing: created owner-only, or made so before anything is written
// when it was already there.
bool openForWriting(QFileDevice &file, QIODevice::OpenMode mode = QIODevice::WriteOnly | QIODevice::Truncate);

// Makes a file written by other means (a library, the database engine) owner-only.
// False when it cannot: a file of another account, or none at that path.
bool restrict(const QString &path);

// Runs `write`, which creates or writes over the file at `path` by its own means (a
// library taking a path), so that the file is owner-only from its creation on. False
// when `write` failed.
bool writeWith(const QString &path, const std::function<bool()> &write);

// Files this process creates while one lives are owner-only, whoever writes them: for
// writers that take a path and create the file themselves.
class Scope {
public:
    Scope();
    ~Scope();
    Scope(const Scope &) = delete;
    Scope &operator=(const Scope &) = delete;

private:
    mode_t previous;
};

// From now on, every file and folder this process creates is its owner's alone.
void ownerOnlyFromNowOn();

} // namespace PrivateFile
