#include "PasswordHash.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using kves::PasswordHash;

namespace {

// Passwords that UTF-8 cannot tell apart: each unpaired surrogate becomes "?".
const QString kLookalikes[] = {QStringLiteral("?x"), kvtest::utf16({0xD800, u'x'}), kvtest::utf16({0xDC00, u'x'}), kvtest::utf16({0xDFFF, u'x'})};

}  // namespace

TEST(PasswordHash, SaltedSlowHashThatOnlyTheRightPasswordMatches) {
    const PasswordHash first = PasswordHash::make(QStringLiteral("correct horse"));
    const PasswordHash second = PasswordHash::make(QStringLiteral("correct horse"));
    EXPECT_EQ(first.iterations, PasswordHash::currentIterations());
    EXPECT_EQ(first.input, PasswordHash::Input::Utf16LE);
    EXPECT_TRUE(first.isCurrent());
    EXPECT_EQ(first.salt.size(), PasswordHash::kSaltBytes);
    EXPECT_EQ(first.hash.size(), PasswordHash::kHashBytes);
    EXPECT_NE(first.salt, second.salt);
    EXPECT_NE(first.hash, second.hash);
    EXPECT_TRUE(first.matches(QStringLiteral("correct horse")));
    EXPECT_TRUE(second.matches(QStringLiteral("correct horse")));
    for (const QString& wrong : {QStringLiteral("Correct horse"), QStringLiteral("correct horse "), QString()})
        EXPECT_FALSE(first.matches(wrong));
}

TEST(PasswordHash, ProductionCountFollowsCurrentGuidanceAndTestsLowerItOnlyForThemselves) {
    EXPECT_EQ(PasswordHash::kIterations, 600000);
    EXPECT_EQ(PasswordHash{}.iterations, PasswordHash::kIterations);
    EXPECT_LT(PasswordHash::currentIterations(), PasswordHash::kIterations) << "the test binaries hash quickly";
    EXPECT_FALSE(PasswordHash::make(QStringLiteral("pw"), PasswordHash::currentIterations() - 1).isCurrent());
    EXPECT_FALSE(PasswordHash::make(QStringLiteral("pw"), PasswordHash::currentIterations(), PasswordHash::Input::Utf8).isCurrent());
    EXPECT_TRUE(PasswordHash::make(QStringLiteral("pw"), PasswordHash::currentIterations() + 1).isCurrent());
}

TEST(PasswordHash, IncompleteRecordNeverMatches) {
    PasswordHash broken = PasswordHash::make(QString());
    EXPECT_TRUE(broken.matches(QString()));
    broken.salt.clear();
    EXPECT_FALSE(broken.matches(QString()));
    EXPECT_FALSE(PasswordHash{}.matches(QString()));
    PasswordHash unknownInput = PasswordHash::make(QString());
    unknownInput.input = static_cast<PasswordHash::Input>(3);
    EXPECT_FALSE(unknownInput.matches(QString()));
}

TEST(PasswordHash, KnownDerivations) {
    // PBKDF2-HMAC-SHA256("password", "salt", 1 iteration, 32 bytes): a widely published test vector,
    // over the UTF-8 bytes of the first hashes and over the UTF-16LE code units of today's.
    EXPECT_EQ(PasswordHash::derive(QStringLiteral("password"), QByteArray("salt"), 1, PasswordHash::Input::Utf8).toHex(),
              QByteArray("120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b"));
    EXPECT_EQ(PasswordHash::derive(QStringLiteral("password"), QByteArray("salt"), 1).toHex(),
              QByteArray("ca199aab28ec91ab5672ee53a4ad753b2d99d617b58dcc1df2eb82b62bf059df"));
}

TEST(PasswordHash, PasswordsThatDifferOnlyInUnpairedSurrogatesNeverMatchEachOther) {
    for (const QString& made : kLookalikes) {
        const PasswordHash hash = PasswordHash::make(made);
        for (const QString& tried : kLookalikes) EXPECT_EQ(hash.matches(tried), tried == made);
    }
}

TEST(PasswordHash, AHashOfTheFirstInputStillMatchesButNeverAPasswordItCannotTellApart) {
    const PasswordHash first = PasswordHash::make(QStringLiteral("Grüße?x"), 10, PasswordHash::Input::Utf8);
    EXPECT_TRUE(first.matches(QStringLiteral("Grüße?x")));
    EXPECT_FALSE(first.matches(QStringLiteral("Grüße") + kvtest::utf16({0xDC00, u'x'})));
}
