#include "MSK_ReturnCodes.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr TskMeshvaultReturnCodeText kReturnCodeTexts[] = {
#include "MSK_ReturnCodeTexts.inc"
};

}  // namespace

std::span<const TskMeshvaultReturnCodeText> MeshvaultReturnCodeTexts()
{
    return {std::begin(kReturnCodeTexts), std::end(kReturnCodeTexts)};
}

QString MeshvaultReturnCodeToText(int32_t AReturnCode)
{
    const auto table = MeshvaultReturnCodeTexts();
    const auto it = std::lower_bound(table.begin(), table.end(), AReturnCode,
        [](const TskMeshvaultReturnCodeText& row, int32_t code) { return row.Code < code; });
    if (it == table.end() || it->Code != AReturnCode)
        return {};
    return QString::fromUtf16(it->Text);
}
