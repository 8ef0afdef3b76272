#include "MLK_ObjectType.h"

#include "MSK_CaptionGenerator.h"
#include "MSK_DefinitionQueries.h"
#include "MSK_ObjectTypeList.h"
#include "MSK_MeshvaultConnection.h"

namespace {

// The result columns of the security-rights function, with no rows.
constexpr char16_t PlaceholderSelect[] =
    u"  SELECT NULL AS [O_BB], NULL AS [O_ID], NULL AS [O_STAT], NULL AS [N_BB], NULL AS [N_ID], NULL AS [AVAIL],"
    u" NULL AS [OT_BB], NULL AS [OT_ID], NULL AS [R_BB], NULL AS [R_ID], NULL AS [A_BB], NULL AS [A_ID]"
    u" WHERE 1 = 2  ";

}  // namespace

TlkObjectType::TlkObjectType(TlkMeshvault* AMeshvault, TskMeshvaultConnection* AMeshvaultConnection,
                             TskObjectTypeList* AObjectTypeList)
    : TskObjectType(AMeshvaultConnection, AObjectTypeList)
    , FMeshvault(AMeshvault)
{
}

TlkObjectType::TlkObjectType(TlkMeshvault* AMeshvault, TskMeshvaultConnection* AMeshvaultConnection,
                             TskObjectTypeList* AObjectTypeList, const TskObjectTypeKey& AObjectTypeKey)
    : TskObjectType(AMeshvaultConnection, AObjectTypeList, AObjectTypeKey)
    , FMeshvault(AMeshvault)
{
}

bool TlkObjectType::IsInstanceClass() const
{
    const int8_t kind = Class();
    return kind == 1 || kind == 3 || kind == 4 || kind == 5;
}

bool TlkObjectType::NeedsSecurityRightsFunction() const
{
    return !Key().IsUndefinedKey() && IsInstanceClass();
}

int32_t TlkObjectType::GenerateCaption()
{
    TskCaptionGenerator generator(MeshvaultConnection(), ObjectTypeList());
    const int32_t result = generator.GenerateCaption(&CaptionType());
    if (result != 1) {
        QStringList messages;
        generator.GetMessageList(messages);
        for (const QString& message : messages)
            FInternalMessageList.append(message);
    }
    return result;
}

int32_t TlkObjectType::HasInstances(bool& AExists)
{
    if (!MeshvaultConnection()->LoggedIn())
        return MeshvaultNotConnected;
    try {
        const TskObjectTypeKey key = Key();
        TdbParameterList p;
        p.Integer(QStringLiteral("OTBB"), key.Birthbase).Integer(QStringLiteral("OTID"), key.Identifier);
        AExists = StoredInUse(MeshvaultConnection(), QStringLiteral("dbo.LKMV_HINST"), p, QStringLiteral("Exists"));
        return 1;
    } catch (const std::exception& E) {
        return HandleException(E, QStringLiteral("HINST"));
    }
}

bool TlkObjectType::HasSecurityRightsFunction() const
{
    const TskObjectTypeKey key = Key();
    return !key.IsUndefinedKey() && !MatchKeys(key, AllObjectTypesKey);
}

QString TlkObjectType::SecurityRightsFunctionName(const TskObjectKey& AUserKey) const
{
    if (!HasSecurityRightsFunction())
        return {};
    const TskObjectTypeKey key = Key();
    return QStringLiteral("dbo.[FR_%1_%2_%3_%4]")
        .arg(key.Birthbase)
        .arg(key.Identifier)
        .arg(AUserKey.Birthbase)
        .arg(qint64(AUserKey.Identifier));
}

QString TlkObjectType::CreateSecurityRightsViewSQL(const TskObjectKey& AUserKey,
                                                   const TskObjectKey& /*AHomeOrganizationKey*/) const
{
    const QString name = SecurityRightsFunctionName(AUserKey);
    if (name.isEmpty())
        return {};
    // The name holds digits, brackets and a dot only, so it needs no doubling inside the literals.
    return QStringLiteral("IF OBJECT_ID('%1') IS NULL\r\n"
                          "BEGIN\r\n"
                          "  EXEC('CREATE FUNCTION %1 (@EBB INT, @EID BIGINT) RETURNS TABLE AS RETURN (%2)')\r\n"
                          "END\r\n"
                          "GO\r\n")
        .arg(name, QString::fromUtf16(PlaceholderSelect));
}

QString TlkObjectType::DropSecurityRightsFunctionSQL(const TskObjectKey& AUserKey,
                                                     const TskObjectKey& /*AHomeOrganizationKey*/) const
{
    const QString name = SecurityRightsFunctionName(AUserKey);
    if (name.isEmpty())
        return {};
    return QStringLiteral("  IF OBJECT_ID('%1') IS NOT NULL\r\n    DROP FUNCTION %1\r\nGO\r\n").arg(name);
}

QString TlkObjectType::GetSecurityRightsViewExistsSQL(const TskObjectKey& AUserKey,
                                                      const TskObjectKey& /*AHomeOrganizationKey*/) const
{
    const QString name = SecurityRightsFunctionName(AUserKey);
    if (name.isEmpty())
        return {};
    return QStringLiteral(" ( OBJECT_ID('%1') IS NULL ) ").arg(name);
}

QString TlkObjectType::AvailabilityViewName(const TskObjectKey& /*AUserKey*/) const
{
    const TskObjectTypeKey key = Key();
    return QStringLiteral("[K_%1_%2]").arg(key.Birthbase).arg(key.Identifier);
}
