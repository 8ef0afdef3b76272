#include "K_StyleRepository.h"

#include "SkinTestSupport.h"

using fwtest::SkinTest;

namespace {

class StyleRepositoryTest : public SkinTest {
protected:
    void SetUp() override {
        SkinTest::SetUp();
        Load(QStringLiteral("KvTestDark"));
    }
    TkStyleRepository repository;

    std::shared_ptr<TkDetailEditorStyle> Detail(uint8_t AKind) {
        return std::dynamic_pointer_cast<TkDetailEditorStyle>(repository.ItemsByType(AKind));
    }
};

}  // namespace

TEST_F(StyleRepositoryTest, OneStylePerKindUntilTheItemsAreCleared) {
    const auto first = repository.ItemsByType(12);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(repository.ItemsByType(12), first);
    EXPECT_EQ(first->Color, 0xA05030u);
    repository.ClearItems();
    EXPECT_EQ(repository.Count(), 0);
    Load(QStringLiteral("KvLightGray"));
    const auto second = repository.ItemsByType(12);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->Color, 0xF5E0CCu);
    EXPECT_EQ(first->Color, 0xA05030u);  // the holder's style is unchanged
    EXPECT_EQ(first->FTyp, 12);
}

TEST_F(StyleRepositoryTest, ItemsKeepTheOrderOfFirstRequest) {
    EXPECT_EQ(repository.ItemsByType(255), nullptr);
    EXPECT_EQ(repository.ItemsByType(21), nullptr);
    EXPECT_EQ(repository.Count(), 0);
    repository.ItemsByType(5);
    repository.ItemsByType(3);
    repository.ItemsByType(5);
    ASSERT_EQ(repository.Count(), 2);
    EXPECT_EQ(repository.ItemsByIndex(0)->FTyp, 5);
    EXPECT_EQ(repository.ItemsByIndex(1)->FTyp, 3);
    EXPECT_EQ(repository.ItemsByIndex(2), nullptr);
}

TEST_F(StyleRepositoryTest, PlainKindsTakeTheirColoursAndFont) {
    struct Case {
        uint8_t Kind;
        const char* ClassName;
        TColor Color, TextColor;
        std::optional<TFontStyles> Font;
    } cases[] = {
        {0, "TkContentOddStyle", 0x282828, clDefault, 0},  // the test skin lacks the text colour
        {10, "TkContentBoldStyle", clDefault, clDefault, fsBold},
        {13, "TkContentExportToExcelStyle", clWhite, clDefault, std::nullopt},
        {27, "TkCardRowCaptionStyle", clDefault, 0x000000, 0},
        {29, "TkContentOddInvalidStyle", 0x282828, 0x0000FF, fsStrikeOut},
        {48, "TkIncrementalSearchStyle", 0x0080FF, 0x000000, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto style = repository.ItemsByType(c.Kind);
        ASSERT_NE(style, nullptr) << int(c.Kind);
        EXPECT_EQ(style->ClassName, QLatin1String(c.ClassName));
        EXPECT_EQ(style->Color, c.Color) << int(c.Kind);
        EXPECT_EQ(style->TextColor, c.TextColor) << int(c.Kind);
        EXPECT_EQ(style->FontStyle, c.Font) << int(c.Kind);
    }
    EXPECT_TRUE(repository.ItemsByType(29)->Font().strikeOut());
}

TEST_F(StyleRepositoryTest, EveryKindOfTheTablesHasAClass) {
    int kinds = 0;
    for (int kind = 0; kind < 256; ++kind)
        if (TkStyleRepository::BuildStyle(uint8_t(kind))) ++kinds;
    EXPECT_EQ(kinds, 36 + 10);  // 0 to 48 without 21, 34 and 35
}

TEST_F(StyleRepositoryTest, DetailEditorKindsFollowTheirClassTree) {
    const auto invalid = Detail(44);
    const auto inplaceInvalid = Detail(45);
    ASSERT_TRUE(invalid && inplaceInvalid);
    EXPECT_EQ(invalid->BorderStyle, ebsNone);
    EXPECT_EQ(invalid->EditorBorderStyle, ebsSingle);
    EXPECT_EQ(invalid->CaptionFontStyle, fsBold);
    EXPECT_EQ(invalid->EditorBackgroundColor, 0x202060u);
    EXPECT_EQ(invalid->ButtonpaneBackgroundColor, 0x202060u);
    EXPECT_EQ(invalid->CaptionTextColor, 0xE0E0E0u);
    EXPECT_EQ(invalid->RepresentationBorderColor, clNone);
    EXPECT_EQ(invalid->ParentKind, 37);

    // 45 differs from 44 only by its regular caption and its number.
    TkDetailEditorStyle expected = *invalid;
    expected.FTyp = 45;
    expected.CaptionFontStyle = 0;
    expected.ClassName = inplaceInvalid->ClassName;
    expected.ParentKind = inplaceInvalid->ParentKind;
    const auto fields = [](const TkDetailEditorStyle& s) {
        return std::tuple(s.FTyp, s.BackgroundColor, s.BorderColor, s.BorderStyle, s.CaptionFontStyle, s.CaptionBackgroundColor,
                          s.CaptionTextColor, s.CaptionBorderColor, s.CaptionBorderStyle, s.EditorFontStyle,
                          s.EditorBackgroundColor, s.EditorTextColor, s.EditorBorderColor, s.EditorBorderStyle,
                          s.RepresentationFontStyle, s.RepresentationBackgroundColor, s.RepresentationTextColor,
                          s.RepresentationBorderColor, s.RepresentationBorderStyle, s.ButtonpaneBackgroundColor,
                          s.ButtonpaneBorderColor, s.ButtonpaneBorderStyle, s.ButtonpaneTextColor, s.ButtonpaneLineColor);
    };
    EXPECT_EQ(fields(*inplaceInvalid), fields(expected));

    const auto inplaceView = Detail(40);
    ASSERT_NE(inplaceView, nullptr);
    EXPECT_EQ(inplaceView->FTyp, 40);
    EXPECT_EQ(inplaceView->ParentKind, 36);
    EXPECT_EQ(inplaceView->CaptionFontStyle, 0);
    // The view kind shows the view-mode background of the test skin on its button pane only.
    const auto view = Detail(36);
    EXPECT_EQ(view->ButtonpaneBackgroundColor, 0x2A2A2Au);
    EXPECT_EQ(view->EditorBackgroundColor, clDefault);
    EXPECT_EQ(Detail(38)->EditorBackgroundColor, 0x2A2A2Au);
    EXPECT_EQ(Detail(37)->EditorBackgroundColor, 0x343434u);
}

TEST_F(StyleRepositoryTest, MissingSkinColoursLeaveTheDefault) {
    UseBareSkin();
    Load(QStringLiteral("Bare"));
    EXPECT_EQ(repository.ItemsByType(12)->Color, clDefault);
    EXPECT_EQ(Detail(44)->EditorBackgroundColor, clDefault);
}
