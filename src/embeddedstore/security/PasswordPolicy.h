#pragma once
// The password policy a login's password meets unless its statement says CHECK_POLICY = OFF:
// at least eight characters, from at least three of the classes upper-case letters, lower-case
// letters, digits and other characters. A refusal is SQL Server's (15116 too short, 15118 not
// complex enough), raised as a failed statement; its text never holds the password.
#include <QString>

namespace kves {

class PasswordPolicy {
public:
    static constexpr int kMinimumLength = 8;
    static constexpr int kRequiredClasses = 3;

    // Raises 15116 or 15118 when the password falls short; returns otherwise.
    static void check(const QString& password);
    // How many of the four classes the password draws on.
    static int classesUsed(const QString& password);
};

}  // namespace kves
