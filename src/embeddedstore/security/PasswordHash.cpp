#include "PasswordHash.h"

#include "Exception.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace kves {

QByteArray PasswordHash::derive(const QString& password, const QByteArray& salt, int iterations) {
    const QByteArray utf8 = password.toUtf8();
    QByteArray out(kHashBytes, '\0');
    const int ok = PKCS5_PBKDF2_HMAC(utf8.constData(), static_cast<int>(utf8.size()),
                                     reinterpret_cast<const unsigned char*>(salt.constData()),
                                     static_cast<int>(salt.size()), iterations, EVP_sha256(), kHashBytes,
                                     reinterpret_cast<unsigned char*>(out.data()));
    if (ok != 1) throw kvp::Exception(QStringLiteral("The password hash could not be computed."));
    return out;
}

PasswordHash PasswordHash::make(const QString& password, int iterations) {
    PasswordHash result;
    result.iterations = iterations;
    result.salt = QByteArray(kSaltBytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(result.salt.data()), kSaltBytes) != 1)
        throw kvp::Exception(QStringLiteral("No random bytes are available for a password salt."));
    result.hash = derive(password, result.salt, result.iterations);
    return result;
}

bool PasswordHash::matches(const QString& password) const {
    const bool usable = salt.size() == kSaltBytes && hash.size() == kHashBytes && iterations > 0;
    const QByteArray dummySalt(kSaltBytes, '\x5a');
    const QByteArray derived = derive(password, usable ? salt : dummySalt, usable ? iterations : kIterations);
    const QByteArray expected = usable ? hash : QByteArray(kHashBytes, '\0');
    const bool same = CRYPTO_memcmp(derived.constData(), expected.constData(), kHashBytes) == 0;
    return usable && same;
}

}  // namespace kves
