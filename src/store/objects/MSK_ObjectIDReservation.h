#pragma once
// Blocks of new identifiers for the rows of objects: objects, object properties, short texts,
// long texts and files, reserved in that order inside the caller's transaction, each only when
// its count is above 0.
#include "MSK_ObjectProperty.h"

class TskMeshvaultConnection;

// One reservation per kind whose count is above 0, in counter order, while each gives 1. The
// first identifier of each block goes to AFirst (-1 for kinds not reserved). A reservation's
// result other than 1 is returned at once.
int32_t ReserveObjectIDs(TskMeshvaultConnection& AConnection, const TskObjectIDs& ACounts, TskObjectIDs& AFirst);
// Whether every kind with a count above 0 got the first identifier of its block.
bool ObjectIDBlocksComplete(const TskObjectIDs& ACounts, const TskObjectIDs& AFirst);
// Whether every kind handed out exactly its count from its block (ANext against AFirst).
bool ObjectIDsMatchCounts(const TskObjectIDs& ACounts, const TskObjectIDs& AFirst, const TskObjectIDs& ANext);
// Whether any of the store's kinds needs identifiers.
bool ObjectIDsNeeded(const TskObjectIDs& ACounts);
