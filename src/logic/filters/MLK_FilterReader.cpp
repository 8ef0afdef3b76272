#include "MLK_FilterReader.h"

#include "MSK_MeshvaultConnection.h"
#include "MSK_MeshvaultDatasets.h"

using namespace kvp::db;

namespace {

// The whole object: every property of the set.
constexpr int32_t FullPropertySetID = 2;

void CreateParameters(TskMeshvaultADOStoredProc& P, const TskMeshvaultConnection& AConnection, const TskObjectKey& AKey,
                      const TskObjectPropertyValueDateTime& ADateTime)
{
    const TskObjectKey user = AConnection.CurrentAssociateKey;
    const TskLanguageCodes& languages = AConnection.HomeOrganizationLanguages;
    const TskLanguageCodes& fallbacks = AConnection.HomeOrganizationFallbackLanguages;
    P.CreateParameter(QStringLiteral("OBB"), ftInteger, pdInput, 0, AKey.Birthbase);
    P.CreateParameter(QStringLiteral("OID"), ftLargeint, pdInput, 0, qint64(AKey.Identifier));
    P.CreateParameter(QStringLiteral("UOBB"), ftInteger, pdInput, 0, user.Birthbase);
    P.CreateParameter(QStringLiteral("UOID"), ftLargeint, pdInput, 0, qint64(user.Identifier));
    P.CreateParameter(QStringLiteral("FQOTPSSBB"), ftInteger, pdInput, 0, 0);
    P.CreateParameter(QStringLiteral("FQOTPSSID"), ftInteger, pdInput, 0, FullPropertySetID);
    P.CreateParameter(QStringLiteral("DAT"), ftInteger, pdInput, 0, ADateTime.Date);
    P.CreateParameter(QStringLiteral("TIM"), ftInteger, pdInput, 0, ADateTime.Time);
    P.CreateParameter(QStringLiteral("LANG"), ftInteger, pdInput, 0, languages.isEmpty() ? 1033 : languages.first());
    P.CreateParameter(QStringLiteral("FBLANG"), ftInteger, pdInput, 0, fallbacks.isEmpty() ? 1033 : fallbacks.first());
    P.CreateParameter(QStringLiteral("NO_DVF"), ftBoolean, pdInput, 0, false);
}

void TakeRow(Dataset& ARows, TlkStoredFilterObject& AObject)
{
    const Field property = ARows.fieldByName(QStringLiteral("OTPID"));
    if (property.isNull()) {
        AObject.ObjectTypeKey = TskObjectTypeKey::Create(0, ARows.fieldByName(QStringLiteral("OTBB")).asInteger(),
                                                         ARows.fieldByName(QStringLiteral("OTID")).asInteger());
        return;
    }
    const int32_t id = property.asInteger();
    const Field value = ARows.fieldByName(QStringLiteral("VAL"));
    const Field text = ARows.fieldByName(QStringLiteral("TXT"));
    const Field linkBB = ARows.fieldByName(QStringLiteral("LBB"));
    const Field typeBB = ARows.fieldByName(QStringLiteral("LOTBB"));
    if (!linkBB.isNull())
        AObject.Links[id].append(
            TskObjectKey::Create(linkBB.asInteger(), ARows.fieldByName(QStringLiteral("LID")).asLargeInt()));
    else if (!typeBB.isNull())
        AObject.TypeLinks[id].append(
            TskObjectTypeKey::Create(0, typeBB.asInteger(), ARows.fieldByName(QStringLiteral("LOTID")).asInteger()));
    else if (!text.isNull())
        AObject.Values[id] = text.asString();
    else if (!value.isNull())
        AObject.Values[id] = value.asFloat();
}

}  // namespace

int32_t TlkStoreFilterReader::ReadObject(const TskObjectKey& AKey, const TskObjectPropertyValueDateTime& ADateTime,
                                         TlkStoredFilterObject& AObject)
{
    const int32_t connected = FConnection->IsConnected();
    if (connected != 1)
        return connected;
    try {
        TskMeshvaultADOStoredProc procedure(FConnection->GetADOConnection());
        procedure.SetProcedureName(QStringLiteral("dbo.LKMV_VIEWS_FILTERS_BR"));
        procedure.ClearParameters();
        CreateParameters(procedure, *FConnection, AKey, ADateTime);
        procedure.Open();
        Dataset& rows = procedure.Dataset();
        if (rows.recordCount() == 0)
            return 140;
        for (rows.first(); !rows.eof(); rows.next())
            TakeRow(rows, AObject);
        return 1;
    } catch (const std::exception& E) {
        return FConnection->HandleException(QStringLiteral("LK_MV"), E, QStringLiteral("VIEWS_FILTERS_BR"));
    }
}
