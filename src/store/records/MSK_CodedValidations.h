#pragma once
// Writes whose checks each carry a result code of their own, and which answer 1 for every
// record state that does not write (the reference, filter and command records).

#include "MSK_RecordMachinery.h"

// One check of such a write: it fails when Failed is true and then gives Code.
struct TdbCodedValidation {
    bool Failed;
    int32_t Code;
    const char16_t* SiteCode;
    const char16_t* Message;
};

// Steps 1 and 2 of such a write: 12 when the connection is not logged in, 1 for every state
// but new and changed; nullopt when the write goes on.
std::optional<int32_t> BeginCodedRecordWrite(const TdbBaseObject& ARecord);

// The first failing check adds its message with its site code (record's and connection's
// lists) and gives its code; 1 when all pass.
int32_t FirstFailedCodedValidation(TdbBaseObject& ARecord, std::initializer_list<TdbCodedValidation> AValidations);
