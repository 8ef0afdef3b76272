#include "MLK_SearchSpace.h"

#include "MLK_AppSecurity.h"
#include "MLK_Link.h"
#include "MLK_Meshvault.h"
#include "MLK_MeshvaultObjectLinkValues.h"

#include "MSK_MeshvaultConnection.h"
#include "MSK_MeshvaultDatasets.h"
#include "MSK_ObjectProperty.h"
#include "MSK_ObjectPropertyValueObjectLinkList.h"
#include "MSK_ObjectPropertyValueObjectLinks.h"
#include "MSK_ObjectType.h"
#include "MSK_ObjectTypeLinkValue.h"
#include "MSK_ObjectTypeProperty.h"
#include "MSK_ObjectTypePropertyList.h"
#include "MSK_PropertyTypes.h"
#include "MSK_PropertyValue.h"

#include <vector>

namespace {

struct TlkCandidate {
    TskObjectTypePropertyKey Property;
    TskObjectTypeKey ObjectType;
    uint8_t Direction;
};

bool IsSystemTypeClass(int32_t AClass)
{
    return AClass == 0 || AClass == 2;
}

bool InUse(const TskObjectTypeProperty& AProperty, TskObjectType* AType)
{
    const uint8_t state = AProperty._GetState(AType);
    return state == 1 || state == 2;
}

uint8_t KindOf(const TskObjectTypeProperty& AProperty)
{
    return AProperty.PropertyType() ? AProperty.PropertyType()->_GetType() : PropertyKindNone;
}

// A link or reverse-link property a search may follow from AType.
bool IsSearchable(const TskObjectTypeProperty& AProperty, TskObjectType* AType)
{
    const uint8_t kind = KindOf(AProperty);
    const int32_t propertyClass = AProperty.CLSS;
    const bool selectable = propertyClass == 1 || propertyClass == 3 || propertyClass == 4 || propertyClass == 5;
    return (kind == PropertyKindObjectLink || kind == PropertyKindReverseLink) && (selectable || AProperty.IsInclude()) &&
           InUse(AProperty, AType);
}

// Forward steps over T's own properties first, then backward steps over every type's
// properties that link to T.
std::vector<TlkCandidate> Candidates(TlkObjectTypeList* ATypes, const TskObjectTypeKey& AType)
{
    std::vector<TlkCandidate> candidates;
    TskObjectType* type = AType.IsUndefinedKey() || !ATypes ? nullptr : ATypes->ItemsByKey(AType);
    if (!type || IsSystemTypeClass(type->Class()))
        return candidates;
    TskObjectTypePropertyList* own = type->Properties();
    for (int32_t i = 0; own && i < own->Count(); ++i)
        if (IsSearchable(*own->ItemsByIndex(i), type))
            candidates.push_back({own->ItemsByIndex(i)->Key(), AType, 0});
    for (int32_t t = 0; t < ATypes->Count(); ++t) {
        TskObjectType* other = ATypes->ItemsByIndex(t);
        TskObjectTypePropertyList* properties = other->Properties();
        if (IsSystemTypeClass(other->Class()) || !properties)
            continue;
        for (int32_t i = 0; i < properties->Count(); ++i) {
            TskObjectTypeProperty* property = properties->ItemsByIndex(i);
            if (IsSearchable(*property, other) && MatchKeys(property->PropertyType()->LinkObjectTypeKey(), AType))
                candidates.push_back({property->Key(), other->Key(), 1});
        }
    }
    return candidates;
}

void AddStep(TlkMeshvault* AMeshvault, TlkLinks& ALinks, const TlkCandidate& ACandidate, int32_t ALevel)
{
    auto link = std::make_unique<TlkLink>(AMeshvault);
    link->SetObjectTypeKey(ACandidate.ObjectType);
    link->SetOTPLink(ACandidate.Property);
    link->SetDirection(ACandidate.Direction);
    link->SetLevel(ALevel);
    ALinks.Add(std::move(link));
}

TskObjectTypeKey EndType(const TlkLinks& ALinks)
{
    const auto* last = ALinks.Count() ? dynamic_cast<const TlkLink*>(ALinks.Items(ALinks.Count() - 1)) : nullptr;
    if (!last)
        return UndefinedObjectTypeKey;
    switch (last->GetDirection()) {
    case 0: return last->GetToObjectTypeKey();
    case 1: return last->GetFromObjectTypeKey();
    default: return UndefinedObjectTypeKey;
    }
}

// The user may see the property on the type and the type itself; without app security nothing
// is asked.
bool MayView(TlkAppSecurity* AApp, const TskObjectTypeKey& AType, const TskObjectTypeKey& APropertyType,
             const TskObjectTypePropertyKey& AProperty)
{
    if (!AApp)
        return true;
    TlkDefinitionSecurity& definitions = AApp->ActiveMode().Definitions();
    return definitions.CanViewObjectTypeProperty(APropertyType, AProperty) == 1 &&
           definitions.CanViewObjectType(AType) == 1;
}

// A link whose partner is a reverse link on the same type, or a reverse link of a link on the
// same type: walked forwards it would only come back.
bool IsSelfMirror(TlkMeshvault* AMeshvault, const TskObjectTypeProperty& AProperty)
{
    TskObjectType* owner = AProperty.ParentObjectType();
    TskObjectTypePropertyType* propertyType = AProperty.PropertyType();
    if (!owner || !propertyType)
        return false;
    if (propertyType->_GetType() == PropertyKindReverseLink) {
        const TskObjectTypePropertyKey linked = propertyType->LinkObjectTypePropertyKey();
        TskObjectTypePropertyList* properties = owner->Properties();
        TskObjectTypeProperty* partner = properties ? properties->ItemsByKey(linked) : nullptr;
        return partner && MatchKeys(partner->ObjectTypeKey(), owner->Key());
    }
    if (!MatchKeys(propertyType->LinkObjectTypeKey(), owner->Key()))
        return false;
    TskObjectTypePropertyList* properties = owner->Properties();
    for (int32_t i = 0; properties && i < properties->Count(); ++i) {
        TskObjectTypeProperty* other = properties->ItemsByIndex(i);
        if (KindOf(*other) == PropertyKindReverseLink && InUse(*other, owner) &&
            MatchKeys(other->PropertyType()->LinkObjectTypePropertyKey(), AProperty.Key()))
            return true;
    }
    (void)AMeshvault;
    return false;
}

enum class TlkStepAnswer { Skip, Stop, Passes, Reaches };

struct TlkWalk {
    TlkAppSecurity* App;
    TskObjectTypeKey Target;
    int32_t MaxLevel;
    int32_t Flags;
    bool MirrorTest;
    bool ReverseLinks;
};

TlkStepAnswer Judge(TlkMeshvault* AMeshvault, const IlkLink& ALink, const TlkWalk& AWalk)
{
    const auto* step = dynamic_cast<const TlkLink*>(&ALink);
    if (!step)
        return TlkStepAnswer::Skip;
    const TlkLink& AStep = *step;
    TskObjectTypeProperty* property = AStep.ObjectTypeProperty();
    if (AStep.GetLevel() > AWalk.MaxLevel || !property)
        return TlkStepAnswer::Skip;
    if (!InUse(*property, property->ParentObjectType()))
        return TlkStepAnswer::Stop;
    const uint8_t direction = AStep.GetDirection();
    if (AWalk.MirrorTest && direction == 0 && IsSelfMirror(AMeshvault, *property))
        return TlkStepAnswer::Stop;
    if (!AWalk.ReverseLinks && KindOf(*property) == PropertyKindReverseLink)
        return TlkStepAnswer::Stop;
    const TskObjectTypeKey from = AStep.GetFromObjectTypeKey();
    if (direction == 0) {
        if (!(AWalk.Flags & SearchForwardSteps) || !MayView(AWalk.App, from, from, property->Key()))
            return TlkStepAnswer::Stop;
        return MatchKeys(AStep.GetToObjectTypeKey(), AWalk.Target) ? TlkStepAnswer::Reaches : TlkStepAnswer::Passes;
    }
    if (direction == 1) {
        if (!(AWalk.Flags & SearchBackwardSteps) || !MayView(AWalk.App, AStep.GetToObjectTypeKey(), from, property->Key()))
            return TlkStepAnswer::Stop;
        return MatchKeys(from, AWalk.Target) ? TlkStepAnswer::Reaches : TlkStepAnswer::Passes;
    }
    return TlkStepAnswer::Passes;
}

}  // namespace

TlkSearchSpace::TlkSearchSpace(TlkMeshvault* AMeshvault)
    : TlkMeshvaultObject(AMeshvault, SearchSpaceObjectTypeKey, nullptr, UndefinedObjectKey),
      FPaths(CreatePathList(AMeshvault))
{
}

TlkSearchSpace::~TlkSearchSpace() = default;

void TlkSearchSpace::SetParentObjectTypeKey(const TskObjectTypeKey& AKey)
{
    TskObjectProperty* property = TskObject::PropertyByTypeKey(SearchSpaceParentTypePropertyKey);
    if (TskObjectPropertyValueObjectTypeLinkList* links = property ? property->PropertyValue()->ObjectTypeLinks() : nullptr) {
        links->Clear();
        links->AddLink(AKey);
    }
}

TskObjectTypeKey TlkSearchSpace::GetParentObjectTypeKey() const
{
    TskObjectProperty* property = TskObject::PropertyByTypeKey(SearchSpaceParentTypePropertyKey);
    TskObjectPropertyValueObjectTypeLinkList* links = property ? property->PropertyValue()->ObjectTypeLinks() : nullptr;
    return links && links->Count() > 0 ? links->_GetItemsByIndex(0)->GetObjectTypeKey() : UndefinedObjectTypeKey;
}

int32_t TlkSearchSpace::Read(const TskObjectPropertyValueDateTime& ADateTime, kvp::db::Dataset* ADataSet,
                             const TlkMadeUptoDateNotification& ANotification)
{
    int32_t result = TlkMeshvaultObject::Read(ADateTime, ADataSet, ANotification);
    if (result != 1)
        return result;
    FPaths = CreatePathList(FMeshvault);
    TskObjectPropertyValueObjectLinks* value = ValueObjectLinks(*this, SearchSpacePathsPropertyKey);
    if (!FPaths || !value)
        return 1;
    TskObjectPropertyValueObjectLinkList links(value->MeshvaultConnection(), value->ParentObjectPropertyValue());
    if (result = value->GetList(links); result != 1)
        return result;
    for (int32_t i = 0; i < links.Count(); ++i) {
        std::unique_ptr<IlkPath> path = CreatePath(FMeshvault, links.ItemsByIndex(i)->GetLinkedObjectKey());
        if (!path)
            return 1;
        if (result = path->Read(DateTimeUTC(), ADataSet); result != 1)
            return result;
        FPaths->Add(std::move(path));
    }
    return 1;
}

TskObjectKey TlkSearchSpace::GetKey()
{
    TskObjectKey key = UndefinedObjectKey;
    if (!FMeshvaultConnection->LoggedIn())
        return key;
    try {
        const TskObjectTypeKey type = GetParentObjectTypeKey();
        TskMeshvaultADOStoredProc proc(FMeshvaultConnection->GetADOConnection());
        proc.SetProcedureName(QStringLiteral("dbo.LKMV_GSSK"));
        proc.CreateParameter(QStringLiteral("OTBB"), kvp::db::ftInteger, kvp::db::pdInput, 0, type.Birthbase);
        proc.CreateParameter(QStringLiteral("OTID"), kvp::db::ftInteger, kvp::db::pdInput, 0, type.Identifier);
        proc.CreateParameter(QStringLiteral("BB"), kvp::db::ftInteger, kvp::db::pdInputOutput, 0, -1);
        proc.CreateParameter(QStringLiteral("ID"), kvp::db::ftLargeint, kvp::db::pdInputOutput, 0, qint64(-1));
        proc.ExecProc();
        const QVariant bb = proc.ParamByName(QStringLiteral("BB")).value;
        const QVariant id = proc.ParamByName(QStringLiteral("ID")).value;
        if (!bb.isNull() && !id.isNull())
            key = TskObjectKey::Create(bb.toInt(), id.toLongLong());
    } catch (const std::exception& E) {
        AddExceptionMessage(E, QStringLiteral("GK"));
    }
    return key;
}

void TlkSearchSpace::Generate(const TskObjectTypeKey& AOTKey, int32_t ADepth)
{
    TlkObjectTypeList* types = FMeshvault->ObjectTypeList();
    if (types)
        types->CheckAllDefinitionsLoaded();
    if (!FPaths)
        return;
    FPaths->Clear();
    for (int32_t level = 1; level <= ADepth; ++level) {
        std::unique_ptr<IlkPathList> previous = CreatePathList(FMeshvault);
        for (int32_t i = 0; i < FPaths->Count(); ++i)
            previous->NewPath()->Assign(*FPaths->ItemsByIndex(i));
        FPaths->Clear();
        if (previous->Count() == 0) {
            for (const TlkCandidate& candidate : Candidates(types, AOTKey))
                AddStep(FMeshvault, FPaths->NewPath()->Links(), candidate, level);
            continue;
        }
        for (int32_t i = 0; i < previous->Count(); ++i) {
            IlkPath* path = previous->ItemsByIndex(i);
            for (const TlkCandidate& candidate : Candidates(types, EndType(path->Links()))) {
                IlkPath* longer = FPaths->NewPath();
                longer->Links().Assign(path->Links());
                AddStep(FMeshvault, longer->Links(), candidate, level);
            }
        }
    }
}

void TlkSearchSpace::GetPathsToOT(const TskObjectKey& AAppKey, const TskObjectTypeKey& AToObjectTypeKey,
                                  int32_t AMaxLevel, IlkPathList* APaths, int32_t AFlags)
{
    if (!APaths || !FPaths || FPaths->Count() == 0)
        return;
    const TlkAppSecurityPtr app = LookupAppSecurity(FMeshvault, AAppKey);
    const TlkWalk walk{app.get(), AToObjectTypeKey, AMaxLevel, AFlags, true, true};
    for (int32_t p = 0; p < FPaths->Count(); ++p) {
        TlkLinks& steps = FPaths->ItemsByIndex(p)->Links();
        bool stopped = false;
        for (int32_t s = 0; s < steps.Count() && !stopped; ++s) {
            const TlkStepAnswer answer = Judge(FMeshvault, *steps.Items(s), walk);
            stopped = answer == TlkStepAnswer::Stop;
            if (answer != TlkStepAnswer::Reaches)
                continue;
            std::unique_ptr<IlkPath> found = CreatePath(FMeshvault, UndefinedObjectKey);
            for (int32_t c = 0; c <= s; ++c)
                found->Links().Add(steps.Items(c)->Clone());
            if (!APaths->Exists(*found))
                APaths->Add(std::move(found));
        }
    }
}

bool TlkSearchSpace::PathsExistsToOT(const TskObjectKey& AAppKey, const TskObjectTypeKey& AToObjectTypeKey,
                                     int32_t AMaxLevel, int32_t AFlags, bool AIncludeReverseLinks)
{
    if (AToObjectTypeKey.IsUndefinedKey() || !FPaths)
        return false;
    const TlkAppSecurityPtr app = LookupAppSecurity(FMeshvault, AAppKey);
    const TlkWalk walk{app.get(), AToObjectTypeKey, AMaxLevel, AFlags, false, AIncludeReverseLinks};
    for (int32_t p = 0; p < FPaths->Count(); ++p) {
        TlkLinks& steps = FPaths->ItemsByIndex(p)->Links();
        for (int32_t s = 0; s < steps.Count(); ++s) {
            const TlkStepAnswer answer = Judge(FMeshvault, *steps.Items(s), walk);
            if (answer == TlkStepAnswer::Reaches)
                return true;
            if (answer == TlkStepAnswer::Stop)
                break;
        }
    }
    return false;
}
