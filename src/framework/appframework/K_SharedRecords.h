#pragma once
// The value records that screens, frames and the main form hand to one another (mostly inside
// window messages, where a record lives for the duration of the send) and a few small classes:
// the birth place of a new object, calendar view settings, a dictionary of object keys and the drag
// limit check. Keys travel as texts: K24 object keys, K18 object-type keys, K16 property keys.
#include "Messages.h"

#include <QColor>
#include <QKeySequence>
#include <QMap>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <memory>
#include <vector>

using TkObjectKeyText = QString;          // 24 characters
using TkObjectTypeKeyText = QString;      // 18 characters
using TkPropertyKeyText = QString;        // 16 characters
using TkObjectKeyTexts = QStringList;

inline const QString kUndefinedObjectKey = QStringLiteral("FFFFFFFFFFFFFFFFFFFFFFFF");
inline const QString kUndefinedObjectTypeKey = QStringLiteral("FFFFFFFFFFFFFFFFFF");
inline const QString kUndefinedPropertyKey = QStringLiteral("FFFFFFFFFFFFFFFF");
// Birth base -2, identifier -2: the writer of a write without associate, the owner of app views.
inline const QString kSpecialObjectKey = QStringLiteral("FFFFFFFEFFFFFFFFFFFFFFFE");

constexpr double kUndefinedCalendarDate = -700000.0;

// An object type with one of its properties (the calendar link of a selection).
struct TkmkMeshvaultOTOTPKey {
    TkObjectTypeKeyText ObjectTypeKey;
    TkPropertyKeyText ObjectTypePropertyKey;
    void SetUndefined();
    bool IsUndefined() const;
};

enum TkDialogStyle : uint8_t { dsModalToTab, dsModalToApplication };

struct TkcSelectedObjectsInfo {
    uint8_t PopupOption = 0;
    TkObjectKeyTexts ObjectKeys;
    TkObjectTypeKeyText ObjectTypeKey;
    TkPropertyKeyText ObjectTypePropertyKey;
    TkDialogStyle DialogStyle = dsModalToTab;
    QString Tag;
    double DateTimeUTC = 0.0;
    int32_t Flags = 0;
    int32_t StartPageIndex = 0;
    uint8_t ActiveTabType = 0;
    TkObjectKeyText AppKey;
    void* ValueObject = nullptr;  // not owned
    int32_t Language = 0;
    TkObjectKeyTexts RelatedObjectKeys;
    void SetUndefined();
};

struct TkcObjectHeaderDetails {
    TkObjectKeyTexts ObjectKeys;
    QString Caption;
    TkObjectTypeKeyText ResultObjectTypeKey;
    bool IsFilter = false;
    int32_t ErrorCode = 0;
    void AddObjectKey(const QString& AKey);
    bool IsValid() const { return ErrorCode == 1; }
};

struct TkcDetailEditorShortcut {
    Qt::KeyboardModifiers ShiftState;
    uint16_t Key = 0;
};

struct TkcDetailEditorPopupOption {
    int32_t ID = 0;
    QString Caption;
    TkcDetailEditorShortcut ShortCut;
    bool Enabled = false;
    bool Default = false;
    QKeySequence ShortCutKey() const;
};

struct TkLookupValue {
    QVariant Key;
    QVariant Value;
    static TkLookupValue Create(const QVariant& AKey, const QVariant& AValue) { return {AKey, AValue}; }
    bool IsUndefined() const;
    void SetUndefined();
    bool Match(const TkLookupValue& AValue) const;
};

struct TkLayoutTabInfo {
    uint8_t ActiveTabType = 0;
    TkPropertyKeyText ObjectTypePropertyKey;
    int32_t DetailViewFilterId = 0;
    TkObjectKeyText ActiveTabSelectedObjectKey;
    void SetUndefined();
    bool IsUndefined() const { return ActiveTabType == 255; }
};

struct TkcKovalinViewInfo {
    TkObjectKeyText ViewKey;
    QString ViewName;
    TkObjectKeyText ViewOwnerKey;
    TkObjectKeyText ViewConnectorKey;
    TkObjectKeyTexts InputKeys;
    bool DesignOnly = false;
    bool HasConnectors = false;
    void SetUndefined();
};

struct TkcAppDetail {
    TkObjectKeyText Key;
    QString Name;
    QString Description;
    uint8_t Mode = 0;
    TkObjectKeyText IconKey;
    void SetUndefined();
};

struct TkcAppMessageInfo {
    QString ID;
    TkObjectKeyText AppKey;
    TkObjectKeyText AppIconKey;
    QString AppName;
    void SetUndefined();
};

struct TkCalendarEventResourceInfo {
    TkObjectKeyText Key;
    TkObjectKeyText OwnerKey;
    TkObjectTypeKeyText OwnerTypeKey;
    QString OwnerCaption;
    void SetUndefined();
    bool IsUndefined() const;
    bool IsValid() const;
};

struct TkCalendarItemDateTimeInfo {
    double StartDateTimeUTC = 0.0;
    double EndDateTimeUTC = 0.0;
    double StartDate = 0.0;
    double EndDate = 0.0;
    bool AllDay = false;
    void SetUndefined();
    bool IsUndefined() const;
};

struct TkCalendarViewSelectionItemInfo {
    TkCalendarItemDateTimeInfo DateTime;
    TkCalendarEventResourceInfo Resource;
    void SetUndefined();
    bool IsUndefined() const;
};

struct TkCalendarViewSelectionInfo {
    TkObjectKeyTexts OwnerKeys;
    TkObjectTypeKeyText OwnerTypeKey;
    TkmkMeshvaultOTOTPKey CalendarLink;
    TkObjectKeyText AppKey;
    TkCalendarViewSelectionItemInfo Current;
    TkCalendarViewSelectionItemInfo Previous;
    bool DroppedOnResourceHeader = false;
    void SetUndefined();
    bool IsUndefined() const;
    void AddOwnerKey(const QString& AKey);
    TkObjectKeyText FirstOwnerKey() const;
};

struct TkContextControlInfo {
    TkCalendarViewSelectionInfo Calendar;
    bool IsUndefined() const { return Calendar.IsUndefined(); }
    void SetUndefined() { Calendar.SetUndefined(); }
};

struct TkCalendarLinkInfo {
    TkObjectKeyText Key;
    QString FieldUniqueId;
    uint8_t Typ = 0;
    int32_t FieldHashCode = 0;
    void SetUndefined();
    bool IsUndefined() const;
    bool Matches(const TkCalendarLinkInfo& AInfo) const;
};

struct TkCalendarLinkInfoCaption {
    TkCalendarLinkInfo LinkInfo;
    QString Caption;
    void SetUndefined();
};

struct TkCacheFileInfo {
    TkObjectKeyText FileObjectKey;
    void* CacheFile = nullptr;  // data-model object, not owned
    uint8_t CacheFileAction = 0;
    bool PlaceOnObjectArea = false;
    TkObjectKeyText AppKey;
};
using PkCacheFileInfo = TkCacheFileInfo*;

struct TkLockStatusChangedKey {
    TkObjectKeyText ObjectKey;
    uint8_t State = 0;
};
using TkLockStatusChangedKeys = std::vector<TkLockStatusChangedKey>;

// The app action a screen asks the main form to run.
struct TkAppActionToExecuteInfo {
    TkObjectKeyText AppActionKey;
    QString AppActionName;
    QString AppActionDescription;
    TkObjectKeyText AppActionIconKey;
    TkObjectKeyTexts InputKeys;
    TkObjectTypeKeyText InputKeysType;
    uint8_t ExecutionType = 0;
    TkObjectKeyText AppKey;
    kvp::WindowHandle CallbackHandle = 0;
    bool Silent = false;
    TkContextControlInfo ContextControlInfo;
    QString AppInterfaceId;
    void SetUndefined();
};

// The rights of one role position on a property, and those of a property.
struct TkmkRolePositionSecurityRight {
    TkObjectKeyText RoleKey;
    TkObjectKeyText PositionKey;
    TkObjectKeyText ParentPositionKey;
    int32_t SecurityRights = 0;
};
struct TkmkObjectTypePropertyRight {
    TkObjectTypeKeyText ObjectTypeKey;
    TkPropertyKeyText ObjectTypePropertyKey;
    int32_t CombinedSecurityRights = 0;
    std::vector<TkmkRolePositionSecurityRight> RolePositionRights;
};
using TkmkObjectTypePropertyRights = std::vector<TkmkObjectTypePropertyRight>;

// Where a new object comes from, with the rights that apply there. The birth-place object itself
// is a data-model object; until that layer exists the place is given by its keys.
class TkObjectBirthPlace {
public:
    void SetBirthPlaceObjectKeys(const TkObjectKeyTexts& AObjectKeys);
    void SetBirthPlacePropertyKeys(const QStringList& APropertyKeys);
    void SetBirthPlaceObjectObjectTypeKey(const QString& AKey);
    void SetPropertyRights(const TkmkObjectTypePropertyRights& APropertyRights) { FBirthPalcePropertyRights = APropertyRights; }
    TkmkObjectTypePropertyRight GetPropertyRight(const QString& AObjectTypePropertyKey) const;
    TkObjectTypeKeyText GetBirthPlaceObjectObjectTypeKey() const { return FBirthPlaceObjectObjectTypeKey; }
    const TkObjectKeyTexts& BirthPlaceObjectKeys() const { return FBirthPlaceObjectKeys; }
    const QStringList& BirthPlacePropertyKeys() const { return FBirthPlacePropertyKeys; }

private:
    TkmkObjectTypePropertyRights FBirthPalcePropertyRights;
    TkObjectKeyTexts FBirthPlaceObjectKeys;
    QStringList FBirthPlacePropertyKeys;
    TkObjectTypeKeyText FBirthPlaceObjectObjectTypeKey = kUndefinedObjectTypeKey;
};

struct TkResourceViewInfo {
    TkObjectKeyText ObjectKey;
    TkObjectKeyText OwnerKey;
    TkObjectTypeKeyText OwnerTypeKey;
    QColor DisplayColor;
};

class TkResourceViewInfoList {
public:
    TkResourceViewInfo* AddItem();
    TkResourceViewInfo* GetItemsByKey(const QString& AKey) const;
    int32_t Count() const { return int32_t(FItems.size()); }
    void Clear() { FItems.clear(); }

private:
    std::vector<std::unique_ptr<TkResourceViewInfo>> FItems;
};

class TkCalendarViewInfo {
public:
    // `AToday` (today when not given) fixes the week of Reset, for tests.
    explicit TkCalendarViewInfo(double AToday = -1.0);
    void Reset();

    uint8_t ViewType = 0;
    double Start = 0.0;
    double Finish = 0.0;
    int32_t TimeScale = 0;
    TkResourceViewInfoList ResourceViewInfoList;
    uint8_t WorkDays = 0;  // set of the control pack's days, first day = bit 0
    double WorkStart = 0.0;
    double WorkFinish = 0.0;
    bool WorkdaysOnly = false;
    bool WorktimeOnly = false;
    bool RotateResourceCaptions = false;
    int32_t TimeGridTimeStep = 0;
    bool TimeGridSnapEvents = false;
    bool TimeGridEventDetailInfo = false;

private:
    double FToday;
};

class TkObjectKeysDictionary : public QMap<QString, int32_t> {
public:
    void GetKeys(TkObjectKeyTexts& AObjectKeys) const;
};

class TkDragChecker {
public:
    // True when the parameter MaxDrag is at least AObjectCount; the application object must exist.
    bool CanDrag(int32_t AObjectCount) const;
};
TkDragChecker& DragChecker();
