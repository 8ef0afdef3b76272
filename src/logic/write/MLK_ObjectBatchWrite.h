#pragma once
// The write pipeline for store-level objects where no session exists (the store tool, a demo
// organisation, benchmarks): the objects' checks, identifiers from reserved blocks in their own
// committed transaction, then the statement batch in one transaction with up to three tries
// (duplicate value keys move the date-time on, a deadlock reopens the connection unless a
// caller's transaction was joined), and every object told once whether the write succeeded.
// No owned objects, reverse-link partners, security data, last change or data-change event:
// those belong to the session's object writer (TlkMeshvaultObjectWriter through a queue).
#include "MSK_Globals.h"

#include <cstdint>
#include <vector>

class TskMeshvaultConnection;
class TskObject;

// ADateTime: the unset date-time writes at the store's now; on return the date-time the write
// used. The undefined writer key writes as the system user. 1 or the first failing step's code.
int32_t WriteObjectBatch(TskMeshvaultConnection& AConnection, const std::vector<TskObject*>& AObjects,
                         const TskObjectKey& AWriterKey, TskObjectPropertyValueDateTime& ADateTime);
