#pragma once
// Lists of typed data objects, each owning its items: the associates and organizations a person
// reads, the system files of an app, the icons being edited.
#include "MLK_AssociateDataObject.h"
#include "MLK_LanguageDataObjects.h"
#include "MLK_OrganizationDataObject.h"
#include "MLK_SystemFiles.h"
#include "MLK_Meshvault.h"

#include "MSK_BaseClasses.h"

template <typename TItem>
class TlkDataObjectListOf : public TKernList {
public:
    TlkDataObjectListOf(TlkMeshvault* AMeshvault, QString AClassCode)
        : TKernList(AMeshvault->Connection())
        , FMeshvault(AMeshvault)
        , FClassCode(std::move(AClassCode))
    {
    }

    QString GetMessageClassCode() const override { return FClassCode; }
    TItem* _GetItemsByIndex(int32_t AIndex) const
    {
        return AIndex >= 0 && AIndex < Count() ? static_cast<TItem*>(Items(AIndex)) : nullptr;
    }
    TItem* ItemsByIndex(int32_t AIndex) const { return _GetItemsByIndex(AIndex); }
    // The first item of that key; nullptr when none.
    TItem* _GetItemsByKey(const TskObjectKey& AKey) const
    {
        for (int32_t i = 0; i < Count(); ++i)
            if (MatchKeys(_GetItemsByIndex(i)->Key(), AKey))
                return _GetItemsByIndex(i);
        return nullptr;
    }
    TlkMeshvault* Meshvault() const { return FMeshvault; }

protected:
    TlkMeshvault* FMeshvault;

private:
    QString FClassCode;
};

class TlkAssociateDataObjectList : public TlkDataObjectListOf<TlkAssociateDataObject> {
public:
    explicit TlkAssociateDataObjectList(TlkMeshvault* AMeshvault) : TlkDataObjectListOf(AMeshvault, QStringLiteral("LK_ADOL")) {}
};

class TlkOrganizationDataObjectList : public TlkDataObjectListOf<TlkOrganizationDataObject> {
public:
    explicit TlkOrganizationDataObjectList(TlkMeshvault* AMeshvault)
        : TlkDataObjectListOf(AMeshvault, QStringLiteral("LK_ODOL"))
    {
    }
};

class TlkSystemFileList : public TlkDataObjectListOf<TlkSystemFile> {
public:
    explicit TlkSystemFileList(TlkMeshvault* AMeshvault) : TlkDataObjectListOf(AMeshvault, QStringLiteral("LK_AEL")) {}
    // A new system file, appended.
    TlkSystemFile* CreateAndAddObject()
    {
        auto* file = new TlkSystemFile(FMeshvault);
        Add(file);
        return file;
    }
};

class TlkIconDataObjectList : public TlkDataObjectListOf<TlkIconDataObject> {
public:
    explicit TlkIconDataObjectList(TlkMeshvault* AMeshvault) : TlkDataObjectListOf(AMeshvault, QStringLiteral("LK_IL")) {}
    TlkIconDataObject* CreateAndAddObject()
    {
        auto* icon = new TlkIconDataObject(FMeshvault);
        Add(icon);
        return icon;
    }
    // Empties the list, then appends a copy of every icon of the source, in order.
    void Assign(const TlkIconDataObjectList& ASource)
    {
        Clear();
        for (int32_t i = 0; i < ASource.Count(); ++i)
            CreateAndAddObject()->Assign(*ASource._GetItemsByIndex(i));
    }
    void Remove(TlkIconDataObject* AIcon) { Delete(AIcon); }
    TlkIconDataObject* _GetItemsByKey(const TskObjectKey& AKey) const
    {
        return TlkDataObjectListOf::_GetItemsByKey(AKey);
    }
};
