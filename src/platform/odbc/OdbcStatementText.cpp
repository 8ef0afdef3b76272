#include "OdbcStatementText.h"

namespace kvp::db {

namespace {

[[noreturn]] void throwBadName(const QString& what, const QString& name) {
    throw DatabaseError(QStringLiteral("Invalid %1 \"%2\"").arg(what, name), 0, kCommandError, QStringLiteral("42000"));
}

bool isIdentifierStart(QChar c) { return c.isLetter() || c == u'_' || c == u'#'; }
bool isIdentifierPart(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'#' || c == u'@' || c == u'$'; }

// Reads one name part starting at `pos`; returns false when there is none. Plain parts must be
// regular identifiers; bracketed parts may hold anything but an unpaired "]".
bool readPart(const QString& name, qsizetype& pos) {
    if (pos >= name.size()) return false;
    if (name[pos] == u'[') {
        const qsizetype start = ++pos;
        while (pos < name.size()) {
            if (name[pos] == u']') {
                if (pos + 1 < name.size() && name[pos + 1] == u']') {
                    pos += 2;
                    continue;
                }
                ++pos;
                return pos - start > 1;  // "[]" is no name
            }
            ++pos;
        }
        return false;  // unterminated
    }
    if (!isIdentifierStart(name[pos])) return false;
    ++pos;
    while (pos < name.size() && isIdentifierPart(name[pos])) ++pos;
    return true;
}

QString procedureArgument(const Parameter& param) {
    QString text = u'@' + validateParameterName(param.name) + QLatin1String(" = ?");
    if (param.direction == pdOutput || param.direction == pdInputOutput) text += QLatin1String(" OUTPUT");
    return text;
}

OdbcStatement procedureCall(const QString& name, const QList<Parameter>& params) {
    OdbcStatement statement;
    const QString procedure = validateProcedureName(name);
    int returnIndex = -1;
    QStringList arguments;
    for (int i = 0; i < params.size(); ++i) {
        if (params[i].direction == pdReturnValue) {
            if (returnIndex >= 0) throwBadName(QStringLiteral("second return value parameter"), params[i].name);
            returnIndex = i;
            continue;
        }
        arguments += procedureArgument(params[i]);
        statement.bindOrder += i;
    }
    statement.text = QStringLiteral("EXEC ");
    if (returnIndex >= 0) {
        statement.text += QLatin1String("? = ");
        statement.bindOrder.prepend(returnIndex);
    }
    statement.text += procedure;
    if (!arguments.isEmpty()) statement.text += u' ' + arguments.join(QLatin1String(", "));
    return statement;
}

}  // namespace

QString validateProcedureName(const QString& name) {
    const QString trimmed = name.trimmed();
    qsizetype pos = 0;
    int parts = 0;
    while (true) {
        if (!readPart(trimmed, pos)) throwBadName(QStringLiteral("procedure name"), name);
        ++parts;
        if (pos == trimmed.size()) break;
        if (trimmed[pos] != u'.' || parts == 4) throwBadName(QStringLiteral("procedure name"), name);
        ++pos;
    }
    return trimmed;
}

QString validateParameterName(const QString& name) {
    const QString bare = name.startsWith(u'@') ? name.mid(1) : name;
    if (bare.isEmpty() || bare.size() > 127 || bare.front() == u'@' || !isIdentifierStart(bare.front()))
        throwBadName(QStringLiteral("parameter name"), name);
    for (const QChar c : bare)
        if (!isIdentifierPart(c)) throwBadName(QStringLiteral("parameter name"), name);
    return bare;
}

OdbcStatement buildOdbcStatement(const CommandRequest& request, const QList<Parameter>& params) {
    if (request.type == cmdStoredProc) return procedureCall(request.text, params);
    OdbcStatement statement{request.text, {}};
    for (int i = 0; i < params.size(); ++i)
        if (params[i].direction != pdReturnValue) statement.bindOrder += i;
    return statement;
}

}  // namespace kvp::db
