#pragma once
// Our skin format and the active skin. A skin is a folder with "skin.json" and its PNG images:
// named groups, each with colour properties and elements; an element has an image drawn with
// fixed borders (nine parts), content offsets, optional images per state, a glyph strip addressed
// by image index, a colour, a text colour and named properties. The skin in use is loaded from the
// resource bundle (":/skins/<name>"); a skin that fails to load leaves the previous one active.
#include <QColor>
#include <QImage>
#include <QMargins>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class QPainter;
class QRect;

// Colour numbers: red in the lowest byte, then green, then blue.
using TColor = uint32_t;
constexpr TColor clDefault = 0x20000000;  // no colour of its own: the control keeps its normal one
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clWhite = 0xFFFFFF;
QColor ColorToQColor(TColor AColor);
TColor QColorToColor(const QColor& AColor);
// False for the default colour and none.
bool IsRealColor(TColor AColor);

// n × numerator ÷ denominator, rounded half away from zero as Windows MulDiv rounds; -1 when the
// denominator is 0.
int MulDiv(int ANumber, int ANumerator, int ADenominator);
// s(n): a length at 96 dots per inch scaled by the system scale factor.
int ScaleValue(int AValue);
// Tests and the main form set the factor (default 96/96).
void SetScaleFactor(int ANumerator, int ADenominator);

enum TdxSkinElementState : uint8_t {
    esNormal, esHot, esPressed, esDisabled, esActive, esFocused, esDroppedDown, esChecked, esHotCheck,
    esActiveDisabled, esCheckPressed
};
constexpr int kElementStateCount = 11;

struct TkSkinProperty {
    QString Name;
    bool IsColor = false;
    TColor Color = clDefault;
    QVariant Value;  // what a property of another kind holds
};

class TkSkinElementDef {
public:
    QString Name;
    QImage Image;
    std::array<QImage, kElementStateCount> StateImages;  // null where the state uses Image
    QMargins Borders;
    QMargins ContentOffsets;
    QImage Glyphs;
    int GlyphCount = 0;
    TColor Color = clDefault;
    TColor TextColor = clDefault;
    std::vector<TkSkinProperty> Properties;

    const TkSkinProperty* Property(const QString& AName) const;
    const QImage& ImageFor(TdxSkinElementState AState) const;
    // The size of one glyph of the strip; empty without glyphs.
    QSize GlyphSize() const;
};

class TkSkinGroupDef {
public:
    QString Name;
    std::vector<std::unique_ptr<TkSkinElementDef>> Elements;
    std::vector<TkSkinProperty> Properties;

    const TkSkinElementDef* Element(const QString& AName) const;
    const TkSkinProperty* Property(const QString& AName) const;
};

class TkSkin {
public:
    QString Name;
    TColor ContainerBorderColor = clDefault;
    TColor ContentColor = clDefault;

    // The group as the skin has it, nullptr when missing.
    const TkSkinGroupDef* Group(const QString& AName) const;
    // The group, or an empty group of that name that the skin keeps from now on, so that a lookup
    // of a missing group can be remembered like any other.
    const TkSkinGroupDef* GroupOrEmpty(const QString& AName) const;

    // Reads "<folder>/skin.json" and its images; nullptr with the reason in AError on failure.
    static std::unique_ptr<TkSkin> Load(const QString& AFolder, QString* AError);

    // Element and property lookups asked of skins so far, so that tests can tell a cached answer
    // from a lookup in the skin.
    static int64_t LookupCount();

private:
    friend class TkSkinGroupDef;
    std::vector<std::unique_ptr<TkSkinGroupDef>> FGroups;
    mutable std::vector<std::unique_ptr<TkSkinGroupDef>> FEmptyGroups;
};

// Which part of an element the draw primitive paints.
enum class TkSkinDrawPart { Whole, Glyph };

// Draws the element in the state into the rectangle: its image (the state's own when it has one)
// with fixed borders, or its colour when it has no image, and glyph AImageIndex of its strip over
// the content area; with TkSkinDrawPart::Glyph the glyph alone over the whole rectangle. A glyph
// in the disabled states is drawn faded. A negative or too large index draws no glyph.
void DrawSkinElement(QPainter& APainter, const QRect& ARect, const TkSkinElementDef& AElement, int AImageIndex,
                     TdxSkinElementState AState, TkSkinDrawPart APart = TkSkinDrawPart::Whole);

// The process-wide active skin, the way the controls find it.
class TkSkinManager {
public:
    // nullptr while no skin is loaded.
    static const TkSkin* ActiveSkin();
    static QString ActiveSkinName();
    // Loads the named skin from the first search folder that has it and makes it active; on
    // failure the previous skin stays active, the reason is logged and given in AError. A new
    // skin destroys the skin cache first, which points into the old one.
    static bool LoadSkin(const QString& AName, QString* AError = nullptr);
    // Drops the active skin and the skin cache (start-up state; tests).
    static void Unload();
    // The folders searched for "<name>/skin.json"; the resource bundle's ":/skins" by default.
    static void SetSearchPaths(const QStringList& APaths);
    static QStringList SearchPaths();
};
