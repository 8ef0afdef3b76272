#pragma once
// Salted password hashes of the store's logins: PBKDF2-HMAC-SHA256. Passwords are never
// stored; verification compares in constant time.
#include <QByteArray>
#include <QString>

namespace kves {

struct PasswordHash {
    static constexpr int kIterations = 100000;
    static constexpr int kSaltBytes = 16;
    static constexpr int kHashBytes = 32;

    QByteArray salt;
    QByteArray hash;
    int iterations = kIterations;

    // A new hash with a fresh random salt. Throws kvp::Exception when no random bytes are available.
    // Fewer iterations suit only secrets of high entropy (generated access codes), never passwords.
    static PasswordHash make(const QString& password, int iterations = kIterations);
    // True when `password` gives this hash. A record with a missing salt or hash never matches,
    // but still costs one full derivation, so the answer's timing tells nothing.
    bool matches(const QString& password) const;

    static QByteArray derive(const QString& password, const QByteArray& salt, int iterations);
};

}  // namespace kves
