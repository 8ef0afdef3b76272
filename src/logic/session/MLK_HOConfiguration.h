#pragma once
// The configuration record of a home organization, which the client's refresh cycle (RFINV,
// RFGAP, RFSKP) and view organizer (BGINV) read by column name; the defaults for null columns
// and a missing record are theirs.

#include "MSK_BaseClasses.h"

class TskMeshvaultADODataset;

class TlkHOConfiguration : public TKernObject {
public:
    using TKernObject::TKernObject;

    // Opens dbo.LKMV_GHOCFG for the organization into the caller's dataset: 1 (an organization
    // without a record gives an empty dataset); 12 logged out; without a dataset a message and 1
    // with nothing opened; an exception's code with the site "GHOCFG".
    int32_t GetInfo(const TskObjectKey& AHomeOrganizationKey, TskMeshvaultADODataset* ADataset);
};
