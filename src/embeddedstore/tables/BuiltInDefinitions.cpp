#include "BuiltInDefinitions.h"

#include "Sqlite.h"

#include <sqlite3.h>

namespace kves {

namespace {

struct BuiltInProperty {
    int32_t id;
    uint8_t kind;  // 0 text, 1 number, 3 choice, 4 object link, 9 multi-choice
    int16_t subKind;
    const char* name;
};

struct BuiltInType {
    int32_t id;
    const char* name;
    std::initializer_list<BuiltInProperty> properties;
};

// Declared once: the types (0, 0, id) with their properties (0, id); a property's property type
// has the property's identifier.
const BuiltInType kTypes[] = {
    {1, "Person", {{13, 0, 0, "User name"}, {688, 0, 0, "Authenticator key"}}},
    {3, "Organization",
     {{213, 3, 30, "Home organization"}, {317, 3, 30, "Predefined definitions installed"}, {36, 4, 40, "Languages"},
      {37, 4, 40, "Fallback languages"}, {676, 1, 0, "Default language"}, {413, 9, 90, "Logo display"},
      {708, 1, 0, "Trusted device hours"}, {606, 0, 0, "Mail domain"}, {683, 0, 0, "Mail sender"},
      {684, 0, 0, "Mail sender caption"}, {685, 0, 0, "Mail user"}, {686, 0, 0, "Mail password"}}},
    {6, "Associate",
     {{212, 3, 30, "Login enabled"}, {214, 3, 30, "Administrator"}, {12, 4, 40, "Language"},
      {9, 4, 40, "Fallback language"}, {243, 4, 40, "Personal default app"}, {279, 4, 40, "Employer"},
      {26, 4, 40, "Person"}}},
    {12, "Language", {{23, 1, 0, "Code"}, {24, 0, 0, "Name"}, {25, 4, 40, "Country"}}},
    {13, "Country", {{28, 4, 40, "Flag"}}},
};

// Texts of the world home organization in the neutral language.
void addText(sqlite3* db, int32_t id, const char* text) {
    Statement(db, QStringLiteral("INSERT OR IGNORE INTO T (T_BB, T_ID) VALUES (0, ?)")).bind(1, id).run();
    Statement(db, QStringLiteral("INSERT OR IGNORE INTO TT (TT_TBB, TT_TID, TT_HOBB, TT_HOID, TT_LANG, TT_HB, TT_TXT)"
                                 " VALUES (0, ?, 0, 0, 0, 0, ?)"))
        .bindAll({id, QString::fromUtf8(text)})
        .run();
}

// Type names take text identifiers 9000 + type, property names 10000 + property. The types are
// of the system's class (0): the store's set-up carries no icons, and only the classes a user
// designs are checked for them when the model is written.
void addType(sqlite3* db, const BuiltInType& type) {
    addText(db, 9000 + type.id, type.name);
    Statement(db, QStringLiteral("INSERT OR IGNORE INTO OT (OT_BB, OT_ID, OT_HB, OT_HOBB, OT_HOID, OT_CLSS, OT_STAT, OT_TBB,"
                                 " OT_TID, OT_HIST, OT_CAT) VALUES (0, ?, 0, 0, 0, 0, 1, 0, ?, 0, 0)"))
        .bindAll({type.id, 9000 + type.id})
        .run();
    for (const BuiltInProperty& property : type.properties) {
        addText(db, 10000 + property.id, property.name);
        Statement(db, QStringLiteral("INSERT OR IGNORE INTO OTPT (OTPT_BB, OTPT_ID, OTPT_HB, OTPT_HOBB, OTPT_HOID, OTPT_TYP,"
                                     " OTPT_STYP, OTPT_CLSS, OTPT_PROP) VALUES (0, ?, 0, 0, 0, ?, ?, 0, '')"))
            .bindAll({property.id, property.kind, property.subKind})
            .run();
        Statement(db, QStringLiteral("INSERT OR IGNORE INTO OTP (OTP_BB, OTP_ID, OTP_OTBB, OTP_OTID, OTP_HB, OTP_HOBB,"
                                     " OTP_HOID, OTP_CLSS, OTP_TBB, OTP_TID, OTP_OTPTBB, OTP_OTPTID)"
                                     " VALUES (0, ?, 0, ?, 0, 0, 0, 0, 0, ?, 0, ?)"))
            .bindAll({property.id, type.id, 10000 + property.id, property.id})
            .run();
    }
}

}  // namespace

bool hasBuiltInDefinitions(sqlite3* db) {
    Statement statement(db, QStringLiteral("SELECT COUNT(*) FROM OT WHERE OT_BB = 0 AND OT_ID = 1"));
    return statement.next() && statement.integer(0) > 0;
}

void installBuiltInDefinitions(sqlite3* db) {
    const bool own = sqlite3_get_autocommit(db) != 0;
    if (own) execSql(db, "BEGIN IMMEDIATE");
    try {
        for (const BuiltInType& type : kTypes) addType(db, type);
        if (own) execSql(db, "COMMIT");
    } catch (...) {
        if (own) execSql(db, "ROLLBACK");
        throw;
    }
}

}  // namespace kves
