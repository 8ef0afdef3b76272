#include "K_SharedRecords.h"

#include "K_MeshvaultApplication.h"

#include <QDate>

#include <cmath>

void TkmkMeshvaultOTOTPKey::SetUndefined() {
    ObjectTypeKey = kUndefinedObjectTypeKey;
    ObjectTypePropertyKey = kUndefinedPropertyKey;
}

bool TkmkMeshvaultOTOTPKey::IsUndefined() const {
    return ObjectTypeKey == kUndefinedObjectTypeKey && ObjectTypePropertyKey == kUndefinedPropertyKey;
}

void TkcSelectedObjectsInfo::SetUndefined() {
    ObjectKeys.clear();
    RelatedObjectKeys.clear();
    ValueObject = nullptr;
    Language = -1;
    ActiveTabType = 255;
}

void TkcObjectHeaderDetails::AddObjectKey(const QString& AKey) { ObjectKeys.append(AKey.left(24)); }

QKeySequence TkcDetailEditorPopupOption::ShortCutKey() const {
    return QKeySequence(QKeyCombination(ShortCut.ShiftState, Qt::Key(ShortCut.Key)));
}

bool TkLookupValue::IsUndefined() const { return Key == QVariant(kUndefinedObjectKey) && Value == QVariant(QString()); }

void TkLookupValue::SetUndefined() {
    Key = kUndefinedObjectKey;
    Value = QString();
}

bool TkLookupValue::Match(const TkLookupValue& AValue) const { return Key == AValue.Key && Value == AValue.Value; }

void TkLayoutTabInfo::SetUndefined() {
    ObjectTypePropertyKey = kUndefinedPropertyKey;
    DetailViewFilterId = -1;
    ActiveTabType = 255;
    ActiveTabSelectedObjectKey = kUndefinedObjectKey;
}

void TkcKovalinViewInfo::SetUndefined() {
    ViewKey = ViewOwnerKey = ViewConnectorKey = kUndefinedObjectKey;
    ViewName.clear();
    InputKeys.clear();
    DesignOnly = HasConnectors = false;
}

void TkcAppDetail::SetUndefined() {
    Key = IconKey = kUndefinedObjectKey;
    Name.clear();
    Description.clear();
    Mode = 255;
}

void TkcAppMessageInfo::SetUndefined() {
    ID.clear();
    AppName.clear();
    AppKey = AppIconKey = kUndefinedObjectKey;
}

void TkCalendarEventResourceInfo::SetUndefined() {
    Key = OwnerKey = kUndefinedObjectKey;
    OwnerTypeKey = kUndefinedObjectTypeKey;
    OwnerCaption.clear();
}

bool TkCalendarEventResourceInfo::IsUndefined() const {
    return Key == kUndefinedObjectKey && OwnerKey == kUndefinedObjectKey && OwnerTypeKey == kUndefinedObjectTypeKey;
}

bool TkCalendarEventResourceInfo::IsValid() const { return OwnerKey != kUndefinedObjectKey && OwnerKey != kSpecialObjectKey; }

void TkCalendarItemDateTimeInfo::SetUndefined() {
    StartDateTimeUTC = EndDateTimeUTC = StartDate = EndDate = kUndefinedCalendarDate;
    AllDay = false;
}

bool TkCalendarItemDateTimeInfo::IsUndefined() const {
    return StartDateTimeUTC == kUndefinedCalendarDate && EndDateTimeUTC == kUndefinedCalendarDate &&
           StartDate == kUndefinedCalendarDate && EndDate == kUndefinedCalendarDate && !AllDay;
}

void TkCalendarViewSelectionItemInfo::SetUndefined() {
    DateTime.SetUndefined();
    Resource.SetUndefined();
}

bool TkCalendarViewSelectionItemInfo::IsUndefined() const { return DateTime.IsUndefined() && Resource.IsUndefined(); }

void TkCalendarViewSelectionInfo::SetUndefined() {
    OwnerKeys.clear();
    OwnerTypeKey = kUndefinedObjectTypeKey;
    AppKey = kUndefinedObjectKey;
    CalendarLink.SetUndefined();
    DroppedOnResourceHeader = false;
    Current.SetUndefined();
    Previous.SetUndefined();
}

bool TkCalendarViewSelectionInfo::IsUndefined() const {
    return OwnerKeys.isEmpty() && OwnerTypeKey == kUndefinedObjectTypeKey && AppKey == kUndefinedObjectKey &&
           CalendarLink.IsUndefined() && Current.IsUndefined() && Previous.IsUndefined();
}

void TkCalendarViewSelectionInfo::AddOwnerKey(const QString& AKey) { OwnerKeys.append(AKey.left(24)); }

TkObjectKeyText TkCalendarViewSelectionInfo::FirstOwnerKey() const {
    return OwnerKeys.isEmpty() ? kUndefinedObjectKey : OwnerKeys.first();
}

void TkCalendarLinkInfo::SetUndefined() {
    Key = kUndefinedObjectKey;
    FieldUniqueId.clear();
    Typ = 255;
    FieldHashCode = 0;
}

bool TkCalendarLinkInfo::IsUndefined() const { return Key == kUndefinedObjectKey && FieldUniqueId.isEmpty() && Typ == 255; }

bool TkCalendarLinkInfo::Matches(const TkCalendarLinkInfo& AInfo) const {
    return Key == AInfo.Key && FieldUniqueId == AInfo.FieldUniqueId && Typ == AInfo.Typ;
}

void TkCalendarLinkInfoCaption::SetUndefined() {
    LinkInfo.SetUndefined();
    Caption.clear();
}

void TkAppActionToExecuteInfo::SetUndefined() {
    AppActionKey = AppActionIconKey = AppKey = kUndefinedObjectKey;
    AppActionName.clear();
    AppActionDescription.clear();
    AppInterfaceId.clear();
    InputKeys.clear();
    InputKeysType = kUndefinedObjectTypeKey;
    ExecutionType = 255;
    CallbackHandle = 0;
    Silent = false;
    ContextControlInfo.SetUndefined();
}

namespace {
QStringList CutKeys(const QStringList& AKeys, int AWidth) {
    QStringList cut;
    for (const QString& key : AKeys) cut.append(key.left(AWidth));
    return cut;
}
}  // namespace

void TkObjectBirthPlace::SetBirthPlaceObjectKeys(const TkObjectKeyTexts& AObjectKeys) { FBirthPlaceObjectKeys = CutKeys(AObjectKeys, 24); }

void TkObjectBirthPlace::SetBirthPlacePropertyKeys(const QStringList& APropertyKeys) {
    FBirthPlacePropertyKeys = CutKeys(APropertyKeys, 16);
}

void TkObjectBirthPlace::SetBirthPlaceObjectObjectTypeKey(const QString& AKey) { FBirthPlaceObjectObjectTypeKey = AKey.left(18); }

TkmkObjectTypePropertyRight TkObjectBirthPlace::GetPropertyRight(const QString& AObjectTypePropertyKey) const {
    const QString key = AObjectTypePropertyKey.left(16);
    for (const TkmkObjectTypePropertyRight& right : FBirthPalcePropertyRights)
        if (right.ObjectTypePropertyKey == key) return right;
    return {kUndefinedObjectTypeKey, kUndefinedPropertyKey, 0, {}};
}

TkResourceViewInfo* TkResourceViewInfoList::AddItem() {
    FItems.push_back(std::make_unique<TkResourceViewInfo>());
    return FItems.back().get();
}

TkResourceViewInfo* TkResourceViewInfoList::GetItemsByKey(const QString& AKey) const {
    const QString key = AKey.left(24);
    for (const auto& item : FItems)
        if (item->ObjectKey == key) return item.get();
    return nullptr;
}

TkCalendarViewInfo::TkCalendarViewInfo(double AToday) : FToday(AToday) { Reset(); }

void TkCalendarViewInfo::Reset() {
    const QDate base(1899, 12, 30);
    const QDate today = FToday < 0 ? QDate::currentDate() : base.addDays(int64_t(std::floor(FToday)));
    ViewType = 3;
    Start = double(base.daysTo(today.addDays(1 - today.dayOfWeek())));  // Monday 00:00
    Finish = Start + 120.0 / 24.0;
    TimeScale = 30;
    ResourceViewInfoList.Clear();
    WorkDays = 63;
    WorkStart = 8.0 / 24.0;
    WorkFinish = 17.0 / 24.0;
    WorkdaysOnly = WorktimeOnly = RotateResourceCaptions = false;
    TimeGridTimeStep = 30;
    TimeGridSnapEvents = true;
    TimeGridEventDetailInfo = false;
}

void TkObjectKeysDictionary::GetKeys(TkObjectKeyTexts& AObjectKeys) const {
    AObjectKeys.clear();
    for (auto it = cbegin(); it != cend(); ++it) AObjectKeys.append(it.key().left(24));
}

bool TkDragChecker::CanDrag(int32_t AObjectCount) const { return Application()->Params()->MaxDrag() >= AObjectCount; }

TkDragChecker& DragChecker() {
    static TkDragChecker checker;
    return checker;
}
