#include "K_SkinUtils.h"

#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <map>
#include <memory>

namespace {

std::unique_ptr<TkSkinCache> gSkinCache;
const TkSkinGroupDef* gLastSkinGroup = nullptr;

const QString kCommon = QStringLiteral("Common");
const QString kEditors = QStringLiteral("Editors");
const QString kGrid = QStringLiteral("Grid");

const char* const kGridColorNames[6] = {"ContentRowCaptionTextColor", "StyleCaptionRow", "StyleContentEven",
                                        "StyleContentOdd", "StyleContentEvenBold", "StyleContentOddBold"};
const char* const kEditorColorNames[4] = {"kvcEditorViewModeBackgroundColor", "kvcEditorEditModeBackgroundColor",
                                          "kvcEditorDragOverHighLightColor", "kvcEditorCacheItemHighLightColor"};

// Empty after trimming blanks; asked on every lookup, so without making a trimmed copy.
bool BlankName(const QString& AName) {
    return std::all_of(AName.begin(), AName.end(), [](QChar c) { return c.isSpace(); });
}

const TkSkinProperty* ColorProperty(const TkSkinProperty* AProperty) {
    return AProperty && AProperty->IsColor ? AProperty : nullptr;
}

TColor ValueOrDefault(const TkSkinProperty* AProperty) { return AProperty ? AProperty->Color : clDefault; }

// The colour of one of the fixed fields, when the group and the name are the ones it was built for.
template <size_t N>
TColor FixedColor(const std::array<const TkSkinProperty*, N>& AFields, const char* const (&ANames)[N],
                  const QString& AExpectedGroup, const QString& AName, const QString& AGroupName) {
    if (AGroupName != AExpectedGroup) return clDefault;
    for (size_t i = 0; i < N; ++i)
        if (AName == QLatin1String(ANames[i])) return ValueOrDefault(AFields[i]);
    return clDefault;
}

bool DrawGlyph(QImage& AGlyph, const TkSkinElementDef* AElement, int AImageIndex, TdxSkinElementState AState) {
    if (!AElement) return false;
    QImage glyph(AElement->GlyphSize().isEmpty() ? QSize(1, 1) : AElement->GlyphSize(), QImage::Format_ARGB32_Premultiplied);
    glyph.fill(Qt::transparent);
    QPainter painter(&glyph);
    DrawSkinElement(painter, glyph.rect(), *AElement, AImageIndex, AState, TkSkinDrawPart::Glyph);
    painter.end();
    AGlyph = std::move(glyph);
    return true;
}

std::map<int8_t, QCursor>& CursorTable() {
    static std::map<int8_t, QCursor> table;
    return table;
}

const QRgb kCursorTransparent = qRgb(0x80, 0, 0);  // colour number 0x000080

}  // namespace

const TkSkinGroupDef* TkSkinCache::FindSkinGroup(const QString& AGroupName) {
    for (const auto* group : FKSkinGroupArray)
        if (group->Name == AGroupName) return group;
    const TkSkin* skin = TkSkinManager::ActiveSkin();
    if (!skin) return nullptr;
    FKSkinGroupArray.push_back(skin->GroupOrEmpty(AGroupName));
    return FKSkinGroupArray.back();
}

const TkSkinElementDef* TkSkinCache::FindCachedElement(const QString& AName, const QString& AGroupName, TkSkinElementArray& AList) {
    if (BlankName(AName) || BlankName(AGroupName)) return nullptr;
    if (const auto* cached = AList.Find(AName, AGroupName, &TkSkinElement::SkinElement)) return cached;
    const TkSkinGroupDef* group = FindSkinGroup(AGroupName);
    const TkSkinElementDef* element = group ? group->Element(AName) : nullptr;
    if (element) AList.Add({element, AGroupName}, AName);
    return element;
}

TColor TkSkinCache::FindCachedColor(const QString& AName, const QString& AGroupName, TkSkinColorArray& AList) {
    if (BlankName(AName) || BlankName(AGroupName)) return clDefault;
    if (const auto* cached = AList.Find(AName, AGroupName, &TkSkinColor::SkinColor)) return cached->Color;
    const TkSkinGroupDef* group = FindSkinGroup(AGroupName);
    const TkSkinProperty* property = group ? ColorProperty(group->Property(AName)) : nullptr;
    if (!property) return clDefault;
    AList.Add({property, AGroupName}, AName);
    return property->Color;
}

#define KV_CACHED_ELEMENT(Operation, List)                                                                  \
    const TkSkinElementDef* TkSkinCache::Operation(const QString& ASkinElementName, const QString& AGroupName) { \
        return FindCachedElement(ASkinElementName, AGroupName, List);                                       \
    }
KV_CACHED_ELEMENT(GetKButtonSkinElement, FKButtonElements)
KV_CACHED_ELEMENT(GetKCommandButtonPaneElement, FKCommandButtonPaneElements)
KV_CACHED_ELEMENT(GetKImageSkinElement, FKImageElements)
KV_CACHED_ELEMENT(GetKCheckGroupSkinElement, FKCheckGroupElements)
KV_CACHED_ELEMENT(GetKRadioGroupSkinElement, FKRadioGroupElements)
KV_CACHED_ELEMENT(GetKRuleGroupBoxSkinElement, FKRuleGroupBoxElements)
KV_CACHED_ELEMENT(GetKGroupBoxSkinElement, FKGroupBoxElements)
KV_CACHED_ELEMENT(GetKCFilterOrganizerSkinElement, FKCFilterOrganizerElements)
KV_CACHED_ELEMENT(GetKFileListViewSkinElement, FKFileListViewElements)
KV_CACHED_ELEMENT(GetAppTabViewSkinElement, FKAppTabViewSkinElement)
KV_CACHED_ELEMENT(GetKMenuSkinElement, FKMenuSkinElements)
#undef KV_CACHED_ELEMENT

TColor TkSkinCache::GetAdditionalSkinColor(const QString& AColorPropertyName, const QString& AGroupName) {
    return FindCachedColor(AColorPropertyName, AGroupName, FAdditionalColors);
}

TColor TkSkinCache::GetLabelColor(const QString& AColorPropertyName, const QString& AGroupName) {
    return FindCachedColor(AColorPropertyName, AGroupName, FKLabelColors);
}

TColor TkSkinCache::GetEditorColor(const QString& AColorPropertyName, const QString& AGroupName) const {
    return FixedColor(FEditorColors, kEditorColorNames, kEditors, AColorPropertyName, AGroupName);
}

TColor TkSkinCache::GetAdditionalGridColor(const QString& AColorPropertyName, const QString& AGroupName) const {
    return FixedColor(FAdditionalGridColors, kGridColorNames, kGrid, AColorPropertyName, AGroupName);
}

TColor TkSkinCache::GetContainerBorderColor() const {
    const TkSkin* skin = TkSkinManager::ActiveSkin();
    return skin ? skin->ContainerBorderColor : clDefault;
}

TColor TkSkinCache::GetContentColor() const {
    const TkSkin* skin = TkSkinManager::ActiveSkin();
    return skin ? skin->ContentColor : clDefault;
}

namespace {
const TkSkinElementDef* FixedElement(const TkSkinElementDef* AField, const char* AFixedName, const QString& AName,
                                     const QString& AGroupName) {
    return AGroupName == kCommon && AName == QLatin1String(AFixedName) ? AField : nullptr;
}
}  // namespace

const TkSkinElementDef* TkSkinCache::GetFlagsElement(const QString& ASkinElementName, const QString& AGroupName) const {
    return FixedElement(FFlagsElement, "kvcFlags", ASkinElementName, AGroupName);
}
const TkSkinElementDef* TkSkinCache::GetMenuGlyphElement(const QString& ASkinElementName, const QString& AGroupName) const {
    return FixedElement(FMenuGlyphElement, "kvcMenuGlyphs", ASkinElementName, AGroupName);
}
const TkSkinElementDef* TkSkinCache::GetLoginIconSkinElement(const QString& ASkinElementName, const QString& AGroupName) const {
    return FixedElement(FLoginIconElement, "kvcLoginIcons", ASkinElementName, AGroupName);
}
const TkSkinElementDef* TkSkinCache::GetEditorButtonPaneSkinElement(const QString& ASkinElementName,
                                                                    const QString& AGroupName) const {
    return FixedElement(FEditorButtonPaneGlyphElement, "kvcEditorButtonPaneGlyphs", ASkinElementName, AGroupName);
}

bool TkSkinCache::GetFlagsSkinElementGlyph(QImage& AGlyph, int AImageIndex) const {
    return DrawGlyph(AGlyph, FFlagsElement, AImageIndex, esNormal);
}
bool TkSkinCache::GetDialogIconSkinElementGlyph(QImage& AGlyph, int AImageIndex) const {
    return DrawGlyph(AGlyph, FDialogIconElement, AImageIndex, esNormal);
}
bool TkSkinCache::GetMenuSkinElementGlyph(QImage& AGlyph, const QString& ASkinElementName, const QString& AGroupName,
                                          int AImageIndex) const {
    return DrawGlyph(AGlyph, GetMenuGlyphElement(ASkinElementName, AGroupName), AImageIndex, esNormal);
}

void TkSkinCache::InitializeGroups() {
    Group_Common = FindSkinGroup(kCommon);
    Group_Editors = FindSkinGroup(kEditors);
    Group_Grid = FindSkinGroup(kGrid);
}

const TkSkinElementDef* TkSkinCache::CommonElement(const char* AName) const {
    return Group_Common ? Group_Common->Element(QLatin1String(AName)) : nullptr;
}

void TkSkinCache::InitializeFlagsElement() { FFlagsElement = CommonElement("kvcFlags"); }
void TkSkinCache::InitializeMenuGlyphElement() { FMenuGlyphElement = CommonElement("kvcMenuGlyphs"); }
void TkSkinCache::InitializeLoginIconSkinElement() { FLoginIconElement = CommonElement("kvcLoginIcons"); }
void TkSkinCache::InitializeDialogIconSkinElement() { FDialogIconElement = CommonElement("kvcDialogIcons"); }
void TkSkinCache::InitializeEditorButtonPaneGlyphElement() {
    FEditorButtonPaneGlyphElement = CommonElement("kvcEditorButtonPaneGlyphs");
}

void TkSkinCache::InitializeAdditionalGridColors() {
    for (size_t i = 0; i < FAdditionalGridColors.size(); ++i)
        FAdditionalGridColors[i] = Group_Grid ? ColorProperty(Group_Grid->Property(QLatin1String(kGridColorNames[i]))) : nullptr;
}

void TkSkinCache::InitializeEditorColors() {
    for (size_t i = 0; i < FEditorColors.size(); ++i)
        FEditorColors[i] = Group_Editors ? ColorProperty(Group_Editors->Property(QLatin1String(kEditorColorNames[i]))) : nullptr;
}

TkSkinCache* SkinCache() { return gSkinCache.get(); }

void CreateAndInitializeKSkinCache() {
    gSkinCache = std::make_unique<TkSkinCache>();
    gSkinCache->InitializeGroups();
    gSkinCache->InitializeFlagsElement();
    gSkinCache->InitializeMenuGlyphElement();
    gSkinCache->InitializeLoginIconSkinElement();
    gSkinCache->InitializeDialogIconSkinElement();
    gSkinCache->InitializeEditorButtonPaneGlyphElement();
    gSkinCache->InitializeAdditionalGridColors();
    gSkinCache->InitializeEditorColors();
}

void DestroyKSkinCache() {
    gSkinCache.reset();
    gLastSkinGroup = nullptr;
}

const TkSkinGroupDef* LastSkinGroup() { return gLastSkinGroup; }

const TkSkinElementDef* GetSkinElement(const QString& AGroupName, const QString& AElementName) {
    if (!gLastSkinGroup || gLastSkinGroup->Name != AGroupName) {
        const TkSkin* skin = TkSkinManager::ActiveSkin();
        if (!skin) return nullptr;
        gLastSkinGroup = skin->GroupOrEmpty(AGroupName);
    }
    return gLastSkinGroup->Element(AElementName);
}

bool GetSkinElementGlyph(QImage& AImage, const QString& AGroupName, const QString& AElementName, int AImageIndex,
                         TdxSkinElementState AState) {
    return DrawGlyph(AImage, GetSkinElement(AGroupName, AElementName), AImageIndex, AState);
}

bool DrawSkinElementToGlyph(QImage& AImage, QSize ASize, const TkSkinElementDef* AElement, int AImageIndex,
                            TdxSkinElementState AState) {
    if (!AElement) return false;
    AImage = QImage(ASize, QImage::Format_ARGB32_Premultiplied);
    AImage.fill(Qt::transparent);
    QPainter painter(&AImage);
    DrawSkinElement(painter, AImage.rect(), *AElement, AImageIndex, AState);
    return true;
}

bool GetSkinElementImage(QImage& AImage, const QString& AGroupName, const QString& AElementName) {
    const TkSkinElementDef* element = GetSkinElement(AGroupName, AElementName);
    if (!element) return false;
    AImage = element->Image.copy();
    return true;
}

namespace {
// The element for the colour routines without the cache: none when a name is blank.
const TkSkinElementDef* ElementForColor(std::initializer_list<const QString*> ANames, const QString& AGroupName,
                                        const QString& AElementName) {
    for (const QString* name : ANames)
        if (BlankName(*name)) return nullptr;
    return GetSkinElement(AGroupName, AElementName);
}
}  // namespace

TColor GetColorFromSkin(const QString& AGroupName, const QString& AElementName, const QString& AColorPropertyName) {
    const auto* element = ElementForColor({&AGroupName, &AElementName, &AColorPropertyName}, AGroupName, AElementName);
    const TkSkinProperty* property = element ? ColorProperty(element->Property(AColorPropertyName)) : nullptr;
    return property ? property->Color : clWhite;
}

TColor GetTextColorFromSkinElement(const QString& AGroupName, const QString& AElementName) {
    const auto* element = ElementForColor({&AGroupName, &AElementName}, AGroupName, AElementName);
    return element ? element->TextColor : clWhite;
}

TColor GetColorFromSkinElement(const QString& AGroupName, const QString& AElementName) {
    const auto* element = ElementForColor({&AGroupName, &AElementName}, AGroupName, AElementName);
    return element ? element->Color : clWhite;
}

TColor GetAdditionalColorPropertyFromSkin(const QString& AGroupName, const QString& AColorPropertyName) {
    if (BlankName(AGroupName) || BlankName(AColorPropertyName)) return clDefault;
    const TkSkin* skin = TkSkinManager::ActiveSkin();
    const TkSkinGroupDef* group = skin ? skin->Group(AGroupName) : nullptr;
    return ValueOrDefault(group ? ColorProperty(group->Property(AColorPropertyName)) : nullptr);
}

QImage GetBitmapForCursor(const QRect& ARect) {
    QImage bitmap(ARect.x() + ARect.width(), ARect.y() + ARect.height(), QImage::Format_ARGB32);
    bitmap.fill(kCursorTransparent);
    return bitmap;
}

void CreateCursorIconFormBmp(const QImage& ABitmap, int8_t ACursorIndex) {
    // The transparent colour becomes the mask.
    QImage image = ABitmap.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (line[x] == kCursorTransparent) line[x] = qRgba(0, 0, 0, 0);
    }
    CursorTable().insert_or_assign(ACursorIndex, QCursor(QPixmap::fromImage(image), image.width() / 2, image.height() / 2));
}

void CreateCursorFromSkin(const QString& AGroupName, const QString& AElementName, int AImageIndex, const QRect& ARect,
                          int8_t ACursorIndex) {
    const TkSkinElementDef* element = GetSkinElement(AGroupName, AElementName);
    if (!element) return;
    QImage bitmap = GetBitmapForCursor(ARect);
    {
        QPainter painter(&bitmap);
        DrawSkinElement(painter, ARect, *element, AImageIndex, esNormal);
    }
    CreateCursorIconFormBmp(bitmap, ACursorIndex);
}

const QCursor* ApplicationCursor(int8_t ACursorIndex) {
    const auto found = CursorTable().find(ACursorIndex);
    return found == CursorTable().end() ? nullptr : &found->second;
}
