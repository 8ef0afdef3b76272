#pragma once
// The lists of generated procedures that the upkeep runs: each entry is one T-SQL statement, or
// a marker line (" CONTAINS OBJECT ") whose work is its attached object, a prepared stored
// procedure or a script of batches split by "GO" lines. The list owns the attached objects;
// running the list frees them, whatever the outcome.

#include "MSK_FileDumpLogger.h"
#include "MSK_MeshvaultDatasets.h"

#include <QString>
#include <memory>
#include <variant>
#include <vector>

class TlkMeshvault;

// The line the generators give an entry that carries a script.
inline constexpr char16_t ProcedureListScriptLine[] = u"   EXEC  CONTAINS OBJECT ";

class TlkProcedureList {
public:
    // An attached object of a kind the runner does not know; it is passed over and freed.
    struct TOtherObject {
        virtual ~TOtherObject() = default;
    };
    using TObject = std::variant<std::monostate, std::unique_ptr<TskMeshvaultADOStoredProc>,
                                 std::unique_ptr<TWideStringList>, std::unique_ptr<TOtherObject>>;
    struct TEntry {
        QString Text;
        TObject Object;
    };

    void Add(const QString& AStatement) { FEntries.push_back({AStatement, {}}); }
    void AddProcedure(const QString& ALine, std::unique_ptr<TskMeshvaultADOStoredProc> AProcedure);
    void AddScript(const QString& ALine, std::unique_ptr<TWideStringList> AScript);
    void AddOther(const QString& ALine, std::unique_ptr<TOtherObject> AObject);

    qsizetype Count() const { return qsizetype(FEntries.size()); }
    const TEntry& Entry(qsizetype AIndex) const { return FEntries.at(size_t(AIndex)); }
    TEntry& Entry(qsizetype AIndex) { return FEntries.at(size_t(AIndex)); }
    // Whether any entry still holds its object.
    bool HasObjects() const;
    // Frees every attached object in list order; the lines stay.
    void FreeScriptObjects();

private:
    std::vector<TEntry> FEntries;
};

// Runs AList when AResult is 1 and the list is not empty: plain lines as text commands of 60
// seconds without records, procedures executed, scripts through ExecuteScript without
// time-out (the last script's result, 4 for one without a statement, becomes the result). The
// loop stops only on an exception, which becomes a code with ASite. The attached objects are
// freed in every case, also when the list did not run.
int32_t RunProcedureList(TlkMeshvault& ASession, TlkProcedureList& AList, int32_t AResult, const QString& ASite);
