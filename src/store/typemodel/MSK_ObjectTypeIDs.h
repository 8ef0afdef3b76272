#pragma once
// The identifier counters of a model write, in the order the store reserves their blocks.
// CountNewIDs adds each definition's needs to the counts; SetNewIDs hands out identifiers from
// the reserved blocks, advancing each counter's next identifier.

#include <array>
#include <cstdint>

enum TskObjectTypeIDCounter : uint8_t {
    idcObjectTypes,
    idcProperties,
    idcPropertyTypes,
    idcTexts,
    idcPropertyRuleGroups,
    idcPropertyRuleGroupRules,
    idcPathSets,
    idcGeneratedValueSets,
    idcGeneratedValues,
    idcInformationReferenceSets,
    idcFilters,
    idcFilterRuleGroups,
    idcFilterRuleGroupRules,
    idcFilterParameters,
    idcConditions,
    idcCount
};

// Counts per counter (CountNewIDs), or the next identifier per counter (SetNewIDs).
using TskObjectTypeIDs = std::array<int32_t, idcCount>;
