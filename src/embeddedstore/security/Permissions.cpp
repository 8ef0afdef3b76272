#include "Permissions.h"

#include <QList>

namespace kves {

namespace {

struct Grant {
    const char* securableClass;
    const char* permission;
    const char* role;  // the role that holds it besides sysadmin (and db_owner in the database)
};

// Ordinary users work through the store's procedures and generated objects; administrators
// create generated objects, users and roles; security administrators manage logins.
const Grant kGrants[] = {
    {"SERVER", "CONNECT SQL", "public"},
    {"SERVER", "VIEW ANY DATABASE", "public"},
    {"SERVER", "ALTER ANY LOGIN", "securityadmin"},
    {"SERVER", "ALTER ANY SERVER ROLE", "sysadmin"},
    {"SERVER", "CONTROL SERVER", "sysadmin"},
    {"SERVER", "VIEW SERVER STATE", "sysadmin"},
    {"SERVER", "ALTER ANY DATABASE", "sysadmin"},
    {"DATABASE", "CONNECT", "public"},
    {"DATABASE", "SELECT", "MeshvaultUser"},
    {"DATABASE", "INSERT", "MeshvaultUser"},
    {"DATABASE", "UPDATE", "MeshvaultUser"},
    {"DATABASE", "DELETE", "MeshvaultUser"},
    {"DATABASE", "EXECUTE", "MeshvaultUser"},
    {"DATABASE", "REFERENCES", "MeshvaultUser"},
    {"DATABASE", "VIEW DEFINITION", "MeshvaultUser"},
    {"DATABASE", "SHOWPLAN", "MeshvaultUser"},
    {"DATABASE", "CREATE VIEW", "MeshvaultAdmin"},
    {"DATABASE", "CREATE FUNCTION", "MeshvaultAdmin"},
    {"DATABASE", "CREATE PROCEDURE", "MeshvaultAdmin"},
    {"DATABASE", "CREATE TABLE", "MeshvaultAdmin"},
    {"DATABASE", "CREATE TYPE", "MeshvaultAdmin"},
    {"DATABASE", "CREATE SCHEMA", "MeshvaultAdmin"},
    {"DATABASE", "ALTER", "MeshvaultAdmin"},
    {"DATABASE", "ALTER ANY USER", "MeshvaultAdmin"},
    {"DATABASE", "ALTER ANY ROLE", "MeshvaultAdmin"},
    {"DATABASE", "ALTER ANY SCHEMA", "MeshvaultAdmin"},
    {"DATABASE", "VIEW DATABASE STATE", "MeshvaultAdmin"},
    {"DATABASE", "CONTROL", "db_owner"},
    {"DATABASE", "TAKE OWNERSHIP", "db_owner"},
    {"DATABASE", "ALTER ANY LOGIN", "securityadmin"},  // the server permission covers the question
    {"OBJECT", "SELECT", "MeshvaultUser"},
    {"OBJECT", "INSERT", "MeshvaultUser"},
    {"OBJECT", "UPDATE", "MeshvaultUser"},
    {"OBJECT", "DELETE", "MeshvaultUser"},
    {"OBJECT", "EXECUTE", "MeshvaultUser"},
    {"OBJECT", "REFERENCES", "MeshvaultUser"},
    {"OBJECT", "VIEW DEFINITION", "MeshvaultUser"},
    {"OBJECT", "ALTER", "MeshvaultAdmin"},
    {"OBJECT", "CONTROL", "MeshvaultAdmin"},
    {"OBJECT", "TAKE OWNERSHIP", "db_owner"},
};

bool sameWord(const QString& text, const char* word) {
    return text.trimmed().compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

bool holds(const Grant& grant, const Permissions::MembershipTest& isMember) {
    if (isMember(QStringLiteral("sysadmin"))) return true;
    if (!sameWord(QStringLiteral("SERVER"), grant.securableClass) && isMember(QStringLiteral("db_owner"))) return true;
    return isMember(QString::fromLatin1(grant.role));
}

}  // namespace

bool Permissions::isKnownClass(const QString& securableClass) {
    for (const Grant& grant : kGrants) {
        if (sameWord(securableClass, grant.securableClass)) return true;
    }
    return false;
}

int Permissions::check(const QString& securableClass, const QString& permission, const MembershipTest& isMember) {
    const bool any = sameWord(permission, "ANY");
    bool known = false;
    for (const Grant& grant : kGrants) {
        if (!sameWord(securableClass, grant.securableClass)) continue;
        if (!any && !sameWord(permission, grant.permission)) continue;
        known = true;
        if (holds(grant, isMember)) return 1;
    }
    return known ? 0 : -1;
}

}  // namespace kves
