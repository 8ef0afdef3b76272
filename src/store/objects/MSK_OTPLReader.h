#pragma once
// Reads, for many objects at once, the object-type properties that one property-link value of
// each object links to, without loading the objects: the caller's data set is opened on
// dbo.LKMV_R_OTPL with one row per object and linked property ("BB", "ID", "OTPBB", "OTPID";
// NULL links for an object without any). The caller owns and closes the data set.
#include "MSK_BaseClasses.h"
#include "MSK_Globals.h"

class TskMeshvaultADOStoredProc;

// Without a data set there is nothing to open.
inline constexpr int32_t OTPLReaderNoDataSet = 64;
// Seconds the read may take.
inline constexpr int32_t OTPLReaderTimeout = 180;

class TskOTPLReader : public TKernObject {
public:
    using TKernObject::TKernObject;

    // AObjectTypePropertyKey packed (Birthbase in the low half). The connection's code when it
    // is not connected; 64 with "No DataSet supplied" without a data set; 1 with ADataSet open.
    int32_t Read(const TskObjectKeys& AKeys, int64_t AObjectTypePropertyKey, TskMeshvaultADOStoredProc* ADataSet);
};
