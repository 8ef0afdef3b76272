#pragma once
// Reading the active skin: the process-wide skin cache, which keeps every element and colour it
// has found in a list per kind of control and resolves a fixed set when it is built, and the
// routines that work without it (they remember only the last group). Nothing here fails: a
// missing skin, group, element or property gives none, false, the default colour or white.
#include "K_Skin.h"

#include <QCursor>
#include <QHash>
#include <QImage>
#include <QRect>

#include <array>
#include <vector>

struct TkSkinElement {
    const TkSkinElementDef* SkinElement = nullptr;
    QString Group;
};
struct TkSkinColor {
    const TkSkinProperty* SkinColor = nullptr;
    QString Group;
};
// A list of found pairs (name, requested group) in order of first lookup, with an index by name
// so that a control asking while it paints does not walk the whole list.
template <class Entry>
struct TkSkinLookupList {
    std::vector<Entry> Items;
    QHash<QString, std::vector<uint32_t>> ByName;

    template <class Object>
    const Object* Find(const QString& AName, const QString& AGroupName, const Object* Entry::*AField) const {
        const auto found = ByName.constFind(AName);
        if (found == ByName.cend()) return nullptr;
        for (const uint32_t position : *found)
            if (Items[position].Group == AGroupName) return Items[position].*AField;
        return nullptr;
    }
    void Add(Entry AEntry, const QString& AName) {
        ByName[AName].push_back(uint32_t(Items.size()));
        Items.push_back(std::move(AEntry));
    }
};
using TkSkinElementArray = TkSkinLookupList<TkSkinElement>;
using TkSkinColorArray = TkSkinLookupList<TkSkinColor>;
using TkSkinGroupArray = std::vector<const TkSkinGroupDef*>;

class TkSkinCache {
public:
    // Element and colour names first, the group second; names compare exactly.
    const TkSkinElementDef* GetKButtonSkinElement(const QString& ASkinElementName, const QString& AGroupName);
    const TkSkinElementDef* GetKCommandButtonPaneElement(const QString& ASkinElementName, const QString& AGroupName);
    const TkSkinElementDef* GetKImageSkinElement(const QString& ASkinElementName, const QString& AGroupName);
    const TkSkinElementDef* GetKCheckGroupSkinElement(const QString& ASkinElementName, const QString& AGroupName);
    const TkSkinElementDef* GetKRadioGroupSkinElement(const QString& ASkinElementName, const QString& AGroupName);
    const TkSkinElementDef* GetKRuleGroupBoxSkinElement(const QString& ASkinElementName, const QString& AGroupName);
    const TkSkinElementDef* GetKGroupBoxSkinElement(const QString& ASkinElementName, const QString& AGroupName);
    const TkSkinElementDef* GetKCFilterOrganizerSkinElement(const QString& ASkinElementName, const QString& AGroupName);
    const TkSkinElementDef* GetKFileListViewSkinElement(const QString& ASkinElementName, const QString& AGroupName);
    const TkSkinElementDef* GetAppTabViewSkinElement(const QString& ASkinElementName, const QString& AGroupName);
    const TkSkinElementDef* GetKMenuSkinElement(const QString& ASkinElementName, const QString& AGroupName);

    TColor GetAdditionalSkinColor(const QString& AColorPropertyName, const QString& AGroupName);
    TColor GetLabelColor(const QString& AColorPropertyName, const QString& AGroupName);
    TColor GetEditorColor(const QString& AColorPropertyName, const QString& AGroupName) const;
    TColor GetAdditionalGridColor(const QString& AColorPropertyName, const QString& AGroupName) const;
    TColor GetContainerBorderColor() const;
    TColor GetContentColor() const;

    const TkSkinElementDef* GetFlagsElement(const QString& ASkinElementName, const QString& AGroupName) const;
    const TkSkinElementDef* GetMenuGlyphElement(const QString& ASkinElementName, const QString& AGroupName) const;
    const TkSkinElementDef* GetLoginIconSkinElement(const QString& ASkinElementName, const QString& AGroupName) const;
    const TkSkinElementDef* GetEditorButtonPaneSkinElement(const QString& ASkinElementName, const QString& AGroupName) const;

    bool GetFlagsSkinElementGlyph(QImage& AGlyph, int AImageIndex) const;
    bool GetDialogIconSkinElementGlyph(QImage& AGlyph, int AImageIndex) const;
    bool GetMenuSkinElementGlyph(QImage& AGlyph, const QString& ASkinElementName, const QString& AGroupName,
                                 int AImageIndex) const;

    void InitializeGroups();
    void InitializeFlagsElement();
    void InitializeMenuGlyphElement();
    void InitializeLoginIconSkinElement();
    void InitializeDialogIconSkinElement();
    void InitializeEditorButtonPaneGlyphElement();
    void InitializeAdditionalGridColors();
    void InitializeEditorColors();

    // For tests and diagnostics: the lists as they stand.
    const TkSkinGroupArray& Groups() const { return FKSkinGroupArray; }
    const std::vector<TkSkinElement>& ButtonElements() const { return FKButtonElements.Items; }
    const std::vector<TkSkinColor>& AdditionalColors() const { return FAdditionalColors.Items; }

private:
    const TkSkinGroupDef* FindSkinGroup(const QString& AGroupName);
    const TkSkinElementDef* FindCachedElement(const QString& AName, const QString& AGroupName, TkSkinElementArray& AList);
    TColor FindCachedColor(const QString& AName, const QString& AGroupName, TkSkinColorArray& AList);
    const TkSkinElementDef* CommonElement(const char* AName) const;

    const TkSkinGroupDef* Group_Common = nullptr;
    const TkSkinGroupDef* Group_Editors = nullptr;
    const TkSkinGroupDef* Group_Grid = nullptr;
    const TkSkinElementDef* FFlagsElement = nullptr;
    const TkSkinElementDef* FMenuGlyphElement = nullptr;
    const TkSkinElementDef* FLoginIconElement = nullptr;
    const TkSkinElementDef* FDialogIconElement = nullptr;
    const TkSkinElementDef* FEditorButtonPaneGlyphElement = nullptr;
    TkSkinGroupArray FKSkinGroupArray;
    TkSkinElementArray FKButtonElements;
    TkSkinElementArray FKCommandButtonPaneElements;
    TkSkinElementArray FKImageElements;
    TkSkinElementArray FKCheckGroupElements;
    TkSkinElementArray FKRadioGroupElements;
    TkSkinElementArray FKRuleGroupBoxElements;
    TkSkinElementArray FKGroupBoxElements;
    TkSkinElementArray FKCFilterOrganizerElements;
    TkSkinElementArray FKFileListViewElements;
    TkSkinElementArray FKAppTabViewSkinElement;
    TkSkinElementArray FKMenuSkinElements;
    TkSkinColorArray FAdditionalColors;
    TkSkinColorArray FKLabelColors;
    std::array<const TkSkinProperty*, 6> FAdditionalGridColors{};
    std::array<const TkSkinProperty*, 4> FEditorColors{};
};

// The one cache, nullptr before CreateAndInitializeKSkinCache and after DestroyKSkinCache.
TkSkinCache* SkinCache();
void CreateAndInitializeKSkinCache();
// Frees the cache and forgets LastSkinGroup: both point into the skin about to be replaced.
void DestroyKSkinCache();
// The group the last GetSkinElement found.
const TkSkinGroupDef* LastSkinGroup();

// Without the cache; the group name comes first.
const TkSkinElementDef* GetSkinElement(const QString& AGroupName, const QString& AElementName);
// Replaces AImage by a new transparent image of one glyph with glyph AImageIndex drawn in the
// state; false, image untouched, when the element is missing.
bool GetSkinElementGlyph(QImage& AImage, const QString& AGroupName, const QString& AElementName, int AImageIndex,
                         TdxSkinElementState AState);
// A new image of the size with the whole element drawn; false without an element.
bool DrawSkinElementToGlyph(QImage& AImage, QSize ASize, const TkSkinElementDef* AElement, int AImageIndex,
                            TdxSkinElementState AState);
// The element's own image copied into AImage; false when the element is missing.
bool GetSkinElementImage(QImage& AImage, const QString& AGroupName, const QString& AElementName);
TColor GetColorFromSkin(const QString& AGroupName, const QString& AElementName, const QString& AColorPropertyName);
TColor GetTextColorFromSkinElement(const QString& AGroupName, const QString& AElementName);
TColor GetColorFromSkinElement(const QString& AGroupName, const QString& AElementName);
TColor GetAdditionalColorPropertyFromSkin(const QString& AGroupName, const QString& AColorPropertyName);

// A cursor bitmap as wide as the rectangle's right edge and as high as its bottom edge, filled
// with the transparent colour 0x000080.
QImage GetBitmapForCursor(const QRect& ARect);
// A cursor with its hot spot in the middle of the bitmap, installed under the index.
void CreateCursorIconFormBmp(const QImage& ABitmap, int8_t ACursorIndex);
void CreateCursorFromSkin(const QString& AGroupName, const QString& AElementName, int AImageIndex, const QRect& ARect,
                          int8_t ACursorIndex);
// The application's cursor table: the cursor installed under the index, nullptr when none.
const QCursor* ApplicationCursor(int8_t ACursorIndex);
