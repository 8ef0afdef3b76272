#include "MSK_TextList.h"

#include "MSK_MeshvaultConnection.h"

#include <QStringList>

TskTextList::TskTextList(TskMeshvaultConnection* AMeshvaultConnection, const TskObjectKey& AOwner)
    : TdbBaseList(AMeshvaultConnection), FOwnerKey(AOwner)
{
}

TskText* TskTextList::ItemsByTextKey(const TskTextKey& ATextKey) const
{
    for (int32_t i = 0; i < Count(); ++i) {
        const TskTextKey key = ItemsByIndex(i)->Key();
        if (key.Birthbase == ATextKey.Birthbase && key.Identifier == ATextKey.Identifier)
            return ItemsByIndex(i);
    }
    return nullptr;
}

int32_t TskTextList::MergeText(kvp::db::Dataset& ADataSet)
{
    try {
        auto text = std::make_unique<TskText>(MeshvaultConnection(), FOwnerKey);
        const int32_t result = text->ReadFromDataSet(ADataSet);
        if (result != 1)
            return result;
        if (TskText* existing = ItemsByTextKey(text->Key()))
            existing->Assign(*text);
        else
            Add(text.release());
        return 1;
    } catch (const std::exception& E) {
        return HandleException(E, QStringLiteral("R2"));
    }
}

int32_t TskTextList::Read(const QList<TskTextKey>& AKeys)
{
    if (!MeshvaultConnection()->LoggedIn())
        return MeshvaultNotConnected;
    QStringList ids;
    for (const TskTextKey& key : AKeys)
        ids << QString::number(key.Birthbase) << QString::number(key.Identifier);
    if (ids.isEmpty())
        return 1;
    const QString textIds = ids.join(u';');
    TskMeshvaultConnection* connection = MeshvaultConnection();
    int32_t result = 1;
    try {
        TdbParameterList p;
        p.String(QStringLiteral("TEXTIDS"), textIds, int32_t(textIds.size()))
            .Integer(QStringLiteral("HOBB"), connection->HomeOrganizationKey.Birthbase)
            .Largeint(QStringLiteral("HOID"), connection->HomeOrganizationKey.Identifier)
            .Integer(QStringLiteral("LANG"), connection->GetLanguage())
            .Integer(QStringLiteral("FBLANG"), connection->GetFallbackLanguage());
        std::unique_ptr<TskMeshvaultADOStoredProc> procedure =
            PreparedProcedure(connection, QStringLiteral("dbo.SKTL_R"), p);
        procedure->Open();
        kvp::db::Dataset& rows = procedure->Dataset();
        for (rows.first(); result == 1 && rows.hasCurrentRecord() && !rows.eof(); rows.next())
            result = MergeText(rows);
        procedure->Close();
    } catch (const std::exception& E) {
        return HandleException(E, QStringLiteral("R1"));
    }
    return result;
}

int32_t TskTextList::ReRead()
{
    QList<TskTextKey> keys;
    for (int32_t i = 0; i < Count(); ++i)
        keys << ItemsByIndex(i)->Key();
    return Read(keys);
}
