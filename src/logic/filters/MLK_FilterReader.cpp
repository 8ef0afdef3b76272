#include "MLK_FilterReader.h"

#include "MSK_MeshvaultConnection.h"
#include "MSK_MeshvaultDatasets.h"

using namespace kvp::db;

namespace {

// The whole object: every property of the set.
constexpr int32_t FullPropertySetID = 2;

void CreateParameters(TskMeshvaultADOStoredProc& P, TskMeshvaultConnection& AConnection, const TskObjectKey& AKey,
                      const TskObjectPropertyValueDateTime& ADateTime)
{
    const TskObjectKey user = AConnection.CurrentAssociateKey;
    P.CreateParameter(QStringLiteral("OBB"), ftInteger, pdInput, 0, AKey.Birthbase);
    P.CreateParameter(QStringLiteral("OID"), ftLargeint, pdInput, 0, qint64(AKey.Identifier));
    P.CreateParameter(QStringLiteral("UOBB"), ftInteger, pdInput, 0, user.Birthbase);
    P.CreateParameter(QStringLiteral("UOID"), ftLargeint, pdInput, 0, qint64(user.Identifier));
    P.CreateParameter(QStringLiteral("FQOTPSSBB"), ftInteger, pdInput, 0, 0);
    P.CreateParameter(QStringLiteral("FQOTPSSID"), ftInteger, pdInput, 0, FullPropertySetID);
    P.CreateParameter(QStringLiteral("DAT"), ftInteger, pdInput, 0, ADateTime.Date);
    P.CreateParameter(QStringLiteral("TIM"), ftInteger, pdInput, 0, ADateTime.Time);
    P.CreateParameter(QStringLiteral("LANG"), ftInteger, pdInput, 0, AConnection.GetLanguage());
    P.CreateParameter(QStringLiteral("FBLANG"), ftInteger, pdInput, 0, AConnection.GetFallbackLanguage());
    P.CreateParameter(QStringLiteral("NO_DVF"), ftBoolean, pdInput, 0, false);
}

// One row: a value of a system property with its text, linked object or linked object type.
void TakeRow(Dataset& ARows, TlkStoredFilterObject& AObject)
{
    if (ARows.fieldByName(QStringLiteral("OTPBB")).asInteger() != 0)
        return;
    const int32_t id = ARows.fieldByName(QStringLiteral("OTPID")).asInteger();
    const Field choice = ARows.fieldByName(QStringLiteral("VCHC"));
    const Field number = ARows.fieldByName(QStringLiteral("VFLT"));
    const Field text = ARows.fieldByName(QStringLiteral("TXT"));
    const Field linkBB = ARows.fieldByName(QStringLiteral("LOBB"));
    const Field typeBB = ARows.fieldByName(QStringLiteral("LOTBB"));
    if (!text.isNull())
        AObject.Values[id] = text.asString();
    else if (!choice.isNull())
        AObject.Values[id] = qint64(choice.asLargeInt());
    else if (!number.isNull())
        AObject.Values[id] = number.asFloat();
    if (!linkBB.isNull())
        AObject.Links[id].append(
            TskObjectKey::Create(linkBB.asInteger(), ARows.fieldByName(QStringLiteral("LOID")).asLargeInt()));
    if (!typeBB.isNull())
        AObject.TypeLinks[id].append(
            TskObjectTypeKey::Create(0, typeBB.asInteger(), ARows.fieldByName(QStringLiteral("LOTID")).asInteger()));
}

}  // namespace

int32_t TlkStoreFilterReader::ReadObject(const TskObjectKey& AKey, const TskObjectPropertyValueDateTime& ADateTime,
                                         TlkStoredFilterObject& AObject)
{
    const int32_t connected = FConnection->IsConnected();
    if (connected != 1)
        return connected;
    // The unset date-time reads the store's now.
    TskObjectPropertyValueDateTime at = ADateTime;
    if (at.Date == -2 && at.Time == -2)
        if (const int32_t code = FConnection->CurrentDateTimeUTC(at); code != 1)
            return code;
    try {
        TskMeshvaultADOStoredProc procedure(FConnection->GetADOConnection());
        procedure.SetProcedureName(QStringLiteral("dbo.LKMV_VIEWS_FILTERS_BR"));
        procedure.ClearParameters();
        CreateParameters(procedure, *FConnection, AKey, at);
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
