#pragma once
// Result codes of the store layer and their fixed English texts. The logic layer and the
// data-model interface share the same numbering.

#include <QString>
#include <cstdint>
#include <span>

// The result code of every public store-layer operation: 1 is success. The enumerators are
// named "mvrc" followed by the words of the code's text; a value without an enumerator is
// still a valid result (it simply has no text).
enum TskMeshvaultReturnCode : int32_t {
#include "MSK_ReturnCodeNames.inc"
};

// One row of the code-to-text table.
struct TskMeshvaultReturnCodeText {
    int32_t Code;
    const char16_t* Text;
};

// The whole table, sorted by code, every code once.
std::span<const TskMeshvaultReturnCodeText> MeshvaultReturnCodeTexts();

// The English text of a result code; the empty text for a code without a row. Pure and
// thread-safe.
QString MeshvaultReturnCodeToText(int32_t AReturnCode);
