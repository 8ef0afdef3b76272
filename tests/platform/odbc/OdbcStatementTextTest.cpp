#include "OdbcStatementText.h"

#include <gtest/gtest.h>

using namespace kvp::db;

namespace {

Parameter param(const char* name, ParameterDirection direction, FieldType type = ftInteger) {
    Parameter p;
    p.name = QString::fromUtf8(name);
    p.direction = direction;
    p.type = type;
    return p;
}

CommandRequest procedure(const char* name) { return {cmdStoredProc, QString::fromUtf8(name), 0}; }

}  // namespace

TEST(OdbcStatementText, ProcedureCallBindsByNameWithReturnValueFirst) {
    // The caller's order puts the return value last: it is still bound to the first marker.
    const QList<Parameter> params = {param("B", pdOutput, ftWideString), param("A", pdInput),
                                     param("C", pdInputOutput), param("RETURN_VALUE", pdReturnValue)};
    const OdbcStatement statement = buildOdbcStatement(procedure("dbo.X"), params);
    EXPECT_EQ(statement.text, QStringLiteral("EXEC ? = dbo.X @B = ? OUTPUT, @A = ?, @C = ? OUTPUT"));
    EXPECT_EQ(statement.bindOrder, (QList<int>{3, 0, 1, 2}));
}

TEST(OdbcStatementText, ProcedureCallWithoutReturnValueOrArguments) {
    EXPECT_EQ(buildOdbcStatement(procedure("dbo.X"), {}).text, QStringLiteral("EXEC dbo.X"));
    const OdbcStatement statement = buildOdbcStatement(procedure(" [dbo].[My Proc] "), {param("@ID", pdInput)});
    EXPECT_EQ(statement.text, QStringLiteral("EXEC [dbo].[My Proc] @ID = ?"));
    EXPECT_EQ(statement.bindOrder, QList<int>{0});
}

TEST(OdbcStatementText, TextCommandKeepsCallerOrderAndSkipsReturnValue) {
    const QList<Parameter> params = {param("A", pdInput), param("R", pdReturnValue), param("B", pdOutput)};
    const OdbcStatement statement = buildOdbcStatement({cmdText, QStringLiteral("SELECT ?; SET ? = 1"), 0}, params);
    EXPECT_EQ(statement.text, QStringLiteral("SELECT ?; SET ? = 1"));
    EXPECT_EQ(statement.bindOrder, (QList<int>{0, 2}));
}

TEST(OdbcStatementText, AcceptsMultiPartAndBracketedNames) {
    for (const char* name : {"X", "dbo.X", "Store.dbo.X", "srv.Store.dbo.X", "[dbo].[X Y]", "[a]]b].c", "#temp_proc",
                             "dbo.MSK_Read$1", "dbo.Prüfung"}) {
        EXPECT_EQ(validateProcedureName(QString::fromUtf8(name)), QString::fromUtf8(name)) << name;
    }
}

TEST(OdbcStatementText, RejectsNamesThatCouldCarrySql) {
    for (const char* name : {"", "dbo.X; DROP TABLE T", "dbo.X --", "dbo.X @A=1", "[unterminated", "[a]b]", "a..b",
                             ".X", "X.", "1X", "a.b.c.d.e", "[]", "dbo.[X]]", "dbo.X'", "dbo.X(1)", "@X"}) {
        SCOPED_TRACE(name);
        try {
            buildOdbcStatement(procedure(name), {});
            ADD_FAILURE() << "accepted";
        } catch (const DatabaseError& e) {
            EXPECT_EQ(e.number(), kCommandError);
            EXPECT_EQ(e.errors().last().sqlState, QStringLiteral("42000"));
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Invalid procedure name")));
        }
    }
}

TEST(OdbcStatementText, RejectsBadParameterNames) {
    for (const char* name : {"", "@", "@@X", "A B", "A;B", "A=1", "A)", "1A", "A--"}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(buildOdbcStatement(procedure("dbo.X"), {param(name, pdInput)}), DatabaseError);
    }
    EXPECT_EQ(validateParameterName(QStringLiteral("@Name_1")), QStringLiteral("Name_1"));
}

TEST(OdbcStatementText, RejectsASecondReturnValue) {
    EXPECT_THROW(buildOdbcStatement(procedure("dbo.X"), {param("R1", pdReturnValue), param("R2", pdReturnValue)}),
                 DatabaseError);
}
