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

#include "MSK_BaseClasses.h"
#include "MSK_Globals.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// One link step of a path as the path uses it; the object model's link step implements it.
class IlkPathStep {
public:
    virtual ~IlkPathStep() = default;
    virtual std::unique_ptr<IlkPathStep> Clone() const = 0;
    virtual TskObjectKey Key() const = 0;
    virtual TdbRecordState RecordState() const = 0;
    // The link property.
    virtual TskObjectTypePropertyKey PropertyKey() const = 0;
    // 0 from the link's source to its target, 1 the other way, 255 unset.
    virtual uint8_t Direction() const = 0;
    virtual int32_t Level() const = 0;
    virtual TskObjectTypeKey ObjectTypeKey() const = 0;
    virtual bool IsBasedOnReverseLink() const = 0;
    // The object type where the step starts.
    virtual TskObjectTypeKey FromObjectTypeKey() const = 0;
    virtual QString AliasName(int32_t AId) const = 0;
    // A SELECT of SRC_BB, SRC_ID, TGT_BB, TGT_ID, SEQ_ID, TGT_DAT, TGT_TIM and TGT_ORDR; empty when none.
    virtual QString SQL(const TskObjectKey& AAppKey, const TskObjectPropertyValueDateTime& ADateTimeUTC,
                        int32_t APathSequenceID) const = 0;
    virtual bool IsSameLink(const IlkPathStep& AStep) const = 0;
    virtual void SetIgnoreSecurity(bool AIgnore) = 0;
    virtual int32_t HasRightToView(const TskObjectKey& AAppKey) const = 0;
};

// The type model and step factory paths need.
class IlkPathContext {
public:
    virtual ~IlkPathContext() = default;
    virtual bool IsKnownObjectType(const TskObjectTypeKey& AKey) = 0;
    // The forward link property of a reverse-link property for the start type, and the type it
    // belongs to; false when there is none.
    virtual bool ForwardLinkProperty(const TskObjectTypeKey& AFromType, const TskObjectTypePropertyKey& AReverseProperty,
                                     TskObjectTypePropertyKey& AForwardProperty, TskObjectTypeKey& AForwardType) = 0;
    virtual std::unique_ptr<IlkPathStep> CreateStep(const TskObjectTypePropertyKey& AProperty, const TskObjectTypeKey& AType,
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

class TlkPath {
public:
    explicit TlkPath(IlkPathContext* AContext);
    ~TlkPath();

    QString GetMessageClassCode() const { return QStringLiteral("LK_P"); }
    void AddLink(std::unique_ptr<IlkPathStep> ALink);
    int32_t LinkCount() const { return int32_t(FLinks.size()); }
    IlkPathStep* Links(int32_t AIndex) const { return FLinks.at(size_t(AIndex)).get(); }
    void Assign(const TlkPath& ASource);

    TskObjectKey Key() const { return FKey; }
    void SetKey(const TskObjectKey& AKey) { FKey = AKey; }
    // The base state; in sync with a step that is not reports changed.
    TdbRecordState RecordState() const;
    void SetRecordState(TdbRecordState AState) { FRecordState = AState; }
    bool GetIsActive() const;

    QString SQL(const TskObjectKey& AAppKey, const TskObjectPropertyValueDateTime& ADateTimeUTC, int32_t APathSequenceID) const;
    void ToStrings(bool AExpand, QStringList& AStringList) const;
    bool IsSamePath(const TlkPath& APath) const;
    bool IsSelfObjectTypeProperty() const;
    int32_t HasRightToView(const TskObjectKey& AAppKey) const;
    void SetIgnoreSecurity(bool AIgnore);
    // Queues the new and deleted steps' links and, when it has a step, the path itself.
    int32_t AddToObjectWriteQueue(IlkFilterWriteQueue& AQueue);

private:
    // The path with every reverse-link step replaced by its forward step: 1, or 300, 131, 20.
    int32_t ForwardPath(TlkPath& AForward) const;
    bool HasReverseLinkStep() const;

    IlkPathContext* FContext;
    TskObjectKey FKey = TskObjectKey::Create(-1, -1);
    TdbRecordState FRecordState = drsNew;
    std::vector<std::unique_ptr<IlkPathStep>> FLinks;
};

class TlkPathList {
public:
    explicit TlkPathList(IlkPathContext* AContext, const TskObjectTypeKey& AResultOTKey = UndefinedObjectTypeKey);
    QString GetMessageClassCode() const { return QStringLiteral("LK_PL"); }

    TlkPath* Add(std::unique_ptr<TlkPath> APath);
    TlkPath* AddPath();
    int32_t Count() const { return int32_t(FItems.size()); }
    TlkPath* Items(int32_t AIndex) const { return FItems.at(size_t(AIndex)).get(); }
    TlkPath* ItemsByKey(const TskObjectKey& AKey) const;
    void Assign(const TlkPathList* ASource);
    TskObjectTypeKey ResultOTKey() const { return FResultOTKey; }
    TdbRecordState RecordState() const { return FRecordState; }
    void SetRecordState(TdbRecordState AState) { FRecordState = AState; }

    // 1 when an active path has the same steps (direction, level, property and type at each index); else 0.
    int32_t Exists(const TlkPath* APath) const;
    bool IsSamePathList(const TlkPathList& APathList) const;
    int32_t GetIsDirectLink(bool& AIsDirectLink) const;
    int32_t HasRightToView(const TskObjectKey& AAppKey) const;
    void SetIgnoreSecurity(bool AIgnore);
    QString SQL(const TskObjectKey& AAppKey, const TskObjectPropertyValueDateTime& ADateTimeUTC) const;
    void ToStringList(bool AExpand, QStringList& AResult) const;

private:
    IlkPathContext* FContext;
    TskObjectTypeKey FResultOTKey;
    TdbRecordState FRecordState = drsNew;
    std::vector<std::unique_ptr<TlkPath>> FItems;
};
