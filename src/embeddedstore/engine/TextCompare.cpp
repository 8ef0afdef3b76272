#include "TextCompare.h"

namespace kves::detail {

bool sameTextFolded(QStringView a, QStringView b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

}  // namespace kves::detail
