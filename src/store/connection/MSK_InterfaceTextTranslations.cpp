#include "MSK_InterfaceTextTranslations.h"

#include "MSK_MeshvaultConnection.h"

#include "Exception.h"

#include <QSet>
#include <algorithm>
#include <memory>

using namespace kvp::db;

int32_t TskInterfaceTextTranslation::ReadFromDataset(TskMeshvaultADOStoredProc& ADataset)
{
    return ReadFromDataSet(ADataset.Dataset());
}

int32_t CompareTextTranslationIDs(const TskInterfaceTextTranslation* Item1, const TskInterfaceTextTranslation* Item2)
{
    if (!Item1 || !Item2)
        return -1;
    if (Item1->ID == Item2->ID)
        return 0;
    return Item1->ID > Item2->ID ? 1 : -1;
}

void TskInterfaceTextTranslationList::Clear()
{
    kvp::CriticalSectionLocker lock(FLock);
    TdbBaseList::Clear();
}

QString TskInterfaceTextTranslationList::RequestText(const QList<int32_t>& ATextIDs) const
{
    QStringList request;
    QSet<int32_t> requested;
    for (const int32_t id : ATextIDs) {
        if (requested.contains(id) || _GetItemsByTextID(id))
            continue;
        requested.insert(id);
        request.append(QString::number(id));
    }
    return request.join(u';');
}

int32_t TskInterfaceTextTranslationList::Read(const QList<int32_t>& ATextIDs)
{
    kvp::CriticalSectionLocker lock(FLock);
    TskMeshvaultConnection& connection = *MeshvaultConnection();
    if (!connection.LoggedIn())
        return MeshvaultNotConnected;
    const QString request = RequestText(ATextIDs);
    if (request.isEmpty())
        return 1;
    bool added = false;
    int32_t result = 1;
    try {
        TskMeshvaultADOStoredProc procedure(connection.GetADOConnection());
        procedure.SetProcedureName(QStringLiteral("dbo.SKITT_R"));
        procedure.ClearParameters();
        procedure.CreateParameter(QStringLiteral("AMID"), ftInteger, pdInput, 0, connection.GetManufacturerID());
        procedure.CreateParameter(QStringLiteral("AID"), ftInteger, pdInput, 0, connection.GetApplicationID());
        procedure.CreateParameter(QStringLiteral("TEXTIDS"), ftString, pdInput, int32_t(request.size()), request);
        procedure.CreateParameter(QStringLiteral("HOBB"), ftInteger, pdInput, 0, connection.HomeOrganizationKey.Birthbase);
        procedure.CreateParameter(QStringLiteral("HOID"), ftLargeint, pdInput, 0,
                                  qint64(connection.HomeOrganizationKey.Identifier));
        procedure.CreateParameter(QStringLiteral("LANG"), ftInteger, pdInput, 0, connection.GetLanguage());
        procedure.CreateParameter(QStringLiteral("FBLANG"), ftInteger, pdInput, 0, connection.GetFallbackLanguage());
        procedure.Open();
        result = ReadRows(procedure, added);
        procedure.Close();
    } catch (const std::exception& E) {
        result = HandleException(E, QStringLiteral("R1"), false);
    }
    if (added)
        SortItems();
    return result;
}

int32_t TskInterfaceTextTranslationList::ReadRows(TskMeshvaultADOStoredProc& AProcedure, bool& AAdded)
{
    Dataset& dataset = AProcedure.Dataset();
    dataset.first();
    int32_t result = 1;
    while (!dataset.eof() && result == 1) {
        auto item = std::make_unique<TskInterfaceTextTranslation>(MeshvaultConnection());
        try {
            result = item->ReadFromDataset(AProcedure);
        } catch (const std::exception& E) {
            result = HandleException(E, QStringLiteral("R2"), false);
        }
        if (result == 1) {
            TdbBaseList::Add(item.release());
            AAdded = true;
        } else {
            item->GetMessageList(FInternalMessageList);  // the item's reason outlives the item
        }
        dataset.next();
    }
    return result;
}

void TskInterfaceTextTranslationList::SortItems()
{
    std::stable_sort(FItems.begin(), FItems.end(), [](TKernObject* A, TKernObject* B) {
        return CompareTextTranslationIDs(static_cast<TskInterfaceTextTranslation*>(A),
                                         static_cast<TskInterfaceTextTranslation*>(B)) < 0;
    });
}

int32_t TskInterfaceTextTranslationList::ReRead()
{
    kvp::CriticalSectionLocker lock(FLock);
    QList<int32_t> ids;
    for (int32_t i = 0; i < Count(); ++i)
        ids.append(_GetItemsIndex(i)->ID);
    Clear();
    if (!MeshvaultConnection()->LoggedIn())
        return MeshvaultNotConnected;
    return Read(ids);
}

TskInterfaceTextTranslation* TskInterfaceTextTranslationList::_GetItemsByTextID(int32_t TextID) const
{
    kvp::CriticalSectionLocker lock(FLock);
    int32_t low = 0;
    int32_t high = Count() - 1;
    while (low <= high) {
        const int32_t middle = (low + high) / 2;
        auto* item = static_cast<TskInterfaceTextTranslation*>(FItems[size_t(middle)]);
        if (item->ID == TextID)
            return item;
        if (item->ID > TextID)
            high = middle - 1;
        else
            low = middle + 1;
    }
    return nullptr;
}

TskInterfaceTextTranslation* TskInterfaceTextTranslationList::_GetItemsIndex(int32_t Index) const
{
    kvp::CriticalSectionLocker lock(FLock);
    if (Index < 0 || Index >= Count())
        throw kvp::Exception(QStringLiteral("List index out of bounds (%1)").arg(Index));
    return static_cast<TskInterfaceTextTranslation*>(FItems[size_t(Index)]);
}

QString TskInterfaceTextTranslationList::TextOf(int32_t TextID) const
{
    kvp::CriticalSectionLocker lock(FLock);
    const TskInterfaceTextTranslation* item = _GetItemsByTextID(TextID);
    return item ? item->TXT : QStringLiteral("<!>");
}
