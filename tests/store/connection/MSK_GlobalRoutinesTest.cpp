#include "MSK_Globals.h"

#include "../platform/PrintQString.h"
#include "Exception.h"
#include "TestSupport.h"
#include "Version.h"

#include <QFile>
#include <QImage>
#include <QLocale>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// Switches Qt's default locale for one test and restores it.
class DefaultLocaleScope {
public:
    explicit DefaultLocaleScope(const QLocale& ALocale) { QLocale::setDefault(ALocale); }
    ~DefaultLocaleScope() { QLocale::setDefault(previous_); }

private:
    QLocale previous_;
};

// Reads back the rich text PlainTextToRtfText writes: the header, escaped characters,
// \par, \tab and \uN? (one fallback character skipped).
QString RtfToPlainText(const QString& ARtf)
{
    const QString header = QStringLiteral("{\\rtf1");
    const QString trailer = QStringLiteral("\\par}");
    if (!ARtf.startsWith(header) || !ARtf.endsWith(trailer))
        return QStringLiteral("<not rich text>");
    QString body = ARtf.mid(header.size(), ARtf.size() - header.size() - trailer.size());
    if (body.startsWith(u' '))
        body.remove(0, 1);
    QString text;
    for (qsizetype i = 0; i < body.size(); ++i) {
        if (body[i] != u'\\') {
            text += body[i];
            continue;
        }
        ++i;
        if (i < body.size() && !body[i].isLetter()) {
            text += body[i];
            continue;
        }
        qsizetype start = i;
        while (i < body.size() && body[i].isLetter())
            ++i;
        const QString word = body.mid(start, i - start);
        start = i;
        while (i < body.size() && (body[i] == u'-' || body[i].isDigit()))
            ++i;
        const int number = body.mid(start, i - start).toInt();
        if (word == QStringLiteral("u")) {
            text += QChar(static_cast<char16_t>(static_cast<int16_t>(number)));  // i is on the fallback
        } else {
            text += word == QStringLiteral("par") ? u'\n' : word == QStringLiteral("tab") ? u'\t' : u'?';
            if (i < body.size() && body[i] != u' ')
                --i;  // no blank delimiter to skip
        }
    }
    return text;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// FreeAndNil.

namespace {
// Counts live instances and records what its owner's reference held while it was destroyed.
struct Tracked {
    Tracked(int& ACount, Tracked*& AOwner, const void*& ASeen) : count(ACount), owner(AOwner), seen(ASeen) { ++count; }
    ~Tracked()
    {
        --count;
        seen = owner;
    }
    int& count;
    Tracked*& owner;
    const void*& seen;
};
}  // namespace

TEST(FreeAndNil, FreesAndClearsTheReferenceBeforeDestroying)
{
    int alive = 0;
    const void* seen = &alive;
    Tracked* object = nullptr;
    object = new Tracked(alive, object, seen);
    ASSERT_EQ(alive, 1);
    FreeAndNil(object);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(seen, nullptr);
    FreeAndNil(object);  // nil stays nil, nothing freed twice
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(alive, 0);
}

// ---------------------------------------------------------------------------------------
// Number texts.

TEST(NumberTexts, NumberToStringAndFloatToStr)
{
    struct Case {
        double value;
        const char* number;
        const char* floatText;
    };
    const double big = 9223372036854775808.0;  // 2^63: no longer a 64-bit integer
    const Case cases[] = {
        {42.0, "42", "42"},
        {0.5, "0.5", "0.5"},
        {-3.25, "-3.25", "-3.25"},
        {0.0, "0", "0"},
        {-0.0, "0", "0"},
        {-7.0, "-7", "-7"},
        {1234567.5, "1234567.5", "1234567.5"},
        {1e15, "1000000000000000", "1E15"},
        {9007199254740993.0, "9007199254740992", "9.00719925474099E15"},
        {-big, "-9223372036854775808", "-9.22337203685478E18"},
        {big, "9.22337203685478E18", "9.22337203685478E18"},
        {1e20, "1E20", "1E20"},
        {-1e300, "-1E300", "-1E300"},
        {0.1, "0.1", "0.1"},
        {1.0 / 3.0, "0.333333333333333", "0.333333333333333"},
        {0.00001, "1E-5", "1E-5"},
        {std::numeric_limits<double>::quiet_NaN(), "NAN", "NAN"},
        {std::numeric_limits<double>::infinity(), "INF", "INF"},
        {-std::numeric_limits<double>::infinity(), "-INF", "-INF"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NumberToString(c.value), QString::fromLatin1(c.number)) << c.value;
        EXPECT_EQ(FloatToStr(c.value), QString::fromLatin1(c.floatText)) << c.value;
    }
}

TEST(NumberTexts, IgnoreTheLocale)
{
    for (const char* name : {"de_DE", "fr_FR", "ru_RU", "hi_IN"}) {
        const DefaultLocaleScope locale{QLocale(QString::fromLatin1(name))};
        // Each locale writes this number differently: another separator or grouping.
        ASSERT_NE(QLocale().toString(1234567.25, 'f', 2), QStringLiteral("1234567.25")) << name;
        EXPECT_EQ(NumberToString(1234567.25), QStringLiteral("1234567.25")) << name;
        EXPECT_EQ(NumberToString(-3.25), QStringLiteral("-3.25")) << name;
        EXPECT_EQ(NumberToString(1234567.0), QStringLiteral("1234567")) << name;
        EXPECT_EQ(FloatToStr(0.5), QStringLiteral("0.5")) << name;
    }
}

// ---------------------------------------------------------------------------------------
// Icon sizes.

TEST(ObjectTypeIconSizeFromImage, AcceptsOnlySquareIconSizes)
{
    struct Case {
        int width, height;
        int16_t size;
    };
    const Case cases[] = {
        {16, 16, 16}, {24, 24, 24}, {32, 32, 32}, {48, 48, 48}, {64, 64, 64}, {128, 128, 128},
        {256, 256, 256}, {32, 16, -1}, {16, 32, -1}, {20, 20, -1}, {512, 512, -1}, {1, 1, -1},
    };
    for (const Case& c : cases) {
        const QImage image(c.width, c.height, QImage::Format_ARGB32);
        EXPECT_EQ(ObjectTypeIconSizeFromImage(image), c.size) << c.width << "x" << c.height;
    }
    EXPECT_EQ(ObjectTypeIconSizeFromImage(QImage()), -1);
}

// ---------------------------------------------------------------------------------------
// Bits.

TEST(BitRange, SetAndClearBits)
{
    TskBitRange range;
    SetBitStateInBitRange(range, 0, 1);
    SetBitStateInBitRange(range, 5, 1);
    SetBitStateInBitRange(range, 63, 1);
    EXPECT_EQ(static_cast<uint64_t>(range.Bits0), 0x8000000000000021ULL);
    EXPECT_TRUE(GetBitStateInBitRange(range, 63));
    EXPECT_TRUE(GetBitStateInBitRange(range, 5));
    EXPECT_FALSE(GetBitStateInBitRange(range, 6));
    SetBitStateInBitRange(range, 5, 0);
    SetBitStateInBitRange(range, 7, 0);  // clearing a clear bit changes nothing
    EXPECT_EQ(static_cast<uint64_t>(range.Bits0), 0x8000000000000001ULL);
    SetBitStateInBitRange(range, 63, 0);
    EXPECT_EQ(range.Bits0, 1);
}

TEST(BitRange, RefusesBadStatesAndBitNumbers)
{
    struct Case {
        int32_t bit;
        uint8_t state;
        const char* message;  // nullptr: accepted
    };
    const Case cases[] = {
        {70, 2, "NewState cannot be bsUndefined!"},  // the state is examined first
        {3, 255, "NewState cannot be bsUndefined!"},
        {64, 1, "Bit number out of range!"},
        {-1, 0, "Bit number out of range!"},
        {std::numeric_limits<int32_t>::min(), 1, "Bit number out of range!"},
        {63, 1, nullptr},
    };
    for (const Case& c : cases) {
        TskBitRange range;
        range.Bits0 = 0x10;
        try {
            SetBitStateInBitRange(range, c.bit, c.state);
            EXPECT_EQ(c.message, nullptr) << c.bit << "/" << int(c.state);
        } catch (const kvp::Exception& e) {
            ASSERT_NE(c.message, nullptr) << c.bit << "/" << int(c.state);
            EXPECT_EQ(e.message(), QString::fromLatin1(c.message));
            EXPECT_EQ(range.Bits0, 0x10);
        }
    }
    const TskBitRange range;
    for (int32_t bit : {-1, 64, 1000})
        EXPECT_THROW(GetBitStateInBitRange(range, bit), kvp::Exception) << bit;
}

TEST(BitRange, BitTests)
{
    const int64_t highBit = std::numeric_limits<int64_t>::min();  // only bit 63
    EXPECT_TRUE(IsBitSet(highBit, 63));
    EXPECT_FALSE(IsBitSet(highBit, 62));
    EXPECT_TRUE(IsBitSet(-1, 0));
    for (int32_t bit : {-1, 64, 65, std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min()})
        EXPECT_FALSE(IsBitSet(-1, bit)) << bit;

    struct Case {
        int64_t value, mask;
        bool all, any;
    };
    const Case cases[] = {
        {highBit | 1, highBit, true, true},  // sharing only bit 63
        {0, -1, false, false},
        {0, 0x10, false, false},
        {0x5, 0, true, false},  // empty mask
        {0, 0, true, false},
        {0x7, 0x5, true, true},
        {0x4, 0x5, false, true},
        {0x3, 0x4, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AreAllBitsSet(c.value, c.mask), c.all) << c.value << "/" << c.mask;
        EXPECT_EQ(AnyBitSet(c.value, c.mask), c.any) << c.value << "/" << c.mask;
    }
}

// ---------------------------------------------------------------------------------------
// Files.

TEST(IsFileInUse, MissingFilesAndFoldersAreNotInUse)
{
    kvtest::TempFolder folder;
    EXPECT_FALSE(IsFileInUse(folder.file(QStringLiteral("missing.txt"))));
    EXPECT_FALSE(IsFileInUse(folder.path()));
    EXPECT_FALSE(IsFileInUse(QString()));
    QFile file(folder.file(QStringLiteral("free.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
    file.close();
    EXPECT_FALSE(IsFileInUse(file.fileName()));
}

TEST(IsFileInUse, AFileLockedForWritingIsInUse)
{
    kvtest::TempFolder folder;
    const QString path = folder.file(QStringLiteral("locked.log"));
    const int fd = ::open(QFile::encodeName(path).constData(), O_CREAT | O_RDWR | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    EXPECT_TRUE(IsFileInUse(path));
    ::flock(fd, LOCK_UN);
    EXPECT_FALSE(IsFileInUse(path));
    ::close(fd);
}

TEST(GenerateValidFileName, ReplacesForbiddenCharactersAndReservedNames)
{
    struct Case {
        QString text, expected;
    };
    const Case cases[] = {
        {QStringLiteral("a:b?c"), QStringLiteral("a_b_c")},
        {QStringLiteral("x\"*/:<>?\\|y"), QStringLiteral("x_________y")},
        {QStringLiteral("tab\there\x01"), QStringLiteral("tab_here_")},
        {QStringLiteral("COM1"), QStringLiteral("COM1_")},
        {QStringLiteral("LPT9"), QStringLiteral("LPT9_")},
        {QStringLiteral(" NUL "), QStringLiteral(" NUL _")},
        {QStringLiteral(" con "), QStringLiteral(" con ")},  // case-sensitive
        {QStringLiteral("COM0"), QStringLiteral("COM0")},
        {QStringLiteral("CONSOLE"), QStringLiteral("CONSOLE")},
        {QStringLiteral("Zürich €.txt"), QStringLiteral("Zürich €.txt")},
        {QString(), QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GenerateValidFileName(c.text), c.expected) << c.text.toStdString();
}

TEST(GenerateValidFileName, KeepsTheLast255Characters)
{
    QString text;
    for (int i = 0; i < 300; ++i)
        text += QChar(u'a' + i % 26);
    const QString result = GenerateValidFileName(text);
    EXPECT_EQ(result, text.right(255));

    // A cut through a surrogate pair drops its lone second half; a whole pair stays.
    const QString pair = QString::fromUtf16(u"\U0001F600");
    EXPECT_EQ(GenerateValidFileName(QString(10, u'x') + pair + QString(254, u'y')), QString(254, u'y'));
    EXPECT_EQ(GenerateValidFileName(QString(5, u'x') + pair + QString(253, u'y')), pair + QString(253, u'y'));
}

TEST(CleanUpFileName, ReplacesElevenCharacters)
{
    EXPECT_EQ(CleanUpFileName(QStringLiteral("a\\b/c:d*e?f\"g<h>i|j\r\nk")), QStringLiteral("a_b_c_d_e_f_g_h_i_j__k"));
    EXPECT_EQ(CleanUpFileName(QStringLiteral("line\nbreak")), QStringLiteral("line_break"));
    EXPECT_EQ(CleanUpFileName(QStringLiteral("tab\tand NUL")), QStringLiteral("tab\tand NUL"));
    const QString longText(400, u'z');
    EXPECT_EQ(CleanUpFileName(longText), longText);
}

// ---------------------------------------------------------------------------------------
// Lists, versions and rich text.

TEST(CSVKeysToStringList, KeepsDistinctNonEmptyEntries)
{
    struct Case {
        QString text;
        QChar delimiter;
        QStringList expected;
    };
    const Case cases[] = {
        {QStringLiteral("1,, 2 ,1"), u',', {QStringLiteral("1"), QStringLiteral(" 2 ")}},
        {QStringLiteral("a;A;b; ;"), u';', {QStringLiteral("a"), QStringLiteral("b")}},
        {QStringLiteral("\"x,y\",z"), u',', {QStringLiteral("x,y"), QStringLiteral("z")}},
        {QStringLiteral("a b,c"), u',', {QStringLiteral("a b"), QStringLiteral("c")}},
        {QString(), u',', {}},
        {QStringLiteral(" , ,"), u',', {}},
    };
    for (const Case& c : cases) {
        QStringList list{QStringLiteral("old entry")};
        CSVKeysToStringList(c.text, list, c.delimiter);
        EXPECT_EQ(list, c.expected) << c.text.toStdString();
    }
}

TEST(GetAppVersionStr, IsTheExecutableVersion)
{
    const kvp::VersionNumber v = kvp::executableVersion();
    const QString text = GetAppVersionStr();
    EXPECT_EQ(text, QStringLiteral("%1.%2.%3.%4").arg(v.major).arg(v.minor).arg(v.release).arg(v.build));
    EXPECT_EQ(text, kvp::versionKey(QStringLiteral("FileVersion")));
}

TEST(RichText, PlainTextToRtfText)
{
    struct Case {
        QString text, rtf;
    };
    const Case cases[] = {
        {QString(), QStringLiteral("{\\rtf1\\par}")},
        {QStringLiteral("Hello"), QStringLiteral("{\\rtf1 Hello\\par}")},
        {QStringLiteral("a\\b{c}"), QStringLiteral("{\\rtf1 a\\\\b\\{c\\}\\par}")},
        {QStringLiteral("Zürich €"), QStringLiteral("{\\rtf1 Z\\u252?rich \\u8364?\\par}")},
        {QString::fromUtf16(u"\U0001F600"), QStringLiteral("{\\rtf1 \\u-10179?\\u-8704?\\par}")},
        {QStringLiteral("1\r\n2\n3\r4\t5"), QStringLiteral("{\\rtf1 1\\par 2\\par 3\\par 4\\tab 5\\par}")},
        {QStringLiteral("12 "), QStringLiteral("{\\rtf1 12 \\par}")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlainTextToRtfText(c.text), c.rtf) << c.text.toStdString();
}

TEST(RichText, RoundTripKeepsTheText)
{
    const QString texts[] = {
        QStringLiteral("\\{}"),
        QStringLiteral("Zürich €"),
        QString::fromUtf16(u"smile \U0001F600 \\u8364? {\\rtf1 not a header}"),
        QStringLiteral(" 42 leading blank and digits"),
        QStringLiteral("two\nlines\tand a tab"),
        QString::fromUtf16(u"\u0001\u007F\uFFFF\u00A0"),
    };
    for (const QString& text : texts) {
        const QString rtf = PlainTextToRtfText(text);
        EXPECT_TRUE(IsRtfText(rtf));
        for (QChar c : rtf)
            EXPECT_LT(c.unicode(), 0x7F) << rtf.toStdString();
        EXPECT_EQ(RtfToPlainText(rtf), text) << rtf.toStdString();
    }
}

TEST(RichText, IsRtfText)
{
    struct Case {
        QString text;
        bool rtf;
    };
    const Case cases[] = {
        {QStringLiteral("{\\rtf1 x}"), true},
        {QStringLiteral("{\\RTF1 x}"), true},
        {QStringLiteral("{\\rtf"), true},
        {QStringLiteral(" {\\rtf1"), false},
        {QStringLiteral("{\\rt"), false},
        {QStringLiteral("plain"), false},
        {QString(), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsRtfText(c.text), c.rtf) << c.text.toStdString();
}

// ---------------------------------------------------------------------------------------
// State types and target actions.

TEST(StateTypes, TargetActionConversions)
{
    struct Case {
        uint8_t stateType, targetAction;
    };
    const Case pairs[] = {{0, 2}, {1, 1}, {2, 3}, {3, 4}};
    for (const Case& c : pairs) {
        EXPECT_EQ(ObjectPropertyStateTypeToTargetActionId(c.stateType), c.targetAction) << int(c.stateType);
        EXPECT_EQ(TargetActionIdToObjectPropertyStateType(c.targetAction), c.stateType) << int(c.targetAction);
    }
    for (uint8_t other : {uint8_t(4), uint8_t(5), uint8_t(254), uint8_t(255)})
        EXPECT_EQ(ObjectPropertyStateTypeToTargetActionId(other), 255) << int(other);
    for (uint8_t other : {uint8_t(0), uint8_t(5), uint8_t(255)})
        EXPECT_EQ(TargetActionIdToObjectPropertyStateType(other), 255) << int(other);
    EXPECT_EQ(BoolToTskObjectPropertyStateId(true), 1);
    EXPECT_EQ(BoolToTskObjectPropertyStateId(false), 0);
}
