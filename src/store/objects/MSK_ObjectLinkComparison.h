#pragma once
// The comparison of a generated list of object keys with the current links of a value, which
// the generated-value targets use to decide whether to repopulate the links.
#include <QStringList>
#include <QVariant>
#include <cstdint>

// Difference flags of CompareLinkKeyTexts.
inline constexpr uint8_t LinkDifferenceMembers = 1;  // a link missing, or another number of links
inline constexpr uint8_t LinkDifferenceOrder = 2;    // the same links in another order

// AValue: a comma list of 24-character key texts (null, an empty text and "0" are no keys);
// blank entries and entries containing "SORTORDER" are left out, repeated ones count once.
// ALinkKeyTexts: the current links' key texts, in link order when AOrdered.
uint8_t CompareLinkKeyTexts(const QVariant& AValue, const QStringList& ALinkKeyTexts, bool AOrdered);
