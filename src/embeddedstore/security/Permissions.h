#pragma once
// The permissions the store knows, and which roles hold them: the answer behind
// HAS_PERMS_BY_NAME. Members of "sysadmin" hold every permission, members of "db_owner" every
// permission of the database and its objects.
#include <QString>

#include <functional>

namespace kves {

class Permissions {
public:
    using MembershipTest = std::function<bool(const QString& role)>;

    // 1 granted, 0 not granted, -1 (NULL) for an unknown securable class or a permission the
    // class does not have. Class and permission compare case-insensitively; "ANY" asks for any
    // permission of the class.
    static int check(const QString& securableClass, const QString& permission, const MembershipTest& isMember);
    static bool isKnownClass(const QString& securableClass);
};

}  // namespace kves
