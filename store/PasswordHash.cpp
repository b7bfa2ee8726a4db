/*
 * Hashes and checks passwords in libsodium's crypto_pwhash string format, which holds the salt and
 * limits, so verifying needs only the stored string. hash and verify upper-case the password
 * before encoding it, so letter case never matters. The Exact pair hashes the secret unchanged.
 * libsodium is initialised on first use.
 */
#include "PasswordHash.h"

#include "StoreError.h"

#include <sodium.h>

namespace {

QByteArray normalised(const QString &password)
{
    return password.toUpper().toUtf8();
}

void initialise()
{
    // The static local runs sodium_init once per process, and a failure stays recorded, so every
    // later call throws.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw StoreError(QStringLiteral("La bibliothèque de chiffrement n'a pas pu être initialisée."));
}

QString hashBytes(const QByteArray &clear)
{
    initialise();
    char out[crypto_pwhash_STRBYTES];
    // Interactive limits: a sign-in must answer at once.
    if (crypto_pwhash_str(out, clear.constData(), clear.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        throw StoreError(QStringLiteral("Mémoire insuffisante pour chiffrer le mot de passe."));
    return QString::fromLatin1(out);
}

bool verifyBytes(const QString &stored, const QByteArray &clear)
{
    initialise();
    // Surrounding spaces in the stored value are dropped before it is checked.
    const QByteArray hashed = stored.trimmed().toLatin1();
    return crypto_pwhash_str_verify(hashed.constData(), clear.constData(), clear.size()) == 0;
}

} // namespace

QString PasswordHash::hash(const QString &password)
{
    return hashBytes(normalised(password));
}

QString PasswordHash::hashExact(const QString &secret)
{
    return hashBytes(secret.toUtf8());
}

bool PasswordHash::verifyExact(const QString &stored, const QString &secret)
{
    return verifyBytes(stored, secret.toUtf8());
}

bool PasswordHash::isHash(const QString &stored)
{
    // Strings written by crypto_pwhash_str carry this prefix; anything else is taken as a clear
    // password.
    return stored.startsWith(QStringLiteral("$argon2"));
}

bool PasswordHash::verify(const QString &stored, const QString &password)
{
    return verifyBytes(stored, normalised(password));
}
