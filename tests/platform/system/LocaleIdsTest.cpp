// Windows locale ids and their names.
#include "LocaleIds.h"

#include <gtest/gtest.h>

namespace {

TEST(LocaleIds, NamesAndIdsBothWays)
{
    const std::pair<int, const char*> cases[] = {{1031, "de-DE"}, {1033, "en-US"}, {2057, "en-GB"},
                                                 {3082, "es-ES"}, {2052, "zh-CN"}, {16393, "en-IN"}};
    for (const auto& [id, name] : cases) {
        EXPECT_EQ(kvp::localeNameOfId(id), QString::fromLatin1(name));
        EXPECT_EQ(kvp::localeIdOfName(QString::fromLatin1(name)), id);
        EXPECT_EQ(kvp::localeOfId(id).name(), QString::fromLatin1(name).replace(u'-', u'_'));
    }
    EXPECT_EQ(kvp::localeIdOfName(QStringLiteral("DE_de")), 1031);
    EXPECT_EQ(kvp::localeNameOfId(0), QString());
    EXPECT_EQ(kvp::localeNameOfId(-1), QString());
    EXPECT_EQ(kvp::localeIdOfName(QStringLiteral("xx-YY")), 0);
    EXPECT_EQ(kvp::localeOfId(-1), QLocale());
}

}  // namespace
