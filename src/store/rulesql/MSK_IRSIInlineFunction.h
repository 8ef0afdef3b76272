#pragma once
// The parts of one inline table-valued function being assembled (name, parameter lines,
// option lines, the principals granted execute, body lines) and the scripts that drop and
// re-create it, or only drop it. Lines "GO" separate the scripts' batches.

#include <QString>
#include <QStringList>
#include <cstdint>

class TskIRSIInlineFunction {
public:
    QString FName;
    QStringList FParams;
    QStringList FHints;
    QStringList FExecRightToUsers;
    QStringList FSQLText;

    // Appends the drop-if-exists, the CREATE FUNCTION with its parameters, options and body,
    // and the grants. 39015, target unchanged, without a name or without a body line.
    int32_t GenerateCreateScript(QStringList& AScript) const;
    // Replaces the target with the drop-if-exists lines. 39015, target unchanged, without a name.
    int32_t GenerateDeleteScript(QStringList& AScript) const;
    // A parameter line contains the text (case-sensitive).
    bool HasParameter(const QString& AParameterName) const;
};
