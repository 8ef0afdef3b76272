#include "MSK_ObjectLinkComparison.h"

namespace {

QStringList DistinctEntries(const QVariant& AValue)
{
    QStringList entries;
    if (AValue.isNull() || !AValue.isValid())
        return entries;
    const QString text = AValue.toString();
    if (text.isEmpty() || text == QStringLiteral("0"))
        return entries;
    // A comma is the only separator.
    for (const QString& part : text.split(QLatin1Char(','))) {
        const QString entry = part.trimmed();
        if (entry.isEmpty() || part.contains(QStringLiteral("SORTORDER")) || entries.contains(entry))
            continue;
        entries << entry;
    }
    return entries;
}

}  // namespace

uint8_t CompareLinkKeyTexts(const QVariant& AValue, const QStringList& ALinkKeyTexts, bool AOrdered)
{
    const QStringList entries = DistinctEntries(AValue);
    if (entries.isEmpty() && ALinkKeyTexts.isEmpty())
        return 0;
    if (entries.size() != ALinkKeyTexts.size())
        return LinkDifferenceMembers;
    uint8_t flags = 0;
    for (qsizetype i = 0; i < ALinkKeyTexts.size(); ++i) {
        if (AOrdered && entries.at(i) != ALinkKeyTexts.at(i))
            flags |= LinkDifferenceOrder;
        if (!entries.contains(ALinkKeyTexts.at(i), Qt::CaseInsensitive)) {
            flags |= LinkDifferenceMembers;
            break;
        }
    }
    return flags;
}
