#include "MSK_ReturnCodes.h"

#include <gtest/gtest.h>

#include <limits>

TEST(MeshvaultReturnCodeToText, SampleRows)
{
    struct Case {
        int32_t code;
        const char16_t* text;
    };
    // Copied row by row, odd spellings included.
    const Case cases[] = {
        {1, u"OK."},
        {2, u"Abort."},
        {12, u"Connection Error."},
        {13, u"Connection Date Time Error."},
        {32, u"mvrcobjectpropertyvalue Value Selection Rules Violation Error."},
        {242, u"View Is In Use View Is Used In Personal Default Vew."},
        {1012, u"Security Overriden."},
        {2000, u"Lock Granted Successfully."},
        {2004, u"Lock Request Choosen As Dead Lock Victim."},
        {13030, u"Document Generation Template Map Field Selection2Block Keyword Violation."},
        {19015, u"Generated Value As Static MEMYORGStarting Point."},
        {25011, u"Object Property Value Generator R1C1Formula Not Found."},
        {25508, u"Object Property Value Generator Spread Sheet Error NA."},
        {27081, u"App Installer Temp Folder Not Availabe."},
        {31001, u"Outdated GV Recursion Max Reached."},
        {43018, u"Mail Send Mail Error Error With Sending HELO EHLO."},
        {49004, u"Two Factor Authentication Code Validation Failed Multiple."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MeshvaultReturnCodeToText(c.code), QString::fromUtf16(c.text)) << c.code;
}

TEST(MeshvaultReturnCodeToText, CodesWithoutRowGiveEmptyText)
{
    for (const int32_t code : {0, 3, 11, 19, 121, 1022, 16003, 25005, 50000, -1,
                               std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min()})
        EXPECT_TRUE(MeshvaultReturnCodeToText(code).isEmpty()) << code;
}

TEST(MeshvaultReturnCodeToText, SpreadsheetErrorValuesAllHaveTexts)
{
    for (int32_t code = 25501; code <= 25508; ++code)
        EXPECT_FALSE(MeshvaultReturnCodeToText(code).isEmpty()) << code;
    EXPECT_FALSE(MeshvaultReturnCodeToText(25004).isEmpty());
    EXPECT_FALSE(MeshvaultReturnCodeToText(25006).isEmpty());
}

TEST(MeshvaultReturnCodeTexts, TableIsSortedUniqueAndWellFormed)
{
    const auto table = MeshvaultReturnCodeTexts();
    ASSERT_EQ(table.size(), 694u);
    for (size_t i = 0; i < table.size(); ++i) {
        const QString text = QString::fromUtf16(table[i].Text);
        if (i > 0) {
            EXPECT_LT(table[i - 1].Code, table[i].Code) << "at " << table[i].Code;
        }
        EXPECT_TRUE(text.endsWith(u'.')) << table[i].Code;
        EXPECT_FALSE(text.contains(QString::number(table[i].Code))) << table[i].Code;
        EXPECT_EQ(MeshvaultReturnCodeToText(table[i].Code), text);
    }
}

TEST(TskMeshvaultReturnCode, EnumeratorsCarryTheTableNumbers)
{
    EXPECT_EQ(mvrcOK, 1);
    EXPECT_EQ(mvrcAbort, 2);
    EXPECT_EQ(mvrcConnectionError, 12);
    EXPECT_EQ(mvrcConnectionDateTimeError, 13);
    EXPECT_EQ(mvrcConnectionMeshvaultVersionError, 14);
    EXPECT_EQ(mvrcObjectPropertyValueNotAvailable, 20);
    EXPECT_EQ(mvrcLockRequestTimedOut, 2002);
    EXPECT_EQ(mvrcOutdatedGVRecursionMaxReached, 31001);
    EXPECT_EQ(mvrcAccessDeniedDuplicateLogin, 1507);
}
