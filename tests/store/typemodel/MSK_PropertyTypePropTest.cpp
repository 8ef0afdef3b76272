// Named settings: the delimited text both ways, typed getters and setters, the null marker
// and the change marks that tell the owner what changed.
#include "MSK_PropertyTypeProp.h"

#include <QLocale>
#include <random>
#include <gtest/gtest.h>

namespace {

TEST(PropertyTypePropTest, TheTextQuotesWhatWouldSplitAndReadsBackTheSameLines)
{
    struct Case {
        const char* Name;
        QStringList Lines;
        const char* Text;
    } cases[] = {
        {"plain lines", {"Max=10", "Fixed=True"}, "Max=10;Fixed=True"},
        {"a blank", {"Extension=pdf docx"}, "\"Extension=pdf docx\""},
        {"a delimiter", {"LastValProp=a;b", "Lines=3"}, "\"LastValProp=a;b\";Lines=3"},
        {"a quote, doubled", {"Extension=say \"hi\""}, "\"Extension=say \"\"hi\"\"\""},
        {"a control character", {"Extension=a\tb"}, "\"Extension=a\tb\""},
        {"no lines", {}, ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        EXPECT_EQ(TskObjectTypePropertyTypeProp::ToText(k.Lines), QString::fromUtf8(k.Text));
        EXPECT_EQ(TskObjectTypePropertyTypeProp::FromText(QString::fromUtf8(k.Text)), k.Lines);
    }
}

TEST(PropertyTypePropTest, ReadingEndsAnUnquotedPartAtABlankAndSurvivesBadText)
{
    struct Case {
        const char* Name;
        const char* Text;
        QStringList Lines;
    } cases[] = {
        {"unquoted blank splits", "Extension=pdf docx", {"Extension=pdf", "docx"}},
        {"blanks around delimiters", "  Max=1 ;  Min=0  ", {"Max=1", "Min=0"}},
        {"unclosed quote runs to the end", "Max=1;\"Extension=pdf", {"Max=1", "Extension=pdf"}},
        {"line without equals", "Fixed;Max=2", {"Fixed", "Max=2"}},
        {"empty parts dropped", ";;Max=2;", {"Max=2"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        EXPECT_EQ(TskObjectTypePropertyTypeProp::FromText(QString::fromUtf8(k.Text)), k.Lines);
    }
}

TEST(PropertyTypePropTest, GettersAnswerTheValueOrWhyNot)
{
    TskObjectTypePropertyTypeProp prop;
    prop.SetText(QStringLiteral("Max=12;Min=_NULL;Lines=abc;Fixed=True;Owner=0;Precision=2.5;Extension=\"pdf docx\";Broken"));
    struct Case {
        const char* Name;
        int32_t Integer, Float, Boolean, String;
    } cases[] = {
        {"Max", 1, 1, 1, 1},
        {"Min", 133, 133, 133, 133},
        {"Absent", 133, 133, 133, 133},
        {"Broken", 133, 133, 133, 133},
        {"Lines", 132, 132, 132, 1},
        {"Fixed", 132, 132, 1, 1},
        {"Owner", 1, 1, 1, 1},
        {"Precision", 132, 1, 132, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        const QString name = QString::fromUtf8(k.Name);
        int64_t i = 0;
        double f = 0;
        bool b = false;
        QString s;
        EXPECT_EQ(prop.GetPropInteger(name, i), k.Integer);
        EXPECT_EQ(prop.GetPropFloat(name, f), k.Float);
        EXPECT_EQ(prop.GetPropBoolean(name, b), k.Boolean);
        EXPECT_EQ(prop.GetPropString(name, s), k.String);
    }
    int64_t max = 0;
    double precision = 0;
    bool fixed = false, owner = true;
    prop.GetPropInteger(QStringLiteral("max"), max);
    prop.GetPropFloat(QStringLiteral("Precision"), precision);
    prop.GetPropBoolean(QStringLiteral("Fixed"), fixed);
    prop.GetPropBoolean(QStringLiteral("Owner"), owner);
    EXPECT_EQ(max, 12);
    EXPECT_EQ(precision, 2.5);
    EXPECT_TRUE(fixed);
    EXPECT_FALSE(owner);
}

TEST(PropertyTypePropTest, SettersWriteTextsMarkReplacedLinesAndTellTheOwner)
{
    int changes = 0;
    TskObjectTypePropertyTypeProp prop([&] { ++changes; });
    prop.SetText(QStringLiteral("Max=1;Unique=0"));
    EXPECT_EQ(changes, 0);

    EXPECT_EQ(prop.SetPropFloat(QStringLiteral("Max"), 0.25), 1);
    EXPECT_EQ(prop.SetPropBoolean(QStringLiteral("Fixed"), true), 1);
    EXPECT_EQ(prop.SetPropInteger(QStringLiteral("Unique"), 0), 1);
    EXPECT_EQ(prop.SetPropString(QStringLiteral("Extension"), QStringLiteral("pdf docx")), 1);
    EXPECT_EQ(prop.GetText(), QStringLiteral("Max=0.25;Unique=0;Fixed=True;\"Extension=pdf docx\""));
    EXPECT_EQ(changes, 4);
    EXPECT_TRUE(prop.PropValueChanged(QStringLiteral("Max")));
    EXPECT_FALSE(prop.PropValueChanged(QStringLiteral("Unique"))) << "the same text again";
    EXPECT_FALSE(prop.PropValueChanged(QStringLiteral("Fixed"))) << "added, not replaced";

    EXPECT_EQ(prop.SetPropString(QStringLiteral("Extension"), QString()), 1);
    EXPECT_FALSE(prop.PropNameAvailable(QStringLiteral("Extension")));
    EXPECT_EQ(prop.ClearProp(QStringLiteral("Max")), 1);
    EXPECT_EQ(prop.ClearProp(QStringLiteral("Absent")), 133);
    EXPECT_EQ(prop.GetText(), QStringLiteral("Max=_NULL;Unique=0;Fixed=True"));
    EXPECT_EQ(changes, 6);

    prop.WriteSucceeded();
    EXPECT_FALSE(prop.PropValueChanged(QStringLiteral("Max")));
}

TEST(PropertyTypePropTest, FloatsUseOneFormatWhateverTheLocale)
{
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German));
    TskObjectTypePropertyTypeProp prop;
    prop.SetPropFloat(QStringLiteral("Min"), -1.5);
    double value = 0;
    EXPECT_EQ(prop.GetText(), QStringLiteral("Min=-1.5"));
    EXPECT_EQ(prop.GetPropFloat(QStringLiteral("Min"), value), 1);
    EXPECT_EQ(value, -1.5);
    QLocale::setDefault(previous);
}

}  // namespace

namespace {

// Texts built from the characters that matter to the format, many of them: every one reads
// without a crash, its lines write and read back the same, and every getter answers a code.
TEST(PropertyTypePropTest, AnyTextReadsAndItsLinesSurviveTheRoundTrip)
{
    const QString alphabet = QStringLiteral("ab=;\" \t\x01_NULL1.5-");
    std::mt19937 random(20261218);
    for (int round = 0; round < 5000; ++round) {
        QString text;
        const int length = int(random() % 24);
        for (int i = 0; i < length; ++i)
            text.append(alphabet[int(random() % alphabet.size())]);
        SCOPED_TRACE(text.toStdString());
        const QStringList lines = TskObjectTypePropertyTypeProp::FromText(text);
        ASSERT_EQ(TskObjectTypePropertyTypeProp::FromText(TskObjectTypePropertyTypeProp::ToText(lines)), lines);
        TskObjectTypePropertyTypeProp prop;
        prop.SetText(text);
        int64_t number = 0;
        double value = 0;
        bool flag = false;
        for (const QString& name : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("ab")}) {
            const int32_t codes[] = {prop.GetPropInteger(name, number), prop.GetPropFloat(name, value),
                                     prop.GetPropBoolean(name, flag)};
            for (int32_t code : codes)
                ASSERT_TRUE(code == 1 || code == 132 || code == 133) << code;
        }
    }
}

}  // namespace
