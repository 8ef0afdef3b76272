#pragma once
// The executable's version and its version keys, compiled in at build time.
#include <QString>

#include <cstdint>

namespace kvp {

struct VersionNumber {
    int32_t major = 0;
    int32_t minor = 0;
    int32_t release = 0;
    int32_t build = 0;
};

VersionNumber executableVersion();
// "major.minor.release.build".
QString executableVersionText();

// The value of a version key: "FileVersion", "ProductVersion", "MVTablesVersion",
// "MVStoredProceduresVersion" (letter case ignored); empty for any other name.
QString versionKey(const QString& name);

}  // namespace kvp
