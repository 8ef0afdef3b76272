#pragma once
// Salted password hashes of the store's logins: PBKDF2-HMAC-SHA256. Passwords are never
// stored; verification compares in constant time. Each hash keeps what it was made with (its
// iteration count and what it read of the password), so hashes made under older rules still
// verify and can be made again under the current ones.
#include <QByteArray>
#include <QString>

namespace kves {

struct PasswordHash {
    // What the derivation reads of the password; kept with each hash as this number.
    enum class Input : int {
        Utf8 = 1,     // the first hashes: UTF-8 turns an unpaired surrogate into "?"
        Utf16LE = 2,  // every UTF-16 code unit as it is, so different passwords never meet
    };
    static constexpr int kIterations = 600000;
    static constexpr int kSaltBytes = 16;
    static constexpr int kHashBytes = 32;

    QByteArray salt;
    QByteArray hash;
    int iterations = kIterations;
    Input input = Input::Utf16LE;

    // The count new password hashes get: kIterations, unless test support lowered it for the
    // whole process (setCurrentIterations) so that test suites stay fast.
    static int currentIterations();
    static void setCurrentIterations(int iterations);

    // A new hash with a fresh random salt and the current count. Throws kvp::Exception when no
    // random bytes are available. Fewer iterations suit only secrets of high entropy
    // (generated access codes), never passwords.
    static PasswordHash make(const QString& password);
    static PasswordHash make(const QString& password, int iterations, Input input = Input::Utf16LE);
    // True when `password` gives this hash. A record with a missing salt or hash never matches,
    // but still costs one full derivation, so the answer's timing tells nothing. A UTF-8 hash
    // never matches a password with an unpaired surrogate: it cannot tell it from "?".
    bool matches(const QString& password) const;
    // False when a hash made now would be stronger: fewer iterations than the current count,
    // or an older input.
    bool isCurrent() const;

    static QByteArray derive(const QString& password, const QByteArray& salt, int iterations,
                             Input input = Input::Utf16LE);
};

}  // namespace kves
