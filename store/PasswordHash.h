#pragma once

#include <QString>

// Salted password hashes. The comparison ignores letter case: the upper-cased
// password is what gets hashed.
namespace PasswordHash {

QString hash(const QString &password);
bool verify(const QString &stored, const QString &password);
// The same for secrets compared exactly, letter case included.
QString hashExact(const QString &secret);
bool verifyExact(const QString &stored, const QString &secret);
// A stored value that is not a hash: a clear password written by an older program.
bool isHash(const QString &stored);

} // namespace PasswordHash
