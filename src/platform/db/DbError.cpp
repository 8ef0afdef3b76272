#include "DbError.h"

namespace kvp::db {

namespace {
QString lastDescription(const ErrorList& errors) {
    return errors.isEmpty() ? QStringLiteral("Unspecified error") : errors.last().description;
}
}  // namespace

DatabaseError::DatabaseError(ErrorList errors) : Exception(lastDescription(errors)), errors_(std::move(errors)) {}

DatabaseError::DatabaseError(const QString& description, int32_t nativeError, int32_t number, const QString& sqlState)
    : DatabaseError(ErrorList{ErrorItem{description, nativeError, number, sqlState, QString()}}) {}

int32_t DatabaseError::nativeError() const { return errors_.isEmpty() ? 0 : errors_.last().nativeError; }

int32_t DatabaseError::number() const { return errors_.isEmpty() ? 0 : errors_.last().number; }

ComError::ComError(const QString& message, int32_t code) : Exception(message), code_(code) {}

}  // namespace kvp::db
