#pragma once

#include <QByteArray>
#include <QString>

// Login passwords are never kept as typed: the store holds a salted PBKDF2-HMAC-SHA256 digest in
// one text value, "pbkdf2-sha256$<iterations>$<salt>$<digest>" (salt and digest in Base64).
namespace Passwords {

inline const QString kScheme = QStringLiteral("pbkdf2-sha256");
inline constexpr int kIterations = 120000;

QByteArray pbkdf2Sha256(const QByteArray &password, const QByteArray &salt, int iterations, int length = 32);

// A fresh random salt each time, so equal passwords give different values.
QString hash(const QString &password, int iterations = kIterations);

// True when `password` is the one `stored` was made from. A stored value without the scheme is a
// password kept as typed (an older installation's backup) and is compared as such.
bool verify(const QString &password, const QString &stored);

// True when `stored` is in the hashed form (false for an empty or typed-in value).
bool isHashed(const QString &stored);

// Compares without stopping at the first difference, so the time taken tells nothing.
bool equalConstantTime(const QByteArray &a, const QByteArray &b);

} // namespace Passwords
