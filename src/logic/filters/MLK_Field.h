#pragma once
// A field is one column of a view filter's result, of a ResultSelect list, of a personal field
// set or of a detail view: an object type and one of its properties, or the type alone for the
// objects' captions, with the column's presentation settings and its calendar resources.
#include "MLK_FilterInterfaces.h"
#include "MLK_FilterObjectValues.h"
#include "MLK_FilterWriteQueue.h"
#include "MLK_Resource.h"

#include <QStringList>

#include <memory>
#include <vector>

inline constexpr TskObjectTypeKey FieldObjectTypeKey{0, 0, 17};
inline constexpr TskObjectTypeKey UndefinedFieldObjectTypeKey{-1, -1, -1};

// System properties of fields.
enum : int32_t {
    FieldObjectTypeProperty = 219, FieldObjectTypePropertyProperty = 55, FieldUniqueIDProperty = 185,
    FieldWidthProperty = 174, FieldIsLockedProperty = 58, FieldIsMandatoryProperty = 59,
    FieldCustomColumnNameProperty = 412, FieldOrderProperty = 175, FieldResourcesProperty = 732
};

// Presentation settings: the system property holding each.
enum class TlkFieldSetting : int32_t {
    GroupedItemsUseTopCount = 530, GroupedItemsTopCount = 531, GroupedItemsSortOrder = 532,
    UseForCalendarRepresentation = 656, CalendarViewStartDate = 657, CalendarViewViewType = 658,
    CalendarViewGroupingKind = 659, CalendarViewUseAsResource = 663, CalendarViewResourcesPerPage = 665,
    CalendarViewResourceMix = 666, CalendarViewTimeScale = 667, CalendarViewDefault = 668,
    CalendarViewFollowSelection = 670, CalendarViewResourceSelection = 671, ShowAsPlainText = 678,
    CalendarViewColor = 695, CalendarViewShowAsTimeLine = 696, CalendarViewRotateCaption = 697,
    CalendarViewWorkDays = 698, CalendarViewWorkStartTime = 699, CalendarViewWorkFinishTime = 700,
    CalendarViewTimeGridTimeStep = 701, CalendarViewTimeGridSnapEvents = 702, CalendarViewTimeGridWorkDaysOnly = 703,
    CalendarViewTimeGridWorkTimeOnly = 704, CalendarViewTimeGridEventDetailInfo = 705, CalendarViewDayWorkTimeOnly = 706
};
// The value a setting without a stored value reads as (with result 1); none for the others.
std::optional<QVariant> FieldSettingDefault(TlkFieldSetting ASetting);

// Work days: bit 0 Sunday to bit 6 Saturday; Monday to Friday by default.
inline constexpr int64_t DefaultWorkDays = 62;

// Codes of fields.
inline constexpr int32_t FieldObjectTypeMismatch = 170;
inline constexpr int32_t AccessDenied = 1000;
inline constexpr int32_t AccessDeniedPropertyValueView = 1014;

// What fields need to know of the session's type model and rights.
struct TlkFieldTypeInfo {
    bool Known = false;
    int32_t State = 0;  // STAT; 0 = not in use
    bool HasCaptionProperty = false;
    TskObjectTypePropertyKey CaptionProperty = UndefinedObjectTypePropertyKey;
    // Properties that are part of the caption and of a generated kind, in property order.
    QList<TskObjectTypePropertyKey> GeneratedCaptionProperties;
};
struct TlkFieldPropertyInfo {
    bool Found = false;
    int32_t State = 0;  // the property's state for the type; 0 = not in use
    bool Generated = false;
};
class IlkFieldContext {
public:
    virtual ~IlkFieldContext() = default;
    virtual TlkFieldTypeInfo ObjectTypeInfo(const TskObjectTypeKey& AKey) = 0;
    virtual TlkFieldPropertyInfo PropertyInfo(const TskObjectTypeKey& AType, const TskObjectTypePropertyKey& AKey) = 0;
    virtual int32_t CanViewObjectType(const TskObjectKey& AAppKey, const TskObjectTypeKey& AType) = 0;
    virtual int32_t CanViewObjectTypeProperty(const TskObjectKey& AAppKey, const TskObjectTypeKey& AType,
                                              const TskObjectTypePropertyKey& AKey) = 0;
};

class TlkFieldList;

class TlkField {
public:
    TlkField(IlkFieldContext* AContext, const TskObjectKey& AAppKey);

    QString GetMessageClassCode() const { return QStringLiteral("LK_FLD"); }
    void Assign(const TlkField& ASource);
    TskObjectKey AppKey() const { return FAppKey; }
    TskObjectKey Key() const { return FValues.Key; }
    void SetKey(const TskObjectKey& AKey) { FValues.Key = AKey; }
    // The base state; in sync with resources that are not reports changed.
    TdbRecordState RecordState() const;
    void SetRecordState(TdbRecordState AState) { FValues.State = AState; }
    bool GetIsActive() const { return IsActiveRecordState(RecordState()); }

    bool IsHidden = false;
    bool UseQualifiedCaption = false;
    TlkOrderedResources* Resources() { return &FResources; }
    const TlkOrderedResources* Resources() const { return &FResources; }

    // ---- stored values
    TskObjectTypeKey ObjectTypeKey() const;
    void SetObjectTypeKey(const TskObjectTypeKey& AKey);
    TskObjectTypePropertyKey ObjectTypePropertyKey() const;
    void SetObjectTypePropertyKey(const TskObjectTypePropertyKey& AKey);
    QString UniqueID() const;
    void SetUniqueID(const QString& AText);
    int32_t Width() const;  // -1 when unset
    void SetWidth(int32_t AWidth);
    int32_t IsLocked() const;     // 1 when unset
    int32_t IsMandatory() const;  // 1 when unset
    void SetIsLocked(int32_t AValue);
    void SetIsMandatory(int32_t AValue);
    QString CustomColumnName() const;
    void SetCustomColumnName(const QString& AText);
    // 20 when the field has no order.
    int32_t GetOrder(int32_t& AOrder) const;
    void SetOrder(int32_t AOrder);

    // ---- settings: the store's code; a setting with a default gives it and 1 when unset
    int32_t GetSetting(TlkFieldSetting ASetting, QVariant& AValue) const;
    int32_t SetSetting(TlkFieldSetting ASetting, const QVariant& AValue);
    // Work days as the set of day bits (bit 0 Sunday); 62 when unset.
    int32_t GetCalendarViewWorkDays(int64_t& ADays) const;
    int32_t SetCalendarViewWorkDays(int64_t ADays);

    // ---- questions
    bool IsCaptionField() const;
    bool IsGeneratedType(const TskObjectTypeKey& AResultOT) const;
    int32_t HasRightToView(const TskObjectTypeKey& AObjectTypeKey) const;
    bool IsNotInUse(const TskObjectTypeKey& AObjectTypeKey) const;
    bool MatchField(const TlkField* AField) const;
    QString ViewFilterIDFromUniqueID() const;

    // ---- copying
    // Every stored value of ASource (the new field keeps its own key and state).
    void CopyValues(const TlkField& ASource);
    // Every value but the resource links, then the calendar resources; 170 for another object type.
    int32_t CopyPropertyValues(const TlkField& ASource, const TlkFieldList* ASourceList, const TlkFieldList* ATargetList);
    int32_t CopyAgendaResources(const TlkField& ASource, const TlkFieldList* ASourceList, const TlkFieldList* ATargetList);

    // Queues the resources, links the new ones and unlinks the deleted ones, then the field.
    int32_t AddToObjectWriteQueue(IlkFilterWriteQueue& AQueue);

    const TlkFilterObjectValues& Values() const { return FValues; }

private:
    IlkFieldContext* FContext;
    TskObjectKey FAppKey;
    TlkFilterObjectValues FValues;
    TlkOrderedResources FResources;
};

class TlkFieldList {
public:
    explicit TlkFieldList(IlkFieldContext* AContext) : FContext(AContext) {}
    QString GetMessageClassCode() const { return QStringLiteral("LK_FLDL"); }

    TlkField* Add(std::unique_ptr<TlkField> AField);
    TlkField* CreateAndAddObject();
    int32_t Count() const { return int32_t(FItems.size()); }
    TlkField* Items(int32_t AIndex) const { return FItems.at(size_t(AIndex)).get(); }
    TlkField* ItemsByKey(const TskObjectKey& AKey) const;
    void Assign(const TlkFieldList& ASource);

    TlkField* GetMatchingField(const TlkField* AField) const;
    // Copies of the active source fields, their unique ids under AViewFilterID (-1 keeps them).
    int32_t CopyValues(const TlkFieldList* ASource, int32_t AViewFilterID);
    int32_t CopyAgendaResources(const TlkFieldList& ASource);
    void OrderSort();

    bool ContainsGeneratedFields(const TskObjectTypeKey& AResultOT) const;
    bool ContainsNonCaptionFields() const;
    int32_t AtLeastOneFieldHasRightToView(const TskObjectTypeKey& AObjectTypeKey) const;
    int32_t AtLeastOneFieldHasRightToView(const IlkFieldOwner* AOwner) const;
    bool AtLeastOneFieldIsNotInUse(const TskObjectTypeKey& AObjectTypeKey) const;
    bool AtLeastOneFieldIsNotInUse(const IlkFieldOwner* AOwner) const;
    void NPRLimitationConditions(QStringList& AConditions) const;
    void OGVLimitationConditions(const TskObjectTypeKey& AResultOT, QStringList& AConditions) const;

private:
    IlkFieldContext* FContext;
    std::vector<std::unique_ptr<TlkField>> FItems;
};
