// The inline function description: its create and drop scripts, their refusals and the
// parameter question.
#include "MSK_IRSIInlineFunction.h"

#include <gtest/gtest.h>

namespace {

std::string Text(const QStringList& ALines) { return ALines.join(u'\n').toStdString(); }

TskIRSIInlineFunction TwoParameterFunction()
{
    TskIRSIInlineFunction f;
    f.FName = QStringLiteral("dbo.F_1");
    f.FParams << QStringLiteral("@LeftKeys KEYTBL_TYPE READONLY") << QStringLiteral("@P3 BIGINT");
    f.FHints << QStringLiteral("ENCRYPTION");
    f.FSQLText << QStringLiteral("SELECT BB, ID FROM @LeftKeys");
    return f;
}

TEST(IRSIInlineFunction, CreateScriptDropsCreatesWithOptionsAndEndsWithTheBodysGo)
{
    QStringList script{QStringLiteral("kept")};
    EXPECT_EQ(TwoParameterFunction().GenerateCreateScript(script), 1);
    EXPECT_EQ(Text(script), "kept\n"
                            "IF EXISTS (SELECT 1 FROM sysobjects WHERE id = object_id('dbo.F_1'))\n"
                            "DROP FUNCTION dbo.F_1\n"
                            "GO\n"
                            "CREATE FUNCTION dbo.F_1\n"
                            "(\n"
                            "@LeftKeys KEYTBL_TYPE READONLY,\n"
                            "@P3 BIGINT\n"
                            ")\n"
                            "RETURNS TABLE\n"
                            "WITH\n"
                            "ENCRYPTION\n"
                            "AS\n"
                            "RETURN\n"
                            "(\n"
                            "SELECT BB, ID FROM @LeftKeys\n"
                            ")\n"
                            "GO");
}

TEST(IRSIInlineFunction, GrantsFollowTheFunctionWithTheirOwnGo)
{
    TskIRSIInlineFunction f = TwoParameterFunction();
    f.FHints.clear();
    f.FExecRightToUsers << QStringLiteral("MeshvaultUser") << QStringLiteral("MeshvaultAdmin");
    QStringList script;
    ASSERT_EQ(f.GenerateCreateScript(script), 1);
    EXPECT_FALSE(script.contains(QStringLiteral("WITH")));
    EXPECT_EQ(Text(script.mid(script.size() - 4)), "GO\n"
                                                   "GRANT  EXECUTE  ON dbo.F_1 TO MeshvaultUser\n"
                                                   "GRANT  EXECUTE  ON dbo.F_1 TO MeshvaultAdmin\n"
                                                   "GO");
}

TEST(IRSIInlineFunction, TwoFunctionsWrittenIntoOneListLeaveBoth)
{
    TskIRSIInlineFunction second = TwoParameterFunction();
    second.FName = QStringLiteral("dbo.F_2");
    QStringList script;
    ASSERT_EQ(TwoParameterFunction().GenerateCreateScript(script), 1);
    ASSERT_EQ(second.GenerateCreateScript(script), 1);
    EXPECT_EQ(script.count(QStringLiteral("RETURNS TABLE")), 2);
    EXPECT_TRUE(script.contains(QStringLiteral("CREATE FUNCTION dbo.F_1")));
    EXPECT_TRUE(script.contains(QStringLiteral("CREATE FUNCTION dbo.F_2")));
}

TEST(IRSIInlineFunction, NoNameOrNoBodyIs39015AndLeavesTheScript)
{
    struct Case {
        const char* Name;
        bool Body;
        int32_t Create;
        int32_t Delete;
    };
    for (const Case& c : {Case{"", true, 39015, 39015}, Case{"dbo.F", false, 39015, 1}, Case{"", false, 39015, 39015}}) {
        TskIRSIInlineFunction f;
        f.FName = QString::fromUtf8(c.Name);
        if (c.Body)
            f.FSQLText << QStringLiteral("SELECT 1 AS A");
        QStringList script{QStringLiteral("before")};
        EXPECT_EQ(f.GenerateCreateScript(script), c.Create) << c.Name << c.Body;
        EXPECT_EQ(script, QStringList{QStringLiteral("before")});
        EXPECT_EQ(f.GenerateDeleteScript(script), c.Delete) << c.Name << c.Body;
        if (c.Delete != 1) {
            EXPECT_EQ(script, QStringList{QStringLiteral("before")});
        }
    }
}

TEST(IRSIInlineFunction, DeleteScriptReplacesTheListAndDoublesAQuoteInsideObjectId)
{
    TskIRSIInlineFunction f;
    f.FName = QStringLiteral("dbo.[it's]");
    QStringList script{QStringLiteral("old")};
    ASSERT_EQ(f.GenerateDeleteScript(script), 1);
    EXPECT_EQ(Text(script), "IF EXISTS (SELECT 1 FROM sysobjects WHERE id = object_id('dbo.[it''s]'))\n"
                            "DROP FUNCTION dbo.[it's]\n"
                            "GO");
}

TEST(IRSIInlineFunction, HasParameterIsACaseSensitivePartOfALine)
{
    const TskIRSIInlineFunction f = TwoParameterFunction();
    EXPECT_TRUE(f.HasParameter(QStringLiteral("@LeftKeys")));
    EXPECT_TRUE(f.HasParameter(QStringLiteral("@Left")));
    EXPECT_FALSE(f.HasParameter(QStringLiteral("@leftkeys")));
    EXPECT_FALSE(f.HasParameter(QStringLiteral("@RightKeys")));
}

}  // namespace
