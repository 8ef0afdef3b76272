#pragma once
// What the store layer's own services ask of the store-level object-type model and object
// model, which live above it: only the few answers the error log needs to name the object
// type, the property and the object of a failure. The model classes implement these
// interfaces; tests implement them with small doubles.
//
// Every operation may raise (a virtual object type whose normal type is missing raises when
// its properties are asked for); callers guard them.

#include "MSK_Globals.h"

#include <QString>

class IskObjectType;

// One property of an object type.
class IskObjectTypeProperty {
public:
    virtual ~IskObjectTypeProperty() = default;
    virtual TskObjectTypePropertyKey GetKey() = 0;
    // The property's name in the session's language.
    virtual QString GetNameText() = 0;
    // The object type that holds the property; nullptr when the list finds none.
    virtual IskObjectType* GetParentObjectType() = 0;
};

// The properties of an object type.
class IskObjectTypePropertyList {
public:
    virtual ~IskObjectTypePropertyList() = default;
    // The property with that key, or nullptr.
    virtual IskObjectTypeProperty* GetItemsByKey(const TskObjectTypePropertyKey& AKey) = 0;
};

class IskObjectType {
public:
    virtual ~IskObjectType() = default;
    virtual TskObjectTypeKey GetKey() = 0;
    // The type's name in the session's language.
    virtual QString GetNameText() = 0;
    // The type's properties (a virtual type: those of its normal type); nullptr for a type
    // that has none.
    virtual IskObjectTypePropertyList* GetProperties() = 0;
};

// The session's object types.
class IskObjectTypeList {
public:
    virtual ~IskObjectTypeList() = default;
    // The object type with that key (all three fields equal), or nullptr.
    virtual IskObjectType* GetItemsByKey(const TskObjectTypeKey& AKey) = 0;
};

// An object of the store.
class IskObject {
public:
    virtual ~IskObject() = default;
    virtual TskObjectKey GetKey() = 0;
    // The key of the object's object type.
    virtual TskObjectTypeKey GetObjectTypeKey() = 0;
    // The object's caption in the session's language.
    virtual QString GetCaption() = 0;
};

// One property of an object.
class IskObjectProperty {
public:
    virtual ~IskObjectProperty() = default;
    // The object that holds the property.
    virtual IskObject& ParentObject() = 0;
    virtual TskObjectTypePropertyKey GetObjectTypePropertyKey() = 0;
};
