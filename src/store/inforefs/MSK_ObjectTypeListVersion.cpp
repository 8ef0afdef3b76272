#include "MSK_ObjectTypeListVersion.h"

#include "MSK_MeshvaultConnection.h"
#include "MSK_RecordMachinery.h"

namespace {

bool NoHomeOrganization(const TskObjectKey& AKey)
{
    return (AKey.Birthbase == 0 && AKey.Identifier == 0) || (AKey.Birthbase == -1 && AKey.Identifier == -1);
}

bool Equal(const TskMeshvaultDateTime& A, const TskMeshvaultDateTime& B)
{
    return A.Date == B.Date && A.Time == B.Time;
}

}  // namespace

TskObjectTypeListVersion::TskObjectTypeListVersion(TskMeshvaultConnection* AMeshvaultConnection)
    : TKernObject(AMeshvaultConnection)
{
    FTimeStamp.SetUndefined();
    FLastWrittenTimeStamp.SetUndefined();
}

int32_t TskObjectTypeListVersion::ReadStored(TskHomeOrganizationDefinitionTimeStamp& ATimeStamp)
{
    if (!MeshvaultConnection()->LoggedIn())
        return MeshvaultNotConnected;
    try {
        const TskObjectKey& home = MeshvaultConnection()->HomeOrganizationKey;
        TdbParameterList p;
        p.Integer(QStringLiteral("HOBB"), home.Birthbase).Largeint(QStringLiteral("HOID"), home.Identifier);
        std::unique_ptr<TskMeshvaultADOStoredProc> procedure =
            PreparedProcedure(MeshvaultConnection(), QStringLiteral("dbo.SK_GOTWDT"), p);
        procedure->Open();
        kvp::db::Dataset& row = procedure->Dataset();
        row.first();
        ATimeStamp.SetUndefined();
        if (row.hasCurrentRecord()) {
            const TdbRowReader R(row);
            ATimeStamp.ObjectTypeListWriteTime = {R.Integer(QStringLiteral("HO_OTWDAT")), R.Largeint(QStringLiteral("HO_OTWTIM"))};
            ATimeStamp.DynamicGeneratedValueChangeWriteTime = {R.Integer(QStringLiteral("HO_DGVCDAT")),
                                                                R.Largeint(QStringLiteral("HO_DGVCTIM"))};
        }
        procedure->Close();
        return 1;
    } catch (const std::exception& E) {
        return HandleException(E, QStringLiteral("GLV"));
    }
}

int32_t TskObjectTypeListVersion::Read()
{
    return ReadStored(FTimeStamp);
}

int32_t TskObjectTypeListVersion::Compare(bool& AIsCurrent, bool AOnlyDynamic)
{
    AIsCurrent = true;
    if (NoHomeOrganization(MeshvaultConnection()->HomeOrganizationKey))
        return 1;
    TskHomeOrganizationDefinitionTimeStamp stored;
    const int32_t result = ReadStored(stored);
    if (result != 1)
        return result;
    AIsCurrent = Equal(stored.DynamicGeneratedValueChangeWriteTime, FTimeStamp.DynamicGeneratedValueChangeWriteTime) &&
                 (AOnlyDynamic || Equal(stored.ObjectTypeListWriteTime, FTimeStamp.ObjectTypeListWriteTime));
    return 1;
}

int32_t TskObjectTypeListVersion::IsCurrent(bool& AIsCurrent)
{
    return Compare(AIsCurrent, false);
}

int32_t TskObjectTypeListVersion::DynamicGeneratedValueIsCurrent(bool& AIsCurrent)
{
    return Compare(AIsCurrent, true);
}

int32_t TskObjectTypeListVersion::Write(const TskMeshvaultDateTime& ADateTime, bool ADynamicGeneratedValuesChanged)
{
    if (!MeshvaultConnection()->LoggedIn())
        return MeshvaultNotConnected;
    try {
        const TskObjectKey& home = MeshvaultConnection()->HomeOrganizationKey;
        TdbParameterList p;
        p.Integer(QStringLiteral("HOBB"), home.Birthbase)
            .Largeint(QStringLiteral("HOID"), home.Identifier)
            .Integer(QStringLiteral("DAT"), ADateTime.Date)
            .Largeint(QStringLiteral("TIM"), ADateTime.Time)
            .Boolean(QStringLiteral("DGVC"), ADynamicGeneratedValuesChanged);
        RunOrAppendProcedure(MeshvaultConnection(), QStringLiteral("dbo.SK_SOTWDT"), p, nullptr);
        FLastWrittenTimeStamp = FTimeStamp;
        FLastWrittenTimeStamp.ObjectTypeListWriteTime = ADateTime;
        if (ADynamicGeneratedValuesChanged)
            FLastWrittenTimeStamp.DynamicGeneratedValueChangeWriteTime = ADateTime;
        return 1;
    } catch (const std::exception& E) {
        return HandleException(E, QStringLiteral("GLV"));
    }
}

void TskObjectTypeListVersion::WriteSucceeded()
{
    FTimeStamp = FLastWrittenTimeStamp;
}
