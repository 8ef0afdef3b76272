#include "Guid.h"

#include "Exception.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using kvp::Guid;

TEST(Guid, NewGuidsAreBracedUpperCaseAndDistinct) {
    static const QRegularExpression shape(
        QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"));
    const QString first = kvp::newGuidText();
    const QString second = kvp::newGuidText();
    EXPECT_TRUE(shape.match(first).hasMatch()) << first.toStdString();
    EXPECT_TRUE(shape.match(second).hasMatch()) << second.toStdString();
    EXPECT_NE(first, second);
    EXPECT_FALSE(Guid::parse(first).isNull());
    EXPECT_EQ(Guid::parse(first).toString(), first);
}

TEST(Guid, NullGuid) {
    EXPECT_EQ(kvp::nullGuidText(), QStringLiteral("{00000000-0000-0000-0000-000000000000}"));
    EXPECT_TRUE(Guid().isNull());
    EXPECT_TRUE(Guid::parse(kvp::nullGuidText()).isNull());
    EXPECT_EQ(Guid::parse(kvp::nullGuidText()), Guid::null());
}

struct ParseCase {
    const char* text;
    const char* expected;  // nullptr: malformed
};

TEST(Guid, ParseTable) {
    const ParseCase cases[] = {
        {"{6F9619FF-8B86-D011-B42D-00C04FC964FF}", "{6F9619FF-8B86-D011-B42D-00C04FC964FF}"},
        {"6f9619ff-8b86-d011-b42d-00c04fc964ff", "{6F9619FF-8B86-D011-B42D-00C04FC964FF}"},
        {"{6f9619FF-8b86-D011-b42d-00C04FC964FF}", "{6F9619FF-8B86-D011-B42D-00C04FC964FF}"},
        {"00000000-0000-0000-0000-000000000000", "{00000000-0000-0000-0000-000000000000}"},
        {"", nullptr},
        {"{}", nullptr},
        {"{6F9619FF-8B86-D011-B42D-00C04FC964FF", nullptr},
        {"6F9619FF-8B86-D011-B42D-00C04FC964FF}", nullptr},
        {"{6F9619FF-8B86-D011-B42D-00C04FC964F}", nullptr},
        {"{6F9619FF-8B86-D011-B42D-00C04FC964FFF}", nullptr},
        {"{6F9619FF8B86-D011-B42D-00C04FC964FFF}", nullptr},
        {"{6F9619FG-8B86-D011-B42D-00C04FC964FF}", nullptr},
        {" {6F9619FF-8B86-D011-B42D-00C04FC964FF}", nullptr},
        {"(6F9619FF-8B86-D011-B42D-00C04FC964FF)", nullptr},
        {"6F9619FF8B86D011B42D00C04FC964FF", nullptr},
    };
    for (const ParseCase& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        Guid parsed = Guid::create();
        const bool ok = Guid::tryParse(text, parsed);
        if (c.expected) {
            EXPECT_TRUE(ok) << c.text;
            EXPECT_EQ(parsed.toString(), QString::fromUtf8(c.expected)) << c.text;
            EXPECT_EQ(Guid::parse(text), parsed) << c.text;
        } else {
            EXPECT_FALSE(ok) << c.text;
            EXPECT_THROW(Guid::parse(text), kvp::FormatError) << c.text;
        }
    }
}
