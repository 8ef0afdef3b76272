#include "Exception.h"

#include <gtest/gtest.h>

TEST(Exception, CarriesMessageAndClassName) {
    const kvp::IOError e(QStringLiteral("cannot open \"x\""));
    EXPECT_EQ(e.message(), QStringLiteral("cannot open \"x\""));
    EXPECT_EQ(e.className(), QStringLiteral("EInOutError"));
    EXPECT_STREQ(e.what(), "cannot open \"x\"");
}
