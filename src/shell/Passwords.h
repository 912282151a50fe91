#pragma once

#include <QByteArray>
#include <QString>

// Login passwords are never kept as typed: the store holds libsodium's Argon2id string
// ("$argon2id$v=19$m=...,t=...,p=...$salt$hash") in one text value. Values written by older
// versions are still accepted for one login so that they can be hashed anew:
// "pbkdf2-sha256$<iterations>$<salt>$<digest>" (salt and digest in Base64), or a password kept as
// typed (an older installation's backup).
namespace Passwords {

inline const QString kLegacyScheme = QStringLiteral("pbkdf2-sha256");

// A fresh random salt each time, so equal passwords give different values. Empty only when the
// library cannot get the memory it needs.
QString hash(const QString &password);

// True when `password` is the one `stored` was made from. An empty or damaged value matches
// nothing.
bool verify(const QString &password, const QString &stored);

// True when `stored` is not an Argon2id value with the current limits, so a successful login
// should store a fresh hash.
bool needsRehash(const QString &stored);

// True when `stored` is in a hashed form (false for an empty or typed-in value).
bool isHashed(const QString &stored);

// The older key derivation, kept only to verify values stored before Argon2id.
QByteArray pbkdf2Sha256(const QByteArray &password, const QByteArray &salt, int iterations, int length = 32);

} // namespace Passwords
