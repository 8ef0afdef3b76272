#include "SealedSecrets.h"

#include "Exception.h"
#include "Settings.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>

namespace kvp {

const QString SealedSecrets::kPrefix = QStringLiteral("kvs1:");
const QString SealedSecrets::kSettingsKey = QStringLiteral("\\Software\\Kovalin Technologies\\Kovalin");
const QString SealedSecrets::kSettingsValue = QStringLiteral("SecretSealingKey");
const QString SealedSecrets::kNoKeyMessage = QStringLiteral(
    "No secret sealing key is configured (LocalMachine value \"SecretSealingKey\"): secrets are neither sealed nor "
    "opened. Run the store's set-up to make one.");

namespace {

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

QByteArray randomBytes(int count) {
    QByteArray bytes(count, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), count) != 1)
        throw Exception(QStringLiteral("The system's secure random generator failed"));
    return bytes;
}

CipherContext newContext() {
    CipherContext context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!context) throw Exception(QStringLiteral("No cipher context"));
    return context;
}

const unsigned char* bytesOf(const QByteArray& bytes) { return reinterpret_cast<const unsigned char*>(bytes.constData()); }
unsigned char* bytesOf(QByteArray& bytes) { return reinterpret_cast<unsigned char*>(bytes.data()); }

}  // namespace

QByteArray SealedSecrets::newKey() { return randomBytes(kKeyBytes); }

std::optional<QByteArray> SealedSecrets::configuredKey() {
    Registry registry(SettingsRoot::LocalMachine);
    if (!registry.openKeyReadOnly(kSettingsKey) || registry.valueType(kSettingsValue) != SettingsValueType::String)
        return std::nullopt;
    const QByteArray key = QByteArray::fromBase64(registry.readString(kSettingsValue).toLatin1());
    if (key.size() != kKeyBytes) return std::nullopt;
    return key;
}

bool SealedSecrets::ensureConfiguredKey() {
    if (configuredKey()) return false;
    Registry registry(SettingsRoot::LocalMachine);
    if (!registry.openKey(kSettingsKey, true))
        throw Exception(QStringLiteral("The settings key for the secret sealing key cannot be created."));
    registry.writeString(kSettingsValue, QString::fromLatin1(newKey().toBase64()));
    return true;
}

QString SealedSecrets::seal(const QString& plain, const QByteArray& key) {
    if (key.size() != kKeyBytes) throw Exception(QStringLiteral("A secret sealing key has 32 bytes"));
    const QByteArray input = plain.toUtf8();
    const QByteArray nonce = randomBytes(kNonceBytes);
    QByteArray cipher(input.size(), '\0');
    QByteArray tag(kTagBytes, '\0');
    CipherContext context = newContext();
    int length = 0;
    if (EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceBytes, nullptr) != 1 ||
        EVP_EncryptInit_ex(context.get(), nullptr, nullptr, bytesOf(key), bytesOf(nonce)) != 1 ||
        EVP_EncryptUpdate(context.get(), bytesOf(cipher), &length, bytesOf(input), int(input.size())) != 1 ||
        EVP_EncryptFinal_ex(context.get(), bytesOf(cipher) + length, &length) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, kTagBytes, bytesOf(tag)) != 1)
        throw Exception(QStringLiteral("Sealing a secret failed"));
    return kPrefix + QString::fromLatin1((nonce + cipher + tag).toBase64());
}

std::optional<QString> SealedSecrets::open(const QString& text, const QByteArray& key) {
    if (!isSealed(text)) return text;
    if (key.size() != kKeyBytes) return std::nullopt;
    const QByteArray sealed = QByteArray::fromBase64(text.mid(kPrefix.size()).toLatin1());
    if (sealed.size() < kNonceBytes + kTagBytes) return std::nullopt;
    const QByteArray nonce = sealed.left(kNonceBytes);
    QByteArray tag = sealed.right(kTagBytes);
    const QByteArray cipher = sealed.mid(kNonceBytes, sealed.size() - kNonceBytes - kTagBytes);
    QByteArray plain(cipher.size(), '\0');
    CipherContext context = newContext();
    int length = 0;
    if (EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceBytes, nullptr) != 1 ||
        EVP_DecryptInit_ex(context.get(), nullptr, nullptr, bytesOf(key), bytesOf(nonce)) != 1 ||
        EVP_DecryptUpdate(context.get(), bytesOf(plain), &length, bytesOf(cipher), int(cipher.size())) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, kTagBytes, bytesOf(tag)) != 1 ||
        EVP_DecryptFinal_ex(context.get(), bytesOf(plain) + length, &length) != 1)
        return std::nullopt;
    return QString::fromUtf8(plain);
}

}  // namespace kvp
