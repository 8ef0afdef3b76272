#pragma once
// The model write: every changed definition of every type becomes a line of one script,
// parents before children (types with their texts, then properties, then what refers to
// properties); the script runs in one transaction with the audit information, the log of
// deleted rows and the new definition time stamp. Identifiers are reserved before, in a
// transaction of their own, for exactly what the types count.

#include "MSK_ObjectTypeIDs.h"
#include "MSK_MeshvaultDatasets.h"

#include <QList>
#include <functional>

class TskObjectTypeList;

// Codes of the model write.
inline constexpr int32_t ObjectTypeWriteAbort = 174;
inline constexpr int32_t ObjectTypeReservedIDsMismatch = 179;
inline constexpr int32_t ObjectTypeReserveIDsFailed = 53035;
inline constexpr int32_t ObjectTypeReserveIDsException = 53037;

// Progress of a long step: position and total.
using TskProgressProcedure = std::function<void(int64_t APosition, int64_t ATotal)>;
// Told after every statement of the write; setting the state to 0 aborts the write.
using TskWriteControlProcedure = std::function<void(uint8_t& AControlState)>;

// The marker of script lines that carry a prepared procedure.
inline constexpr char16_t ScriptContainsObject[] = u" CONTAINS OBJECT ";

// Runs the lines of AScript on the calling thread's connection in order, a line that carries a
// procedure by running the procedure; the first failing line ends the run with its code
// (message site ASite on AOwner). AAfterLine (when given) follows every line and may stop the
// run by answering something other than 1. 1 for an empty script.
int32_t ExecuteScriptLines(TskObjectTypeList& AOwner, const TskMeshvaultScript& AScript, int32_t ATimeout,
                           const QString& ASite, const std::function<int32_t(qsizetype)>& AAfterLine = nullptr);

class TskObjectTypeListWriter {
public:
    explicit TskObjectTypeListWriter(TskObjectTypeList& AList) : FList(AList) {}

    int32_t Write(const QList<int32_t>& ALanguageCodes, const TskProgressProcedure& AProgress,
                  const TskWriteControlProcedure& AControl);

private:
    int32_t ReserveAndSetNewIDs();
    int32_t ReserveBlocks(const TskObjectTypeIDs& ACounts, TskObjectTypeIDs& AFirst);
    void ClearNewIDs();
    int32_t BuildScript(TskMeshvaultScript& AScript);
    int32_t DoWrite(const TskProgressProcedure& AProgress, const TskWriteControlProcedure& AControl);
    // The script's statements, the audit information and the deleted rows in one transaction.
    int32_t RunInTransaction(const TskMeshvaultScript& AScript, const TskMeshvaultDateTime& AWriteTime,
                             const TskProgressProcedure& AProgress, const TskWriteControlProcedure& AControl);
    int32_t RunStatements(const TskMeshvaultScript& AScript, const TskMeshvaultDateTime& AWriteTime,
                          const TskProgressProcedure& AProgress, const TskWriteControlProcedure& AControl,
                          uint8_t& AControlState);

    TskObjectTypeList& FList;
};
