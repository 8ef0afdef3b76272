#pragma once
// The stored content of file values: chains of BLOB rows, each row a logical value of at most
// 2,147,483,647 bytes kept as small physical pieces, so that appending to a row costs the same
// at any size and no single SQLite value comes near its own limit.
//
// The tables are the store's own; the generated queries' DBO.OPVWFB (ID, FIL, NID) is another
// table, not filled from these yet.
//
//   OPVWFBR  logical rows: OPVWFBR_ID (reserved by dbo.R_OPVWFBID), OPVWFBR_PREVID (the row
//            before it in its file's chain, NULL for the first), OPVWFBR_SIZE (bytes)
//   OPVWFBP  pieces: OPVWFBP_ID (the logical row), OPVWFBP_START (0-based offset of the piece
//            in the row), OPVWFBP_DATA (at most kFileContentPieceSize bytes)
//
//   dbo.SKOPVWF_B_WN  @ID bigint, @PrevID bigint (NULL: first row), @AddChunk varbinary(max):
//                     a new row holding the chunk; 2627 when the row exists
//   dbo.SKOPVWF_B_WU  @ID bigint, @AddChunk varbinary(max): the chunk appended to the row;
//                     50000 without the row, 7119 when the row would pass 2,147,483,647 bytes
//   dbo.SKOPVWF_B_R   @ID bigint, @Start bigint (counted from 1), @Length bigint: one row, the
//                     bytes (first field, "CHUNK"; shorter than asked at the row's end, empty
//                     past it or without the row) and "NID", the next row of the chain or NULL
//   dbo.SKOPVWFB_D    no parameters: removes every BLOB row that no file row reaches through
//                     its FID and the chain after it
#include <cstdint>

namespace kves {

class ProcedureRegistry;

// Bytes of one physical piece; a longer chunk is kept as several pieces.
inline constexpr int64_t kFileContentPieceSize = 256 * 1024;
// The most bytes one logical row holds.
inline constexpr int64_t kFileContentRowLimit = 2147483647;

void addFileContentProcedures(ProcedureRegistry& registry);

}  // namespace kves
