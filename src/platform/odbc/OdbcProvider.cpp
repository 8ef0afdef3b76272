#include "OdbcProvider.h"

#include "OdbcConnectionString.h"
#include "OdbcDiagnostics.h"
#include "OdbcStatementText.h"
#include "OdbcValueConversion.h"

#include <sqlext.h>

#include <array>
#include <optional>

namespace kvp::db {

namespace {

constexpr SQLLEN kChunkBytes = 32768;  // even: whole UTF-16 code units per chunk

void check(SQLRETURN rc, SQLSMALLINT handleType, SQLHANDLE handle, const QString& what) {
    if (!SQL_SUCCEEDED(rc)) throwOdbcError(handleType, handle, what);
}

// Texts of a failed login must not carry the password, whatever the driver put in them.
void scrubPassword(ErrorList& errors, const QString& password) {
    if (password.size() < 3) return;
    for (ErrorItem& item : errors) item.description.replace(password, QStringLiteral("********"));
}

SQLSMALLINT ioTypeOf(ParameterDirection direction) {
    switch (direction) {
    case pdInput: return SQL_PARAM_INPUT;
    case pdOutput:
    case pdReturnValue: return SQL_PARAM_OUTPUT;
    case pdInputOutput: return SQL_PARAM_INPUT_OUTPUT;
    }
    return SQL_PARAM_INPUT;
}

// The C type a cell of `type` is fetched as.
SQLSMALLINT fetchTypeOf(FieldType type) { return odbcBindType(type, 1).cType; }

}  // namespace

// One statement handle for the duration of one execute(): announced to cancel() while it
// lives, freed under the same lock.
class OdbcSession::Statement {
public:
    explicit Statement(OdbcSession& session) : session_(session) {
        SQLHSTMT handle = SQL_NULL_HSTMT;
        kvp::db::check(SQLAllocHandle(SQL_HANDLE_STMT, session.dbc_, &handle), SQL_HANDLE_DBC, session.dbc_,
              QStringLiteral("Cannot allocate a statement"));
        std::lock_guard lock(session_.statementMutex_);
        handle_ = handle;
        session_.running_ = handle;
    }
    ~Statement() {
        std::lock_guard lock(session_.statementMutex_);
        session_.running_ = SQL_NULL_HSTMT;
        SQLFreeHandle(SQL_HANDLE_STMT, handle_);
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    SQLHSTMT handle() const { return handle_; }
    void ensure(SQLRETURN rc, const QString& what) const { check(rc, SQL_HANDLE_STMT, handle_, what); }

    void bind(const std::vector<Parameter>& params, std::vector<OdbcValueBuffer>& buffers) const;
    CommandResult run(const QString& text);

private:
    void readResult(CommandResult& result) const;
    RecordSetPtr readRows(SQLSMALLINT columns) const;
    FieldDef describe(SQLUSMALLINT column) const;
    QVariant readCell(SQLUSMALLINT column, FieldType type) const;
    std::optional<QByteArray> readLongData(SQLUSMALLINT column, SQLSMALLINT cType, SQLLEN terminatorBytes) const;

    OdbcSession& session_;
    SQLHSTMT handle_ = SQL_NULL_HSTMT;
};

void OdbcSession::Statement::bind(const std::vector<Parameter>& params, std::vector<OdbcValueBuffer>& buffers) const {
    for (size_t i = 0; i < params.size(); ++i) {
        OdbcValueBuffer& buffer = buffers[i];
        ensure(SQLBindParameter(handle_, static_cast<SQLUSMALLINT>(i + 1), ioTypeOf(params[i].direction),
                               buffer.bind.cType, buffer.bind.sqlType, buffer.bind.columnSize,
                               buffer.bind.decimalDigits, buffer.data.data(), static_cast<SQLLEN>(buffer.data.size()),
                               &buffer.indicator),
              QStringLiteral("Cannot bind parameter \"%1\"").arg(params[i].name));
    }
}

CommandResult OdbcSession::Statement::run(const QString& text) {
    std::vector<SQLWCHAR> statement = toSqlWChars(text);
    SQLRETURN rc = SQLExecDirectW(handle_, statement.data(), SQL_NTS);
    CommandResult result;
    // SQL_NO_DATA here: a first statement that changed no rows; later results may follow.
    if (rc == SQL_NO_DATA) {
        result.rowsAffected = 0;
    } else {
        ensure(rc, QStringLiteral("The command failed"));
        readResult(result);
    }
    while ((rc = SQLMoreResults(handle_)) != SQL_NO_DATA) {
        ensure(rc, QStringLiteral("The command failed"));
        readResult(result);
    }
    return result;
}

void OdbcSession::Statement::readResult(CommandResult& result) const {
    SQLSMALLINT columns = 0;
    ensure(SQLNumResultCols(handle_, &columns), QStringLiteral("Cannot read the result"));
    if (columns > 0) {
        result.recordSets.push_back(readRows(columns));
        return;
    }
    SQLLEN count = -1;
    if (SQL_SUCCEEDED(SQLRowCount(handle_, &count)) && count >= 0)
        result.rowsAffected = std::max<int64_t>(result.rowsAffected, 0) + count;
}

RecordSetPtr OdbcSession::Statement::readRows(SQLSMALLINT columns) const {
    auto set = std::make_shared<RecordSet>();
    for (SQLUSMALLINT c = 1; c <= columns; ++c) set->fields += describe(c);
    while (true) {
        const SQLRETURN rc = SQLFetch(handle_);
        if (rc == SQL_NO_DATA) break;
        ensure(rc, QStringLiteral("Cannot fetch a row"));
        std::vector<QVariant> row;
        row.reserve(static_cast<size_t>(columns));
        for (SQLUSMALLINT c = 1; c <= columns; ++c) row.push_back(readCell(c, set->fields[c - 1].type));
        set->rows.push_back(std::move(row));
    }
    return set;
}

FieldDef OdbcSession::Statement::describe(SQLUSMALLINT column) const {
    std::array<SQLWCHAR, 512> name{};
    SQLSMALLINT nameLength = 0;
    SQLSMALLINT sqlType = 0;
    SQLULEN size = 0;
    SQLSMALLINT digits = 0;
    SQLSMALLINT nullable = 0;
    ensure(SQLDescribeColW(handle_, column, name.data(), static_cast<SQLSMALLINT>(name.size()), &nameLength, &sqlType,
                          &size, &digits, &nullable),
          QStringLiteral("Cannot describe column %1").arg(column));
    SQLLEN isUnsigned = SQL_FALSE;
    SQLColAttributeW(handle_, column, SQL_DESC_UNSIGNED, nullptr, 0, nullptr, &isUnsigned);
    FieldDef field;
    field.name = fromSqlWChars(name.data(), std::min<qsizetype>(nameLength, qsizetype(name.size()) - 1));
    field.type = fieldTypeForColumn(sqlType, size, isUnsigned == SQL_TRUE);
    const bool sized = field.type == ftString || field.type == ftWideString || field.type == ftVarBytes;
    field.size = sized ? static_cast<int32_t>(size) : 0;
    return field;
}

QVariant OdbcSession::Statement::readCell(SQLUSMALLINT column, FieldType type) const {
    const SQLSMALLINT cType = fetchTypeOf(type);
    if (isTextType(type) || isBinaryType(type)) {
        const SQLLEN terminator = isTextType(type) ? SQLLEN(sizeof(SQLWCHAR)) : 0;
        const std::optional<QByteArray> bytes = readLongData(column, cType, terminator);
        return bytes ? decodeOdbcValue(type, bytes->constData(), bytes->size()) : QVariant();
    }
    alignas(16) std::array<char, 32> buffer{};
    SQLLEN indicator = 0;
    ensure(SQLGetData(handle_, column, cType, buffer.data(), SQLLEN(buffer.size()), &indicator),
          QStringLiteral("Cannot read column %1").arg(column));
    if (indicator == SQL_NULL_DATA) return QVariant();
    return decodeOdbcValue(type, buffer.data(), qsizetype(buffer.size()));
}

// Long values come in chunks: each call returns what fits and SQL_SUCCESS_WITH_INFO while more
// is left.
std::optional<QByteArray> OdbcSession::Statement::readLongData(SQLUSMALLINT column, SQLSMALLINT cType,
                                                               SQLLEN terminatorBytes) const {
    QByteArray data;
    std::vector<char> chunk(static_cast<size_t>(kChunkBytes + terminatorBytes));
    while (true) {
        SQLLEN indicator = 0;
        const SQLRETURN rc = SQLGetData(handle_, column, cType, chunk.data(), SQLLEN(chunk.size()), &indicator);
        if (rc == SQL_NO_DATA) break;
        ensure(rc, QStringLiteral("Cannot read column %1").arg(column));
        if (indicator == SQL_NULL_DATA) return std::nullopt;
        const SQLLEN got = indicator == SQL_NO_TOTAL || indicator > kChunkBytes ? kChunkBytes : indicator;
        data.append(chunk.data(), got);
        if (rc == SQL_SUCCESS) break;
    }
    return data;
}

OdbcSession::OdbcSession(const ConnectOptions& options) : server_(options.server) {
    try {
        connect(options);
    } catch (...) {
        close();
        throw;
    }
}

OdbcSession::~OdbcSession() { close(); }

void OdbcSession::connect(const ConnectOptions& options) {
    check(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env_), SQL_HANDLE_ENV, env_,
          QStringLiteral("Cannot initialise ODBC"));
    check(SQLSetEnvAttr(env_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0), SQL_HANDLE_ENV,
          env_, QStringLiteral("Cannot initialise ODBC"));
    check(SQLAllocHandle(SQL_HANDLE_DBC, env_, &dbc_), SQL_HANDLE_ENV, env_, QStringLiteral("Cannot initialise ODBC"));
    if (options.loginTimeoutSeconds > 0)
        SQLSetConnectAttrW(dbc_, SQL_ATTR_LOGIN_TIMEOUT,
                           reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(options.loginTimeoutSeconds)), 0);
    OdbcConnectionString connection(options);
    description_ = connection.toLogString();
    SQLSMALLINT outLength = 0;
    const SQLRETURN rc = SQLDriverConnectW(dbc_, nullptr, connection.data(), connection.length(), nullptr, 0,
                                           &outLength, SQL_DRIVER_NOPROMPT);
    if (!SQL_SUCCEEDED(rc)) {
        ErrorList errors = readOdbcDiagnostics(SQL_HANDLE_DBC, dbc_, true,
                                               QStringLiteral("Cannot connect to \"%1\"").arg(options.server));
        scrubPassword(errors, options.password);
        SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
        dbc_ = SQL_NULL_HDBC;
        throw DatabaseError(std::move(errors));
    }
    check(SQLSetConnectAttrW(dbc_, SQL_ATTR_TXN_ISOLATION, reinterpret_cast<SQLPOINTER>(SQL_TXN_READ_COMMITTED), 0),
          SQL_HANDLE_DBC, dbc_, QStringLiteral("Cannot set the isolation level"));
}

void OdbcSession::requireOpen() const {
    if (dbc_ == SQL_NULL_HDBC)
        throw DatabaseError(QStringLiteral("The connection is closed"), 0, kUnspecifiedError, QStringLiteral("08003"));
}

CommandResult OdbcSession::execute(const CommandRequest& request, QList<Parameter>& params) {
    requireOpen();
    const OdbcStatement statement = buildOdbcStatement(request, params);
    std::vector<Parameter> bound;
    std::vector<OdbcValueBuffer> buffers;
    for (const int index : statement.bindOrder) {
        Parameter param = params[index];
        if (param.type == ftUnknown) param.type = param.direction == pdReturnValue ? ftInteger : inferFieldType(param.value);
        buffers.push_back(encodeOdbcValue(param));
        bound.push_back(std::move(param));
    }
    Statement stmt(*this);
    if (request.timeoutSeconds > 0)
        stmt.ensure(SQLSetStmtAttrW(stmt.handle(), SQL_ATTR_QUERY_TIMEOUT,
                                   reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(request.timeoutSeconds)), 0),
                   QStringLiteral("Cannot set the command time-out"));
    stmt.bind(bound, buffers);
    CommandResult result = stmt.run(statement.text);
    // Output values arrive with the end of the last result.
    for (size_t i = 0; i < bound.size(); ++i) {
        if (bound[i].direction == pdInput) continue;
        const OdbcValueBuffer& buffer = buffers[i];
        const SQLLEN terminator = isTextType(bound[i].type) ? SQLLEN(sizeof(SQLWCHAR)) : 0;
        const SQLLEN capacity = SQLLEN(buffer.data.size()) - terminator;
        const SQLLEN length = buffer.indicator < 0 ? capacity : std::min(buffer.indicator, capacity);
        params[statement.bindOrder[int(i)]].value = buffer.indicator == SQL_NULL_DATA
                                                        ? QVariant()
                                                        : decodeOdbcValue(bound[i].type, buffer.data.data(), length);
    }
    return result;
}

void OdbcSession::setAutocommit(bool on) {
    check(SQLSetConnectAttrW(dbc_, SQL_ATTR_AUTOCOMMIT,
                             reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(on ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF)),
                             0),
          SQL_HANDLE_DBC, dbc_, QStringLiteral("Cannot change the transaction mode"));
}

void OdbcSession::endTransaction(SQLSMALLINT completion) {
    const SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, dbc_, completion);
    transactionCount_ = 0;
    // Autocommit comes back even when ending failed, so that the session is usable again.
    const SQLRETURN autocommit = SQLSetConnectAttrW(
        dbc_, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(SQL_AUTOCOMMIT_ON)), 0);
    check(rc, SQL_HANDLE_DBC, dbc_, QStringLiteral("Cannot end the transaction"));
    check(autocommit, SQL_HANDLE_DBC, dbc_, QStringLiteral("Cannot change the transaction mode"));
}

void OdbcSession::beginTransaction() {
    requireOpen();
    if (transactionCount_ == 0) setAutocommit(false);
    ++transactionCount_;
}

void OdbcSession::commitTransaction() {
    requireOpen();
    if (transactionCount_ == 0)
        throw DatabaseError(
            QStringLiteral("The COMMIT TRANSACTION request has no corresponding BEGIN TRANSACTION."), 3902,
            kCommandError, QStringLiteral("25000"));
    if (transactionCount_ > 1) {
        --transactionCount_;
        return;
    }
    endTransaction(SQL_COMMIT);
}

void OdbcSession::rollbackTransaction() {
    requireOpen();
    if (transactionCount_ == 0)
        throw DatabaseError(
            QStringLiteral("The ROLLBACK TRANSACTION request has no corresponding BEGIN TRANSACTION."), 3903,
            kCommandError, QStringLiteral("25000"));
    endTransaction(SQL_ROLLBACK);
}

int OdbcSession::transactionCount() const { return transactionCount_; }

void OdbcSession::cancel() {
    std::lock_guard lock(statementMutex_);
    if (running_ != SQL_NULL_HSTMT) SQLCancel(running_);
}

void OdbcSession::close() {
    if (dbc_ != SQL_NULL_HDBC) {
        if (transactionCount_ > 0) SQLEndTran(SQL_HANDLE_DBC, dbc_, SQL_ROLLBACK);
        transactionCount_ = 0;
        SQLDisconnect(dbc_);
        SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
        dbc_ = SQL_NULL_HDBC;
    }
    if (env_ != SQL_NULL_HENV) {
        SQLFreeHandle(SQL_HANDLE_ENV, env_);
        env_ = SQL_NULL_HENV;
    }
}

std::unique_ptr<ProviderSession> openOdbcSession(const ConnectOptions& options) {
    return std::make_unique<OdbcSession>(options);
}

void registerOdbcProviderFactory() { registerOdbcProvider(&openOdbcSession); }

}  // namespace kvp::db
