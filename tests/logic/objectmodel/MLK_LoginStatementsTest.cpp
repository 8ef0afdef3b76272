// The login statements are made of escaped parts only: whatever a name or a password holds, it
// reaches the server as one literal, and the statement does exactly what it says.
#include "MLK_LoginStatements.h"

#include "TsqlParser.h"

#include <gtest/gtest.h>

namespace {

struct QuotingCase {
    const char* name;
    const char* text;
    const char* quotedName;
    const char* quotedPassword;
};

const QuotingCase QuotingCases[] = {
    {"plain", "anna", "[anna]", "N'anna'"},
    {"closing bracket", "a]b", "[a]]b]", "N'a]b'"},
    {"quote", "o'brien", "[o'brien]", "N'o''brien'"},
    {"both and semicolon", "p'w]X9z!;", "[p'w]]X9z!;]", "N'p''w]X9z!;'"},
    {"line break and GO line", "x\nGO\ny", "[x\nGO\ny]", "N'x\nGO\ny'"},
    {"opening bracket", "[x]", "[[x]]]", "N'[x]'"},
    {"empty", "", "[]", "N''"},
};

TEST(LoginStatements, NamesAndPasswordsAreQuotedWithTheirClosingCharacterDoubled)
{
    for (const QuotingCase& c : QuotingCases) {
        SCOPED_TRACE(c.name);
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(QuoteLoginName(text), QString::fromUtf8(c.quotedName));
        EXPECT_EQ(QuotePassword(text), QString::fromUtf8(c.quotedPassword));
    }
}

TEST(LoginStatements, TheStatementsHaveTheirFixedShape)
{
    const QString n = QStringLiteral("a]b"), o = QStringLiteral("o'ld"), p = QStringLiteral("p'w]X9z!");
    const std::pair<QString, const char*> cases[] = {
        {TlkLoginStatements::CreateLogin(n, p, QStringLiteral("KV]DB")),
         "CREATE LOGIN [a]]b] WITH PASSWORD = N'p''w]X9z!', DEFAULT_DATABASE = [KV]]DB]"},
        {TlkLoginStatements::CreateUser(n), "CREATE USER [a]]b] FOR LOGIN [a]]b] WITH DEFAULT_SCHEMA = [dbo]"},
        {TlkLoginStatements::SetPassword(n, p), "ALTER LOGIN [a]]b] WITH PASSWORD = N'p''w]X9z!'"},
        {TlkLoginStatements::ChangePassword(n, p, o),
         "ALTER LOGIN [a]]b] WITH PASSWORD = N'p''w]X9z!' OLD_PASSWORD = N'o''ld'"},
        {TlkLoginStatements::Rename(o, n),
         "ALTER LOGIN [o'ld] WITH NAME = [a]]b]; ALTER USER [o'ld] WITH NAME = [a]]b]"},
        {TlkLoginStatements::DropUser(n), "DROP USER [a]]b]"},
        {TlkLoginStatements::DropLogin(n), "DROP LOGIN [a]]b]"},
    };
    for (const auto& [statement, expected] : cases)
        EXPECT_EQ(statement.toStdString(), expected);
}

// Parsed by the store's own parser, every part comes back as exactly the text given: nothing a
// name or a password holds becomes a statement of its own.
TEST(LoginStatements, EveryPartArrivesAsTheExactText)
{
    for (const QuotingCase& c : QuotingCases) {
        SCOPED_TRACE(c.name);
        const QString text = QString::fromUtf8(c.text);
        if (text.isEmpty())
            continue;  // an empty name is refused before any statement is made
        const QString other = QStringLiteral("other");
        const auto create = kves::TsqlParser::parse(TlkLoginStatements::CreateLogin(text, text, text));
        ASSERT_EQ(create.size(), 1u);
        EXPECT_EQ(create[0].name, text);
        EXPECT_EQ(create[0].password, text);
        EXPECT_EQ(create[0].defaultDatabase, text);
        const auto change = kves::TsqlParser::parse(TlkLoginStatements::ChangePassword(text, text, other));
        ASSERT_EQ(change.size(), 1u);
        EXPECT_EQ(change[0].password, text);
        EXPECT_EQ(change[0].oldPassword, other);
        const auto rename = kves::TsqlParser::parse(TlkLoginStatements::Rename(text, other));
        ASSERT_EQ(rename.size(), 2u);
        EXPECT_EQ(rename[0].kind, kves::TsqlStatement::AlterLogin);
        EXPECT_EQ(rename[1].kind, kves::TsqlStatement::AlterUser);
        for (const auto& statement : rename) {
            EXPECT_EQ(statement.name, text);
            EXPECT_EQ(statement.newName, other);
        }
        for (const QString& single : {TlkLoginStatements::CreateUser(text), TlkLoginStatements::DropUser(text),
                                      TlkLoginStatements::DropLogin(text)}) {
            const auto parsed = kves::TsqlParser::parse(single);
            ASSERT_EQ(parsed.size(), 1u);
            EXPECT_EQ(parsed[0].name, text);
        }
    }
}

}  // namespace
