#include "K_SkinUtils.h"

#include "SkinTestSupport.h"

#include <QPixmap>

#include <functional>

using fwtest::SkinTest;

namespace {

const QString kCommon = QStringLiteral("Common");
const QString kEditors = QStringLiteral("Editors");

class SkinCacheTest : public SkinTest {
protected:
    void SetUp() override {
        SkinTest::SetUp();
        Load(QStringLiteral("KvTestDark"));
        CreateAndInitializeKSkinCache();
        cache = SkinCache();
    }
    TkSkinCache* cache = nullptr;
};

}  // namespace

TEST_F(SkinCacheTest, ColourLookupsAnswerTheSkinOrTheirFallback) {
    struct Case {
        const char* What;
        std::function<TColor()> Lookup;
        TColor Expected;
    } cases[] = {
        {"editor colour in its group", [&] { return cache->GetEditorColor("kvcEditorViewModeBackgroundColor", kEditors); }, 0x2A2A2A},
        {"editor colour in Common", [&] { return cache->GetEditorColor("kvcEditorViewModeBackgroundColor", kCommon); }, clDefault},
        {"editor colour the skin lacks", [&] { return cache->GetEditorColor("kvcEditorDragOverHighLightColor", kEditors); }, clDefault},
        {"editor colour not of the four", [&] { return cache->GetEditorColor("kvcDetailEditorInvalidValueBackgroundColor", kEditors); }, clDefault},
        {"grid colour", [&] { return cache->GetAdditionalGridColor("StyleContentEven", "Grid"); }, 0x262626},
        {"grid colour in Common", [&] { return cache->GetAdditionalGridColor("StyleContentEven", kCommon); }, clDefault},
        {"grid colour the skin lacks", [&] { return cache->GetAdditionalGridColor("StyleCaptionRow", "Grid"); }, clDefault},
        {"additional colour", [&] { return cache->GetAdditionalSkinColor("kvcStyleSelectedColor", kCommon); }, 0xA05030},
        {"additional colour of another kind", [&] { return cache->GetAdditionalSkinColor("kvcGroupWidth", kCommon); }, clDefault},
        {"label colour", [&] { return cache->GetLabelColor("kvcLabelNormalTextColor", kCommon); }, 0xE0E0E0},
        {"label colour of a missing group", [&] { return cache->GetLabelColor("kvcLabelNormalTextColor", "Nowhere"); }, clDefault},
        {"container border", [&] { return cache->GetContainerBorderColor(); }, 0x404040},
        {"content", [&] { return cache->GetContentColor(); }, 0x202020},
        {"element colour property", [] { return GetColorFromSkin(kCommon, "kvcColor", "kvGray"); }, 0x707070},
        {"element colour the element lacks", [] { return GetColorFromSkin(kCommon, "kvcColor", "kvControlEdit"); }, clWhite},
        {"element colour property of another kind", [] { return GetColorFromSkin(kCommon, "kvcColor", "kvWidth"); }, clWhite},
        {"element colour of a missing element", [] { return GetColorFromSkin(kCommon, "kvcMissing", "kvGray"); }, clWhite},
        {"element colour with a blank name", [] { return GetColorFromSkin(kCommon, "kvcColor", " "); }, clWhite},
        {"element colour", [] { return GetColorFromSkinElement(kCommon, "kvcGroupPanel"); }, 0x303030},
        {"element text colour", [] { return GetTextColorFromSkinElement(kCommon, "kvcGroupPanel"); }, 0xE0E0E0},
        {"element text colour of a missing element", [] { return GetTextColorFromSkinElement(kCommon, "kvcMissing"); }, clWhite},
        {"group colour without the cache", [] { return GetAdditionalColorPropertyFromSkin(kCommon, "kvcStyleSelectedColor"); }, 0xA05030},
        {"missing group colour without the cache", [] { return GetAdditionalColorPropertyFromSkin(kCommon, "kvcMissing"); }, clDefault},
        {"group colour of a missing group", [] { return GetAdditionalColorPropertyFromSkin("Nowhere", "kvcStyleSelectedColor"); }, clDefault},
        {"blank group colour", [] { return GetAdditionalColorPropertyFromSkin(kCommon, "  "); }, clDefault},
    };
    for (const auto& c : cases) EXPECT_EQ(c.Lookup(), c.Expected) << c.What;
}

TEST_F(SkinCacheTest, ListsKeepFoundPairsOnlyAndAskTheSkinForMisses) {
    EXPECT_EQ(cache->GetAdditionalSkinColor("   ", kCommon), clDefault);
    EXPECT_TRUE(cache->AdditionalColors().empty());

    const TkSkinElementDef* save = cache->GetKButtonSkinElement("kvcButtonCommandSave", kCommon);
    const TkSkinElementDef* editorsSave = cache->GetKButtonSkinElement("kvcButtonCommandSave", kEditors);
    ASSERT_TRUE(save && editorsSave);
    EXPECT_NE(save, editorsSave);
    ASSERT_EQ(cache->ButtonElements().size(), 2u);
    EXPECT_EQ(cache->ButtonElements()[1].Group, kEditors);

    // A found pair is answered from the list without asking the skin.
    const int64_t before = TkSkin::LookupCount();
    EXPECT_EQ(cache->GetKButtonSkinElement("kvcButtonCommandSave", kCommon), save);
    EXPECT_EQ(TkSkin::LookupCount(), before);
    // A miss asks the skin every time and is never listed.
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(cache->GetKButtonSkinElement("kvcMissing", kCommon), nullptr);
        EXPECT_EQ(TkSkin::LookupCount(), before + i);
    }
    EXPECT_EQ(cache->ButtonElements().size(), 2u);
    // A group the skin lacks is remembered as an empty one after the three fixed groups.
    EXPECT_EQ(cache->GetKImageSkinElement("kvcGroupPanel", "Nowhere"), nullptr);
    ASSERT_EQ(cache->Groups().size(), 4u);
    EXPECT_EQ(cache->Groups()[3]->Name, u"Nowhere");
}

TEST_F(SkinCacheTest, FixedElementsAnswerOnlyForTheirNameInCommon) {
    EXPECT_NE(cache->GetFlagsElement("kvcFlags", kCommon), nullptr);
    EXPECT_EQ(cache->GetFlagsElement("kvcFlags", kEditors), nullptr);
    EXPECT_EQ(cache->GetFlagsElement("kvcDialogIcons", kCommon), nullptr);
    EXPECT_EQ(cache->GetMenuGlyphElement("kvcMenuGlyphs", kCommon), nullptr);  // the test skin lacks it
    QImage glyph(3, 3, QImage::Format_ARGB32);
    EXPECT_FALSE(cache->GetMenuSkinElementGlyph(glyph, "kvcMenuGlyphs", kCommon, 0));
    EXPECT_EQ(glyph.size(), QSize(3, 3));
    ASSERT_TRUE(cache->GetDialogIconSkinElementGlyph(glyph, 0));
    EXPECT_EQ(glyph.size(), QSize(16, 16));
    // The test skin's strip runs the other way round: glyph 0 is a dark blue bar.
    EXPECT_EQ(glyph.pixel(8, 8), qRgb(32, 74, 135));
}

TEST_F(SkinCacheTest, GlyphsReplaceTheImageOnlyWhenTheElementExists) {
    QImage image(5, 5, QImage::Format_ARGB32);
    image.fill(Qt::red);
    const qint64 key = image.cacheKey();
    EXPECT_FALSE(GetSkinElementGlyph(image, kCommon, "kvcMissing", 0, esNormal));
    EXPECT_EQ(image.cacheKey(), key);
    ASSERT_TRUE(GetSkinElementGlyph(image, kCommon, "kvcFlags", 1, esNormal));
    EXPECT_NE(image.cacheKey(), key);
    EXPECT_EQ(image.size(), QSize(16, 16));
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    EXPECT_EQ(image.pixel(8, 8), qRgb(85, 87, 83));  // glyph 1: a grey square

    ASSERT_TRUE(GetSkinElementImage(image, kCommon, "kvcFlags"));  // the test skin's flags have no image of their own
    EXPECT_TRUE(image.isNull());
    Load(QStringLiteral("KvLightGray"));  // drops the last group of the test skin
    EXPECT_EQ(LastSkinGroup(), nullptr);
    ASSERT_TRUE(GetSkinElementImage(image, kCommon, "kvcGroupPanel"));
    EXPECT_EQ(image.size(), QSize(12, 12));
    Load(QStringLiteral("KvTestDark"));

    EXPECT_FALSE(DrawSkinElementToGlyph(image, {20, 10}, nullptr, 0, esNormal));
    ASSERT_TRUE(DrawSkinElementToGlyph(image, {20, 10}, GetSkinElement(kCommon, "kvcGroupPanel"), -1, esNormal));
    EXPECT_EQ(image.size(), QSize(20, 10));
    EXPECT_EQ(image.pixel(3, 3), qRgb(0x30, 0x30, 0x30));
}

TEST_F(SkinCacheTest, TheUncachedLookupKeepsTheLastGroup) {
    EXPECT_NE(GetSkinElement(kCommon, "kvcGroupPanel"), nullptr);
    ASSERT_NE(LastSkinGroup(), nullptr);
    EXPECT_EQ(LastSkinGroup()->Name, kCommon);
    EXPECT_NE(GetSkinElement(kEditors, "kvcButtonCommandSave"), nullptr);
    EXPECT_EQ(LastSkinGroup()->Name, kEditors);
    DestroyKSkinCache();
    EXPECT_EQ(LastSkinGroup(), nullptr);
    EXPECT_EQ(SkinCache(), nullptr);
}

TEST_F(SkinCacheTest, CursorsHaveTheirHotSpotInTheMiddle) {
    const QImage bitmap = GetBitmapForCursor(QRect(0, 0, 32, 24));
    EXPECT_EQ(bitmap.size(), QSize(32, 24));
    EXPECT_EQ(bitmap.pixel(0, 0), qRgb(0x80, 0, 0));
    CreateCursorFromSkin(kCommon, "kvcMissing", 0, QRect(0, 0, 32, 32), -7);
    EXPECT_EQ(ApplicationCursor(-7), nullptr);
    CreateCursorFromSkin(kCommon, "kvcViewFilterDragImage", 0, QRect(0, 0, 32, 32), -7);
    const QCursor* cursor = ApplicationCursor(-7);
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(cursor->pixmap().size(), QSize(32, 32));
    EXPECT_EQ(cursor->hotSpot(), QPoint(16, 16));
}

// Without any "kvc" name, and without any skin, every lookup answers its fallback.
TEST_F(SkinTest, EveryLookupFallsBackWithoutOwnNames) {
    UseBareSkin();
    for (const bool withSkin : {true, false}) {
        if (withSkin) Load(QStringLiteral("Bare"));
        else TkSkinManager::Unload();
        CreateAndInitializeKSkinCache();
        TkSkinCache* cache = SkinCache();
        QImage image;
        EXPECT_EQ(cache->GetKButtonSkinElement("kvcButtonCommandSave", kCommon), nullptr);
        EXPECT_EQ(cache->GetKGroupBoxSkinElement("kvcGroupPanel", kCommon), nullptr);
        EXPECT_EQ(cache->GetAdditionalSkinColor("kvcHintBackgroundColor", kCommon), clDefault);
        EXPECT_EQ(cache->GetEditorColor("kvcEditorViewModeBackgroundColor", kEditors), clDefault);
        EXPECT_EQ(cache->GetAdditionalGridColor("StyleContentEven", "Grid"), clDefault);
        EXPECT_EQ(cache->GetFlagsElement("kvcFlags", kCommon), nullptr);
        EXPECT_FALSE(cache->GetFlagsSkinElementGlyph(image, 0));
        EXPECT_FALSE(GetSkinElementGlyph(image, kCommon, "kvcFlags", 0, esNormal));
        EXPECT_FALSE(GetSkinElementImage(image, kCommon, "kvcGroupPanel"));
        EXPECT_EQ(GetColorFromSkinElement(kCommon, "kvcGradientFormBeginColor"), clWhite);
        EXPECT_EQ(GetColorFromSkin(kCommon, "kvcColor", "kvGray"), clWhite);
        EXPECT_EQ(GetAdditionalColorPropertyFromSkin(kCommon, "kvcStyleSelectedColor"), clDefault);
        EXPECT_EQ(cache->GetContentColor(), clDefault);
        DestroyKSkinCache();
    }
}
