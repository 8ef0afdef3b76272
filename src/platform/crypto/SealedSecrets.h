#pragma once
// Secrets kept at rest in the store (a person's second-factor secret, a mail account's or a
// network path's password) are sealed with AES-256-GCM under the installation's deployment
// key: a random 96-bit nonce per sealing, the 128-bit tag checked on opening. A sealed text is
// "kvs1:" + base64(nonce | cipher text | tag); a text without that prefix was stored before
// sealing began and reads as it is.
//
// The deployment key (32 random bytes, base64) lives in the LocalMachine settings value
// "SecretSealingKey" under "\Software\Kovalin Technologies\Kovalin", written by the store's
// set-up (kovalin-store init, the client's default store); settings files are for their owner
// alone. It is never in the source. Without a key nothing is sealed or opened: the callers get
// NoKeyMessage.
#include <QByteArray>
#include <QString>

#include <optional>

namespace kvp {

class SealedSecrets {
public:
    static constexpr int kKeyBytes = 32;
    static constexpr int kNonceBytes = 12;
    static constexpr int kTagBytes = 16;
    static const QString kPrefix;            // "kvs1:"
    static const QString kSettingsKey;       // "\Software\Kovalin Technologies\Kovalin"
    static const QString kSettingsValue;     // "SecretSealingKey"
    static const QString kNoKeyMessage;

    // The configured key; nullopt when none (or a malformed one) is configured.
    static std::optional<QByteArray> configuredKey();
    // Configures a new random key unless one is there; true when it made one.
    static bool ensureConfiguredKey();
    static QByteArray newKey();

    static bool isSealed(const QString& text) { return text.startsWith(kPrefix); }
    // Raises kvp::Exception for a key of the wrong size.
    static QString seal(const QString& plain, const QByteArray& key);
    // The plain text; an unsealed text as it is. nullopt when the sealed text is damaged or was
    // sealed under another key (the tag does not match).
    static std::optional<QString> open(const QString& text, const QByteArray& key);
};

}  // namespace kvp
