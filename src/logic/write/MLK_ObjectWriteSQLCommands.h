#pragma once
// The statements of one write, in collection order: text commands (one stored-procedure call
// as a line "   EXEC name  @P=value, ..."), object commands (the line "   EXEC  CONTAINS
// OBJECT " with a prepared procedure or a script attached, which the list owns) and comment
// lines (any other text, added in the store's debug mode; they reach the dumps, never the
// server).
#include "MSK_MeshvaultDatasets.h"

#include <memory>
#include <vector>

class TlkMeshvaultObjectWriteSQLCommands : public TskMeshvaultScript {
public:
    using TskMeshvaultScript::TskMeshvaultScript;
    TlkMeshvaultObjectWriteSQLCommands() = default;
    TlkMeshvaultObjectWriteSQLCommands(TlkMeshvaultObjectWriteSQLCommands&&) = default;
    TlkMeshvaultObjectWriteSQLCommands& operator=(TlkMeshvaultObjectWriteSQLCommands&&) = default;

    static bool IsObjectCommand(const QString& ACommand);
    static bool IsExecCommand(const QString& ACommand);

    // Appends the object-command line with the script attached; returns its index.
    qsizetype AddScript(std::unique_ptr<TskMeshvaultScript> AScript);
    // The script attached to line AIndex, or nullptr.
    TskMeshvaultScript* Scripts(qsizetype AIndex) const;
    std::unique_ptr<TskMeshvaultScript> TakeScript(qsizetype AIndex);
    // Appends every line of AOther (its attachments move here), leaving AOther empty.
    void AppendFrom(TlkMeshvaultObjectWriteSQLCommands& AOther);
    // Appends line AIndex of AOther with what it carries.
    void MoveLine(TlkMeshvaultObjectWriteSQLCommands& AOther, qsizetype AIndex);
    // Appends plain lines (after-write statements of the objects).
    void AppendLines(const QStringList& ALines);
    void clear();

private:
    std::vector<std::unique_ptr<TskMeshvaultScript>> FScripts;  // by line index; may be shorter
};

// Drops every line that is not an EXEC command (comments), keeping the order and the attached
// objects of the rest.
class TlkMeshvaultObjectWriteSQLCommentRemover {
public:
    void Execute(TlkMeshvaultObjectWriteSQLCommands& ACommands);
};
