#include "FileContentProcedures.h"

#include "ProcedureHelpers.h"
#include "ProcedureRegistry.h"
#include "RecordTables.h"
#include "SqlErrors.h"
#include "Sqlite.h"

#include <algorithm>

namespace kves {

using namespace kvp::db;

namespace {

void registerFileContentTables(ProcedureRegistry& registry) {
    addRecordTableWith(registry,
                       recordTable(QStringLiteral("OPVWFBR"), QStringLiteral("OPVWFBR"),
                                   {{"ID", ftLargeint}, {"PREVID", ftLargeint, true}, {"SIZE", ftLargeint}},
                                   {QStringLiteral("ID")}),
                       {});
    addRecordTableWith(registry,
                       recordTable(QStringLiteral("OPVWFBP"), QStringLiteral("OPVWFBP"),
                                   {{"ID", ftLargeint}, {"START", ftLargeint}, {"DATA", ftBlob}},
                                   {QStringLiteral("ID"), QStringLiteral("START")}),
                       {});
    // The next row of a chain is found by its predecessor.
    registry.addSchemaInstaller(
        [](sqlite3* db) { execSql(db, "CREATE INDEX IF NOT EXISTS OPVWFBR_PREV ON OPVWFBR (OPVWFBR_PREVID)"); });
}

// The statements that keep AChunk as pieces of row AID from byte AOffset on.
void addPieces(std::vector<std::pair<QString, QList<QVariant>>>& AStatements, const QVariant& AID, int64_t AOffset,
               const QByteArray& AChunk) {
    static const QString insert =
        QStringLiteral("INSERT INTO OPVWFBP (OPVWFBP_ID, OPVWFBP_START, OPVWFBP_DATA) VALUES (?1, ?2, ?3)");
    for (qsizetype at = 0; at < AChunk.size(); at += kFileContentPieceSize) {
        const QByteArray piece = AChunk.mid(at, qsizetype(kFileContentPieceSize));
        AStatements.push_back({insert, {AID, QVariant(qint64(AOffset + at)), QVariant(piece)}});
    }
}

void checkRowLimit(int64_t ASize) {
    if (ASize > kFileContentRowLimit)
        sqlerr::raise(7119, QStringLiteral("Attempting to grow LOB beyond maximum allowed size of 2147483647 bytes."));
}

void writeNew(ProcedureCall& call) {  // ID, PrevID, AddChunk
    const QByteArray chunk = call.arg(2).toByteArray();
    checkRowLimit(chunk.size());
    std::vector<std::pair<QString, QList<QVariant>>> statements = {
        {QStringLiteral("INSERT INTO OPVWFBR (OPVWFBR_ID, OPVWFBR_PREVID, OPVWFBR_SIZE) VALUES (?1, ?2, ?3)"),
         {call.arg(0), call.arg(1), QVariant(qint64(chunk.size()))}}};
    addPieces(statements, call.arg(0), 0, chunk);
    runStatementsAtomically(call.session, statements);
}

void writeAppend(ProcedureCall& call) {  // ID, AddChunk
    const RecordSetPtr row = queryRecordSet(call.session.db(), QStringLiteral("SELECT OPVWFBR_SIZE FROM OPVWFBR WHERE OPVWFBR_ID = ?1"),
                                            {call.arg(0)}, call.session.spid());
    if (row->rows.empty())
        sqlerr::raise(sqlerr::kUserError, QStringLiteral("The BLOB row %1 does not exist.").arg(call.arg(0).toLongLong()));
    const int64_t size = row->rows.at(0).at(0).toLongLong();
    const QByteArray chunk = call.arg(1).toByteArray();
    checkRowLimit(size + chunk.size());
    std::vector<std::pair<QString, QList<QVariant>>> statements = {
        {QStringLiteral("UPDATE OPVWFBR SET OPVWFBR_SIZE = ?2 WHERE OPVWFBR_ID = ?1"),
         {call.arg(0), QVariant(qint64(size + chunk.size()))}}};
    addPieces(statements, call.arg(0), size, chunk);
    runStatementsAtomically(call.session, statements);
}

// Bytes [ABegin, AEnd) of row AID: the pieces from the one that holds ABegin up to AEnd.
QByteArray readRange(SessionContext& session, const QVariant& AID, int64_t ABegin, int64_t AEnd) {
    QByteArray bytes;
    if (AEnd <= ABegin) return bytes;
    Statement pieces(session.db(),
                     QStringLiteral("SELECT OPVWFBP_START, OPVWFBP_DATA FROM OPVWFBP WHERE OPVWFBP_ID = ?1"
                                    " AND OPVWFBP_START >= COALESCE((SELECT MAX(OPVWFBP_START) FROM OPVWFBP"
                                    " WHERE OPVWFBP_ID = ?1 AND OPVWFBP_START <= ?2), 0)"
                                    " AND OPVWFBP_START < ?3 ORDER BY OPVWFBP_START"),
                     session.spid());
    pieces.bindAll({AID, QVariant(qint64(ABegin)), QVariant(qint64(AEnd))});
    while (pieces.next()) {
        const int64_t start = pieces.integer(0);
        const QByteArray data = pieces.blob(1);
        const int64_t from = std::max<int64_t>(ABegin, start);
        const int64_t to = std::min<int64_t>(AEnd, start + data.size());
        // A gap in the pieces would shift every byte after it: the read ends there.
        if (from != ABegin + bytes.size() || to <= from) break;
        bytes.append(data.constData() + (from - start), qsizetype(to - from));
    }
    return bytes;
}

void readChunk(ProcedureCall& call) {  // ID, Start, Length
    static const QList<FieldDef> fields = {{QStringLiteral("CHUNK"), ftBlob, 0}, {QStringLiteral("NID"), ftLargeint, 0}};
    const QVariant id = call.arg(0);
    const int64_t start = call.arg(1).toLongLong();
    const int64_t length = call.arg(2).toLongLong();
    if (start < 1 || length < 0)
        sqlerr::raise(sqlerr::kUserError, QStringLiteral("Start counts from 1 and Length is not negative."));
    const RecordSetPtr row = queryRecordSet(call.session.db(), QStringLiteral("SELECT OPVWFBR_SIZE FROM OPVWFBR WHERE OPVWFBR_ID = ?1"),
                                            {id}, call.session.spid());
    QByteArray bytes;
    if (!row->rows.empty()) {
        const int64_t size = row->rows.at(0).at(0).toLongLong();
        const int64_t begin = start - 1;
        bytes = readRange(call.session, id, begin, std::min(size, begin + length));
    }
    const RecordSetPtr next = queryRecordSet(call.session.db(),
                                             QStringLiteral("SELECT OPVWFBR_ID FROM OPVWFBR WHERE OPVWFBR_PREVID = ?1 LIMIT 1"),
                                             {id}, call.session.spid());
    const QVariant nid = next->rows.empty() ? QVariant() : next->rows.at(0).at(0);
    call.result.recordSets.push_back(makeRecordSet(fields, {{QVariant(bytes), nid}}));
}

// The rows that some file row reaches: its FID and every row chained after it.
const QString kReachedRows = QStringLiteral(
    "(WITH RECURSIVE reached(id) AS (SELECT OPVWF_FID FROM OPVWF WHERE OPVWF_FID IS NOT NULL"
    " UNION SELECT b.OPVWFBR_ID FROM OPVWFBR b JOIN reached r ON b.OPVWFBR_PREVID = r.id) SELECT id FROM reached)");

void removeUnreferenced(ProcedureCall& call) {
    // The pieces first: the chains are followed through the rows.
    runStatementsAtomically(call.session,
                            {{QStringLiteral("DELETE FROM OPVWFBP WHERE OPVWFBP_ID NOT IN ") + kReachedRows, {}},
                             {QStringLiteral("DELETE FROM OPVWFBR WHERE OPVWFBR_ID NOT IN ") + kReachedRows, {}}});
}

ProcedureParam in(const char* name, FieldType type) { return inParam(QString::fromLatin1(name), type); }

}  // namespace

void addFileContentProcedures(ProcedureRegistry& registry) {
    registerFileContentTables(registry);
    registry.add({QStringLiteral("dbo.SKOPVWF_B_WN"), {in("ID", ftLargeint), in("PrevID", ftLargeint), in("AddChunk", ftBlob)},
                  writeNew});
    registry.add({QStringLiteral("dbo.SKOPVWF_B_WU"), {in("ID", ftLargeint), in("AddChunk", ftBlob)}, writeAppend});
    registry.add({QStringLiteral("dbo.SKOPVWF_B_R"), {in("ID", ftLargeint), in("Start", ftLargeint), in("Length", ftLargeint)},
                  readChunk});
    registry.add({QStringLiteral("dbo.SKOPVWFB_D"), {}, removeUnreferenced});
}

}  // namespace kves
