#include "MLK_PropertyRuleInterfaces.h"

#include <atomic>

namespace {

std::atomic<IlkRuleQueryGenerator*> Generator{nullptr};
std::atomic<IlkPropertyValueRights*> Rights{nullptr};

}  // namespace

void RegisterRuleQueryGenerator(IlkRuleQueryGenerator* AGenerator) { Generator.store(AGenerator); }

IlkRuleQueryGenerator* RuleQueryGenerator() { return Generator.load(); }

void RegisterPropertyValueRights(IlkPropertyValueRights* ARights) { Rights.store(ARights); }

IlkPropertyValueRights* PropertyValueRights() { return Rights.load(); }
