// The generic table procedures and the registry's call checks, called the way the data-access
// layer calls a stored procedure: typed parameters, outputs and a return value.
#include "GenericTableProcedures.h"
#include "ProcedureRegistry.h"
#include "StatementCache.h"
#include "TestSession.h"

#include <QUuid>
#include <gtest/gtest.h>

#include <thread>

namespace {

using namespace kvp::db;
using kves::ProcedureCall;
using kves::ProcedureDef;
using kves::ProcedureParam;
using kves::ProcedureRegistry;
using kvestest::TestSession;

Parameter in(const QString& name, FieldType type, QVariant value) { return Parameter{name, type, pdInput, 0, std::move(value)}; }

QList<Parameter> key(int k1, qint64 k2) {
    return {in(QStringLiteral("K1"), ftInteger, qint32(k1)), in(QStringLiteral("K2"), ftLargeint, k2)};
}

int32_t nativeErrorOf(TestSession& session, const QString& procedure, QList<Parameter> params) {
    try {
        ProcedureRegistry::instance().call(session, procedure, params);
    } catch (const DatabaseError& e) {
        return e.nativeError();
    }
    return 0;
}

struct ColumnCase {
    const char* column;
    FieldType type;
    QVariant value;
};

// Every column type: a value and NULL each come back exactly, with the column's type.
TEST(GenericTableProcedures, EveryTypeRoundTripsValueAndNull) {
    const std::vector<ColumnCase> cases = {
        {"I", ftInteger, QVariant(qint32(-2147483647 - 1))},
        {"B", ftLargeint, QVariant(qint64(-9223372036854775807LL - 1))},
        {"F", ftFloat, QVariant(0.1 + 0.2)},
        {"S", ftWideString, QVariant(QStringLiteral("Ω'x\t"))},
        {"A", ftString, QVariant(QString())},
        {"V", ftBlob, QVariant(QByteArray("\x00\x01\xff", 3))},
        {"G", ftGuid, QVariant(QUuid::createUuid())},
        {"BT", ftBoolean, QVariant(true)},
        {"D", ftDateTime, QVariant(45123.999999988)},
        {"SM", ftSmallint, QVariant(qint32(-32768))},
        {"TI", ftByte, QVariant(qint32(255))},
    };
    TestSession session;
    auto& registry = ProcedureRegistry::instance();
    for (const ColumnCase& c : cases) {
        for (const bool null : {false, true}) {
            SCOPED_TRACE(std::string(c.column) + (null ? " NULL" : " value"));
            QList<Parameter> write = key(1, 2);
            write << in(QStringLiteral("REQ"), ftInteger, qint32(0))
                  << in(QString::fromLatin1(c.column), c.type, null ? QVariant() : c.value);
            registry.call(session, QStringLiteral("dbo.KVTEST_W"), write);

            QList<Parameter> read = key(1, 2);
            const CommandResult result = registry.call(session, QStringLiteral("dbo.KVTEST_R"), read);
            ASSERT_EQ(result.recordSets.size(), 1u);
            const RecordSet& set = *result.recordSets[0];
            ASSERT_EQ(set.rows.size(), 1u);
            const int index = set.fieldIndex(QString::fromLatin1(c.column));
            ASSERT_GE(index, 0);
            EXPECT_EQ(set.fields[index].type, c.type);
            const QVariant& got = set.rows[0][size_t(index)];
            if (null) {
                EXPECT_TRUE(got.isNull() || !got.isValid());
            } else {
                EXPECT_EQ(got, c.value.metaType().id() == QMetaType::QString && c.value.toString().isNull()
                                   ? QVariant(QStringLiteral(""))
                                   : c.value);
                EXPECT_FALSE(got.isNull());
            }
        }
    }
}

TEST(GenericTableProcedures, InsertOfAnExistingKeyFailsWithDuplicateKey) {
    TestSession session;
    QList<Parameter> row = key(3, 4);
    row << in(QStringLiteral("REQ"), ftInteger, qint32(1));
    ProcedureRegistry::instance().call(session, QStringLiteral("KVTEST_WN"), row);
    try {
        ProcedureRegistry::instance().call(session, QStringLiteral("KVTEST_WN"), row);
        FAIL() << "no duplicate key error";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.nativeError(), 2627);
        EXPECT_EQ(e.errors().last().sqlState, QStringLiteral("23000"));
        EXPECT_TRUE(e.message().contains(QStringLiteral("'PK_KVTEST'"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("(3, 4)"))) << e.message().toStdString();
    }
}

TEST(GenericTableProcedures, UpdateOfAMissingRowRaisesTheStoreReturnCode) {
    TestSession session;
    QList<Parameter> row = key(7, 8);
    row << in(QStringLiteral("REQ"), ftInteger, qint32(1));
    try {
        ProcedureRegistry::instance().call(session, QStringLiteral("dbo.KVTEST_WU"), row);
        FAIL() << "no error for a missing row";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.nativeError(), 50000);
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Meshvault Return Code: %1#").arg(kves::kNoRowToUpdate)))
            << e.message().toStdString();
    }
    QList<Parameter> read = key(7, 8);
    EXPECT_TRUE(ProcedureRegistry::instance().call(session, QStringLiteral("dbo.KVTEST_R"), read).recordSets[0]->rows.empty());
}

TEST(GenericTableProcedures, WrongParametersAreRejectedWithClearErrors) {
    TestSession session;
    const QString w = QStringLiteral("dbo.KVTEST_W");
    QList<Parameter> unknown = key(1, 1);
    unknown << in(QStringLiteral("REQ"), ftInteger, 1) << in(QStringLiteral("NOPE"), ftInteger, 1);
    EXPECT_EQ(nativeErrorOf(session, w, unknown), 8145);

    QList<Parameter> wrongType = key(1, 1);
    wrongType << in(QStringLiteral("REQ"), ftInteger, 1) << in(QStringLiteral("V"), ftWideString, QStringLiteral("x"));
    EXPECT_EQ(nativeErrorOf(session, w, wrongType), 8114);

    QList<Parameter> guidAsInt = key(1, 1);
    guidAsInt << in(QStringLiteral("REQ"), ftGuid, QUuid::createUuid());
    EXPECT_EQ(nativeErrorOf(session, w, guidAsInt), 8114);

    EXPECT_EQ(nativeErrorOf(session, w, key(1, 1)), 201);  // REQ is NOT NULL without a default
    EXPECT_EQ(nativeErrorOf(session, QStringLiteral("dbo.KVTEST_R"), key(1, 1) + key(1, 1)), 8144);
    EXPECT_EQ(nativeErrorOf(session, QStringLiteral("dbo.KVTEST_X"), key(1, 1)), 2812);
}

TEST(ProcedureRegistry, FindsNamesWithAndWithoutSchemaAndBrackets) {
    auto& registry = ProcedureRegistry::instance();
    kvestest::registerSampleTables();
    const ProcedureDef* def = registry.find(QStringLiteral("dbo.KVTEST_R"));
    ASSERT_NE(def, nullptr);
    for (const char* name : {"KVTEST_R", "kvtest_r", "[dbo].[KVTEST_R]", "DBO.[kvtest_R]", "KVDB.dbo.KVTEST_R"})
        EXPECT_EQ(registry.find(QString::fromLatin1(name)), def) << name;
    for (const char* name : {"other.KVTEST_R", "[dbo.KVTEST_R", "", "dbo."})
        EXPECT_EQ(registry.find(QString::fromLatin1(name)), nullptr) << name;
}

// A handler with an output parameter and a return value: both come back by name, the return
// value into whatever parameter has the return-value direction.
TEST(ProcedureRegistry, WritesOutputsAndReturnValueBack) {
    ProcedureDef def{QStringLiteral("dbo.KVTEST_DOUBLE"),
                     {ProcedureParam{QStringLiteral("N"), ftInteger, false, false, {}, 0},
                      ProcedureParam{QStringLiteral("RESULT"), ftLargeint, true, true, {}, 0}},
                     [](ProcedureCall& call) {
                         call.setOutput(1, QVariant(qint64(call.arg(0).toInt()) * 2));
                         call.returnValue = 42;
                     }};
    ProcedureRegistry::instance().add(def);
    TestSession session;
    QList<Parameter> params{Parameter{QStringLiteral("RETURN_VALUE"), ftInteger, pdReturnValue, 0, {}},
                            in(QStringLiteral("@N"), ftString, QStringLiteral("21")),
                            Parameter{QStringLiteral("result"), ftLargeint, pdInputOutput, 0, {}}};
    ProcedureRegistry::instance().call(session, QStringLiteral("KVTEST_DOUBLE"), params);
    EXPECT_EQ(params[0].value, QVariant(qint32(42)));
    EXPECT_EQ(params[2].value, QVariant(qint64(42)));

    QList<Parameter> notOutput{in(QStringLiteral("N"), ftInteger, 1),
                               Parameter{QStringLiteral("N"), ftInteger, pdOutput, 0, {}}};
    EXPECT_EQ(nativeErrorOf(session, QStringLiteral("KVTEST_DOUBLE"), notOutput), 8143);  // N given twice
    QList<Parameter> inputAsOutput{Parameter{QStringLiteral("N"), ftInteger, pdOutput, 0, {}}};
    EXPECT_EQ(nativeErrorOf(session, QStringLiteral("KVTEST_DOUBLE"), inputAsOutput), 8162);
}

TEST(ProcedureRegistry, RejectsAnUnusableTableDescription) {
    kves::TableDescription table;
    table.name = QStringLiteral("KVBAD");
    table.columns = {{QStringLiteral("A"), ftInteger, false, 0}};
    table.primaryKey = {QStringLiteral("B")};
    EXPECT_THROW(ProcedureRegistry::instance().registerTable(table), kvp::FormatError);
    EXPECT_EQ(ProcedureRegistry::instance().find(QStringLiteral("KVBAD_R")), nullptr);

    table.primaryKey = {QStringLiteral("A")};
    table.requiredReadKeys = 2;  // more than the key has
    EXPECT_THROW(ProcedureRegistry::instance().registerTable(table), kvp::FormatError);
    EXPECT_EQ(ProcedureRegistry::instance().find(QStringLiteral("KVBAD_R")), nullptr);
}

// Several sessions on their own threads write and read through the shared registry and cache.
TEST(ProcedureRegistry, SessionsOnSeveralThreadsCallConcurrently) {
    kvestest::registerSampleTables();
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, &failures] {
            TestSession session;
            for (int i = 0; i < 200; ++i) {
                QList<Parameter> row = key(t, i);
                row << in(QStringLiteral("REQ"), ftInteger, i);
                try {
                    ProcedureRegistry::instance().call(session, QStringLiteral("dbo.KVTEST_WN"), row);
                    QList<Parameter> read = key(t, i);
                    const auto result = ProcedureRegistry::instance().call(session, QStringLiteral("dbo.KVTEST_R"), read);
                    if (result.recordSets[0]->rows.size() != 1) ++failures;
                } catch (...) {
                    ++failures;
                }
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(failures.load(), 0);
}

TEST(StatementCache, KeepsStatementsUntilTheConnectionIsReleased) {
    TestSession session;
    QList<Parameter> read = key(1, 1);
    ProcedureRegistry::instance().call(session, QStringLiteral("dbo.KVTEST_R"), read);
    ProcedureRegistry::instance().call(session, QStringLiteral("dbo.KVTEST_R"), read);
    EXPECT_EQ(kves::StatementCache::cachedCount(session.db()), 1);
    kves::StatementCache::releaseConnection(session.db());
    EXPECT_EQ(kves::StatementCache::cachedCount(session.db()), 0);
}

}  // namespace
