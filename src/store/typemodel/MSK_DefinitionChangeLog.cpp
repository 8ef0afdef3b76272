#include "MSK_DefinitionChangeLog.h"

#include "MSK_MeshvaultConnection.h"
#include "MSK_ObjectTypeList.h"
#include "MSK_RecordMachinery.h"

namespace {

// A text parameter one character longer than its value.
void AddText(TdbParameterList& AParameters, const QString& AName, const QString& AValue)
{
    AParameters.WideString(AName, AValue, int32_t(AValue.size()) + 1);
}

// Opens ADataSet on AProcedure with the session's home organization and then AMore.
int32_t OpenChangeLog(TskObjectTypeList& AList, const QString& AProcedure, const QString& ASite,
                      TskMeshvaultADOStoredProc& ADataSet, const std::function<void(TdbParameterList&)>& AMore)
{
    try {
        TskMeshvaultConnection* connection = AList.MeshvaultConnection();
        ADataSet.Close();
        ADataSet.SetConnection(connection->GetADOConnection());
        ADataSet.SetProcedureName(AProcedure);
        TdbParameterList p;
        p.Integer(QStringLiteral("HOBB"), connection->HomeOrganizationKey.Birthbase)
            .Largeint(QStringLiteral("HOID"), connection->HomeOrganizationKey.Identifier);
        AMore(p);
        p.ApplyTo(ADataSet);
        ADataSet.Open();
        return 1;
    } catch (const std::exception& E) {
        return AList.HandleException(E, ASite);
    }
}

}  // namespace

int32_t TskDefinitionChangeLog::ReadKeyLists(const QString& AProcedure, const QString& ADateTime, const QString& AOTKeys,
                                             const QString& AOTOTPKeys, TskMeshvaultADOStoredProc& ADataSet)
{
    return OpenChangeLog(FList, AProcedure, AProcedure.mid(AProcedure.indexOf(u'_') + 1), ADataSet,
                         [&](TdbParameterList& P) {
                             AddText(P, QStringLiteral("DT"), ADateTime);
                             AddText(P, QStringLiteral("OTKEYS"), AOTKeys);
                             AddText(P, QStringLiteral("OTOTPKEYS"), AOTOTPKeys);
                         });
}

int32_t TskDefinitionChangeLog::Read(const QString& ADateTime, const QString& AOTKeys, const QString& AOTOTPKeys,
                                     TskMeshvaultADOStoredProc& ADataSet)
{
    return ReadKeyLists(QStringLiteral("dbo.LKMV_RADTLG"), ADateTime, AOTKeys, AOTOTPKeys, ADataSet);
}

int32_t TskDefinitionChangeLog::ReadAdvanced(const QString& ADateTime, const QString& AOTKeys, const QString& AOTOTPKeys,
                                             TskMeshvaultADOStoredProc& ADataSet)
{
    return ReadKeyLists(QStringLiteral("dbo.LKMV_RADTLGA"), ADateTime, AOTKeys, AOTOTPKeys, ADataSet);
}

int32_t TskDefinitionChangeLog::ReadDates(double ABegin, double AEnd, const TskObjectTypeKey& AObjectTypeKey,
                                          const TskObjectTypePropertyKey& AObjectTypePropertyKey,
                                          TskMeshvaultADOStoredProc& ADataSet)
{
    return OpenChangeLog(FList, QStringLiteral("dbo.LKMV_RADTLGDT"), QStringLiteral("RADTLGDT"), ADataSet,
                         [&](TdbParameterList& P) {
                             P.Integer(QStringLiteral("BDT"), int32_t(ABegin))
                                 .Integer(QStringLiteral("EDT"), int32_t(AEnd))
                                 .Integer(QStringLiteral("OTBB"), AObjectTypeKey.Birthbase)
                                 .Integer(QStringLiteral("OTID"), AObjectTypeKey.Identifier)
                                 .Integer(QStringLiteral("OTPBB"), AObjectTypePropertyKey.Birthbase)
                                 .Integer(QStringLiteral("OTPID"), AObjectTypePropertyKey.Identifier);
                         });
}

int32_t TskDefinitionChangeLog::ReadStub(const QString& ADateTime, TskMeshvaultADOStoredProc& ADataSet)
{
    return OpenChangeLog(FList, QStringLiteral("dbo.LKMV_RADTLGOTOTP"), QStringLiteral("RADTLGOTOTP"), ADataSet,
                         [&](TdbParameterList& P) { AddText(P, QStringLiteral("DT"), ADateTime); });
}
