#include "K_StoreMeshvault.h"

#include "Exception.h"
#include "MSK_ErrorLog.h"
#include "MSK_MeshvaultConnection.h"
#include "MSK_MeshvaultDatasets.h"

TkStoreMeshvault::TkStoreMeshvault(TskMeshvaultConnection* AConnection) : FConnection(AConnection), FTexts(AConnection) {}

bool TkStoreMeshvault::IsLoggedIn() const { return FConnection && FConnection->LoggedIn(); }

int32_t TkStoreMeshvault::CurrentLanguage() const { return FConnection ? FConnection->Language() : 1033; }

QString TkStoreMeshvault::UserName() const { return FConnection ? FConnection->Username() : QString(); }

QString TkStoreMeshvault::GetLastErrorDetails(int32_t ACode) {
    TskMeshvaultErrorLog* log = MeshvaultErrorLog.load();
    if (!log) return {};
    TskMeshvaultADOStoredProc rows;
    if (log->GetLastErrorDetails(ACode, UndefinedObjectKey, rows) != 1) throw kvp::Exception(log->GetMessages());
    QString details;
    kvp::db::Dataset& set = rows.Dataset();
    for (set.first(); !set.eof() && set.hasCurrentRecord(); set.next()) details += set.fieldByName(QStringLiteral("ERRDTL")).asString();
    return details;
}
