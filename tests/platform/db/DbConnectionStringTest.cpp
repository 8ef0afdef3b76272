#include "DbConnectionString.h"
#include "Exception.h"

#include <gtest/gtest.h>

using kvp::db::ConnectionString;

namespace {

struct ParseCase {
    const char* text;
    const char* key;
    const char* expected;  // nullptr: key missing
};

void PrintTo(const ParseCase& c, std::ostream* os) { *os << '"' << c.text << "\" key " << c.key; }

class ConnectionStringParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ConnectionStringParse, FindsValue) {
    const ParseCase& c = GetParam();
    const ConnectionString cs = ConnectionString::parse(QString::fromUtf8(c.text));
    EXPECT_EQ(cs.contains(QString::fromUtf8(c.key)), c.expected != nullptr);
    EXPECT_EQ(cs.value(QString::fromUtf8(c.key)), c.expected ? QString::fromUtf8(c.expected) : QString());
}

const char* const kClientString =
    "Provider=SQLOLEDB;Persist Security Info=False;DataTypeCompatibility=80;Application Name=App (Thread);;Data Source=server";

INSTANTIATE_TEST_SUITE_P(
    Table, ConnectionStringParse,
    ::testing::Values(ParseCase{kClientString, "Provider", "SQLOLEDB"},
                      ParseCase{kClientString, "persist security info", "False"},
                      ParseCase{kClientString, "DataTypeCompatibility", "80"},
                      ParseCase{kClientString, "APPLICATION NAME", "App (Thread)"},
                      ParseCase{kClientString, "Data Source", "server"},
                      ParseCase{kClientString, "Initial Catalog", nullptr},
                      ParseCase{"A=1;;;B=2;", "B", "2"},
                      ParseCase{"  Key  =  spaced value  ;", "key", "spaced value"},
                      ParseCase{"A=\"x;y\";B=1", "A", "x;y"},
                      ParseCase{"A='it''s';B=1", "A", "it's"},
                      ParseCase{"A=\"say \"\"hi\"\"\"", "A", "say \"hi\""},
                      ParseCase{"A='x\"y'", "A", "x\"y"},
                      ParseCase{"A=\" padded \"", "A", " padded "},
                      ParseCase{"A==B=1", "A=B", "1"},
                      ParseCase{"A=1;A=2", "A", "2"},
                      ParseCase{"A=", "A", ""},
                      ParseCase{"", "A", nullptr}));

TEST(ConnectionString, RejectsMalformedText) {
    for (const char* text : {"A=\"open", "NoEquals", "A=1;B", "=1", "A=\"x\" trailing"}) {
        EXPECT_THROW(ConnectionString::parse(QString::fromUtf8(text)), kvp::FormatError) << text;
    }
}

TEST(ConnectionString, RejectsPasswords) {
    for (const char* text : {"Data Source=s;Password=secret", "pwd=x", " PASSWORD = 'x'"}) {
        try {
            ConnectionString::parse(QString::fromUtf8(text));
            ADD_FAILURE() << "accepted " << text;
        } catch (const kvp::FormatError& e) {
            EXPECT_FALSE(e.message().contains(QStringLiteral("secret"))) << "the error text must not repeat the password";
        }
    }
    ConnectionString cs;
    EXPECT_THROW(cs.setValue(QStringLiteral("Pwd"), QStringLiteral("x")), kvp::FormatError);
    EXPECT_TRUE(cs.isEmpty());
}

TEST(ConnectionString, BuildsInOrderAndQuotesWhenNeeded) {
    ConnectionString cs = ConnectionString::parse(QString::fromUtf8(kClientString));
    cs.setValue(QStringLiteral("data source"), QStringLiteral("other"));  // replaced in place
    cs.setValue(QStringLiteral("Initial Catalog"), QStringLiteral("a;b"));
    cs.setValue(QStringLiteral("Odd"), QStringLiteral("it's \"x\";"));
    EXPECT_EQ(cs.toString(),
              QStringLiteral("Provider=SQLOLEDB;Persist Security Info=False;DataTypeCompatibility=80;"
                             "Application Name=App (Thread);Data Source=other;Initial Catalog=\"a;b\";"
                             "Odd=\"it's \"\"x\"\";\";"));
    const ConnectionString again = ConnectionString::parse(cs.toString());
    EXPECT_EQ(again.keys(), cs.keys());
    for (const QString& key : cs.keys()) EXPECT_EQ(again.value(key), cs.value(key)) << key.toStdString();
    cs.remove(QStringLiteral("ODD"));
    EXPECT_FALSE(cs.contains(QStringLiteral("Odd")));
}

}  // namespace
