#include "MSK_IRSIInlineFunction.h"

#include "MSK_IRRuleModel.h"
#include "MSK_SqlLiteral.h"

namespace {

// The name as object_id() reads it: in single quotes, a quote inside doubled.
QString QuotedObjectName(const QString& AName) { return QuotedSqlText(AName, QString()); }

void AppendDropLines(const QString& AName, QStringList& AScript)
{
    AScript << QStringLiteral("IF EXISTS (SELECT 1 FROM sysobjects WHERE id = object_id(") + QuotedObjectName(AName)
                   + QStringLiteral("))")
            << QStringLiteral("DROP FUNCTION ") + AName << QStringLiteral("GO");
}

// Each line, every one but the last followed by ",".
void AppendCommaList(const QStringList& ALines, QStringList& AScript)
{
    for (qsizetype i = 0; i < ALines.size(); ++i)
        AScript << (i + 1 < ALines.size() ? ALines[i] + u',' : ALines[i]);
}

}  // namespace

int32_t TskIRSIInlineFunction::GenerateCreateScript(QStringList& AScript) const
{
    if (FName.isEmpty() || FSQLText.isEmpty())
        return IRRuleFunctionIncomplete;
    AppendDropLines(FName, AScript);
    AScript << QStringLiteral("CREATE FUNCTION ") + FName << QStringLiteral("(");
    AppendCommaList(FParams, AScript);
    AScript << QStringLiteral(")") << QStringLiteral("RETURNS TABLE");
    if (!FHints.isEmpty()) {
        AScript << QStringLiteral("WITH");
        AppendCommaList(FHints, AScript);
    }
    AScript << QStringLiteral("AS") << QStringLiteral("RETURN") << QStringLiteral("(") << FSQLText << QStringLiteral(")")
            << QStringLiteral("GO");
    for (const QString& user : FExecRightToUsers)
        AScript << QStringLiteral("GRANT  EXECUTE  ON ") + FName + QStringLiteral(" TO ") + user;
    if (!FExecRightToUsers.isEmpty())
        AScript << QStringLiteral("GO");
    return 1;
}

int32_t TskIRSIInlineFunction::GenerateDeleteScript(QStringList& AScript) const
{
    if (FName.isEmpty())
        return IRRuleFunctionIncomplete;
    AScript.clear();
    AppendDropLines(FName, AScript);
    return 1;
}

bool TskIRSIInlineFunction::HasParameter(const QString& AParameterName) const
{
    for (const QString& line : FParams)
        if (line.contains(AParameterName, Qt::CaseSensitive))
            return true;
    return false;
}
