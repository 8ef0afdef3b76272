#pragma once
// The information-reference definitions an object type owns (filters, conditions,
// generated-value sets) and the dependency tree of generated values over the properties, as
// the object-type model holds them. Their definitions come with the information-reference
// model; until then the lists hold no items.

#include "MSK_ObjectTypeParts.h"

class TskIRFilterList : public TskObjectTypePartList {
public:
    using TskObjectTypePartList::TskObjectTypePartList;
    QString GetMessageClassCode() const override { return QStringLiteral("SK_IRFL"); }
};

class TskConditionList : public TskObjectTypePartList {
public:
    using TskObjectTypePartList::TskObjectTypePartList;
    QString GetMessageClassCode() const override { return QStringLiteral("SK_CNDL"); }
};

class TskGeneratedValueSetList : public TskObjectTypePartList {
public:
    using TskObjectTypePartList::TskObjectTypePartList;
    QString GetMessageClassCode() const override { return QStringLiteral("SK_GVSL"); }
};

// The generated value that computes a property type's values (at most the first item counts).
class TskGeneratedValueList : public TskObjectTypePartList {
public:
    using TskObjectTypePartList::TskObjectTypePartList;
    QString GetMessageClassCode() const override { return QStringLiteral("SK_GVL"); }
};

// The resource connectors of a property.
class TskResourceConnectorList : public TskObjectTypePartList {
public:
    using TskObjectTypePartList::TskObjectTypePartList;
    QString GetMessageClassCode() const override { return QStringLiteral("SK_RCL"); }
};

// The dependency tree of generated values over the properties of the model.
class TskOTPDependencyTreeHandler {
public:
    TskOTPDependencyTreeHandler(TskMeshvaultConnection* AMeshvaultConnection, TskObjectTypeList* AObjectTypeList)
        : FMeshvaultConnection(AMeshvaultConnection), FObjectTypeList(AObjectTypeList)
    {
    }
    // Drops the tree (built on demand by the generated-value model); nothing to drop yet.
    void ClearItems() {}

    TskMeshvaultConnection* MeshvaultConnection() const { return FMeshvaultConnection; }
    TskObjectTypeList* ObjectTypeList() const { return FObjectTypeList; }

private:
    TskMeshvaultConnection* FMeshvaultConnection;
    TskObjectTypeList* FObjectTypeList;
};
