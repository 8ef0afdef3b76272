#pragma once
// The indexed views of a home organization: seven schema-bound views over the objects and their
// values, each with a unique clustered index and, for an organization, its non-clustered
// indexes. The world key's views span the whole store and carry the clustered indexes alone.
// The scripts are run as one text; every view is dropped (guarded by OBJECT_ID) before it is
// created again.

#include "MSK_Globals.h"

#include <QString>
#include <cstdint>

class TlkMeshvault;

// The view names of a key that are dropped when present and never created.
inline constexpr const char* RetiredIndexViewPatterns[] = {"[IX_VIEW_OP_%d_%d]", "[IX_VIEW_CHC_%d_%d]",
                                                           "[IX_VIEW_ND_%d_%d]"};

class TlkIndexViews {
public:
    explicit TlkIndexViews(TlkMeshvault& ASession) : FSession(ASession) {}

    // 1 with AExist set when all seven views of the key are in the store; an exception's code
    // (site "IndexViewsExists") otherwise.
    int32_t IndexViewsExists(const TskObjectKey& AHomeOrganizationKey, bool& AExist);
    // Drops and creates all views of the key in one script run; a failing batch rolls back what
    // the run began and comes back as a code (site "CreateIndexViews").
    int32_t CreateIndexViews(const TskObjectKey& AHomeOrganizationKey);
    // The world key's views when they are not all there: the check's failure, 1 when nothing had
    // to be done, else the script run's result (site "CreateWorldIndexViews" for an exception).
    int32_t CreateWorldIndexViews();

    // The script of one kind: its drop statement, view, clustered index and, for an
    // organization key, its non-clustered indexes.
    static QString _O_IXViewScript(const TskObjectKey& AKey);
    static QString _ST_IXViewScript(const TskObjectKey& AKey);
    static QString _LT_IXViewScript(const TskObjectKey& AKey);
    static QString _NDCME_IXViewScript(const TskObjectKey& AKey);
    static QString _OL_IXViewScript(const TskObjectKey& AKey);
    static QString _PF_IXViewScript(const TskObjectKey& AKey);
    static QString _OTL_IXViewScript(const TskObjectKey& AKey);
    // The guarded drop statements of all ten names of the key.
    static QString _DropIXViewsScript(const TskObjectKey& AKey);
    // The seven kind scripts of the key.
    static QString _CreateIXViewsScript(const TskObjectKey& AKey);
    // Drop and create scripts of the world key.
    static QString _WorldIXViewsScript();

private:
    // 1 for an empty script; otherwise the store connection's script run without a time-out.
    int32_t _ExecuteIXViewsScript(const QString& AScript);
    int32_t RunScript(const QString& AScript, const QString& ASite);

    TlkMeshvault& FSession;
};
