#include "K_StyleRepository.h"

#include "K_SkinUtils.h"

#include <QApplication>

#include <variant>

namespace {

// Where a value comes from: a colour property of a skin group, a fixed colour, or nothing set.
struct FromSkin {
    const char* Name;
    const char* Group = "Common";
};
struct NotSet {};
using Source = std::variant<FromSkin, TColor, NotSet>;
constexpr TColor clBlack = 0x000000, clRed = 0x0000FF, clOrange = 0x0080FF;

TColor Resolve(const Source& ASource, TColor ANotSet = clDefault) {
    if (const auto* skin = std::get_if<FromSkin>(&ASource))
        return GetAdditionalColorPropertyFromSkin(QLatin1String(skin->Group), QLatin1String(skin->Name));
    if (const auto* fixed = std::get_if<TColor>(&ASource)) return *fixed;
    return ANotSet;
}

constexpr int kNotSetFont = -1;

struct PlainKind {
    uint8_t Kind;
    const char* ClassName;
    Source Background;
    int FontStyle;  // kNotSetFont or a set of font style bits
    Source Text;
};

const PlainKind kPlainKinds[] = {
    {0, "TkContentOddStyle", FromSkin{"kvcStyleContentOddColor"}, 0, FromSkin{"kvcStyleContentOddTextColor"}},
    {1, "TkContentEvenStyle", FromSkin{"kvcStyleContentEvenColor"}, 0, FromSkin{"kvcStyleContentEvenTextColor"}},
    {2, "TkContentOddBoldStyle", FromSkin{"kvcStyleContentOddBoldColor"}, fsBold, FromSkin{"kvcStyleContentOddBoldTextColor"}},
    {3, "TkContentEvenBoldStyle", FromSkin{"kvcStyleContentEvenBoldColor"}, fsBold, FromSkin{"kvcStyleContentEvenBoldTextColor"}},
    {4, "TkContentBackgroundStyle", FromSkin{"kvcStyleContentBackgroundColor"}, 0, FromSkin{"kvcStyleContentBackgroundTextColor"}},
    {5, "TkContentOddReadOnlyStyle", FromSkin{"kvcStyleContentOddReadOnlyColor"}, 0, FromSkin{"kvcStyleContentOddReadOnlyTextColor"}},
    {6, "TkContentEvenReadOnlyStyle", FromSkin{"kvcStyleContentEvenReadOnlyColor"}, 0, FromSkin{"kvcStyleContentEvenReadOnlyTextColor"}},
    {7, "TkContentReadOnlyStyle", FromSkin{"kvcStyleContentReadOnlyColor"}, 0, FromSkin{"kvcStyleContentReadOnlyTextColor"}},
    {8, "TkContentStyle", FromSkin{"kvcStyleContentColor"}, 0, FromSkin{"kvcStyleContentTextColor"}},
    {9, "TkDisabledStyle", FromSkin{"kvcStyleDisabledColor"}, 0, FromSkin{"kvcStyleDisabledTextColor"}},
    {10, "TkContentBoldStyle", clDefault, fsBold, clDefault},
    {11, "TkContentBoldDisabledStyle", FromSkin{"kvcStyleDisabledColor"}, fsBold, FromSkin{"kvcStyleDisabledTextColor"}},
    {12, "TkContentSelectedStyle", FromSkin{"kvcStyleSelectedColor"}, kNotSetFont, FromSkin{"kvcStyleSelectedTextColor"}},
    {13, "TkContentExportToExcelStyle", clWhite, kNotSetFont, NotSet{}},
    {14, "TkInactiveStyle", FromSkin{"kvcStyleInactiveColor"}, kNotSetFont, FromSkin{"kvcStyleInactiveTextColor"}},
    {15, "TkBackgroundReadOnlyStyle", FromSkin{"kvcStyleBackgroundReadOnlyColor"}, kNotSetFont, FromSkin{"kvcStyleBackgroundReadOnlyTextColor"}},
    {16, "TkHighLightStyle", FromSkin{"kvcStyleHighLightColor"}, kNotSetFont, FromSkin{"kvcStyleHighLightTextColor"}},
    {17, "TkObjectTypePropertyFieldMenuItemStyle", clDefault, 0, clDefault},
    {18, "TkObjectIDFieldMenuItemStyle", clDefault, 0, clDefault},
    {19, "TkHeaderMenuItemStyle", clDefault, fsBold, clDefault},
    {20, "TkConnectionMenuItemStyle", clDefault, 0, clDefault},
    {22, "TkContentEvenClassifiedStyle", FromSkin{"kvcStyleContentEvenColor"}, 0, FromSkin{"kvcStyleContentEvenClassifiedTextColor"}},
    {23, "TkContentOddClassifiedStyle", FromSkin{"kvcStyleContentOddColor"}, 0, FromSkin{"kvcStyleContentOddClassifiedTextColor"}},
    {24, "TkContentEvenClassifiedReadOnlyStyle", FromSkin{"kvcStyleContentEvenReadOnlyColor"}, 0, FromSkin{"kvcStyleContentEvenTextColor"}},
    {25, "TkContentOddClassifiedReadOnlyStyle", FromSkin{"kvcStyleContentOddReadOnlyColor"}, 0, FromSkin{"kvcStyleContentOddTextColor"}},
    {26, "TkContentDisabledStyle", FromSkin{"kvcStyleDisabledColor"}, kNotSetFont, FromSkin{"kvcStyleDisabledTextColor"}},
    {27, "TkCardRowCaptionStyle", clDefault, 0, clBlack},
    {28, "TkContentEvenInvalidStyle", FromSkin{"kvcStyleContentEvenColor"}, fsStrikeOut, clRed},
    {29, "TkContentOddInvalidStyle", FromSkin{"kvcStyleContentOddColor"}, fsStrikeOut, clRed},
    {30, "TkContentEvenGrayedStyle", FromSkin{"kvcStyleContentEvenColor"}, kNotSetFont, FromSkin{"kvcStyleDisabledTextColor"}},
    {31, "TkContentOddGrayedStyle", FromSkin{"kvcStyleContentOddColor"}, kNotSetFont, FromSkin{"kvcStyleDisabledTextColor"}},
    {32, "TkContentOddHistoryStyle", FromSkin{"kvcStyleContentOddColor"}, kNotSetFont, FromSkin{"kvcStyleDisabledTextColor"}},
    {33, "TkContentEvenHistoryStyle", FromSkin{"kvcStyleContentEvenColor"}, kNotSetFont, FromSkin{"kvcStyleDisabledTextColor"}},
    {46, "TkContentOutdatedStyleEven", FromSkin{"kvcStyleContentOutdatedEven"}, kNotSetFont, NotSet{}},
    {47, "TkContentOutdatedStyleOdd", FromSkin{"kvcStyleContentOutdatedOdd"}, kNotSetFont, NotSet{}},
    {48, "TkIncrementalSearchStyle", clOrange, kNotSetFont, clBlack},
};

// The detail-editor kinds: a class, the kind it derives from, and what it changes.
struct DetailKind {
    uint8_t Kind;
    const char* ClassName;
    uint8_t Parent;  // 0: one of the four base kinds
};
const DetailKind kDetailKinds[] = {
    {36, "TkDetailEditorViewStyle", 0},          {37, "TkDetailEditorEditStyle", 0},
    {38, "TkDetailEditorFocusedViewStyle", 0},   {39, "TkDetailEditorFocusedEditStyle", 0},
    {40, "TkDetailEditorInplaceViewStyle", 36},  {41, "TkDetailEditorInplaceEditStyle", 37},
    {42, "TkDetailEditorFocusedInplaceViewStyle", 38}, {43, "TkDetailEditorFocusedInplaceEditStyle", 39},
    {44, "TkDetailEditorInvalidValueStyle", 37}, {45, "TkDetailEditorInplaceInvalidValueStyle", 41},
};

TColor Editors(const char* AName) { return GetAdditionalColorPropertyFromSkin(QStringLiteral("Editors"), QLatin1String(AName)); }

// The defaults of the four base kinds, by column of the table of defaults.
void ApplyBaseDefaults(TkDetailEditorStyle& AStyle, uint8_t AKind) {
    const bool edit = AKind == 37 || AKind == 39;
    const bool focused = AKind == 38 || AKind == 39;
    const char* list = edit ? "kvcDetailEditorListEditBackgroundColor" : "kvcDetailEditorListViewBackgroundColor";
    // The view kinds show the focused colour when not focused and the plain one when focused.
    const char* editorBackground = edit ? (focused ? "kvcEditorEditModeFocusedBackgroundColor" : "kvcEditorEditModeBackgroundColor")
                                        : (focused ? "kvcEditorViewModeBackgroundColor" : "kvcEditorViewModeFocusedBackgroundColor");
    const char* paneBackground = edit ? editorBackground
                                      : (focused ? "kvcEditorViewModeFocusedBackgroundColor" : "kvcEditorViewModeBackgroundColor");
    const char* text = edit ? (focused ? "kvcEditorEditModeFocusedTextColor" : "kvcEditorEditModeTextColor")
                            : (focused ? "kvcEditorViewModeFocusedTextColor" : "kvcEditorViewModeTextColor");
    const char* border = edit ? (focused ? "kvcEditorEditModeFocusedBorderColor" : "kvcEditorEditModeBorderColor")
                              : (focused ? "kvcEditorViewModeFocusedBorderColor" : "kvcEditorViewModeBorderColor");
    AStyle.BackgroundColor = Editors(list);
    AStyle.BorderColor = Editors(list);
    AStyle.BorderStyle = ebsNone;
    AStyle.CaptionFontStyle = fsBold;
    AStyle.CaptionBackgroundColor = Editors(edit ? "kvcDetailEditorCaptionListEditBackgroundColor" : "kvcDetailEditorCaptionListViewBackgroundColor");
    AStyle.CaptionTextColor = GetAdditionalColorPropertyFromSkin(QStringLiteral("Common"), QStringLiteral("kvcLabelNormalTextColor"));
    AStyle.CaptionBorderColor = Editors(edit ? "kvcDetailEditorCaptionListEditBorderColor" : "kvcDetailEditorCaptionListViewBorderColor");
    AStyle.CaptionBorderStyle = ebsNone;
    AStyle.EditorFontStyle = 0;
    AStyle.EditorBackgroundColor = Editors(editorBackground);
    AStyle.EditorTextColor = Editors(text);
    AStyle.EditorBorderColor = Editors(border);
    AStyle.EditorBorderStyle = ebsSingle;
    AStyle.ButtonpaneBackgroundColor = Editors(paneBackground);
    AStyle.ButtonpaneBorderColor = Editors(border);
    AStyle.ButtonpaneBorderStyle = cbsNone;
    AStyle.ButtonpaneTextColor = Editors("kvcEditorButtonpaneTextColor");
    AStyle.ButtonpaneLineColor = Editors("kvcEditorButtonpaneLineColor");
    AStyle.RepresentationFontStyle = 0;
    AStyle.RepresentationBackgroundColor = Editors(editorBackground);
    AStyle.RepresentationTextColor = Editors(text);
    AStyle.RepresentationBorderColor = clNone;
    AStyle.RepresentationBorderStyle = ebsNone;
}

// What a derived kind changes of its parent's defaults.
void ApplyDerivedDefaults(TkDetailEditorStyle& AStyle, uint8_t AKind) {
    if (AKind >= 40 && AKind <= 43) AStyle.CaptionFontStyle = 0;
    if (AKind == 44 || AKind == 45) {
        const TColor invalid = Editors("kvcDetailEditorInvalidValueBackgroundColor");
        AStyle.EditorBackgroundColor = invalid;
        AStyle.RepresentationBackgroundColor = invalid;
        AStyle.ButtonpaneBackgroundColor = invalid;
        AStyle.ButtonpaneBorderColor = Editors("kvcDetailEditorInvalidValueBorderColor");
        AStyle.RepresentationTextColor = Editors("kvcDetailEditorInvalidValueTextColor");
    }
}

const DetailKind* FindDetailKind(uint8_t AKind) {
    for (const auto& kind : kDetailKinds)
        if (kind.Kind == AKind) return &kind;
    return nullptr;
}

// Runs the parent's construction first, as a derived class does, then its own changes.
void BuildDetailDefaults(TkDetailEditorStyle& AStyle, const DetailKind& AKind) {
    if (AKind.Parent == 0) {
        ApplyBaseDefaults(AStyle, AKind.Kind);
    } else {
        BuildDetailDefaults(AStyle, *FindDetailKind(AKind.Parent));
        ApplyDerivedDefaults(AStyle, AKind.Kind);
    }
    AStyle.FTyp = AKind.Kind;
}

}  // namespace

QFont TkStyle::Font() const {
    QFont font = QApplication::font();
    if (FontStyle) {
        font.setBold(*FontStyle & fsBold);
        font.setItalic(*FontStyle & fsItalic);
        font.setUnderline(*FontStyle & fsUnderline);
        font.setStrikeOut(*FontStyle & fsStrikeOut);
    }
    return font;
}

std::shared_ptr<TkStyle> TkStyleRepository::BuildStyle(uint8_t AKind) {
    for (const auto& kind : kPlainKinds) {
        if (kind.Kind != AKind) continue;
        auto style = std::make_shared<TkStyle>();
        style->FTyp = AKind;
        style->ClassName = QLatin1String(kind.ClassName);
        style->Color = Resolve(kind.Background);
        style->TextColor = Resolve(kind.Text);
        if (kind.FontStyle != kNotSetFont) style->FontStyle = TFontStyles(kind.FontStyle);
        return style;
    }
    const DetailKind* detail = FindDetailKind(AKind);
    if (!detail) return nullptr;
    auto style = std::make_shared<TkDetailEditorStyle>();
    style->ClassName = QLatin1String(detail->ClassName);
    style->ParentKind = detail->Parent;
    BuildDetailDefaults(*style, *detail);
    return style;
}

std::shared_ptr<TkStyle> TkStyleRepository::ItemsByType(uint8_t AKind) {
    for (const auto& item : FItems)
        if (item->FTyp == AKind) return item;
    auto style = BuildStyle(AKind);
    if (!style) return nullptr;
    FItems.push_back(style);
    FOwned.push_back(style);
    return style;
}

std::shared_ptr<TkStyle> TkStyleRepository::ItemsByIndex(int32_t AIndex) const {
    return AIndex >= 0 && AIndex < Count() ? FItems[size_t(AIndex)] : nullptr;
}

void TkStyleRepository::ClearItems() { FItems.clear(); }

namespace {
TkStyleRepository* gStyleRepository = nullptr;
}

TkStyleRepository* StyleRepository() { return gStyleRepository; }
void SetStyleRepository(TkStyleRepository* ARepository) { gStyleRepository = ARepository; }
