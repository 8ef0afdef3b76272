#include "MLK_PropertyRuleInterfaces.h"

#include <atomic>

namespace {

std::atomic<IlkRuleQueryGenerator*> Generator{nullptr};

}  // namespace

void RegisterRuleQueryGenerator(IlkRuleQueryGenerator* AGenerator) { Generator.store(AGenerator); }

IlkRuleQueryGenerator* RuleQueryGenerator() { return Generator.load(); }
