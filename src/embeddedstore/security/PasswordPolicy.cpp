#include "PasswordPolicy.h"

#include "SqlErrors.h"

namespace kves {

int PasswordPolicy::classesUsed(const QString& password) {
    bool upper = false, lower = false, digit = false, other = false;
    for (const QChar c : password) {
        if (c.isUpper()) upper = true;
        else if (c.isLower()) lower = true;
        else if (c.isDigit()) digit = true;
        else other = true;
    }
    return int(upper) + int(lower) + int(digit) + int(other);
}

void PasswordPolicy::check(const QString& password) {
    if (password.size() < kMinimumLength) {
        sqlerr::raise(15116, QStringLiteral("Password validation failed. The password does not meet the operating "
                                            "system policy requirements because it is too short."));
    }
    if (classesUsed(password) < kRequiredClasses) {
        sqlerr::raise(15118, QStringLiteral("Password validation failed. The password does not meet the operating "
                                            "system policy requirements because it is not complex enough."));
    }
}

}  // namespace kves
