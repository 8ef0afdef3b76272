#include "MSK_OTPLReader.h"

#include "MSK_DefinitionLinkRows.h"
#include "MSK_MeshvaultConnection.h"
#include "MSK_MeshvaultDatasets.h"

int32_t TskOTPLReader::Read(const TskObjectKeys& AKeys, int64_t AObjectTypePropertyKey, TskMeshvaultADOStoredProc* ADataSet)
{
    const QString site = QStringLiteral("LKMV_R_OTPL");
    if (const int32_t connected = FMeshvaultConnection->IsConnected(); connected != 1)
        return connected;
    // Every caller takes 1 as an opened data set: without one, that would be a lie.
    if (!ADataSet) {
        AddMessage(QStringLiteral("No DataSet supplied"), site);
        return OTPLReaderNoDataSet;
    }
    try {
        using namespace kvp::db;
        ADataSet->Close();
        ADataSet->SetConnection(FMeshvaultConnection->GetADOConnection());
        ADataSet->SetProcedureName(QStringLiteral("dbo.LKMV_R_OTPL"));
        ADataSet->SetCommandTimeout(OTPLReaderTimeout);
        ADataSet->ClearParameters();
        const QString keys = ObjectKeysToText(AKeys);
        const TskObjectTypePropertyKey property = UnpackObjectTypePropertyKey(AObjectTypePropertyKey);
        ADataSet->CreateParameter(QStringLiteral("OKEYS"), ftString, pdInput, int32_t(keys.size()) + 1, keys);
        ADataSet->CreateParameter(QStringLiteral("OTPBB"), ftInteger, pdInput, 0, property.Birthbase);
        ADataSet->CreateParameter(QStringLiteral("OTPID"), ftInteger, pdInput, 0, property.Identifier);
        ADataSet->Open();
        return 1;
    } catch (const std::exception& E) {
        return HandleException(E, site);
    }
}
