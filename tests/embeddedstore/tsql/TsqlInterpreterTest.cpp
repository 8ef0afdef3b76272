// What the case files cannot express: command parameters seen as @variables, OUTPUT
// arguments and EXEC @rv = ..., and cancellation between statements.
#include "ProcedureRegistry.h"
#include "TestSession.h"
#include "TsqlInterpreter.h"

#include <gtest/gtest.h>

namespace {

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

}  // namespace
