#include "Version.h"

#include "KovalinVersion.h"

#include <array>
#include <utility>

namespace kvp {

VersionNumber executableVersion() {
    return {KOVALIN_VERSION_MAJOR, KOVALIN_VERSION_MINOR, KOVALIN_VERSION_RELEASE, KOVALIN_VERSION_BUILD};
}

QString executableVersionText() { return QStringLiteral(KOVALIN_VERSION_TEXT); }

QString versionKey(const QString& name) {
    static const std::array<std::pair<QString, QString>, 4> keys{{
        {QStringLiteral("FileVersion"), QStringLiteral(KOVALIN_VERSION_TEXT)},
        {QStringLiteral("ProductVersion"), QStringLiteral(KOVALIN_VERSION_TEXT)},
        {QStringLiteral("MVTablesVersion"), QStringLiteral(KOVALIN_MV_TABLES_VERSION)},
        {QStringLiteral("MVStoredProceduresVersion"), QStringLiteral(KOVALIN_MV_STORED_PROCEDURES_VERSION)},
    }};
    for (const auto& [key, value] : keys) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
    }
    return {};
}

}  // namespace kvp
