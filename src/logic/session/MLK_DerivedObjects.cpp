#include "MLK_DerivedObjects.h"

#include "MSK_MeshvaultConnection.h"
#include "MSK_MeshvaultDatasets.h"

#include <QStringList>

namespace {

const QString SiteGDO = QStringLiteral("GDO");
const QString SiteHDO = QStringLiteral("HDO");

void AddKey(TskMeshvaultADODataset& AProc, const TskObjectKey& AKey)
{
    AProc.CreateParameter(QStringLiteral("BB"), kvp::db::ftInteger, kvp::db::pdInput, 0, AKey.Birthbase);
    AProc.CreateParameter(QStringLiteral("ID"), kvp::db::ftLargeint, kvp::db::pdInput, 0,
                          QVariant::fromValue<qint64>(AKey.Identifier));
}

void AddExists(TskMeshvaultADODataset& AProc)
{
    AProc.CreateParameter(QStringLiteral("Exists"), kvp::db::ftBoolean, kvp::db::pdInputOutput, 0, false);
}

}  // namespace

int32_t TlkDerivedObjectsHandler::GetDerivedObjects(const TskObjectKey& AObjectKey, TskObjectTypeObjectKeys& AKeys)
{
    if (!MeshvaultConnection()->LoggedIn())
        return MeshvaultNotConnected;
    try {
        TskMeshvaultADOStoredProc proc(MeshvaultConnection()->GetADOConnection());
        proc.SetProcedureName(QStringLiteral("dbo.LKMV_GADO"));
        proc.ClearParameters();
        AddKey(proc, AObjectKey);
        proc.Open();
        kvp::db::Dataset& rows = proc.Dataset();
        AKeys = TskObjectTypeObjectKeys(rows.recordCount());
        for (qsizetype i = 0; !rows.eof(); rows.next(), ++i) {
            AKeys[i].ObjectKey = TskObjectKey{rows.fieldByName(QStringLiteral("BB")).asInteger(),
                                              rows.fieldByName(QStringLiteral("ID")).asLargeInt()};
            AKeys[i].ObjectTypeKey = TskObjectTypeKey::Create(0, rows.fieldByName(QStringLiteral("OTBB")).asInteger(),
                                                              rows.fieldByName(QStringLiteral("OTID")).asInteger());
        }
        return 1;
    } catch (const std::exception& E) {
        return HandleException(E, SiteGDO);
    }
}

int32_t TlkDerivedObjectsHandler::HasDerivedObjects(const TskObjectKey& AObjectKey, bool& AExists)
{
    if (!MeshvaultConnection()->LoggedIn())
        return MeshvaultNotConnected;
    try {
        TskMeshvaultADOStoredProc proc(MeshvaultConnection()->GetADOConnection());
        proc.SetProcedureName(QStringLiteral("dbo.LKMV_HDO"));
        proc.ClearParameters();
        AddKey(proc, AObjectKey);
        AddExists(proc);
        proc.ExecProc();
        AExists = proc.ParamByName(QStringLiteral("Exists")).value.toBool();
        return 1;
    } catch (const std::exception& E) {
        return HandleException(E, SiteHDO);
    }
}

int32_t TlkDerivedObjectsHandler::HasDerivedObjects(const TskObjectKeys& AObjectKeys, bool& AExists)
{
    if (AObjectKeys.isEmpty()) {
        AExists = false;
        return 1;
    }
    if (AObjectKeys.size() == 1)
        return HasDerivedObjects(AObjectKeys.first(), AExists);
    if (!MeshvaultConnection()->LoggedIn())
        return MeshvaultNotConnected;
    try {
        const QString keys = ObjectKeysText(AObjectKeys);
        TskMeshvaultADOStoredProc proc(MeshvaultConnection()->GetADOConnection());
        proc.SetProcedureName(QStringLiteral("dbo.LKMV_HDOM"));
        proc.ClearParameters();
        proc.CreateParameter(QStringLiteral("OKeys"), kvp::db::ftWideString, kvp::db::pdInput, int32_t(keys.size()), keys);
        AddExists(proc);
        proc.ExecProc();
        AExists = proc.ParamByName(QStringLiteral("Exists")).value.toBool();
        return 1;
    } catch (const std::exception& E) {
        return HandleException(E, SiteHDO);
    }
}

QString TlkDerivedObjectsHandler::ObjectKeysText(const TskObjectKeys& AObjectKeys)
{
    QStringList parts;
    for (const TskObjectKey& key : AObjectKeys)
        parts << QString::number(key.Birthbase) << QString::number(key.Identifier);
    return parts.join(u';');
}
