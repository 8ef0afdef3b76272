#include "MLK_GeneratedProcedures.h"

#include "MLK_Globals.h"
#include "MLK_Meshvault.h"

namespace {

const QString SiteIRFilters = QStringLiteral("CMIRFSP");
const QString SiteConditions = QStringLiteral("CMCSP");
const QString SiteAssignCommands = QStringLiteral("CMACIRSP");
const QString SiteAssignCommandRead = QStringLiteral("CMACSPs");
const QString SiteRun = QStringLiteral("CIRSP");

// The rows that name an assign command of a kind of object: the object type of the kind, its
// target object type (an object-type link), its commands (object links) and the property of
// the commands' short text that holds the assign-command key.
struct TAssignCommandHolder {
    int32_t ObjectTypeID;
    int32_t TargetProperty;
    int32_t CommandsProperty;
    int32_t TextProperty;
};
constexpr TAssignCommandHolder Templates{66, 562, 426, 526};
constexpr TAssignCommandHolder AppActions{72, 456, 461, 465};

QString PropertyJoin(const QString& AOwner, const QString& AOwnerBB, const QString& AOwnerID, int32_t AProperty,
                     int AAlias)
{
    const QString op = QStringLiteral("OP%1").arg(AAlias);
    const QString opv = QStringLiteral("OPV%1").arg(AAlias);
    return QStringLiteral(" INNER JOIN dbo.OP %1 ON %1.OBB = %3.%4 AND %1.OID = %3.%5 AND %1.OTPBB = 0 AND %1.OTPID = %6"
                          " INNER JOIN dbo.OPV %2 ON %2.OPBB = %1.BB AND %2.OPID = %1.ID AND %2.OTPBB = 0 AND %2.OTPID = %6")
        .arg(op, opv, AOwner, AOwnerBB, AOwnerID, QString::number(AProperty));
}

QString ValueJoin(const QString& ATable, const QString& AValue)
{
    return QStringLiteral(" INNER JOIN dbo.%1 ON %1.OPVOPBB = %2.OPBB AND %1.OPVOPID = %2.OPID AND %1.OPVDAT = %2.DAT"
                          " AND %1.OPVTIM = %2.TIM")
        .arg(ATable, AValue);
}

QString AssignCommandSQL(const TAssignCommandHolder& AHolder, const TskObjectKey& AHomeOrganizationKey)
{
    return QStringLiteral("SELECT dbo.O.BB, dbo.O.ID, OPVOTL.OTBB, OPVOTL.OTID, OPVTTST.TXT FROM dbo.O") +
           PropertyJoin(QStringLiteral("O"), QStringLiteral("BB"), QStringLiteral("ID"), AHolder.TargetProperty, 1) +
           ValueJoin(QStringLiteral("OPVOTL"), QStringLiteral("OPV1")) +
           PropertyJoin(QStringLiteral("O"), QStringLiteral("BB"), QStringLiteral("ID"), AHolder.CommandsProperty, 2) +
           ValueJoin(QStringLiteral("OPVOL"), QStringLiteral("OPV2")) +
           PropertyJoin(QStringLiteral("OPVOL"), QStringLiteral("OBB"), QStringLiteral("OID"), AHolder.TextProperty, 3) +
           ValueJoin(QStringLiteral("OPVTT"), QStringLiteral("OPV3")) +
           QStringLiteral(" INNER JOIN dbo.OPVTTST ON OPVTTST.ID = OPVTT.STID"
                          " WHERE dbo.O.OTBB = 0 AND dbo.O.OTID = %1 AND dbo.O.HOBB = %2 AND dbo.O.HOID = %3"
                          " AND OPVTTST.TXT IS NOT NULL ORDER BY OPVOTL.OTBB, OPVOTL.OTID")
               .arg(QString::number(AHolder.ObjectTypeID), QString::number(AHomeOrganizationKey.Birthbase),
                    QString::number(AHomeOrganizationKey.Identifier));
}

QString KeysSQL(const char* ATable, const TskObjectKey& AHomeOrganizationKey)
{
    // The organization's identifier is written whole: an identifier above 2^31 names its own
    // organization, not a truncated one.
    return QStringLiteral("SELECT BB, ID FROM dbo.%1 WHERE HOBB = %2 AND HOID = %3")
        .arg(QString::fromLatin1(ATable), QString::number(AHomeOrganizationKey.Birthbase),
             QString::number(AHomeOrganizationKey.Identifier));
}

}  // namespace

QString TlkGeneratedProcedures::FilterKeysSQL(const TskObjectKey& AHomeOrganizationKey)
{
    return KeysSQL("FLT", AHomeOrganizationKey);
}

QString TlkGeneratedProcedures::ConditionKeysSQL(const TskObjectKey& AHomeOrganizationKey)
{
    return KeysSQL("CND", AHomeOrganizationKey);
}

QString TlkGeneratedProcedures::TemplatesSQL(const TskObjectKey& AHomeOrganizationKey)
{
    return AssignCommandSQL(Templates, AHomeOrganizationKey);
}

QString TlkGeneratedProcedures::AppActionsSQL(const TskObjectKey& AHomeOrganizationKey)
{
    return AssignCommandSQL(AppActions, AHomeOrganizationKey);
}

int32_t TlkGeneratedProcedures::CreateMissingIRFilterStoredProcedures(const TskGenericTypeKeys& AKeys)
{
    TlkProcedureList list;
    int32_t result = 1;
    for (qsizetype i = 0; i < AKeys.count() && result == 1; ++i) {
        bool found = false;
        const int32_t added = FGenerators.AddIRFilterProcedures(AKeys.at(i), list, found);
        if (found)
            result = added;
    }
    return RunProcedureList(FSession, list, result, SiteIRFilters);
}

int32_t TlkGeneratedProcedures::CreateMissingConditionStoredProcedures(const TskGenericTypeKeys& AKeys)
{
    TlkProcedureList list;
    int32_t result = 1;
    for (qsizetype i = 0; i < AKeys.count() && result == 1; ++i) {
        bool found = false;
        const int32_t added = FGenerators.AddConditionProcedures(AKeys.at(i), list, found);
        if (found)
            result = added;
    }
    return RunProcedureList(FSession, list, result, SiteConditions);
}

int32_t TlkGeneratedProcedures::CreateMissingAssignCommandIRStoredProcedures(const TlkACIRStoredProcedureInfos& AInfos)
{
    TlkProcedureList list;
    int32_t result = 1;
    for (qsizetype i = 0; i < AInfos.count() && result == 1; ++i) {
        const TlkACIRStoredProcedureInfo& info = AInfos.at(i);
        if (!FGenerators.ObjectTypeExists(info.ObjectTypeKey))
            continue;
        bool read = true;
        result = FGenerators.AddAssignCommandIRProcedures(info.ObjectTypeKey, info.AssignCommandKey, list, read);
        if (!read) {
            FSession.AddMessage(QStringLiteral("Unable to read assign command. Skipping Assign Command Key - ") +
                                    ACKeyToText(info.AssignCommandKey),
                                SiteAssignCommandRead);
            result = 1;
        }
    }
    return RunProcedureList(FSession, list, result, SiteAssignCommands);
}

int32_t TlkGeneratedProcedures::CreateIRStoredProcs(const TskObjectKey& AHomeOrganizationKey, bool AReRead)
{
    // The queries and the key texts are outside input to this run: a failure there is a code
    // with its site, never an exception that leaves the session.
    try {
        return RunSteps(AHomeOrganizationKey, AReRead);
    } catch (const std::exception& E) {
        return FSession.HandleException(E, SiteRun);
    }
}

int32_t TlkGeneratedProcedures::RunSteps(const TskObjectKey& AHomeOrganizationKey, bool AReRead)
{
    int32_t result = AReRead ? FGenerators.ReReadDefinitions() : 1;
    if (result == 1)
        if (const TskGenericTypeKeys keys = ReadKeys(FilterKeysSQL(AHomeOrganizationKey)); !keys.isEmpty())
            result = CreateMissingIRFilterStoredProcedures(keys);
    if (result == 1)
        result = FGenerators.CreateAllIRStoredProcedures();
    if (result == 1)
        result = MatchingRuleStep();
    if (result == 1)
        if (const TskGenericTypeKeys keys = ReadKeys(ConditionKeysSQL(AHomeOrganizationKey)); !keys.isEmpty())
            result = CreateMissingConditionStoredProcedures(keys);
    for (const QString& sql : {TemplatesSQL(AHomeOrganizationKey), AppActionsSQL(AHomeOrganizationKey)})
        if (result == 1)
            if (const TlkACIRStoredProcedureInfos infos = ReadInfos(sql); !infos.isEmpty())
                result = CreateMissingAssignCommandIRStoredProcedures(infos);
    return result;
}

int32_t TlkGeneratedProcedures::MatchingRuleStep()
{
    const TskObjectTypeKeys keys = FGenerators.ObjectTypesWithMatchingRules();
    return keys.isEmpty() ? 1 : FGenerators.CreateMissingOMRStoredProcedures(keys);
}

TskGenericTypeKeys TlkGeneratedProcedures::ReadKeys(const QString& ASQL)
{
    TskMeshvaultADOQuery query(FSession.Connection()->GetADOConnection());
    query.SetSQL(ASQL);
    query.Open();
    TskGenericTypeKeys keys;
    for (kvp::db::Dataset& rows = query.Dataset(); !rows.eof(); rows.next()) {
        TskGenericTypeKey key;
        key.Birthbase = rows.fieldByName(QStringLiteral("BB")).asInteger();
        key.Identifier = rows.fieldByName(QStringLiteral("ID")).asInteger();
        keys.append(key);
    }
    return keys;
}

TlkACIRStoredProcedureInfos TlkGeneratedProcedures::ReadInfos(const QString& ASQL)
{
    TskMeshvaultADOQuery query(FSession.Connection()->GetADOConnection());
    query.SetSQL(ASQL);
    query.Open();
    TlkACIRStoredProcedureInfos infos;
    for (kvp::db::Dataset& rows = query.Dataset(); !rows.eof(); rows.next()) {
        TlkACIRStoredProcedureInfo info;
        info.AssignCommandKey = TextToACKey(rows.fieldByName(QStringLiteral("TXT")).asString());
        info.ObjectTypeKey = TskObjectTypeKey::Create(0, rows.fieldByName(QStringLiteral("OTBB")).asInteger(),
                                                      rows.fieldByName(QStringLiteral("OTID")).asInteger());
        infos.append(info);
    }
    return infos;
}
