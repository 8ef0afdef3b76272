#pragma once

namespace kvp::formula {

class FunctionRegistry;

// Adds the built-in functions: logical, information, text, math and aggregates, references and
// lookups, date and time. Run once, when the process-wide registry is first used.
void registerBuiltinFunctions(FunctionRegistry& registry);

}  // namespace kvp::formula
