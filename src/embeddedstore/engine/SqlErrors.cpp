#include "SqlErrors.h"

namespace kves::sqlerr {

using kvp::db::DatabaseError;
using kvp::db::ErrorItem;

DatabaseError make(int32_t nativeError, const QString& text, const QString& sqlState, int32_t number) {
    return DatabaseError({ErrorItem{text, nativeError, number, sqlState, QStringLiteral("Kovalin embedded store")}});
}

void raise(int32_t nativeError, const QString& text, const QString& sqlState) { throw make(nativeError, text, sqlState); }

void raiseReturnCode(int32_t code, const QString& detail) {
    raise(kUserError, QStringLiteral("Meshvault Return Code: %1#%2").arg(code).arg(detail), QStringLiteral("42000"));
}

void syntax(const QString& nearToken) { raise(102, QStringLiteral("Incorrect syntax near '%1'.").arg(nearToken)); }

void unknownProcedure(const QString& name) {
    raise(2812, QStringLiteral("Could not find stored procedure '%1'.").arg(name));
}

void unknownObject(const QString& name) { raise(208, QStringLiteral("Invalid object name '%1'.").arg(name)); }

void missingParameter(const QString& procedure, const QString& parameter) {
    raise(201, QStringLiteral("Procedure or function '%1' expects parameter '@%2', which was not supplied.")
                   .arg(procedure, parameter));
}

void tooManyArguments(const QString& procedure) {
    raise(8144, QStringLiteral("Procedure or function %1 has too many arguments specified.").arg(procedure));
}

void notAParameter(const QString& procedure, const QString& parameter) {
    raise(8145, QStringLiteral("@%1 is not a parameter for procedure %2.").arg(parameter, procedure));
}

void conversion(const QString& fromType, const QString& toType) {
    raise(8114, QStringLiteral("Error converting data type %1 to %2.").arg(fromType, toType));
}

void deadlock(int32_t spid) {
    raise(kDeadlockVictim,
          QStringLiteral("Transaction (Process ID %1) was deadlocked on lock resources with another process and has "
                         "been chosen as the deadlock victim. Rerun the transaction.")
              .arg(spid),
          QStringLiteral("40001"));
}

void duplicateKey(const QString& constraint, const QString& object, const QString& keyText) {
    raise(2627,
          QStringLiteral("Violation of PRIMARY KEY constraint '%1'. Cannot insert duplicate key in object '%2'. "
                         "The duplicate key value is (%3).")
              .arg(constraint, object, keyText),
          QStringLiteral("23000"));
}

void duplicateIndexKey(const QString& index, const QString& object, const QString& keyText) {
    raise(2601,
          QStringLiteral("Cannot insert duplicate key row in object '%1' with unique index '%2'. "
                         "The duplicate key value is (%3).")
              .arg(object, index, keyText),
          QStringLiteral("23000"));
}

void loginFailed(const QString& login) {
    throw make(18456, QStringLiteral("Login failed for user '%1'.").arg(login), QStringLiteral("28000"),
               kvp::db::kAuthenticationFailed);
}

void connectionLost(const QString& text) {
    throw make(0, text, QStringLiteral("08S01"), kvp::db::kUnspecifiedError);
}

void permissionDenied(const QString& permission, const QString& object) {
    raise(229, QStringLiteral("The %1 permission was denied on the object '%2'.")
                   .arg(permission, object));
}

void cancelled() {
    throw make(0, QStringLiteral("Operation cancelled by user."), QStringLiteral("HY008"), kvp::db::kCancelled);
}

void unstorableText(char16_t codeUnit, qsizetype position) {
    const QString hex = QString::number(uint(codeUnit), 16).toUpper().rightJustified(4, QLatin1Char('0'));
    raise(9833,
          QStringLiteral("Invalid data for UTF8-encoded characters: the text has the unpaired surrogate 0x%1 at "
                         "character %2, which the store cannot keep unchanged.")
              .arg(hex)
              .arg(position),
          QStringLiteral("22021"));
}

void queryTimeoutExpired() {
    throw make(0, QStringLiteral("Query timeout expired"), QStringLiteral("HYT00"), kvp::db::kCommandError);
}

void loginTimeoutExpired() {
    throw make(0, QStringLiteral("Login timeout expired"), QStringLiteral("HYT00"), kvp::db::kUnspecifiedError);
}

}  // namespace kves::sqlerr
