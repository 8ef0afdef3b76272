#include "MLK_ObjectWriteSQLCommands.h"

#include "MSK_RecordMachinery.h"

bool TlkMeshvaultObjectWriteSQLCommands::IsObjectCommand(const QString& ACommand)
{
    return ACommand.contains(QLatin1String(" CONTAINS OBJECT "));
}

bool TlkMeshvaultObjectWriteSQLCommands::IsExecCommand(const QString& ACommand)
{
    return ACommand.contains(QLatin1String("   EXEC "));
}

qsizetype TlkMeshvaultObjectWriteSQLCommands::AddScript(std::unique_ptr<TskMeshvaultScript> AScript)
{
    append(QString::fromUtf16(ScriptObjectMarkerLine));
    const qsizetype index = size() - 1;
    if (FScripts.size() <= size_t(index))
        FScripts.resize(size_t(index) + 1);
    FScripts[size_t(index)] = std::move(AScript);
    return index;
}

TskMeshvaultScript* TlkMeshvaultObjectWriteSQLCommands::Scripts(qsizetype AIndex) const
{
    return AIndex >= 0 && size_t(AIndex) < FScripts.size() ? FScripts[size_t(AIndex)].get() : nullptr;
}

std::unique_ptr<TskMeshvaultScript> TlkMeshvaultObjectWriteSQLCommands::TakeScript(qsizetype AIndex)
{
    if (AIndex < 0 || size_t(AIndex) >= FScripts.size())
        return nullptr;
    return std::move(FScripts[size_t(AIndex)]);
}

void TlkMeshvaultObjectWriteSQLCommands::AppendFrom(TlkMeshvaultObjectWriteSQLCommands& AOther)
{
    for (qsizetype i = 0; i < AOther.size(); ++i)
        MoveLine(AOther, i);
    AOther.clear();
}

void TlkMeshvaultObjectWriteSQLCommands::MoveLine(TlkMeshvaultObjectWriteSQLCommands& AOther, qsizetype AIndex)
{
    if (auto procedure = AOther.TakeObject(AIndex)) {
        AddObject(AOther.at(AIndex), std::move(procedure));
    } else if (auto script = AOther.TakeScript(AIndex)) {
        AddScript(std::move(script));
    } else {
        append(AOther.at(AIndex));
    }
}

void TlkMeshvaultObjectWriteSQLCommands::AppendLines(const QStringList& ALines)
{
    for (const QString& line : ALines)
        append(line);
}

void TlkMeshvaultObjectWriteSQLCommands::clear()
{
    TskMeshvaultScript::clear();
    FScripts.clear();
}

void TlkMeshvaultObjectWriteSQLCommentRemover::Execute(TlkMeshvaultObjectWriteSQLCommands& ACommands)
{
    // Lines carry their attachments by index, so the kept lines move to a new list in order.
    TlkMeshvaultObjectWriteSQLCommands kept;
    TlkMeshvaultObjectWriteSQLCommands all;
    all.AppendFrom(ACommands);
    for (qsizetype i = 0; i < all.size(); ++i)
        if (TlkMeshvaultObjectWriteSQLCommands::IsExecCommand(all.at(i)))
            kept.MoveLine(all, i);
    ACommands.AppendFrom(kept);
}
