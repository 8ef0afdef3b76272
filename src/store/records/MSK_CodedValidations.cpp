#include "MSK_CodedValidations.h"

std::optional<int32_t> BeginCodedRecordWrite(const TdbBaseObject& ARecord)
{
    // With 1 as the failure code, the states that do not write all answer 1.
    return BeginRecordWrite(ARecord, 1);
}

int32_t FirstFailedCodedValidation(TdbBaseObject& ARecord, std::initializer_list<TdbCodedValidation> AValidations)
{
    for (const TdbCodedValidation& validation : AValidations) {
        if (!validation.Failed)
            continue;
        FirstFailedValidation(ARecord, {{true, validation.SiteCode, validation.Message}});
        return validation.Code;
    }
    return 1;
}
