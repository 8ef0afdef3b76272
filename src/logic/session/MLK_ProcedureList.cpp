#include "MLK_ProcedureList.h"

#include "MLK_Meshvault.h"

namespace {

// Seconds each plain statement of a list may take.
constexpr int32_t StatementTimeout = 60;
constexpr char16_t ContainsObject[] = u" CONTAINS OBJECT ";

// Frees the list's objects when the run ends, by return or by exception.
class TFreeObjects {
public:
    explicit TFreeObjects(TlkProcedureList& AList) : FList(AList) {}
    ~TFreeObjects() { FList.FreeScriptObjects(); }
    TFreeObjects(const TFreeObjects&) = delete;
    TFreeObjects& operator=(const TFreeObjects&) = delete;

private:
    TlkProcedureList& FList;
};

// Runs one entry; a script entry sets AResult.
void RunEntry(TlkMeshvault& ASession, TskMeshvaultADOCommand& ACommand, TlkProcedureList::TEntry& AEntry,
              int32_t& AResult)
{
    if (!AEntry.Text.contains(QStringView(ContainsObject))) {
        ACommand.setCommandText(AEntry.Text);
        ACommand.execute();
        return;
    }
    if (auto* procedure = std::get_if<std::unique_ptr<TskMeshvaultADOStoredProc>>(&AEntry.Object)) {
        if (!*procedure)
            return;
        (*procedure)->SetConnection(ASession.Connection()->GetADOConnection());
        (*procedure)->ExecProc();
    } else if (auto* script = std::get_if<std::unique_ptr<TWideStringList>>(&AEntry.Object)) {
        if (*script)
            AResult = ExecuteScript(ASession.Connection(), (*script)->join(u'\n'), 0);
    }
}

}  // namespace

void TlkProcedureList::AddProcedure(const QString& ALine, std::unique_ptr<TskMeshvaultADOStoredProc> AProcedure)
{
    FEntries.push_back({ALine, std::move(AProcedure)});
}

void TlkProcedureList::AddScript(const QString& ALine, std::unique_ptr<TWideStringList> AScript)
{
    FEntries.push_back({ALine, std::move(AScript)});
}

void TlkProcedureList::AddOther(const QString& ALine, std::unique_ptr<TOtherObject> AObject)
{
    FEntries.push_back({ALine, std::move(AObject)});
}

bool TlkProcedureList::HasObjects() const
{
    return std::any_of(FEntries.begin(), FEntries.end(),
                       [](const TEntry& AEntry) { return !std::holds_alternative<std::monostate>(AEntry.Object); });
}

void TlkProcedureList::FreeScriptObjects()
{
    // Every attached object goes, also one on a line without the marker, which nothing would
    // free otherwise.
    for (TEntry& entry : FEntries)
        entry.Object = std::monostate{};
}

int32_t RunProcedureList(TlkMeshvault& ASession, TlkProcedureList& AList, int32_t AResult, const QString& ASite)
{
    TFreeObjects freeObjects(AList);
    if (AResult != 1 || AList.Count() == 0)
        return AResult;
    try {
        TskMeshvaultADOCommand command(ASession.Connection()->GetADOConnection());
        command.setCommandType(kvp::db::cmdText);
        command.setCommandTimeout(StatementTimeout);
        int32_t result = 1;
        for (qsizetype i = 0; i < AList.Count(); ++i)
            RunEntry(ASession, command, AList.Entry(i), result);
        return result;
    } catch (const std::exception& E) {
        return ASession.HandleException(E, ASite);
    }
}
