#include "K_Skin.h"

#include "SkinTestSupport.h"

#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextStream>

using fwtest::SkinTest;

namespace {

struct CatalogueEntry {
    QString Group, Kind, Name;
};

std::vector<CatalogueEntry> Catalogue() {
    QFile file(QStringLiteral(KV_SKIN_CATALOGUE));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    std::vector<CatalogueEntry> entries;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.startsWith(u'#') || line.trimmed().isEmpty()) continue;
        const QStringList cells = line.split(u'\t');
        entries.push_back({cells.value(0), cells.value(1), cells.value(2)});
    }
    return entries;
}

QRgb PixelAfterDrawing(const TkSkinElementDef& AElement, QSize ASize, QPoint APoint, int AIndex, TdxSkinElementState AState,
                       TkSkinDrawPart APart = TkSkinDrawPart::Whole) {
    QImage image(ASize, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    DrawSkinElement(painter, image.rect(), AElement, AIndex, AState, APart);
    painter.end();
    return image.pixel(APoint);
}

}  // namespace

TEST_F(SkinTest, DefaultSkinAnswersEveryCataloguedName) {
    Load(QStringLiteral("KvLightGray"));
    const TkSkin* skin = TkSkinManager::ActiveSkin();
    ASSERT_NE(skin, nullptr);
    const auto entries = Catalogue();
    ASSERT_GT(entries.size(), 700u);
    for (const auto& entry : entries) {
        SCOPED_TRACE(entry.Group.toStdString() + " " + entry.Name.toStdString());
        const TkSkinGroupDef* group = skin->Group(entry.Group);
        ASSERT_NE(group, nullptr);
        if (entry.Kind == u"groupcolor") {
            const auto* property = group->Property(entry.Name);
            ASSERT_NE(property, nullptr);
            EXPECT_TRUE(property->IsColor);
        } else if (entry.Kind == u"element") {
            EXPECT_NE(group->Element(entry.Name), nullptr);
        } else {
            ASSERT_EQ(entry.Kind, u"elementcolor");
            const QStringList parts = entry.Name.split(u'/');
            const auto* element = group->Element(parts.value(0));
            ASSERT_NE(element, nullptr);
            const auto* property = element->Property(parts.value(1));
            ASSERT_NE(property, nullptr);
            EXPECT_TRUE(property->IsColor);
        }
    }
}

TEST_F(SkinTest, AFailedLoadKeepsThePreviousSkinAndSaysWhy) {
    Load(QStringLiteral("KvTestDark"));
    QTemporaryDir folder;
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("Broken")));
    QFile broken(folder.filePath(QStringLiteral("Broken/skin.json")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write(R"({"name": "Broken", "groups": {"Common": {"elements": {"kvcX": {"image": "none.png"}}}}})");
    broken.close();
    TkSkinManager::SetSearchPaths({folder.path()});
    struct Case {
        const char* Name;
        const char* Reason;
    } cases[] = {{"Missing", "in none of the skin folders"}, {"Broken", "image \"none.png\" cannot be read"}};
    for (const auto& c : cases) {
        QString error;
        EXPECT_FALSE(TkSkinManager::LoadSkin(QString::fromLatin1(c.Name), &error)) << c.Name;
        EXPECT_TRUE(error.contains(QString::fromLatin1(c.Reason))) << error.toStdString();
        EXPECT_EQ(TkSkinManager::ActiveSkinName(), u"KvTestDark");
    }
}

TEST_F(SkinTest, ColoursKeepRedInTheLowestByte) {
    EXPECT_EQ(QColorToColor(QColor(0x12, 0x34, 0x56)), 0x563412u);
    EXPECT_EQ(ColorToQColor(0x563412), QColor(0x12, 0x34, 0x56));
    EXPECT_FALSE(IsRealColor(clDefault));
    EXPECT_FALSE(IsRealColor(clNone));
    EXPECT_TRUE(IsRealColor(0));
}

TEST_F(SkinTest, ScaleRoundsAsMulDiv) {
    struct Case {
        int Number, Numerator, Denominator, Expected;
    } cases[] = {{8, 144, 96, 12}, {5, 3, 2, 8}, {-5, 3, 2, -8}, {7, 1, 2, 4}, {1, 1, 3, 0}, {2, 1, 3, 1}, {9, 1, 0, -1}};
    for (const auto& c : cases) EXPECT_EQ(MulDiv(c.Number, c.Numerator, c.Denominator), c.Expected) << c.Number;
    SetScaleFactor(120, 96);
    EXPECT_EQ(ScaleValue(400), 500);
    EXPECT_EQ(ScaleValue(5), 6);
    SetScaleFactor(96, 96);
    EXPECT_EQ(ScaleValue(5), 5);
}

TEST_F(SkinTest, DrawsFramesStatesAndGlyphs) {
    Load(QStringLiteral("KvLightGray"));
    const TkSkinGroupDef* common = TkSkinManager::ActiveSkin()->Group(QStringLiteral("Common"));
    const TkSkinElementDef* panel = common->Element(QStringLiteral("kvcGroupPanel"));
    const TkSkinElementDef* button = common->Element(QStringLiteral("kvcButtonCommandSave"));
    ASSERT_TRUE(panel && button);
    const QSize size(40, 30);
    // The frame keeps its one-pixel border at any size; the middle stretches.
    EXPECT_EQ(PixelAfterDrawing(*panel, size, {0, 15}, -1, esNormal), qRgb(180, 180, 180));
    EXPECT_EQ(PixelAfterDrawing(*panel, size, {39, 29}, -1, esNormal), qRgb(180, 180, 180));
    EXPECT_EQ(PixelAfterDrawing(*panel, size, {20, 15}, -1, esNormal), qRgb(240, 240, 240));
    // A state with its own image draws that image; one without falls back to the normal image.
    EXPECT_EQ(PixelAfterDrawing(*button, size, {1, 1}, -1, esHot), qRgb(214, 228, 244));
    EXPECT_EQ(PixelAfterDrawing(*button, size, {1, 1}, -1, esFocused), qRgb(232, 232, 232));
    // Glyph 1 (a green square) over the whole image, and faded when disabled.
    EXPECT_EQ(PixelAfterDrawing(*button, {16, 16}, {8, 8}, 1, esNormal, TkSkinDrawPart::Glyph), qRgb(78, 154, 6));
    EXPECT_LT(qAlpha(PixelAfterDrawing(*button, {16, 16}, {8, 8}, 1, esDisabled, TkSkinDrawPart::Glyph)), 255);
    EXPECT_EQ(qAlpha(PixelAfterDrawing(*button, {16, 16}, {8, 8}, 8, esNormal, TkSkinDrawPart::Glyph)), 0);
    // An element with a colour and no image is filled with its colour.
    const TkSkinElementDef* formColor = common->Element(QStringLiteral("kvcGradientFormBeginColor"));
    ASSERT_NE(formColor, nullptr);
    EXPECT_EQ(PixelAfterDrawing(*formColor, size, {5, 5}, -1, esNormal), qRgb(200, 200, 200));
}

// Writes a sample of the default skin to look at: run with --gtest_also_run_disabled_tests.
TEST_F(SkinTest, DISABLED_RenderSample) {
    Load(QStringLiteral("KvLightGray"));
    const TkSkinGroupDef* common = TkSkinManager::ActiveSkin()->Group(QStringLiteral("Common"));
    QImage image(420, 120, QImage::Format_ARGB32);  // four elements in four states
    image.fill(Qt::white);
    QPainter painter(&image);
    const char* names[] = {"kvcGroupPanel", "kvcGroupPanelCaptionTopMain", "kvcButtonCommandSave", "kvcButtonCommandLeftAdd"};
    const TdxSkinElementState states[] = {esNormal, esHot, esPressed, esDisabled};
    for (int i = 0; i < 4; ++i)
        for (int s = 0; s < 4; ++s)
            DrawSkinElement(painter, QRect(10 + s * 100, 10 + i * 26, 90, 24), *common->Element(QString::fromLatin1(names[i])),
                            i + s, states[s]);
    painter.end();
    image.save(QStringLiteral("/tmp/kv-skin-sample.png"));
}
