#include "MLK_Link.h"

#include "MLK_AppSecurity.h"
#include "MLK_Meshvault.h"
#include "MLK_MeshvaultObjectSecurity.h"
#include "MLK_PathInterfaces.h"

#include "MSK_DefinitionLinkRows.h"
#include "MSK_MeshvaultConnection.h"
#include "MSK_ObjectProperty.h"
#include "MSK_ObjectType.h"
#include "MSK_ObjectTypeLinkValue.h"
#include "MSK_ObjectTypeProperty.h"
#include "MSK_ObjectTypePropertyLinkValue.h"
#include "MSK_ObjectTypePropertyList.h"
#include "MSK_PropertySql.h"
#include "MSK_PropertyTypes.h"
#include "MSK_PropertyValue.h"

namespace {

constexpr TskObjectTypeKey PersonTypeKey{0, 0, 1};
const QString CrLf = QStringLiteral("\r\n");

TskObjectPropertyValue* OwnValue(const TskObject& AObject, const TskObjectTypePropertyKey& AKey)
{
    TskObjectProperty* property = AObject.TskObject::PropertyByTypeKey(AKey);
    return property ? property->PropertyValue() : nullptr;
}

bool IsActiveRecordState(TdbRecordState AState)
{
    return AState == drsNew || AState == drsSync || AState == drsChanged;
}

}  // namespace

TlkLink::TlkLink(TlkMeshvault* AMeshvault)
    : TlkMeshvaultObject(AMeshvault, LinkObjectTypeKey, nullptr, UndefinedObjectKey),
      FIgnoreSecurity(FMeshvaultConnection && FMeshvaultConnection->CanOverrideSecurityByApplication())
{
}

void TlkLink::Assign(const TlkLink& ASource)
{
    TskObject::Assign(ASource);
    FObjectTypeProperty = ASource.FObjectTypeProperty;
    FIgnoreSecurity = ASource.FIgnoreSecurity;
}

int32_t TlkLink::Read(const TskObjectPropertyValueDateTime& ADateTime, kvp::db::Dataset* ADataSet,
                      const TlkMadeUptoDateNotification& ANotification)
{
    const int32_t result = TlkMeshvaultObject::Read(ADateTime, ADataSet, ANotification);
    if (result != 1)
        return result;
    const TskObjectTypePropertyKey key = GetObjectTypePropertyKey();
    if (key.IsUndefinedKey()) {
        AddMessage(QStringLiteral("OTP Link missing"), QStringLiteral("R1"));
        return LinkPropertyMissing;
    }
    ResolveObjectTypeProperty(GetObjectTypeKey(), key);
    return 1;
}

void TlkLink::ResolveObjectTypeProperty(TskObjectTypeKey AObjectTypeKey, const TskObjectTypePropertyKey& APropertyKey) const
{
    TlkObjectTypeList* types = FMeshvault ? FMeshvault->ObjectTypeList() : nullptr;
    FObjectTypeProperty = nullptr;
    if (!types)
        return;
    // Without a type, the type that declares the property.
    for (int32_t i = 0; AObjectTypeKey.IsUndefinedKey() && i < types->Count(); ++i) {
        TskObjectTypePropertyList* properties = types->ItemsByIndex(i)->Properties();
        if (TskObjectTypeProperty* property = properties ? properties->ItemsByKey(APropertyKey) : nullptr)
            AObjectTypeKey = property->ObjectTypeKey();
    }
    // The type's own properties, then those of the types it includes.
    for (TskObjectType* type = AObjectTypeKey.IsUndefinedKey() ? nullptr : types->ItemsByKey(AObjectTypeKey);
         type && !FObjectTypeProperty; type = type->IncludedObjectType()) {
        TskObjectTypePropertyList* properties = type->Properties();
        FObjectTypeProperty = properties ? properties->ItemsByKey(APropertyKey) : nullptr;
    }
}

void TlkLink::SetOTPLink(const TskObjectTypePropertyKey& AKey)
{
    if (AKey.IsUndefinedKey())
        return;
    if (TskObjectPropertyValue* value = OwnValue(*this, LinkPropertyPropertyKey); value && value->ObjectTypePropertyLinks()) {
        value->ObjectTypePropertyLinks()->Clear();
        value->ObjectTypePropertyLinks()->AddLink(PackObjectTypePropertyKey(AKey));
    }
    ResolveObjectTypeProperty(GetObjectTypeKey(), AKey);
}

void TlkLink::SetObjectTypeKey(const TskObjectTypeKey& AKey)
{
    if (AKey.IsUndefinedKey())
        return;
    if (TskObjectPropertyValue* value = OwnValue(*this, LinkObjectTypePropertyKey); value && value->ObjectTypeLinks()) {
        value->ObjectTypeLinks()->Clear();
        value->ObjectTypeLinks()->AddLink(AKey);
    }
}

TskObjectTypeKey TlkLink::GetObjectTypeKey() const
{
    TskObjectPropertyValue* value = OwnValue(*this, LinkObjectTypePropertyKey);
    TskObjectPropertyValueObjectTypeLinkList* links = value ? value->ObjectTypeLinks() : nullptr;
    return links && links->Count() == 1 ? links->_GetItemsByIndex(0)->GetObjectTypeKey() : UndefinedObjectTypeKey;
}

TskObjectTypePropertyKey TlkLink::GetObjectTypePropertyKey() const
{
    TskObjectPropertyValue* value = OwnValue(*this, LinkPropertyPropertyKey);
    TskObjectPropertyValueObjectTypePropertyLinkList* links = value ? value->ObjectTypePropertyLinks() : nullptr;
    return links && links->Count() > 0 ? UnpackObjectTypePropertyKey(links->_GetItemsByIndex(0)->GetObjectTypePropertyKey())
                                       : UndefinedObjectTypePropertyKey;
}

uint8_t TlkLink::GetDirection() const
{
    int32_t direction = 255;
    return const_cast<TlkLink*>(this)->TskObject::GetValueChoice(LinkDirectionPropertyKey, direction) == 1
               ? uint8_t(direction)
               : 255;
}

void TlkLink::SetDirection(uint8_t ADirection)
{
    TskObject::SetValueChoice(LinkDirectionPropertyKey, ADirection);
}

int32_t TlkLink::GetLevel() const
{
    int32_t level = 0;
    return const_cast<TlkLink*>(this)->TskObject::GetValueNumberInteger(LinkLevelPropertyKey, level) == 1 ? level : 0;
}

void TlkLink::SetLevel(int32_t ALevel)
{
    TskObject::SetValueNumberInteger(LinkLevelPropertyKey, ALevel);
}

TskObjectTypeKey TlkLink::OwnerTypeKey() const
{
    return FObjectTypeProperty ? FObjectTypeProperty->ObjectTypeKey() : UndefinedObjectTypeKey;
}

TskObjectTypeKey TlkLink::GetFromObjectTypeKey() const
{
    const TskObjectTypeKey key = GetObjectTypeKey();
    return key.IsUndefinedKey() ? OwnerTypeKey() : key;
}

TskObjectTypeKey TlkLink::GetToObjectTypeKey() const
{
    return FObjectTypeProperty && FObjectTypeProperty->PropertyType()
               ? FObjectTypeProperty->PropertyType()->LinkObjectTypeKey()
               : UndefinedObjectTypeKey;
}

QString TlkLink::AliasName(int32_t AId) const
{
    const TskObjectTypePropertyKey key = GetObjectTypePropertyKey();
    return QStringLiteral("[LINK%1_%2_%3]").arg(key.Birthbase).arg(qint64(key.Identifier)).arg(AId);
}

bool TlkLink::IsSameLink(const IlkLink& ALink) const
{
    return MatchKeys(GetObjectTypePropertyKey(), ALink.PropertyKey()) && MatchKeys(GetObjectTypeKey(), ALink.ObjectTypeKey()) &&
           GetLevel() == ALink.Level() && GetDirection() == ALink.Direction();
}

std::unique_ptr<IlkLink> TlkLink::Clone() const
{
    auto copy = std::make_unique<TlkLink>(FMeshvault);
    copy->Assign(*this);
    return copy;
}

int32_t TlkLink::HasRightToView(const TskObjectKey& AAppKey) const
{
    if (FIgnoreSecurity)
        return 1;
    const TskObjectTypePropertyKey property = GetObjectTypePropertyKey();
    if (property.IsUndefinedKey())
        return RightsDeniedView;
    TskObjectTypeKey type = GetObjectTypeKey();
    if (type.IsUndefinedKey())
        type = OwnerTypeKey();
    if (type.IsUndefinedKey())
        return RightsDeniedView;
    const TlkAppSecurityPtr app = LookupAppSecurity(FMeshvault, AAppKey);
    return app ? app->ActiveMode().Definitions().CanViewObjectTypeProperty(type, property) : 1;
}

bool TlkLink::IsBasedOnReverseLink() const
{
    if (!FObjectTypeProperty)
        ResolveObjectTypeProperty(GetObjectTypeKey(), GetObjectTypePropertyKey());
    return FObjectTypeProperty && FObjectTypeProperty->PropertyType() &&
           FObjectTypeProperty->PropertyType()->_GetType() == PropertyKindReverseLink;
}

bool TlkLink::IsFromBasedOnType() const
{
    if (!FObjectTypeProperty)
        ResolveObjectTypeProperty(GetObjectTypeKey(), GetObjectTypePropertyKey());
    return FObjectTypeProperty && !MatchKeys(GetFromObjectTypeKey(), OwnerTypeKey());
}

int32_t TlkLink::GetIsDirectLink(const TskObjectTypeKey& AObjectTypeKey, bool& AIsDirect) const
{
    AIsDirect = false;
    TskObjectType* type = AObjectTypeKey.IsUndefinedKey() || !FMeshvault->ObjectTypeList()
                              ? nullptr
                              : FMeshvault->ObjectTypeList()->ItemsByKey(AObjectTypeKey);
    if (!type)
        return LinkNotDeterminable;
    if (GetDirection() != 0)
        return 1;
    const TskObjectTypePropertyKey key = GetObjectTypePropertyKey();
    if (key.IsUndefinedKey())
        return LinkPropertyMissing;
    TskObjectTypeProperty* property = type->Properties() ? type->Properties()->ItemsByKey(key) : nullptr;
    const uint8_t kind = property && property->PropertyType() ? property->PropertyType()->_GetType() : PropertyKindNone;
    AIsDirect = kind == PropertyKindObjectLink || kind == PropertyKindReverseLink;
    return 1;
}

QString TlkLink::SQL(const TskObjectKey& AAppKey, const TskObjectPropertyValueDateTime& ADateTimeUTC,
                     int32_t APathSequenceID) const
{
    if (!IsActiveRecordState(RecordState()) || !FObjectTypeProperty)
        return QString();
    const TskObjectTypeKey owner = OwnerTypeKey();
    const TskObjectTypeKey from = GetFromObjectTypeKey();
    const bool includedStep = !from.IsUndefinedKey() && !MatchKeys(from, owner);
    TskPropertySqlRequest request;
    request.DateTimeUTC = ADateTimeUTC;
    request.HOKey = FMeshvault->CurrentHomeOrganizationKey();
    request.ObjectType = FObjectTypeProperty->ParentObjectType();
    request.SelfObjectKeys = FSelfObjectKeys;
    request.LinkTableOTP = true;
    request.IgnoreSecurity = FIgnoreSecurity || MatchKeys(owner, PersonTypeKey) || FObjectTypeProperty->IsInclude() ||
                             !MatchKeys(from, owner);
    request.SequenceID = APathSequenceID;
    const QString sql = GetPropertySQL(*FObjectTypeProperty, request);
    return includedStep ? IncludeLinkSQL(sql, AAppKey, ADateTimeUTC) : sql;
}

// Each row starts at the including object: the include path's source joined to the step's
// source; with rights, only including objects whose rights let the user view the property.
QString TlkLink::IncludeLinkSQL(const QString& ASQL, const TskObjectKey& AAppKey,
                                const TskObjectPropertyValueDateTime& ADateTimeUTC) const
{
    if (ASQL.isEmpty())
        return ASQL;
    const TskObjectTypeKey from = GetFromObjectTypeKey();
    TskObjectType* type = FMeshvault->ObjectTypeList() ? FMeshvault->ObjectTypeList()->ItemsByKey(from) : nullptr;
    TskObjectTypeProperty* include = type ? type->IncludeProperty() : nullptr;
    std::unique_ptr<IlkPath> path = include ? CreatePath(FMeshvault, UndefinedObjectKey) : nullptr;
    if (!path)
        return ASQL;
    auto step = std::make_unique<TlkLink>(FMeshvault);
    step->SetOTPLink(include->Key());
    step->SetLevel(1);
    step->SetDirection(0);
    path->Links().Add(std::move(step));
    for (int32_t i = 0; i < path->Links().Count(); ++i)
        path->Links().Items(i)->SetIgnoreSecurity(true);
    const QString includeSQL = path->SQL(AAppKey, ADateTimeUTC, 0);
    if (includeSQL.isEmpty())
        return ASQL;
    QString result = QStringLiteral(" SELECT \r\nINCLUDE_LINK.SRC_BB, \r\nINCLUDE_LINK.SRC_ID, \r\n [LINK_SQL].TGT_BB, \r\n"
                                    " [LINK_SQL].TGT_ID,  \r\n [LINK_SQL].SEQ_ID,  \r\n [LINK_SQL].TGT_DAT,  \r\n"
                                    " [LINK_SQL].TGT_TIM,  \r\n [LINK_SQL].TGT_ORDR \r\n FROM \r\n");
    result += QStringLiteral("(\r\n") + ASQL + CrLf + QStringLiteral(")[LINK_SQL]");
    result += CrLf + QStringLiteral(" JOIN ") + CrLf;
    result += QStringLiteral("(\r\n") + includeSQL + CrLf + QStringLiteral(")INCLUDE_LINK");
    result += CrLf + QStringLiteral(" ON ") + CrLf + QStringLiteral("INCLUDE_LINK.TGT_BB = [LINK_SQL].SRC_BB AND ") + CrLf +
              QStringLiteral("INCLUDE_LINK.TGT_ID = [LINK_SQL].SRC_ID") + CrLf;
    if (FIgnoreSecurity)
        return result;
    const TskObjectKey user = FMeshvault->CurrentAssociateKey();
    const QString k = QStringLiteral("[K_%1_%2]").arg(from.Birthbase).arg(qint64(from.Identifier));
    const QString f = QStringLiteral(" DBO.FUNC_LKMV_GKUA(%1,%2,%3,%4,%5,%6) ")
                          .arg(AAppKey.Birthbase)
                          .arg(qint64(AAppKey.Identifier))
                          .arg(user.Birthbase)
                          .arg(qint64(user.Identifier))
                          .arg(from.Birthbase)
                          .arg(qint64(from.Identifier));
    const TskObjectTypePropertyKey property = FObjectTypeProperty->Key();
    result += CrLf + QStringLiteral(" INNER JOIN ") + f + k + CrLf + QStringLiteral(" ON ") + k +
              QStringLiteral(".[O_BB] = INCLUDE_LINK.SRC_BB AND ") + k + QStringLiteral(".[O_ID] = INCLUDE_LINK.SRC_ID") +
              CrLf + QStringLiteral(" INNER JOIN [DBO].[NPR] ON ") + k + QStringLiteral(".[N_ID] = [DBO].[NPR].[N_ID] AND ") +
              k + QStringLiteral(".[N_BB] = [DBO].[NPR].[N_BB] ") + QStringLiteral(" WHERE [DBO].[NPR].[OTPID] = ") +
              QString::number(qint64(property.Identifier)) + QStringLiteral(" AND [DBO].[NPR].[OTPBB] = ") +
              QString::number(property.Birthbase) + QStringLiteral(" AND ([DBO].[NPR].[SR] & 1 = 1) ") + CrLf;
    return result;
}
