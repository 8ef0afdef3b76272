#include "MLK_Limitation.h"

#include "MLK_DefinitionLinks.h"
#include "MLK_Meshvault.h"

#include "MSK_MeshvaultConnection.h"
#include "MSK_MeshvaultDatasets.h"
#include "MSK_ObjectProperty.h"
#include "MSK_ObjectPropertyValueObjectLinks.h"
#include "MSK_PropertyValue.h"

namespace {

constexpr int32_t NeutralLinkLanguage = 0;
constexpr TskObjectPropertyValueDateTime LinkDateTimeOfWrite{-1, -1};
constexpr int32_t ObjectTypeNotAvailable = 300;

TskObjectPropertyValueObjectLinks* FilterLinks(const TskObject& AObject)
{
    TskObjectProperty* property = AObject.PropertyByTypeKey(LimitationFiltersKey);
    return property && property->PropertyValue() ? property->PropertyValue()->ObjectLinks() : nullptr;
}

}  // namespace

TlkLimitation::TlkLimitation(TlkMeshvault* AMeshvault) : TlkMeshvaultObject(AMeshvault, LimitationObjectTypeKey) {}

int32_t TlkLimitation::AddFilter(const TskObjectKey& AFilterKey)
{
    TskObjectPropertyValueObjectLinks* links = FilterLinks(*this);
    return links ? links->AddLink(AFilterKey, NeutralLinkLanguage, LinkDateTimeOfWrite) : 20;
}

int32_t TlkLimitation::RemoveFilter(const TskObjectKey& AFilterKey)
{
    TskObjectPropertyValueObjectLinks* links = FilterLinks(*this);
    return links ? links->DeleteLink(AFilterKey, NeutralLinkLanguage) : 20;
}

int32_t TlkLimitation::GetResultInformationTypeKey(TskObjectTypeKey& AKey) const
{
    const std::optional<TskObjectTypeKey> type = FirstObjectTypeLink(*this, LimitationResultTypeKey);
    AKey = type.value_or(UndefinedObjectTypeKey);
    return type ? 1 : ObjectTypeNotAvailable;
}

int32_t TlkLimitation::SetResultInformationTypeKey(const TskObjectTypeKey& AKey)
{
    return ReplaceObjectTypeLinks(*this, LimitationResultTypeKey, AKey);
}

int32_t TlkLimitation::GetDomainKeys(TskObjectKeys& AKeys)
{
    if (!FMeshvault->Connection()->LoggedIn())
        return MeshvaultNotConnected;
    return ReadKeys(QStringLiteral("dbo.LKMV_GDK_L"), QStringLiteral("GDK"), AKeys);
}

int32_t TlkLimitation::GetRoleKeys(TskObjectKeys& AKeys)
{
    if (const int32_t connected = FMeshvault->Connection()->IsConnected(); connected != 1)
        return connected;
    return ReadKeys(QStringLiteral("dbo.LKMV_GRK_L"), QStringLiteral("GRK"), AKeys);
}

int32_t TlkLimitation::ReadKeys(const QString& AProcedure, const QString& ASite, TskObjectKeys& AKeys)
{
    try {
        TskMeshvaultADOStoredProc procedure(FMeshvault->Connection()->GetADOConnection());
        procedure.SetProcedureName(AProcedure);
        procedure.ClearParameters();
        procedure.CreateParameter(QStringLiteral("BB"), kvp::db::ftInteger, kvp::db::pdInput, 0, Key().Birthbase);
        procedure.CreateParameter(QStringLiteral("ID"), kvp::db::ftLargeint, kvp::db::pdInput, 0,
                                  QVariant::fromValue<qint64>(Key().Identifier));
        procedure.Open();
        AKeys.clear();
        for (kvp::db::Dataset& rows = procedure.Dataset(); !rows.eof(); rows.next())
            AKeys.append(TskObjectKey::Create(rows.fieldByName(QStringLiteral("BB")).asInteger(),
                                              rows.fieldByName(QStringLiteral("ID")).asLargeInt()));
        return 1;
    } catch (const std::exception& E) {
        return HandleException(E, ASite);
    }
}
