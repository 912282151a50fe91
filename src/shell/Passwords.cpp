/*
 * Hashes login passwords into libsodium's Argon2id string and checks a typed password against one
 * of three stored forms. verify picks the form by prefix: Argon2id first, then the kLegacyScheme
 * form, which pbkdf2Sha256 checks; any other value is compared as typed. ready() runs sodium_init
 * once, and every libsodium path gives an empty or false result when it fails. needsRehash tells a
 * caller that a value should be replaced with hash().
 */
#include "Passwords.h"

#include <QMessageAuthenticationCode>
#include <QStringList>

#include <sodium.h>

namespace Passwords {

namespace {

constexpr unsigned long long kOpsLimit = crypto_pwhash_OPSLIMIT_INTERACTIVE;
constexpr size_t kMemLimit = crypto_pwhash_MEMLIMIT_INTERACTIVE;

bool ready()
{
    // A function-local static, so sodium_init runs once and its result is reused on every later
    // call.
    static const bool ok = sodium_init() >= 0;
    return ok;
}

bool isArgon2(const QString &stored) { return stored.startsWith(QStringLiteral("$argon2id$")); }

bool isLegacy(const QString &stored) { return stored.startsWith(kLegacyScheme + QLatin1Char('$')); }

bool verifyLegacy(const QByteArray &password, const QString &stored)
{
    // Split on '$', "scheme$iterations$salt$digest" gives four parts; Base64 never contains '$',
    // so any other count means a damaged value.
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4)
        return false;
    bool ok = false;
    const int iterations = parts.at(1).toInt(&ok);
    if (!ok || iterations < 1)
        return false;
    const QByteArray salt = QByteArray::fromBase64(parts.at(2).toLatin1());
    const QByteArray digest = QByteArray::fromBase64(parts.at(3).toLatin1());
    if (salt.isEmpty() || digest.isEmpty())
        return false;
    // The derivation is as long as the stored digest, so a 32-byte digest is checked against 32
    // derived bytes. sodium_memcmp compares them in constant time.
    const QByteArray derived = pbkdf2Sha256(password, salt, iterations, int(digest.size()));
    return sodium_memcmp(derived.constData(), digest.constData(), size_t(digest.size())) == 0;
}

// A value kept as typed: both sides are reduced to one fixed-length digest first, so neither the
// comparison nor the lengths tell anything through timing.
bool verifyTyped(const QByteArray &password, const QByteArray &stored)
{
    // Both sides become crypto_generichash_BYTES long, so sodium_memcmp always compares equal
    // lengths whatever the inputs were.
    unsigned char a[crypto_generichash_BYTES];
    unsigned char b[crypto_generichash_BYTES];
    crypto_generichash(a, sizeof a, reinterpret_cast<const unsigned char *>(password.constData()),
                       size_t(password.size()), nullptr, 0);
    crypto_generichash(b, sizeof b, reinterpret_cast<const unsigned char *>(stored.constData()),
                       size_t(stored.size()), nullptr, 0);
    return sodium_memcmp(a, b, sizeof a) == 0;
}

} // namespace

QString hash(const QString &password)
{
    if (!ready())
        return {};
    const QByteArray utf8 = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, utf8.constData(), size_t(utf8.size()), kOpsLimit, kMemLimit) != 0)
        return {};
    return QString::fromLatin1(out);
}

bool verify(const QString &password, const QString &stored)
{
    if (stored.isEmpty() || !ready())
        return false;
    const QByteArray utf8 = password.toUtf8();
    if (isArgon2(stored)) {
        const QByteArray value = stored.toLatin1();
        // crypto_pwhash_str_verify reads a NUL-terminated string within crypto_pwhash_STRBYTES. A
        // longer value cannot be one and is refused before the call.
        if (value.size() >= crypto_pwhash_STRBYTES)
            return false;
        return crypto_pwhash_str_verify(value.constData(), utf8.constData(), size_t(utf8.size())) == 0;
    }
    if (isLegacy(stored))
        return verifyLegacy(utf8, stored);
    return verifyTyped(utf8, stored.toUtf8());
}

bool needsRehash(const QString &stored)
{
    // Every legacy or typed value needs a rehash. So does any value when the library cannot start.
    if (!isArgon2(stored) || !ready())
        return true;
    const QByteArray value = stored.toLatin1();
    return crypto_pwhash_str_needs_rehash(value.constData(), kOpsLimit, kMemLimit) != 0;
}

bool isHashed(const QString &stored) { return isArgon2(stored) || isLegacy(stored); }

// PBKDF2 with HMAC-SHA256: for each 32-byte block i, U1 = HMAC(password, salt followed by i), then
// each later U is the HMAC of the one before. The block is the XOR of all the U values. Blocks are
// joined until `length` is reached, so a length of 40 takes two blocks (64 bytes) and keeps 40.
QByteArray pbkdf2Sha256(const QByteArray &password, const QByteArray &salt, int iterations, int length)
{
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, password);
    QByteArray derived;
    for (quint32 block = 1; derived.size() < length; ++block) {
        // Big-endian 4-byte block counter, starting at 1.
        QByteArray index(4, '\0');
        index[0] = char(block >> 24);
        index[1] = char(block >> 16);
        index[2] = char(block >> 8);
        index[3] = char(block);
        // reset() clears the data but keeps the password as key.
        mac.reset();
        mac.addData(salt);
        mac.addData(index);
        QByteArray u = mac.result();
        QByteArray t = u;
        for (int i = 1; i < iterations; ++i) {
            mac.reset();
            mac.addData(u);
            u = mac.result();
            for (qsizetype j = 0; j < t.size(); ++j)
                t[j] = char(t[j] ^ u[j]);
        }
        derived += t;
    }
    return derived.left(length);
}

} // namespace Passwords
