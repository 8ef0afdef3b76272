#pragma once
// A path leads from the result objects of a filter to related objects through a chain of link
// steps. Its SQL turns it into (source object, target object) pairs: one derived table per
// step, joined on the objects where one step ends and the next begins. Its text form, lines
// of ";"-joined triples (property birthbase, identifier, direction), goes to the store's query
// procedure.
//
// A step that yields no SQL (marked for deletion, without property) is left out and the steps
// around it are joined directly; a path that yields no SQL is left out of its list. So no join
// keyword and no " UNION " ever stands without its table.
#include "MLK_FilterWriteQueue.h"
#include "MLK_Links.h"
#include "MLK_PathInterfaces.h"

#include "MSK_BaseClasses.h"
#include "MSK_Globals.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// The type model and step factory paths need.
class IlkPathContext {
public:
    virtual ~IlkPathContext() = default;
    virtual bool IsKnownObjectType(const TskObjectTypeKey& AKey) = 0;
    // The forward link property of a reverse-link property for the start type, and the type it
    // belongs to; false when there is none.
    virtual bool ForwardLinkProperty(const TskObjectTypeKey& AFromType, const TskObjectTypePropertyKey& AReverseProperty,
                                     TskObjectTypePropertyKey& AForwardProperty, TskObjectTypeKey& AForwardType) = 0;
    virtual std::unique_ptr<IlkLink> CreateStep(const TskObjectTypePropertyKey& AProperty, const TskObjectTypeKey& AType,
                                                    uint8_t ADirection, bool AIgnoreSecurity) = 0;
};

// Stored links of a path to its steps.
inline constexpr TskObjectTypePropertyKey PathLinksProperty{0, 201};
inline constexpr TskObjectTypeKey PathObjectTypeKey{0, 0, 21};
inline constexpr TskObjectTypePropertyKey SelfPseudoPropertyKey{-2, -5};

// Failures of the reverse-link replacement.
inline constexpr int32_t PathObjectTypeNotAvailable = 300;
inline constexpr int32_t PathObjectTypePropertyNotAvailable = 131;
inline constexpr int32_t PathObjectPropertyValueNotAvailable = 20;

// Reading a stored path needs the object model's stored link steps, which are not there yet.
inline constexpr int32_t PathReadNotAvailable = 53411;

class TlkPath : public IlkPath {
public:
    explicit TlkPath(IlkPathContext* AContext);
    ~TlkPath() override;

    QString GetMessageClassCode() const { return QStringLiteral("LK_P"); }
    void AddLink(std::unique_ptr<IlkLink> ALink);
    int32_t LinkCount() const { return FLinks.Count(); }
    IlkLink* Links(int32_t AIndex) const { return FLinks.Items(AIndex); }
    TlkLinks& Links() override { return FLinks; }
    const TlkLinks& Links() const override { return FLinks; }
    // The key, the state and deep copies of the steps.
    void Assign(const IlkPath& ASource) override;

    TskObjectKey Key() const override { return FKey; }
    void SetKey(const TskObjectKey& AKey) { FKey = AKey; }
    // The base state; in sync with a step that is not reports changed.
    TdbRecordState RecordState() const override;
    void SetRecordState(TdbRecordState AState) { FRecordState = AState; }
    bool GetIsActive() const;
    // PathReadNotAvailable: the path and its steps are not read from the store yet.
    int32_t Read(const TskObjectPropertyValueDateTime& ADateTime, kvp::db::Dataset* ADataSet) override;

    QString SQL(const TskObjectKey& AAppKey, const TskObjectPropertyValueDateTime& ADateTimeUTC, int32_t APathSequenceID) const;
    QString SQL(const TskObjectKey& AAppKey, const TskObjectPropertyValueDateTime& ADateTimeUTC, int32_t APathSequenceID) override
    {
        return std::as_const(*this).SQL(AAppKey, ADateTimeUTC, APathSequenceID);
    }
    void ToStrings(bool AExpand, QStringList& AStringList) const;
    bool IsSamePath(const TlkPath& APath) const;
    bool IsSelfObjectTypeProperty() const;
    int32_t HasRightToView(const TskObjectKey& AAppKey) const;
    void SetIgnoreSecurity(bool AIgnore);
    // Queues the new and deleted steps' links and, when it has a step, the path itself.
    int32_t AddToObjectWriteQueue(IlkFilterWriteQueue& AQueue);
    // The same on the calling thread's write queue (nothing when none is registered).
    void AddToObjectWriteQueue() override;

private:
    // The path with every reverse-link step replaced by its forward step: 1, or 300, 131, 20.
    int32_t ForwardPath(TlkPath& AForward) const;
    bool HasReverseLinkStep() const;

    IlkPathContext* FContext;
    TskObjectKey FKey = TskObjectKey::Create(-1, -1);
    TdbRecordState FRecordState = drsNew;
    TlkLinks FLinks;
};

class TlkPathList : public IlkPathList {
public:
    explicit TlkPathList(IlkPathContext* AContext, const TskObjectTypeKey& AResultOTKey = UndefinedObjectTypeKey);
    QString GetMessageClassCode() const { return QStringLiteral("LK_PL"); }

    TlkPath* Add(std::unique_ptr<TlkPath> APath);
    // A path of another class is taken over as a copy of its key, state and steps.
    void Add(std::unique_ptr<IlkPath> APath) override;
    TlkPath* AddPath();
    IlkPath* NewPath() override { return AddPath(); }
    int32_t Count() const override { return int32_t(FItems.size()); }
    TlkPath* Items(int32_t AIndex) const { return FItems.at(size_t(AIndex)).get(); }
    IlkPath* ItemsByIndex(int32_t AIndex) const override { return Items(AIndex); }
    TlkPath* ItemsByKey(const TskObjectKey& AKey) const;
    void Clear() override { FItems.clear(); }
    void Assign(const TlkPathList* ASource);
    TskObjectTypeKey ResultOTKey() const { return FResultOTKey; }
    TdbRecordState RecordState() const { return FRecordState; }
    void SetRecordState(TdbRecordState AState) { FRecordState = AState; }

    // 1 when an active path has the same steps (direction, level, property and type at each index); else 0.
    int32_t Exists(const TlkPath* APath) const;
    bool Exists(const IlkPath& APath) const override;
    bool IsSamePathList(const TlkPathList& APathList) const;
    int32_t GetIsDirectLink(bool& AIsDirectLink) const;
    int32_t HasRightToView(const TskObjectKey& AAppKey) const;
    void SetIgnoreSecurity(bool AIgnore);
    QString SQL(const TskObjectKey& AAppKey, const TskObjectPropertyValueDateTime& ADateTimeUTC) const;
    void ToStringList(bool AExpand, QStringList& AResult) const;
    void AddToObjectWriteQueue() override;

private:
    IlkPathContext* FContext;
    TskObjectTypeKey FResultOTKey;
    TdbRecordState FRecordState = drsNew;
    std::vector<std::unique_ptr<TlkPath>> FItems;
};
