#include "MSK_SqlLiteral.h"

#include "MSK_GlobalRoutines.h"

#include <QStringList>

#include <cmath>

namespace {

// Joined texts of non-max types are cut at this many characters.
constexpr qsizetype LongestJoinedText = 4000;

bool IsLineBreak(QChar AChar)
{
    return AChar == u'\r' || AChar == u'\n';
}

// The parts of a text: quoted runs and one NCHAR(n) per line break, in order.
QStringList TextLiteralParts(const QString& AText)
{
    QStringList parts;
    qsizetype runStart = 0;
    for (qsizetype i = 0; i <= AText.size(); ++i) {
        if (i < AText.size() && !IsLineBreak(AText[i]))
            continue;
        if (i > runStart)
            parts << QuotedSqlText(AText.mid(runStart, i - runStart), QStringLiteral("N"));
        if (i < AText.size())
            parts << QStringLiteral("NCHAR(%1)").arg(AText[i].unicode());
        runStart = i + 1;
    }
    return parts;
}

}  // namespace

QString QuotedSqlText(const QString& AText, const QString& APrefix)
{
    QString text = AText;
    text.replace(u'\'', QStringLiteral("''"));
    return APrefix + u'\'' + text + u'\'';
}

QString SqlNumberLiteral(double AValue)
{
    if (!std::isfinite(AValue))
        return QStringLiteral("NULL");
    return NumberToString(AValue);
}

QString SqlTextLiteral(const QString& AText)
{
    QStringList parts = TextLiteralParts(AText);
    if (parts.isEmpty())
        return QStringLiteral("N''");
    if (parts.size() == 1)
        return parts.front();
    if (AText.size() > LongestJoinedText)
        parts.front() = QStringLiteral("CONVERT(NVARCHAR(MAX), %1)").arg(parts.front());
    return u'(' + parts.join(QStringLiteral(" + ")) + u')';
}
