#include "MLK_ViewedMarks.h"

#include "MLK_Meshvault.h"

#include "MSK_MeshvaultDatasets.h"
#include "MSK_RecordMachinery.h"

#include <array>

namespace {

struct TUnmarkRow {
    bool ViewFilter;
    bool Objects;
    bool Associate;
    const char16_t* Name;
};

// Which keys are given chooses the procedure; the per-object ones run once per object key.
constexpr std::array<TUnmarkRow, 7> UnmarkRows{{
    {true, true, true, u"dbo.LKMV_UMAV"},
    {true, false, false, u"dbo.LKMV_UMAV_VF"},
    {false, true, false, u"dbo.LKMV_UMAV_O"},
    {false, false, true, u"dbo.LKMV_UMAV_A"},
    {true, true, false, u"dbo.LKMV_UMAV_VF_O"},
    {false, true, true, u"dbo.LKMV_UMAV_EA"},
    {true, false, true, u"dbo.LKMV_UMAV_VF_A"},
}};

void AddPair(TdbParameterList& AParameters, const char* ABirthbase, const char* AIdentifier, const TskObjectKey& AKey)
{
    AParameters.Integer(QString::fromLatin1(ABirthbase), AKey.Birthbase)
        .Largeint(QString::fromLatin1(AIdentifier), AKey.Identifier);
}

// The defined keys as parameters, in the order view filter, object, associate.
TdbParameterList MarkParameters(const TskObjectKey& AViewFilterKey, const TskObjectKey* AObjectKey,
                                const TskObjectKey& AAssociateKey)
{
    TdbParameterList parameters;
    if (!AViewFilterKey.IsUndefinedKey())
        AddPair(parameters, "VFBB", "VFID", AViewFilterKey);
    if (AObjectKey)
        AddPair(parameters, "OBB", "OID", *AObjectKey);
    if (!AAssociateKey.IsUndefinedKey())
        AddPair(parameters, "ABB", "AID", AAssociateKey);
    return parameters;
}

// Runs the call or renders it as the script's next line.
void CallOrRender(TskMeshvaultADOStoredProc& AProc, const TdbParameterList& AParameters, TWideStringList* AScript)
{
    AParameters.ApplyTo(AProc);
    if (AScript)
        AScript->append(StoredProcedureToText(AProc));
    else
        AProc.ExecProc();
}

}  // namespace

TlkUnmarkProcedure UnmarkProcedureFor(bool AViewFilter, bool AObjects, bool AAssociate)
{
    for (const TUnmarkRow& row : UnmarkRows)
        if (row.ViewFilter == AViewFilter && row.Objects == AObjects && row.Associate == AAssociate)
            return {QString::fromUtf16(row.Name), row.Objects};
    return {};
}

int32_t TlkViewedMarks::MarkAsViewed(const TskObjectKey& AViewFilterKey, const TskObjectKeys& AObjectKeys,
                                     const TskObjectKey& AAssociateKey, TWideStringList* AScript)
{
    if (!FSession.Connection()->LoggedIn())
        return MeshvaultNotConnected;
    if (AViewFilterKey.IsUndefinedKey() || AAssociateKey.IsUndefinedKey()) {
        FSession.AddMessage(QStringLiteral("ViewFilter or Associate is missing"), QStringLiteral("MAV"));
        return ViewedMarksKeyMissing;
    }
    try {
        TskMeshvaultADOStoredProc proc(FSession.Connection()->GetADOConnection());
        proc.SetProcedureName(QStringLiteral("dbo.LKMV_MAV"));
        for (const TskObjectKey& key : AObjectKeys)
            CallOrRender(proc, MarkParameters(AViewFilterKey, &key, AAssociateKey), AScript);
        return 1;
    } catch (const std::exception& E) {
        return FSession.HandleException(E, QStringLiteral("MAV"));
    }
}

int32_t TlkViewedMarks::UnMarkAsViewed(const TskObjectKey& AViewFilterKey, const TskObjectKeys& AObjectKeys,
                                       const TskObjectKey& AAssociateKey, TWideStringList* AScript)
{
    if (!FSession.Connection()->LoggedIn())
        return MeshvaultNotConnected;
    const TlkUnmarkProcedure procedure =
        UnmarkProcedureFor(!AViewFilterKey.IsUndefinedKey(), !AObjectKeys.isEmpty(), !AAssociateKey.IsUndefinedKey());
    if (procedure.Name.isEmpty())
        return 1;
    try {
        TskMeshvaultADOStoredProc proc(FSession.Connection()->GetADOConnection());
        proc.SetProcedureName(procedure.Name);
        if (!procedure.PerObject)
            CallOrRender(proc, MarkParameters(AViewFilterKey, nullptr, AAssociateKey), AScript);
        else
            for (const TskObjectKey& key : AObjectKeys)
                CallOrRender(proc, MarkParameters(AViewFilterKey, &key, AAssociateKey), AScript);
        return 1;
    } catch (const std::exception& E) {
        return FSession.HandleException(E, QStringLiteral("UMAV1"));
    }
}

// ---------------------------------------------------------------------------------------
// The session's operations

int32_t TlkMeshvault::MarkAsViewed(const TskObjectKey& AViewFilterKey, const TskObjectKeys& AObjectKeys,
                                   const TskObjectKey& AAssociateKey, TWideStringList* AScript)
{
    return TlkViewedMarks(*this).MarkAsViewed(AViewFilterKey, AObjectKeys, AAssociateKey, AScript);
}

int32_t TlkMeshvault::MarkAsViewed(const TskObjectKey& AViewFilterKey, const TskObjectKey& AObjectKey,
                                   const TskObjectKey& AAssociateKey, TWideStringList* AScript)
{
    return MarkAsViewed(AViewFilterKey, TskObjectKeys{AObjectKey}, AAssociateKey, AScript);
}

int32_t TlkMeshvault::UnMarkAsViewed(const TskObjectKey& AViewFilterKey, const TskObjectKeys& AObjectKeys,
                                     const TskObjectKey& AAssociateKey, TWideStringList* AScript)
{
    return TlkViewedMarks(*this).UnMarkAsViewed(AViewFilterKey, AObjectKeys, AAssociateKey, AScript);
}

int32_t TlkMeshvault::UnMarkAsViewed(const TskObjectKey& AViewFilterKey, const TskObjectKey& AObjectKey,
                                     const TskObjectKey& AAssociateKey, TWideStringList* AScript)
{
    // An undefined object key counts as no object keys.
    const TskObjectKeys keys = AObjectKey.IsUndefinedKey() ? TskObjectKeys() : TskObjectKeys{AObjectKey};
    return UnMarkAsViewed(AViewFilterKey, keys, AAssociateKey, AScript);
}
