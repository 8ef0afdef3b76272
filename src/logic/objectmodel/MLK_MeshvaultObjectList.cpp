#include "MLK_MeshvaultObjectList.h"

void TlkMeshvaultObjectList::CountNewIDs(TskObjectIDs& ACounts) const
{
    for (int32_t i = 0; i < Count(); ++i)
        _GetItemsByIndex(i)->CountNewIDs(ACounts);
}

void TlkMeshvaultObjectList::SetNewIDs(TskObjectIDs& ANextIDs)
{
    for (int32_t i = 0; i < Count(); ++i)
        _GetItemsByIndex(i)->SetNewIDs(ANextIDs);
}

void TlkMeshvaultObjectList::ClearNewIDs()
{
    for (int32_t i = 0; i < Count(); ++i)
        _GetItemsByIndex(i)->ClearNewIDs();
}

int32_t TlkMeshvaultObjectList::CanWrite()
{
    int32_t result = 1;
    for (int32_t i = 0; i < Count() && result == 1; ++i)
        result = _GetItemsByIndex(i)->CheckWrite();
    return result;
}

int32_t TlkMeshvaultObjectList::Delete(const TskObjectKey& AWriterKey, TskMeshvaultScript* AScript)
{
    int32_t result = 1;
    for (int32_t i = 0; i < Count() && result == 1; ++i)
        result = _GetItemsByIndex(i)->Delete(AWriterKey, AScript);
    return result;
}

int32_t TlkMeshvaultObjectList::ReadFromObjectLinks(const std::optional<TskObjectKeys>& ALinks,
                                                    const TskObjectPropertyValueDateTime& ADateTime,
                                                    kvp::db::Dataset* ADataSet)
{
    const QString prefix = ADataSet ? QStringLiteral("RFOLS") : QStringLiteral("RFOLSS");
    Clear();
    if (!ALinks) {
        AddMessage(QStringLiteral("No ObjectLinks available"), prefix + u'1');
        return ObjectListNoObjectLinks;
    }
    for (const TskObjectKey& key : *ALinks) {
        TlkMeshvaultObject* object = CreateAndAddObject();
        if (!object) {
            AddMessage(QStringLiteral("Error creating new Object"), prefix + u'2');
            return ObjectListObjectNotCreated;
        }
        object->SetKey(key);
        const int32_t result = object->Read(ADateTime, ADataSet, {});
        if (result != 1) {
            QStringList messages;
            object->GetMessageList(messages);
            for (const QString& message : messages)
                FInternalMessageList.append(message);
            Clear();
            return result;
        }
    }
    return 1;
}

TlkMeshvaultObject* TlkMeshvaultObjectList::_GetItemsByIndex(int32_t AIndex) const
{
    return static_cast<TlkMeshvaultObject*>(Items(AIndex));
}

TlkMeshvaultObject* TlkMeshvaultObjectList::_GetItemsByKey(const TskObjectKey& AKey) const
{
    for (int32_t i = 0; i < Count(); ++i)
        if (MatchKeys(_GetItemsByIndex(i)->Key(), AKey))
            return _GetItemsByIndex(i);
    return nullptr;
}
