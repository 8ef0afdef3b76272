#include "SealedSecrets.h"

#include "Exception.h"
#include "Settings.h"

#include <gtest/gtest.h>

namespace {

using kvp::SealedSecrets;

TEST(SealedSecrets, SealedTextsOpenToTheirPlainTextUnderTheirKeyOnly)
{
    const QByteArray key = SealedSecrets::newKey();
    const QByteArray other = SealedSecrets::newKey();
    for (const QString& plain : {QString(), QStringLiteral("JBSWY3DPEHPK3PXP"), QStringLiteral("p'w]X9z!;\nGO\n"),
                                 QStringLiteral("Grüße ✓")}) {
        SCOPED_TRACE(plain.toStdString());
        const QString sealed = SealedSecrets::seal(plain, key);
        EXPECT_TRUE(sealed.startsWith(QStringLiteral("kvs1:")));
        EXPECT_TRUE(plain.isEmpty() || !sealed.contains(plain));
        EXPECT_EQ(SealedSecrets::open(sealed, key), plain);
        EXPECT_EQ(SealedSecrets::open(sealed, other), std::nullopt) << "another key does not open it";
        EXPECT_NE(SealedSecrets::seal(plain, key), sealed) << "every sealing takes a new nonce";
    }
}

TEST(SealedSecrets, DamagedTextsDoNotOpenAndUnsealedOnesReadAsTheyAre)
{
    const QByteArray key = SealedSecrets::newKey();
    const QString sealed = SealedSecrets::seal(QStringLiteral("secret"), key);
    QByteArray raw = QByteArray::fromBase64(sealed.mid(5).toLatin1());
    raw[raw.size() / 2] = char(raw[raw.size() / 2] ^ 0x01);
    const std::pair<QString, std::optional<QString>> cases[] = {
        {QStringLiteral("kvs1:") + QString::fromLatin1(raw.toBase64()), std::nullopt},  // one bit changed
        {sealed.left(sealed.size() - 4), std::nullopt},                                // cut short
        {QStringLiteral("kvs1:"), std::nullopt},
        {QStringLiteral("kvs1:!!!!"), std::nullopt},
        {QStringLiteral("PLAINSECRET"), QStringLiteral("PLAINSECRET")},  // stored before sealing began
        {QString(), QString()},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(SealedSecrets::open(text, key), expected) << text.toStdString();
    EXPECT_THROW(SealedSecrets::seal(QStringLiteral("x"), QByteArray(16, 'k')), kvp::Exception);
    EXPECT_EQ(SealedSecrets::open(sealed, QByteArray(16, 'k')), std::nullopt);
}

TEST(SealedSecrets, TheKeyComesFromTheInstallationsSettings)
{
    kvp::SettingsStore::setInstance(kvp::SettingsStore::inMemory());
    EXPECT_EQ(SealedSecrets::configuredKey(), std::nullopt);
    kvp::Registry registry(kvp::SettingsRoot::LocalMachine);
    ASSERT_TRUE(registry.openKey(SealedSecrets::kSettingsKey, true));
    registry.writeString(SealedSecrets::kSettingsValue, QStringLiteral("c2hvcnQ="));  // not 32 bytes
    EXPECT_EQ(SealedSecrets::configuredKey(), std::nullopt);
    registry.deleteValue(SealedSecrets::kSettingsValue);
    EXPECT_TRUE(SealedSecrets::ensureConfiguredKey());
    const std::optional<QByteArray> key = SealedSecrets::configuredKey();
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(key->size(), 32);
    EXPECT_FALSE(SealedSecrets::ensureConfiguredKey());
    EXPECT_EQ(SealedSecrets::configuredKey(), key);
    kvp::SettingsStore::setInstance(nullptr);
}

}  // namespace
