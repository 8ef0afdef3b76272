#pragma once
// The store's list of the places that refer to an object (every object and property whose
// current links point to it), opened as a data set the caller owns.
#include "MSK_BaseClasses.h"

class TskMeshvaultADODataset;

inline constexpr int32_t ObjectReferenceNotLoggedIn = 12;

class TlkMeshvaultObjectReference : public TKernObject {
public:
    using TKernObject::TKernObject;

    QString GetMessageClassCode() const override { return QStringLiteral("LK_MV"); }
    // Opens ADataSet on dbo.LKMV_GOR for the object: 1; 12 when not logged in; an exception's
    // code. Each failure adds a message of site "NOR.GR".
    int32_t GetReferences(const TskObjectKey& AObjectKey, TskMeshvaultADODataset& ADataSet);
};
