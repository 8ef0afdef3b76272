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

// The parts of a text: quoted runs and one NCHAR(n) (narrow: CHAR(n)) per line break, in order.
QStringList TextLiteralParts(const QString& AText, bool AWide)
{
    QStringList parts;
    qsizetype runStart = 0;
    for (qsizetype i = 0; i <= AText.size(); ++i) {
        if (i < AText.size() && !IsLineBreak(AText[i]))
            continue;
        if (i > runStart)
            parts << QuotedSqlText(AText.mid(runStart, i - runStart), AWide ? QStringLiteral("N") : QString());
        if (i < AText.size())
            parts << QStringLiteral("%1CHAR(%2)").arg(AWide ? QStringLiteral("N") : QString()).arg(AText[i].unicode());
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

namespace {

QString TextLiteral(const QString& AText, bool AWide)
{
    const QString prefix = AWide ? QStringLiteral("N") : QString();
    QStringList parts = TextLiteralParts(AText, AWide);
    if (parts.isEmpty())
        return prefix + QStringLiteral("''");
    if (parts.size() == 1)
        return parts.front();
    if (AText.size() > LongestJoinedText)
        parts.front() = QStringLiteral("CONVERT(%1VARCHAR(MAX), %2)").arg(prefix, parts.front());
    return u'(' + parts.join(QStringLiteral(" + ")) + u')';
}

}  // namespace

QString SqlTextLiteral(const QString& AText)
{
    return TextLiteral(AText, true);
}

QString SqlNarrowTextLiteral(const QString& AText)
{
    return TextLiteral(AText, false);
}
