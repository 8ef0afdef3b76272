#pragma once
// What the caption generator needs of the in-memory definition model (object types, their
// properties, property types and paths) and of the generated-value model (target actions,
// generated-value sets, generated values, their filters and information references). The
// models implement these interfaces; the generator knows nothing else of them. (The error log
// asks other things of the same models through MSK_ModelInterfaces.h: each user has its own
// narrow view.)
//
// Every pointer handed out stays owned by the model; a list's AddItem returns an item the
// list owns.

#include "MSK_BaseClasses.h"
#include "MSK_Globals.h"

#include <QString>
#include <QUuid>
#include <cstdint>
#include <vector>

class IskCaptionObjectType;
class IskCaptionObjectTypeProperty;
class IskGeneratedValueSetList;
class IskGeneratorTargetActionList;

// Property-type codes the generator distinguishes.
inline constexpr uint8_t PropertyTypeDateTime = 2;
inline constexpr uint8_t PropertyTypeChoice = 3;
inline constexpr uint8_t PropertyTypeObjectLink = 4;
inline constexpr uint8_t PropertyTypeReverseLink = 10;
// The generator target action, and generated-value set, that produce a property's value.
inline constexpr uint8_t GeneratorTargetActionValue = 0;


// ---------------------------------------------------------------------------------------
// Definition model

class IskCaptionObjectTypeList {
public:
    virtual ~IskCaptionObjectTypeList();
    // The object type with that key (a virtual type resolved), or nullptr.
    virtual IskCaptionObjectType* _GetItemsByKey(const TskObjectTypeKey& AKey) = 0;
};

class IskCaptionPropertyType {
public:
    virtual ~IskCaptionPropertyType();
    virtual uint8_t _GetType() const = 0;
    // The key of the type a link points to; the undefined key when it is known only by GUID.
    virtual void GetLinkObjectTypeKey(TskObjectTypeKey& AKey) const = 0;
    // The linked type, by GUID, else by key; nullptr when there is none.
    virtual IskCaptionObjectType* GetLinkObjectType() = 0;
};

class IskCaptionObjectType {
public:
    virtual ~IskCaptionObjectType();
    virtual std::vector<IskCaptionObjectTypeProperty*> GetProperties() = 0;
    virtual IskCaptionObjectTypeProperty* GetCaptionProperty() = 0;
    virtual bool IsCaptionProperiesChanged() const = 0;
    virtual bool UseOnlyLinkBasedGenerators() const = 0;
    // Appends the (object-type GUID, property GUID) pairs of the owner links to this type.
    virtual void GetOwnerLinks(TskObjectTypeObjectTypePropertyGuids& AOwnerLinks) = 0;
    virtual IskGeneratedValueSetList& GeneratedValueSetList() = 0;
    // Order of two of the type's properties in the type (<0, 0, >0); properties marked for
    // deletion sort last.
    virtual int CompareOTPOrder(const IskCaptionObjectTypeProperty* A, const IskCaptionObjectTypeProperty* B) const = 0;
};

class IskCaptionObjectTypeProperty {
public:
    virtual ~IskCaptionObjectTypeProperty();
    // The property's state for the type (0: left out).
    virtual uint8_t _GetState(IskCaptionObjectType* AObjectType) = 0;
    virtual bool IsPartOfCaption(IskCaptionObjectType* AObjectType) = 0;
    // 1 = generated.
    virtual int32_t SetValueType(uint8_t AValueType, IskCaptionObjectType* AObjectType) = 0;
    virtual IskGeneratorTargetActionList& GetGeneratorTargetActionList() = 0;
    virtual IskCaptionPropertyType* GetPropertyType() = 0;
};

// One step of a path.
class IskFullQualifiedObjectTypePropertyItem {
public:
    virtual ~IskFullQualifiedObjectTypePropertyItem();
    // 0 = forward.
    virtual void _SetDirection(uint8_t ADirection) = 0;
};

// One path: its steps in order.
class IskFullQualifiedObjectTypeProperty {
public:
    virtual ~IskFullQualifiedObjectTypeProperty();
    // Appends the step (property, object type).
    virtual IskFullQualifiedObjectTypePropertyItem* AddItem(IskCaptionObjectTypeProperty* AProperty,
                                                            IskCaptionObjectType* AObjectType) = 0;
};

class IskFullQualifiedObjectTypePropertyList {
public:
    virtual ~IskFullQualifiedObjectTypePropertyList();
    // A new path with the next identifier.
    virtual IskFullQualifiedObjectTypeProperty* Add() = 0;
};

// ---------------------------------------------------------------------------------------
// Generated-value model

class IskInformationReferenceSetItem {
public:
    virtual ~IskInformationReferenceSetItem();
    virtual void SetSP(int8_t AStartingPoint) = 0;
    // The paths of the item's path set.
    virtual IskFullQualifiedObjectTypePropertyList& PathItems() = 0;
    // The type code and sub-type of the last property of the path (type 4 without a path);
    // 1 when determined, another code (131: last property missing) when not.
    virtual int32_t GetResultType(uint8_t& AType, uint16_t& ASubType, bool AExpand) = 0;
    // The item's number: "[n]" in formulas.
    virtual int16_t GetIdentifier() const = 0;
    virtual TdbRecordState RecordState() const = 0;
};

class IskInformationReferenceSetItemList {
public:
    virtual ~IskInformationReferenceSetItemList();
    // A new item with the set key, the next identifier and the next order.
    virtual IskInformationReferenceSetItem* AddItem() = 0;
    virtual int32_t Count() const = 0;
    virtual IskInformationReferenceSetItem* _GetItemsByIndex(int32_t AIndex) = 0;
    // The record list's delete-all: unstored items go at once, stored ones are marked delete.
    virtual void DeleteAll(bool AForced) = 0;
};

class IskInformationReferenceSet {
public:
    virtual ~IskInformationReferenceSet();
    virtual IskInformationReferenceSetItemList& Items() = 0;
};

class IskInformationReferenceSetList {
public:
    virtual ~IskInformationReferenceSetList();
    virtual int32_t Count() const = 0;
    virtual IskInformationReferenceSet* _GetItemsByIndex(int32_t AIndex) = 0;
    virtual IskInformationReferenceSet* AddItem() = 0;
};

class IskGeneratedValue {
public:
    virtual ~IskGeneratedValue();
    virtual void SetDTYP(uint8_t ADTYP) = 0;
    virtual void SetTYP(uint8_t ATYP) = 0;
    virtual uint8_t GetDTYP() const = 0;
    virtual void SetOwnerLinkOTGuid(const QUuid& AGuid) = 0;
    virtual void SetOwnerLinkOTPGuid(const QUuid& AGuid) = 0;
    // The value's filters: a record list.
    virtual TdbBaseList& FilterList() = 0;
    virtual IskInformationReferenceSetList& InformationReferenceSetList() = 0;
    virtual int32_t ClearFormula() = 0;
    // Stores AText as formula ANumber in the user's locale form.
    virtual int32_t SetLocaleRawFormula(int32_t ANumber, const QString& AText) = 0;
    virtual int32_t ConvertFormulaToNative() = 0;
};

class IskGeneratedValueList {
public:
    virtual ~IskGeneratedValueList();
    virtual IskGeneratedValue* _GetItemsByOwnerLinkGuid(const TskObjectTypeObjectTypePropertyGuid& AOwnerLink) = 0;
    virtual IskGeneratedValue* AddItem() = 0;
};

class IskGeneratedValueSet {
public:
    virtual ~IskGeneratedValueSet();
    virtual void SetTA(uint8_t ATargetAction) = 0;
    virtual QUuid Guid() const = 0;
    virtual IskGeneratedValueList& GeneratedValueList() = 0;
};

class IskGeneratedValueSetList {
public:
    virtual ~IskGeneratedValueSetList();
    virtual IskGeneratedValueSet* AddItem() = 0;
};

class IskGeneratorTargetAction {
public:
    virtual ~IskGeneratorTargetAction();
    virtual void SetTA(uint8_t ATargetAction) = 0;
    virtual IskCaptionObjectType* ParentObjectType() = 0;
    // The action's set, found by its GUID in the parent type; nullptr when there is none.
    virtual IskGeneratedValueSet* GetGeneratedValueSet() = 0;
    virtual void SetGeneratedValueSetGuid(const QUuid& AGuid) = 0;
};

class IskGeneratorTargetActionList {
public:
    virtual ~IskGeneratorTargetActionList();
    virtual IskGeneratorTargetAction* _GetItemsByTargetActionType(uint8_t ATargetAction) = 0;
    virtual IskGeneratorTargetAction* AddItem() = 0;
};
