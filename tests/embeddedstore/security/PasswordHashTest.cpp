#include "PasswordHash.h"

#include <gtest/gtest.h>

using kves::PasswordHash;

TEST(PasswordHash, SaltedSlowHashThatOnlyTheRightPasswordMatches) {
    const PasswordHash first = PasswordHash::make(QStringLiteral("correct horse"));
    const PasswordHash second = PasswordHash::make(QStringLiteral("correct horse"));
    EXPECT_GE(first.iterations, 100000);
    EXPECT_EQ(first.salt.size(), PasswordHash::kSaltBytes);
    EXPECT_EQ(first.hash.size(), PasswordHash::kHashBytes);
    EXPECT_NE(first.salt, second.salt);
    EXPECT_NE(first.hash, second.hash);
    EXPECT_TRUE(first.matches(QStringLiteral("correct horse")));
    EXPECT_TRUE(second.matches(QStringLiteral("correct horse")));
    for (const QString& wrong : {QStringLiteral("Correct horse"), QStringLiteral("correct horse "), QString()})
        EXPECT_FALSE(first.matches(wrong));
}

TEST(PasswordHash, IncompleteRecordNeverMatches) {
    PasswordHash broken = PasswordHash::make(QString());
    EXPECT_TRUE(broken.matches(QString()));
    broken.salt.clear();
    EXPECT_FALSE(broken.matches(QString()));
    EXPECT_FALSE(PasswordHash{}.matches(QString()));
}

TEST(PasswordHash, KnownDerivation) {
    // PBKDF2-HMAC-SHA256("password", "salt", 1 iteration, 32 bytes): a widely published test vector.
    EXPECT_EQ(PasswordHash::derive(QStringLiteral("password"), QByteArray("salt"), 1).toHex(),
              QByteArray("120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b"));
}
