#include "MLK_Field.h"

#include "MSK_GlobalRoutines.h"

#include <algorithm>

namespace {

bool SameTypeKey(const TskObjectTypeKey& A, const TskObjectTypeKey& B)
{
    return A.Typ == B.Typ && A.Birthbase == B.Birthbase && A.Identifier == B.Identifier;
}

QString OGVLine(const TskObjectTypePropertyKey& AKey)
{
    return QStringLiteral("( DBO.OGV.ODOTPBB = %1 AND DBO.OGV.ODOTPID = %2 AND DBO.OGV.TA = 0 )")
        .arg(AKey.Birthbase)
        .arg(AKey.Identifier);
}

}  // namespace

std::optional<QVariant> FieldSettingDefault(TlkFieldSetting ASetting)
{
    switch (ASetting) {
    case TlkFieldSetting::CalendarViewShowAsTimeLine:
    case TlkFieldSetting::CalendarViewRotateCaption:
    case TlkFieldSetting::CalendarViewTimeGridSnapEvents:
    case TlkFieldSetting::CalendarViewTimeGridWorkDaysOnly:
    case TlkFieldSetting::CalendarViewTimeGridWorkTimeOnly:
    case TlkFieldSetting::CalendarViewTimeGridEventDetailInfo: return QVariant(1);
    case TlkFieldSetting::CalendarViewWorkDays: return QVariant(qlonglong(DefaultWorkDays));
    case TlkFieldSetting::CalendarViewWorkStartTime: return QVariant(8.0 / 24);
    case TlkFieldSetting::CalendarViewWorkFinishTime: return QVariant(17.0 / 24);
    case TlkFieldSetting::CalendarViewTimeGridTimeStep: return QVariant(30);
    default: return std::nullopt;
    }
}

TlkField::TlkField(IlkFieldContext* AContext, const TskObjectKey& AAppKey) : FContext(AContext), FAppKey(AAppKey) {}

void TlkField::Assign(const TlkField& ASource)
{
    FValues = ASource.FValues;
    FAppKey = ASource.FAppKey;
    FResources.Assign(ASource.FResources);
    IsHidden = ASource.IsHidden;
}

TdbRecordState TlkField::RecordState() const
{
    if (FValues.State == drsSync && FResources.RecordState() != drsSync)
        return drsChanged;
    return FValues.State;
}

TskObjectTypeKey TlkField::ObjectTypeKey() const
{
    QVariant value;
    return FValues.Get(FieldObjectTypeProperty, value) == 1 ? value.value<TskObjectTypeKey>() : UndefinedFieldObjectTypeKey;
}

void TlkField::SetObjectTypeKey(const TskObjectTypeKey& AKey)
{
    FValues.Set(FieldObjectTypeProperty, QVariant::fromValue(AKey));
}

TskObjectTypePropertyKey TlkField::ObjectTypePropertyKey() const
{
    QVariant value;
    return FValues.Get(FieldObjectTypePropertyProperty, value) == 1 ? value.value<TskObjectTypePropertyKey>()
                                                                    : UndefinedObjectTypePropertyKey;
}

void TlkField::SetObjectTypePropertyKey(const TskObjectTypePropertyKey& AKey)
{
    FValues.Set(FieldObjectTypePropertyProperty, QVariant::fromValue(AKey));
}

QString TlkField::UniqueID() const
{
    QVariant value;
    return FValues.Get(FieldUniqueIDProperty, value) == 1 ? value.toString() : QString();
}

void TlkField::SetUniqueID(const QString& AText)
{
    FValues.Set(FieldUniqueIDProperty, AText);
}

int32_t TlkField::Width() const
{
    QVariant value;
    return FValues.Get(FieldWidthProperty, value) == 1 ? value.toInt() : -1;
}

void TlkField::SetWidth(int32_t AWidth)
{
    FValues.Set(FieldWidthProperty, AWidth);
}

int32_t TlkField::IsLocked() const
{
    QVariant value;
    return FValues.Get(FieldIsLockedProperty, value) == 1 ? value.toInt() : 1;
}

int32_t TlkField::IsMandatory() const
{
    QVariant value;
    return FValues.Get(FieldIsMandatoryProperty, value) == 1 ? value.toInt() : 1;
}

void TlkField::SetIsLocked(int32_t AValue)
{
    FValues.Set(FieldIsLockedProperty, AValue);
}

void TlkField::SetIsMandatory(int32_t AValue)
{
    FValues.Set(FieldIsMandatoryProperty, AValue);
}

QString TlkField::CustomColumnName() const
{
    QVariant value;
    return FValues.Get(FieldCustomColumnNameProperty, value) == 1 ? value.toString() : QString();
}

void TlkField::SetCustomColumnName(const QString& AText)
{
    FValues.Set(FieldCustomColumnNameProperty, AText);
}

int32_t TlkField::GetOrder(int32_t& AOrder) const
{
    QVariant value;
    const int32_t result = FValues.Get(FieldOrderProperty, value);
    if (result == 1)
        AOrder = value.toInt();
    return result;
}

void TlkField::SetOrder(int32_t AOrder)
{
    FValues.Set(FieldOrderProperty, AOrder);
}

int32_t TlkField::GetSetting(TlkFieldSetting ASetting, QVariant& AValue) const
{
    const int32_t result = FValues.Get(int32_t(ASetting), AValue);
    if (result == ObjectPropertyValueNotAvailable)
        if (const std::optional<QVariant> fallback = FieldSettingDefault(ASetting)) {
            AValue = *fallback;
            return 1;
        }
    return result;
}

int32_t TlkField::SetSetting(TlkFieldSetting ASetting, const QVariant& AValue)
{
    FValues.Set(int32_t(ASetting), AValue);
    return 1;
}

int32_t TlkField::GetCalendarViewWorkDays(int64_t& ADays) const
{
    QVariant value;
    const int32_t result = GetSetting(TlkFieldSetting::CalendarViewWorkDays, value);
    if (result == 1)
        ADays = value.toLongLong() & 0x7F;
    return result;
}

int32_t TlkField::SetCalendarViewWorkDays(int64_t ADays)
{
    // Only the seven day bits are stored, bit for bit.
    TskBitRange range;
    for (int32_t bit = 0; bit < 7; ++bit)
        SetBitStateInBitRange(range, bit, IsBitSet(ADays, bit) ? BitStateSet : BitStateCleared);
    return SetSetting(TlkFieldSetting::CalendarViewWorkDays, QVariant(qlonglong(range.Bits0)));
}

bool TlkField::IsCaptionField() const
{
    return !ObjectTypeKey().IsUndefinedKey() && ObjectTypePropertyKey().IsUndefinedKey();
}

bool TlkField::IsGeneratedType(const TskObjectTypeKey& AResultOT) const
{
    if (!FContext)
        return false;
    if (!IsCaptionField()) {
        const TlkFieldPropertyInfo info = FContext->PropertyInfo(AResultOT, ObjectTypePropertyKey());
        return info.Found && info.Generated;
    }
    if (FContext->ObjectTypeInfo(AResultOT).HasCaptionProperty)
        return true;
    return !FContext->ObjectTypeInfo(ObjectTypeKey()).GeneratedCaptionProperties.isEmpty();
}

int32_t TlkField::HasRightToView(const TskObjectTypeKey& AObjectTypeKey) const
{
    if (!FContext)
        return AccessDenied;
    const TskObjectTypePropertyKey property = ObjectTypePropertyKey();
    if (property.IsUndefinedKey())
        return FContext->CanViewObjectType(FAppKey, AObjectTypeKey);
    return FContext->CanViewObjectTypeProperty(FAppKey, AObjectTypeKey, property);
}

bool TlkField::IsNotInUse(const TskObjectTypeKey& AObjectTypeKey) const
{
    if (!FContext || AObjectTypeKey.IsUndefinedKey())
        return false;
    const TlkFieldTypeInfo type = FContext->ObjectTypeInfo(AObjectTypeKey);
    if (!type.Known)
        return false;
    if (type.State == 0)
        return true;
    const TskObjectTypePropertyKey property = ObjectTypePropertyKey();
    if (property.IsUndefinedKey())
        return false;
    const TlkFieldPropertyInfo info = FContext->PropertyInfo(AObjectTypeKey, property);
    return info.Found && info.State == 0;
}

bool TlkField::MatchField(const TlkField* AField) const
{
    return AField && SameTypeKey(AField->ObjectTypeKey(), ObjectTypeKey()) &&
           MatchKeys(AField->ObjectTypePropertyKey(), ObjectTypePropertyKey()) && AField->UniqueID() == UniqueID();
}

QString TlkField::ViewFilterIDFromUniqueID() const
{
    const QString id = UniqueID();
    const qsizetype dot = id.indexOf(u'.');
    return dot < 0 ? id : id.left(dot);
}

void TlkField::CopyValues(const TlkField& ASource)
{
    for (const auto& [property, value] : ASource.FValues.Values())
        FValues.Set(property, value);
}

int32_t TlkField::CopyPropertyValues(const TlkField& ASource, const TlkFieldList* ASourceList, const TlkFieldList* ATargetList)
{
    for (const auto& [property, value] : ASource.FValues.Values())
        if (property != FieldResourcesProperty)
            FValues.Set(property, value);
    return CopyAgendaResources(ASource, ASourceList, ATargetList);
}

int32_t TlkField::CopyAgendaResources(const TlkField& ASource, const TlkFieldList* ASourceList, const TlkFieldList* ATargetList)
{
    FResources.DeleteAll();
    for (int32_t i = 0; i < ASource.FResources.Count(); ++i) {
        const TlkOrderedResource& source = *ASource.FResources.Items(i);
        if (source.RecordState() == drsDelete || source.RecordState() == drsDeleted)
            continue;
        auto resource = std::make_unique<TlkOrderedResource>();
        int32_t order = -1;
        uint8_t type = 255;
        if (source.GetOrder(order) == 1)
            resource->SetOrder(order);
        if (source.GetType(type) == 1)
            resource->SetType(type);
        bool keep = false;
        TskObjectKey key = UndefinedObjectKey;
        if (type == ResourceTypeFilter && source.GetResourceFilterKey(key) == 1) {
            resource->SetResourceFilterKey(key);
            keep = true;
        } else if (type == ResourceTypeField && source.GetResourceFieldKey(key) == 1 && ASourceList && ATargetList) {
            const TlkField* target = ATargetList->GetMatchingField(ASourceList->ItemsByKey(key));
            if (target) {
                if (target->Key().IsUndefinedKey())
                    resource->LinkResourceField([target] { return target->Key(); });
                else
                    resource->SetResourceFieldKey(target->Key());
                keep = true;
            }
        }
        if (keep)
            FResources.Add(std::move(resource));
    }
    return 1;
}

int32_t TlkField::AddToObjectWriteQueue(IlkFilterWriteQueue& AQueue)
{
    for (int32_t i = 0; i < FResources.Count(); ++i) {
        const TlkOrderedResource& resource = *FResources.Items(i);
        const TdbRecordState state = resource.RecordState();
        int32_t result = AQueue.QueueObject(resource.GetMessageClassCode(), resource.Values().Key, state);
        if (result == 1 && (state == drsNew || state == drsDelete))
            result = AQueue.QueueLink(Key(), {0, FieldResourcesProperty}, resource.Values().Key, state == drsDelete);
        if (result != 1)
            return result;
    }
    return AQueue.QueueObject(GetMessageClassCode(), Key(), FValues.State);
}

// ---------------------------------------------------------------------------------------

TlkField* TlkFieldList::Add(std::unique_ptr<TlkField> AField)
{
    FItems.push_back(std::move(AField));
    return FItems.back().get();
}

TlkField* TlkFieldList::CreateAndAddObject()
{
    return Add(std::make_unique<TlkField>(FContext, UndefinedObjectKey));
}

TlkField* TlkFieldList::ItemsByKey(const TskObjectKey& AKey) const
{
    for (const auto& item : FItems)
        if (MatchKeys(item->Key(), AKey))
            return item.get();
    return nullptr;
}

void TlkFieldList::Assign(const TlkFieldList& ASource)
{
    FItems.clear();
    for (const auto& source : ASource.FItems) {
        auto field = std::make_unique<TlkField>(FContext, source->AppKey());
        field->Assign(*source);
        FItems.push_back(std::move(field));
    }
}

TlkField* TlkFieldList::GetMatchingField(const TlkField* AField) const
{
    if (!AField)
        return nullptr;
    for (const auto& item : FItems)
        if (item->MatchField(AField))
            return item.get();
    return nullptr;
}

int32_t TlkFieldList::CopyValues(const TlkFieldList* ASource, int32_t AViewFilterID)
{
    if (!ASource)
        return 1;
    for (const auto& source : ASource->FItems) {
        if (!source->GetIsActive())
            continue;
        auto field = std::make_unique<TlkField>(FContext, source->AppKey());
        field->CopyValues(*source);
        if (AViewFilterID != -1) {
            const QString id = source->UniqueID();
            const QString prefix = NumberToString(AViewFilterID);
            field->SetUniqueID(id.isEmpty() ? prefix : prefix + u'.' + id);
        }
        Add(std::move(field));
    }
    return CopyAgendaResources(*ASource);
}

int32_t TlkFieldList::CopyAgendaResources(const TlkFieldList& ASource)
{
    for (const auto& source : ASource.FItems) {
        QVariant calendar;
        if (!source->GetIsActive() || source->GetSetting(TlkFieldSetting::UseForCalendarRepresentation, calendar) != 1 ||
            calendar.toInt() != 0)
            continue;
        // A source field without its match in this list has nowhere to put its resources.
        if (TlkField* target = GetMatchingField(source.get()))
            target->CopyAgendaResources(*source, &ASource, this);
    }
    return 1;
}

void TlkFieldList::OrderSort()
{
    std::stable_sort(FItems.begin(), FItems.end(), [](const std::unique_ptr<TlkField>& A, const std::unique_ptr<TlkField>& B) {
        int32_t a = 0, b = 0;
        if (A->GetOrder(a) != 1 || B->GetOrder(b) != 1)
            return false;
        return a < b;
    });
}

bool TlkFieldList::ContainsGeneratedFields(const TskObjectTypeKey& AResultOT) const
{
    return std::any_of(FItems.begin(), FItems.end(),
                       [&](const std::unique_ptr<TlkField>& F) { return F->GetIsActive() && F->IsGeneratedType(AResultOT); });
}

bool TlkFieldList::ContainsNonCaptionFields() const
{
    return std::any_of(FItems.begin(), FItems.end(),
                       [](const std::unique_ptr<TlkField>& F) { return F->GetIsActive() && !F->IsCaptionField(); });
}

int32_t TlkFieldList::AtLeastOneFieldHasRightToView(const TskObjectTypeKey& AObjectTypeKey) const
{
    int32_t result = AccessDeniedPropertyValueView;
    for (const auto& field : FItems) {
        if (!field->GetIsActive())
            continue;
        result = field->HasRightToView(AObjectTypeKey);
        if (result == 1)
            break;
    }
    return result;
}

int32_t TlkFieldList::AtLeastOneFieldHasRightToView(const IlkFieldOwner* AOwner) const
{
    int32_t result = AccessDenied;
    if (!AOwner)
        return result;
    for (const auto& field : FItems) {
        if (!field->GetIsActive())
            continue;
        result = field->HasRightToView(AOwner->GetFilterResultObjectTypeKeyForField(*field));
        if (result == 1)
            break;
    }
    return result;
}

bool TlkFieldList::AtLeastOneFieldIsNotInUse(const TskObjectTypeKey& AObjectTypeKey) const
{
    return std::any_of(FItems.begin(), FItems.end(), [&](const std::unique_ptr<TlkField>& F) {
        return F->GetIsActive() && F->IsNotInUse(AObjectTypeKey);
    });
}

bool TlkFieldList::AtLeastOneFieldIsNotInUse(const IlkFieldOwner* AOwner) const
{
    return AOwner && std::any_of(FItems.begin(), FItems.end(), [&](const std::unique_ptr<TlkField>& F) {
               return F->GetIsActive() && F->IsNotInUse(AOwner->GetFilterResultObjectTypeKeyForField(*F));
           });
}

void TlkFieldList::NPRLimitationConditions(QStringList& AConditions) const
{
    for (const auto& field : FItems)
        if (field->GetIsActive())
            AConditions << QStringLiteral("( DBO.NPR.OTPID = %1 AND DBO.NPR.OTPBB = %2 )")
                               .arg(field->ObjectTypePropertyKey().Identifier)
                               .arg(field->ObjectTypePropertyKey().Birthbase);
}

void TlkFieldList::OGVLimitationConditions(const TskObjectTypeKey& AResultOT, QStringList& AConditions) const
{
    for (const auto& field : FItems) {
        if (!field->GetIsActive())
            continue;
        if (field->IsCaptionField()) {
            const TlkFieldTypeInfo type = FContext ? FContext->ObjectTypeInfo(field->ObjectTypeKey()) : TlkFieldTypeInfo{};
            if (type.HasCaptionProperty)
                AConditions << OGVLine(type.CaptionProperty);
            else
                for (const TskObjectTypePropertyKey& key : type.GeneratedCaptionProperties)
                    AConditions << OGVLine(key);
        } else if (field->IsGeneratedType(AResultOT)) {
            AConditions << OGVLine(field->ObjectTypePropertyKey());
        }
    }
}
