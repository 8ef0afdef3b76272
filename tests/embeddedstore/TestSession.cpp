#include "TestSession.h"

#include "ProcedureRegistry.h"
#include "SqlErrors.h"
#include "SqliteValues.h"
#include "StatementCache.h"

#include <QUuid>
#include "TsqlFunctions.h"

#include <sqlite3.h>

#include <mutex>
#include <stdexcept>

namespace kvestest {

using namespace kvp::db;

void registerSampleTables() {
    static std::once_flag once;
    std::call_once(once, [] {
        kves::TableDescription test;
        test.name = QStringLiteral("KVTEST");
        test.columns = {{QStringLiteral("K1"), ftInteger, false, 0},    {QStringLiteral("K2"), ftLargeint, false, 0},
                        {QStringLiteral("I"), ftInteger, true, 0},      {QStringLiteral("B"), ftLargeint, true, 0},
                        {QStringLiteral("F"), ftFloat, true, 0},        {QStringLiteral("S"), ftWideString, true, 10},
                        {QStringLiteral("A"), ftString, true, 0},       {QStringLiteral("V"), ftBlob, true, 0},
                        {QStringLiteral("G"), ftGuid, true, 0},         {QStringLiteral("BT"), ftBoolean, true, 0},
                        {QStringLiteral("D"), ftDateTime, true, 0},     {QStringLiteral("SM"), ftSmallint, true, 0},
                        {QStringLiteral("TI"), ftByte, true, 0},        {QStringLiteral("REQ"), ftInteger, false, 0}};
        test.primaryKey = {QStringLiteral("K1"), QStringLiteral("K2")};
        kves::ProcedureRegistry::instance().registerTable(test);

        kves::TableDescription map;
        map.name = QStringLiteral("KVMAP");
        map.columns = {{QStringLiteral("KM_BB"), ftInteger, false, 0},
                       {QStringLiteral("KM_ID"), ftInteger, false, 0},
                       {QStringLiteral("KM_TXT"), ftWideString, true, 0}};
        map.primaryKey = {QStringLiteral("KM_BB"), QStringLiteral("KM_ID")};
        map.parameterColumns = {{QStringLiteral("BB"), QStringLiteral("KM_BB")},
                                {QStringLiteral("ID"), QStringLiteral("KM_ID")},
                                {QStringLiteral("TXT"), QStringLiteral("KM_TXT")}};
        map.procedures = kves::tpRead | kves::tpWrite;
        kves::ProcedureRegistry::instance().registerTable(map);
    });
}

TestSession::TestSession() {
    registerSampleTables();
    if (sqlite3_open(":memory:", &db_) != SQLITE_OK) throw std::runtime_error("cannot open an in-memory database");
    kves::registerTsqlFunctions(db_);
    kves::ProcedureRegistry::instance().installSchema(db_);
}

TestSession::~TestSession() {
    kves::StatementCache::releaseConnection(db_);
    sqlite3_close(db_);
}

bool TestSession::isMember(const QString& role) const { return roles.contains(role.toLower()); }

void TestSession::beginTransaction() {
    if (tranCount_ == 0) kves::execSql(db_, "BEGIN");
    ++tranCount_;
}

void TestSession::commitTransaction() {
    if (tranCount_ == 0)
        kves::sqlerr::raise(3902, QStringLiteral("The COMMIT TRANSACTION request has no corresponding BEGIN TRANSACTION."));
    if (tranCount_ == 1) kves::execSql(db_, "COMMIT");
    --tranCount_;
}

void TestSession::rollbackTransaction() {
    if (tranCount_ == 0)
        kves::sqlerr::raise(3903, QStringLiteral("The ROLLBACK TRANSACTION request has no corresponding BEGIN TRANSACTION."));
    kves::execSql(db_, "ROLLBACK");
    tranCount_ = 0;
}

void TestSession::record(const QString& method, const QStringList& args) {
    calls << (QStringList{method} + args).join(u'\t');
}

void TestSession::createLogin(const QString& login, const QString& password, const QString& defaultDatabase) {
    record(QStringLiteral("createLogin"), {login, password, defaultDatabase});
}
void TestSession::alterLoginPassword(const QString& login, const QString& password, const QString& oldPassword) {
    record(QStringLiteral("alterLoginPassword"), {login, password, oldPassword});
}
void TestSession::alterLoginName(const QString& login, const QString& newName) {
    record(QStringLiteral("alterLoginName"), {login, newName});
}
void TestSession::alterLoginEnabled(const QString& login, bool enabled) {
    record(QStringLiteral("alterLoginEnabled"), {login, enabled ? QStringLiteral("1") : QStringLiteral("0")});
}
void TestSession::createUser(const QString& user, const QString& login, const QString& defaultSchema) {
    record(QStringLiteral("createUser"), {user, login, defaultSchema});
}
void TestSession::dropUser(const QString& user) { record(QStringLiteral("dropUser"), {user}); }
void TestSession::alterUserName(const QString& user, const QString& newName) {
    record(QStringLiteral("alterUserName"), {user, newName});
}
void TestSession::dropLogin(const QString& login) { record(QStringLiteral("dropLogin"), {login}); }
void TestSession::addRoleMember(const QString& role, const QString& member) {
    record(QStringLiteral("addRoleMember"), {role, member});
}
void TestSession::dropRoleMember(const QString& role, const QString& member) {
    record(QStringLiteral("dropRoleMember"), {role, member});
}
void TestSession::addServerRoleMember(const QString& login, const QString& role) {
    record(QStringLiteral("addServerRoleMember"), {login, role});
}
void TestSession::dropServerRoleMember(const QString& login, const QString& role) {
    record(QStringLiteral("dropServerRoleMember"), {login, role});
}

int TestSession::hasPermsByName(const QString& securable, const QString& securableClass, const QString& permission) {
    record(QStringLiteral("hasPermsByName"), {securable, securableClass, permission});
    if (securableClass.compare(u"DATABASE", Qt::CaseInsensitive) != 0) return -1;
    return permissions.contains(permission.toUpper()) ? 1 : 0;
}

void TestSession::checkCancelled() {
    if (cancelled) kves::sqlerr::cancelled();
}

QString valueText(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return QStringLiteral("NULL");
    switch (value.metaType().id()) {
    case QMetaType::Bool: return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double: return QString::number(value.toDouble(), 'g', 17);
    case QMetaType::QByteArray: return QStringLiteral("0x") + QString::fromLatin1(value.toByteArray().toHex().toUpper());
    case QMetaType::QUuid: return kves::guidText(value.toUuid());
    default: {
        QString text = value.toString();
        text.replace(u'\\', QStringLiteral("\\\\")).replace(u'\t', QStringLiteral("\\t")).replace(u'\n', QStringLiteral("\\n"));
        return text;
    }
    }
}

namespace {

QString headerText(const QList<FieldDef>& fields) {
    QStringList parts;
    for (const FieldDef& f : fields) parts << f.name + u' ' + fieldTypeName(f.type);
    return parts.join(u'\t');
}

QString rowText(const std::vector<QVariant>& row) {
    QStringList parts;
    for (const QVariant& v : row) parts << valueText(v);
    return parts.join(u'\t');
}

}  // namespace

QString recordSetsText(const std::vector<RecordSetPtr>& sets) {
    QStringList lines;
    for (const RecordSetPtr& set : sets) {
        lines << headerText(set->fields);
        for (const auto& row : set->rows) lines << rowText(row);
    }
    return lines.join(u'\n');
}

QString tableText(kves::SessionContext& session, const QString& tableName) {
    for (const kves::TableDescription& table : kves::ProcedureRegistry::instance().tables()) {
        if (table.name.compare(tableName, Qt::CaseInsensitive) != 0) continue;
        QByteArray sql = "SELECT * FROM " + kves::quoteSqlName(table.name) + " ORDER BY ";
        for (qsizetype i = 0; i < table.primaryKey.size(); ++i)
            sql += (i ? ", " : "") + kves::quoteSqlName(table.primaryKey[i]);
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(session.db(), sql.constData(), -1, &stmt, nullptr) != SQLITE_OK)
            return QStringLiteral("<cannot read %1>").arg(tableName);
        auto set = std::make_shared<RecordSet>();
        for (const kves::TableColumn& c : table.columns) set->fields.append(FieldDef{c.name, c.type, c.size});
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            std::vector<QVariant> row;
            for (size_t c = 0; c < table.columns.size(); ++c) row.push_back(kves::columnValue(stmt, int(c), table.columns[c].type));
            set->rows.push_back(std::move(row));
        }
        sqlite3_finalize(stmt);
        return recordSetsText({set});
    }
    return QStringLiteral("<no table %1>").arg(tableName);
}

}  // namespace kvestest
