#include "K_ImageList.h"

#include "SkinTestSupport.h"

using fwtest::SkinTest;

TEST_F(SkinTest, ImageListAddsSkinGlyphsAndImages) {
    Load(QStringLiteral("KvTestDark"));
    TkImageList list;
    EXPECT_EQ(list.AddImage(QStringLiteral("Common"), QStringLiteral("kvcMissing"), 0), -1);
    EXPECT_EQ(list.AddImage(QImage()), -1);
    EXPECT_EQ(list.Count(), 0);

    EXPECT_EQ(list.AddImage(QStringLiteral("Common"), QStringLiteral("kvcFlags"), 1), 0);
    EXPECT_EQ(list.AddImage(QStringLiteral("Common"), QStringLiteral("kvcFlags"), 0), 1);
    EXPECT_EQ(list.Image(0).size(), QSize(16, 16));
    EXPECT_EQ(list.Image(0).pixel(8, 8), qRgb(85, 87, 83));
    EXPECT_EQ(list.Image(1).pixel(8, 8), qRgb(32, 74, 135));

    QImage own(10, 6, QImage::Format_RGB32);
    own.fill(Qt::blue);
    const qint64 key = own.cacheKey();
    EXPECT_EQ(list.AddImage(own), 2);
    EXPECT_EQ(own.cacheKey(), key);
    EXPECT_EQ(own.format(), QImage::Format_RGB32);
    EXPECT_EQ(list.Image(2).format(), QImage::Format_ARGB32);
    EXPECT_EQ(list.Image(2).pixel(0, 0), qRgb(0, 0, 255));
    EXPECT_TRUE(list.Image(3).isNull());
}
