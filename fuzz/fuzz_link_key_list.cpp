// Fuzz target: a generated list of object keys compared with the current links of a value. The
// first line is the list, each further line one link's key text. Any text must give flags of
// the two defined bits only, the unordered comparison never the order bit, and a list made of
// the links themselves (when they can be written as one) no difference at all.
#include "MSK_ObjectLinkComparison.h"

#include <cstdint>
#include <cstdlib>

namespace {

// Links that a comma list can name one by one.
bool Listable(const QStringList& ALinks)
{
    for (const QString& link : ALinks)
        if (link.trimmed() != link || link.isEmpty() || link.contains(QLatin1Char(',')) || link.contains(QStringLiteral("SORTORDER")) ||
            ALinks.count(link) > 1 || link == QStringLiteral("0"))
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString input = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    QStringList lines = input.split(QLatin1Char('\n'));
    const QString value = lines.takeFirst();
    for (bool ordered : {true, false}) {
        const uint8_t flags = CompareLinkKeyTexts(QVariant(value), lines, ordered);
        if (flags > (LinkDifferenceMembers | LinkDifferenceOrder) || (!ordered && (flags & LinkDifferenceOrder)))
            std::abort();
        if (Listable(lines) && CompareLinkKeyTexts(QVariant(lines.join(QLatin1Char(','))), lines, ordered) != 0)
            std::abort();
    }
    return 0;
}
