// What the case files cannot express: command parameters seen as @variables, OUTPUT
// arguments and EXEC @rv = ..., cancellation between statements, and generated batches too
// large for a case file (deep nesting).
#include "ProcedureRegistry.h"
#include "TestSession.h"
#include "TsqlInterpreter.h"
#include "TsqlParser.h"

#include <QThread>
#include <gtest/gtest.h>

namespace {

// A small worker stack: 256 KB, four times that where AddressSanitizer pads every frame.
#if defined(__SANITIZE_ADDRESS__)
constexpr uint kSmallWorkerStack = 1024 * 1024;
#else
constexpr uint kSmallWorkerStack = 256 * 1024;
#endif

using namespace kvp::db;

TEST(TsqlInterpreter, CommandParametersAreVariablesAndReceiveOutputs) {
    kves::ProcedureRegistry::instance().add(kves::ProcedureDef{
        QStringLiteral("dbo.KVTEST_INC"),
        {kves::ProcedureParam{QStringLiteral("V"), ftInteger, true, false, {}, 0}},
        [](kves::ProcedureCall& call) {
            call.setOutput(0, QVariant(call.arg(0).toInt() + 1));
            call.returnValue = 7;
        }});
    kvestest::TestSession session;
    kves::TsqlInterpreter interpreter(session);
    QList<Parameter> params{Parameter{QStringLiteral("x"), ftInteger, pdInputOutput, 0, QVariant(41)},
                            Parameter{QStringLiteral("rc"), ftInteger, pdOutput, 0, {}},
                            Parameter{QStringLiteral("s"), ftWideString, pdInput, 0, QVariant(QStringLiteral("a'b"))}};
    const CommandResult result =
        interpreter.run(QStringLiteral("EXEC @rc = dbo.KVTEST_INC @V = @x OUTPUT\nSELECT @x AS X, @s AS S"), params);
    EXPECT_EQ(params[0].value.toInt(), 42);
    EXPECT_EQ(params[1].value.toInt(), 7);
    ASSERT_EQ(result.recordSets.size(), 1u);
    EXPECT_EQ(kvestest::recordSetsText(result.recordSets), QStringLiteral("X int\tS nvarchar\n42\ta'b"));
}

TEST(TsqlInterpreter, UnknownReturnVariableRunsNothing) {
    kvestest::TestSession session;
    kves::TsqlInterpreter interpreter(session);
    QList<Parameter> params;
    try {
        interpreter.run(QStringLiteral("EXEC @nope = sp_addrolemember N'r', N'm'"), params);
        FAIL() << "no error";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.nativeError(), 137);
    }
    EXPECT_TRUE(session.calls.isEmpty());
}

TEST(TsqlInterpreter, CancelledSessionStopsBeforeTheNextStatement) {
    kvestest::TestSession session;
    session.cancelled = true;
    kves::TsqlInterpreter interpreter(session);
    QList<Parameter> params;
    try {
        interpreter.run(QStringLiteral("BEGIN TRAN"), params);
        FAIL() << "not cancelled";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.number(), kCancelled);
    }
    EXPECT_EQ(session.transactionCount(), 0);
}

// `depth` expressions nested in one another around the value 1.
QString parentheses(int depth) { return QString(depth - 1, u'(') + u'1' + QString(depth - 1, u')'); }
QString permsCalls(int depth) {
    QString e = QStringLiteral("1");
    for (int i = 1; i < depth; ++i) e = QStringLiteral("HAS_PERMS_BY_NAME(%1, 'DATABASE', 'ALTER')").arg(e);
    return e;
}

// `depth` scalar subqueries in one another, each a query and an expression of its own.
QString subqueries(int depth) {
    QString e = QStringLiteral("1");
    for (int i = 0; i < depth; ++i) e = QStringLiteral("(SELECT %1 AS V)").arg(e);
    return e;
}
QString derivedTables(int depth) {
    QString q = QStringLiteral("SELECT 1 AS A");
    for (int i = 0; i < depth; ++i) q = QStringLiteral("SELECT T.A FROM (%1) AS T").arg(q);
    return q;
}
QString caseExpressions(int depth) {
    QString e = QStringLiteral("1");
    for (int i = 0; i < depth; ++i) e = QStringLiteral("CASE WHEN 1 = 1 THEN %1 END").arg(e);
    return e;
}

// The native error a batch raises, 0 when it runs.
int32_t nativeErrorOf(const QString& batch) {
    kvestest::TestSession session;
    QList<Parameter> params;
    try {
        kves::TsqlInterpreter(session).run(batch, params);
    } catch (const DatabaseError& e) {
        return e.nativeError();
    }
    return 0;
}

struct NestingCase {
    const char* name;
    QString batch;
    int32_t nativeError;
};

TEST(TsqlInterpreter, NestingBeyondTheLimitIsAnErrorOnEveryPath) {
    constexpr int limit = kves::TsqlParser::kMaxNesting;
    const NestingCase cases[] = {
        {"parentheses at the limit", QStringLiteral("SELECT ") + parentheses(limit), 0},
        {"parentheses beyond", QStringLiteral("SELECT ") + parentheses(limit + 1), 191},
        {"parentheses 2000 deep", QStringLiteral("SELECT ") + parentheses(2000), 191},
        {"parentheses 20000 deep", QStringLiteral("SELECT ") + parentheses(20000), 191},
        {"unclosed parentheses", QStringLiteral("SELECT ") + QString(20000, u'('), 191},
        {"function arguments at the limit", QStringLiteral("SELECT ") + permsCalls(limit), 0},
        {"function arguments 2000 deep", QStringLiteral("SELECT ") + permsCalls(2000), 191},
        {"procedure argument 2000 deep", QStringLiteral("EXEC dbo.KVTEST_R @K1 = ") + parentheses(2000), 191},
        {"subqueries within the limit", QStringLiteral("SELECT ") + subqueries(limit / 2 - 1) + QStringLiteral(" AS X"), 0},
        {"subqueries 2000 deep", QStringLiteral("SELECT ") + subqueries(2000) + QStringLiteral(" AS X"), 191},
        {"derived tables within the limit", derivedTables(limit / 2 - 1), 0},
        {"derived tables 2000 deep", derivedTables(2000), 191},
        {"CASE 2000 deep", QStringLiteral("SELECT ") + caseExpressions(2000) + QStringLiteral(" AS X"), 191},
        {"NOT 20000 deep", QStringLiteral("SELECT 1 AS X WHERE ") + QStringLiteral("NOT ").repeated(20000) + QStringLiteral("1 = 1"), 191},
        {"signs 20000 deep", QStringLiteral("SELECT ") + QString(20000, u'~') + QStringLiteral("1 AS X"), 191},
        {"IN lists 2000 deep", QStringLiteral("SELECT 1 AS X WHERE 1 IN (") + subqueries(2000) + u')', 191},
        {"a chain of 500 operators", QStringLiteral("SELECT 1") + QStringLiteral(" + 1").repeated(500) + QStringLiteral(" AS X"), 0},
        {"a chain of 500 ORs", QStringLiteral("SELECT 1 AS X WHERE 1 = 0") + QStringLiteral(" OR 1 = 0").repeated(500), 0},
        {"CTEs 2000 deep", QStringLiteral("WITH A AS (").repeated(2000) + QStringLiteral("SELECT 1 AS A") + QString(2000, u')') + QStringLiteral(" SELECT 1 AS A"), 191},
    };
    for (const NestingCase& c : cases) EXPECT_EQ(nativeErrorOf(c.batch), c.nativeError) << c.name;
}

TEST(TsqlInterpreter, DeepestNestingRunsOnASmallWorkerStack) {
    constexpr int limit = kves::TsqlParser::kMaxNesting;
    const QString batch = QStringLiteral("SELECT ") + permsCalls(limit) + QStringLiteral(", ") + parentheses(limit) +
                          QStringLiteral("\nSELECT ") + subqueries(limit / 2 - 1) + QStringLiteral(" AS X, ") +
                          QString(limit - 1, u'~') + QStringLiteral("1 AS Y, ") + caseExpressions(limit - 1) +
                          QStringLiteral(" AS Z\n") + derivedTables(limit / 2 - 1);
    int32_t error = -1;
    std::unique_ptr<QThread> worker(QThread::create([&] { error = nativeErrorOf(batch); }));
    worker->setStackSize(kSmallWorkerStack);
    worker->start();
    worker->wait();
    EXPECT_EQ(error, 0);
}

}  // namespace

// Chains of operators are flat: a chain far longer than any nesting runs on a small stack or
// fails as too complex, never overflowing it.
TEST(TsqlInterpreter, LongOperatorChainsRunOnASmallWorkerStack) {
    const QString batch = QStringLiteral("SELECT 1") + QStringLiteral(" + 1").repeated(3000) + QStringLiteral(" AS X WHERE 1 = 0") +
                          QStringLiteral(" OR 1 = 0").repeated(3000);
    int32_t error = -1;
    std::unique_ptr<QThread> worker(QThread::create([&] { error = nativeErrorOf(batch); }));
    worker->setStackSize(kSmallWorkerStack);
    worker->start();
    worker->wait();
    EXPECT_NE(error, -1);
}

// A key list of 100,000 keys, too long for a case file, splits into every key in one pass.
TEST(TsqlInterpreter, AKeyListOfAHundredThousandKeysSplitsIntoEveryKey) {
    kvestest::TestSession session;
    kves::TsqlInterpreter interpreter(session);
    QStringList parts;
    for (int i = 0; i < 100000; ++i) parts << QString::number(i % 7 - 3) << QString::number(5000000000LL + i);
    QList<Parameter> params{Parameter{QStringLiteral("Keys"), ftWideMemo, pdInput, 0, QVariant(parts.join(u';'))}};
    const CommandResult result = interpreter.run(
        QStringLiteral("SELECT COUNT(*) AS N, MIN(BB) AS LOW, MAX(ID) AS HIGH FROM KEY_ARRAY_TO_TABLE(@Keys, ';')"), params);
    ASSERT_EQ(result.recordSets.size(), 1u);
    const auto& row = result.recordSets[0]->rows.at(0);
    EXPECT_EQ(row[0].toInt(), 100000);
    EXPECT_EQ(row[1].toInt(), -3);
    EXPECT_EQ(row[2].toLongLong(), 5000099999LL);
}
