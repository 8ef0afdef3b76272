#pragma once
// Case-insensitive equality of names, keywords and parameter names, as Qt::CaseInsensitive
// compares them (one UTF-16 unit against one, so texts of different lengths never match).
// Nearly all of them are ASCII, so ASCII pairs are compared here directly; anything else takes
// Qt's case folding, which gives the same answer for ASCII but costs far more per character.
#include <QStringView>

#include <functional>
#include <string_view>

namespace kves {

namespace detail {
bool sameTextFolded(QStringView a, QStringView b);
}

inline bool sameTextIgnoringCase(QStringView a, QStringView b) {
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a[i].unicode(), y = b[i].unicode();
        if (x >= 0x80 || y >= 0x80) return detail::sameTextFolded(a, b);
        if (x >= u'A' && x <= u'Z') x += 32;
        if (y >= u'A' && y <= u'Z') y += 32;
        if (x != y) return false;
    }
    return true;
}

// A hash for texts in lookups that run for every statement. Qt's own string hash costs far
// more per call on some processors than the lookup it serves.
struct TextHash {
    size_t operator()(QStringView text) const noexcept {
        return std::hash<std::u16string_view>()(std::u16string_view(text.utf16(), size_t(text.size())));
    }
};

}  // namespace kves
