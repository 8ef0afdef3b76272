#include "PasswordHash.h"

#include "DiagnosticFiles.h"
#include "Exception.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <atomic>

namespace kves {

namespace {

std::atomic<int> currentCount{PasswordHash::kIterations};

bool knownInput(PasswordHash::Input input) {
    return input == PasswordHash::Input::Utf8 || input == PasswordHash::Input::Utf16LE;
}

}  // namespace

int PasswordHash::currentIterations() { return currentCount.load(); }

void PasswordHash::setCurrentIterations(int iterations) {
    if (iterations < 1) throw kvp::FormatError(QStringLiteral("A password hash needs at least one iteration."));
    currentCount.store(iterations);
}

QByteArray PasswordHash::derive(const QString& password, const QByteArray& salt, int iterations, Input input) {
    const QByteArray bytes = input == Input::Utf8 ? password.toUtf8() : kvp::utf16LEBytes(password);
    QByteArray out(kHashBytes, '\0');
    const int ok = PKCS5_PBKDF2_HMAC(bytes.constData(), static_cast<int>(bytes.size()),
                                     reinterpret_cast<const unsigned char*>(salt.constData()),
                                     static_cast<int>(salt.size()), iterations, EVP_sha256(), kHashBytes,
                                     reinterpret_cast<unsigned char*>(out.data()));
    if (ok != 1) throw kvp::Exception(QStringLiteral("The password hash could not be computed."));
    return out;
}

PasswordHash PasswordHash::make(const QString& password) { return make(password, currentIterations()); }

PasswordHash PasswordHash::make(const QString& password, int iterations, Input input) {
    PasswordHash result;
    result.iterations = iterations;
    result.input = input;
    result.salt = QByteArray(kSaltBytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(result.salt.data()), kSaltBytes) != 1)
        throw kvp::Exception(QStringLiteral("No random bytes are available for a password salt."));
    result.hash = derive(password, result.salt, result.iterations, input);
    return result;
}

bool PasswordHash::matches(const QString& password) const {
    const bool usable = salt.size() == kSaltBytes && hash.size() == kHashBytes && iterations > 0 &&
                        knownInput(input) && (input != Input::Utf8 || password.isValidUtf16());
    const QByteArray dummySalt(kSaltBytes, '\x5a');
    const QByteArray derived = usable ? derive(password, salt, iterations, input)
                                      : derive(password, dummySalt, currentIterations());
    const QByteArray expected = usable ? hash : QByteArray(kHashBytes, '\0');
    const bool same = CRYPTO_memcmp(derived.constData(), expected.constData(), kHashBytes) == 0;
    return usable && same;
}

bool PasswordHash::isCurrent() const { return input == Input::Utf16LE && iterations >= currentIterations(); }

}  // namespace kves
