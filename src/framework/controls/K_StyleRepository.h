#pragma once
// One shared style per numbered kind for grids, lists and detail editors, built on the first
// request with the colours of the skin of that moment. A skin change clears the items: later
// requests build new styles, while controls that still hold an old one keep it, alive and
// unchanged, until they ask again.
#include "K_Skin.h"

#include <QFont>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

using TFontStyles = uint8_t;
constexpr TFontStyles fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8;

enum TcxEditBorderStyle : uint8_t { ebsNone, ebsSingle, ebsThick, ebsFlat, ebs3D, ebsUltraFlat, ebsOffice11 };
enum TcxContainerBorderStyle : uint8_t { cbsNone, cbsSingle, cbsThick, cbsFlat, cbs3D, cbsUltraFlat, cbsOffice11 };

class TkStyle {
public:
    virtual ~TkStyle() = default;
    uint8_t FTyp = 0;
    QString ClassName = QStringLiteral("TkStyle");
    TColor Color = clDefault;
    TColor TextColor = clDefault;
    std::optional<TFontStyles> FontStyle;  // none: the style leaves the font alone
    // The default font with the style's bits set.
    QFont Font() const;
};

// The values of a detail editor's parts: frame, caption, value editor, representation, button pane.
class TkDetailEditorStyle : public TkStyle {
public:
    TColor BackgroundColor = clDefault;
    TColor BorderColor = clDefault;
    TcxEditBorderStyle BorderStyle = ebsNone;
    TFontStyles CaptionFontStyle = 0;
    TColor CaptionBackgroundColor = clDefault;
    TColor CaptionTextColor = clDefault;
    TColor CaptionBorderColor = clDefault;
    TcxEditBorderStyle CaptionBorderStyle = ebsNone;
    TFontStyles EditorFontStyle = 0;
    TColor EditorBackgroundColor = clDefault;
    TColor EditorTextColor = clDefault;
    TColor EditorBorderColor = clDefault;
    TcxEditBorderStyle EditorBorderStyle = ebsNone;
    TFontStyles RepresentationFontStyle = 0;
    TColor RepresentationBackgroundColor = clDefault;
    TColor RepresentationTextColor = clDefault;
    TColor RepresentationBorderColor = clDefault;
    TcxEditBorderStyle RepresentationBorderStyle = ebsNone;
    TColor ButtonpaneBackgroundColor = clDefault;
    TColor ButtonpaneBorderColor = clDefault;
    TcxContainerBorderStyle ButtonpaneBorderStyle = cbsNone;
    TColor ButtonpaneTextColor = clDefault;
    TColor ButtonpaneLineColor = clDefault;
    // The kind this one derives from (36 to 39 derive from the plain detail-editor style: 0).
    uint8_t ParentKind = 0;
};

class TkStyleRepository {
public:
    // The current style of the kind, built on the first request; nullptr for a number without a
    // class (255 is how callers ask for no style).
    std::shared_ptr<TkStyle> ItemsByType(uint8_t AKind);
    std::shared_ptr<TkStyle> ItemsByIndex(int32_t AIndex) const;
    int32_t Count() const { return int32_t(FItems.size()); }
    // Removes every style from the items; holders keep theirs.
    void ClearItems();

    // Builds a new style of the kind from the skin of the moment; nullptr without a class.
    static std::shared_ptr<TkStyle> BuildStyle(uint8_t AKind);

private:
    std::vector<std::shared_ptr<TkStyle>> FItems;
    std::vector<std::shared_ptr<TkStyle>> FOwned;  // every style built, freed with the repository
};

// The process-wide repository that the main form sets; nullptr outside its lifetime.
TkStyleRepository* StyleRepository();
void SetStyleRepository(TkStyleRepository* ARepository);
