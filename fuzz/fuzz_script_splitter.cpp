// Fuzz target: a script of any text split into batches at its "GO" lines. A malformed
// separator is a kvp::FormatError; anything else must come back as batches that are trimmed
// and not empty, each to run at least once.
#include "Exception.h"
#include "MSK_MeshvaultDatasets.h"

#include <cstdint>
#include <cstdlib>

namespace {

bool isSound(const TScriptBatch& batch) {
    return !batch.Text.isEmpty() && batch.Text.trimmed() == batch.Text && batch.RepeatCount >= 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString script = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        for (const TScriptBatch& batch : SplitScriptIntoBatches(script))
            if (!isSound(batch)) std::abort();
    } catch (const kvp::FormatError&) {
        // a separator line with a count that is not a positive number
    }
    return 0;
}
