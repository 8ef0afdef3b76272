#pragma once
// An object's own caption: the text of its type's caption property when the type has one (also
// when empty), else the caption parts joined in their positions, "<!>" when nothing shows. The
// parts are declared per property first, then the caption derives from them.

#include "MLK_FormatSettings.h"

#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

class TlkMeshvaultObject;
class TskObjectType;
class TskObjectTypeProperty;

// The caption when no part shows.
inline constexpr char16_t EmptyObjectCaption[] = u"<!>";

// One property of the object type as the caption sees it: what selects it, where it stands and
// its value by kind (text, number, date-time, the choice's text).
struct TlkCaptionPart {
    int8_t Class = 0;
    uint8_t Kind = 0;
    int16_t SubKind = 0;
    uint8_t ListState = 0;
    uint8_t State = 0;
    int16_t Order = -1;
    std::optional<QString> Text;
    std::optional<double> Number;
    std::optional<double> DateTime;
    QString ChoiceText;
    TskObjectType* ObjectType = nullptr;
    TskObjectTypeProperty* Property = nullptr;
};

// The type's caption property (its property type is the caption type); nullptr without.
TskObjectTypeProperty* CaptionPropertyOf(TskObjectType* AType);

// Parts of classes 0 to 5 that are neither links nor reverse links, listed (1 or 3) and active;
// order -1 stands one past the highest position so far, a later part at a position replaces an
// earlier one; the non-empty parts joined by " " in position order.
QString ComposeObjectCaption(const QList<TlkCaptionPart>& AParts, const TlkFormatSettings& ASettings);

// The object's own properties in the type's order, with their values.
QList<TlkCaptionPart> CaptionPartsOf(TlkMeshvaultObject& AObject);
// Always 1.
int32_t GetObjectCaption(TlkMeshvaultObject& AObject, const TlkFormatSettings& ASettings, QString& ACaption);
