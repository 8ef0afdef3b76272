#include "FormatUtils.h"
#include "Exception.h"
#include "PrintQString.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

using kvp::FormatSettings;
using kvp::TDateTime;

namespace {

const double kInf = std::numeric_limits<double>::infinity();

// Comma decimals, dot thousands, dot times and dash dates.
FormatSettings europeanSettings() {
    FormatSettings s = FormatSettings::invariant();
    s.DecimalSeparator = u',';
    s.ThousandSeparator = u'.';
    s.TimeSeparator = u'.';
    s.DateSeparator = u'-';
    return s;
}

// ---------------------------------------------------------------------------------------------
// FormatDateTime

struct DateFormatCase {
    const char* format;
    TDateTime value;
    const char* expected;
};

const TDateTime kMorning = kvp::EncodeDateTime(2024, 5, 17, 9, 5, 3, 7);  // a Friday
const TDateTime kEvening = kvp::EncodeDateTime(2024, 5, 17, 21, 45, 0, 0);
const TDateTime kMidnight = kvp::EncodeDateTime(2024, 5, 17, 0, 30, 0, 0);

TEST(FormatDateTime, SpecifierTable) {
    const std::vector<DateFormatCase> cases = {
        {"dd-mm-yyyy hh:nn:ss.zzz", kMorning, "17-05-2024 09:05:03.007"},
        {"yyyymmddhhnnss", kMorning, "20240517090503"},
        {"yyyy-mm-dd", kMorning, "2024-05-17"},
        {"hh:nn", kMorning, "09:05"},
        {"hh:mm", kMorning, "09:05"},            // m after an hour field is minutes
        {"h:m:s", kMorning, "9:5:3"},
        {"hh:nn dd/mm", kMorning, "09:05 17/05"},  // ... but only directly after it
        {"d/m/yy", kMorning, "17/5/24"},
        {"ddd dddd", kMorning, "Fri Friday"},
        {"mmm mmmm", kMorning, "May May"},
        {"z zz zzz zzzz", kMorning, "7 07 007 007"},
        {"YYYY-MM-DD HH:NN", kMorning, "2024-05-17 09:05"},
        {"hh:nn am/pm", kMorning, "09:05 am"},
        {"hh:nn am/pm", kEvening, "09:45 pm"},
        {"h AM/PM", kEvening, "9 PM"},
        {"h a/p", kEvening, "9 p"},
        {"hh ampm", kMorning, "09 AM"},
        {"h:nn am/pm", kMidnight, "12:30 am"},
        {"hh:nn", kEvening, "21:45"},
        {"'Date:' yyyy", kMorning, "Date: 2024"},
        {"\"hh\" hh", kMorning, "hh 09"},
        {"'unterminated yyyy", kMorning, "unterminated yyyy"},
        {"yyyy x", kMorning, "2024 x"},
        {"c", kMorning, "05/17/2024 09:05:03"},
        {"c", kvp::EncodeDate(2024, 5, 17), "05/17/2024"},
        {"", kMorning, "05/17/2024 09:05:03"},
        {"ddddd t", kEvening, "05/17/2024 21:45"},
        {"dddddd tt", kEvening, "Friday, 17 May 2024 21:45:00"},
        {"yyyy-mm-dd hh:nn", 0.0, "1899-12-30 00:00"},
        {"yyyy-mm-dd hh:nn", kvp::kUndefinedDateTime, "1899-12-29 00:00"},
        {"yyyy-mm-dd hh:nn", kvp::kUnsetDateTime, "1899-12-28 00:00"},
        {"yyyy-mm-dd hh:nn", -1.25, "1899-12-29 06:00"},
        {"yyyy-mm-dd", kvp::kMinDateTime, "0001-01-01"},
        {"yy", kvp::EncodeDate(2005, 1, 1), "05"},
        {"hh:nn:ss.zzz", kvp::EncodeDateTime(2024, 1, 1, 23, 59, 59, 999) + 0.6 / 86400000.0, "00:00:00.000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kvp::FormatDateTime(QString::fromUtf8(c.format), c.value, FormatSettings::invariant()),
                  QString::fromUtf8(c.expected))
            << c.format << " / " << c.value;
    }
}

TEST(FormatDateTime, SeparatorsComeFromTheSettings) {
    const FormatSettings s = europeanSettings();
    EXPECT_EQ(kvp::FormatDateTime(QStringLiteral("hh:nn"), kMorning, s), QStringLiteral("09.05"));
    EXPECT_EQ(kvp::FormatDateTime(QStringLiteral("dd-mm-yyyy hh:nn:ss.zzz"), kMorning, s),
              QStringLiteral("17-05-2024 09.05.03.007"));
    EXPECT_EQ(kvp::FormatDateTime(QStringLiteral("dd/mm/yyyy"), kMorning, s), QStringLiteral("17-05-2024"));
    // Quoted separators are literal text.
    EXPECT_EQ(kvp::FormatDateTime(QStringLiteral("hh':'nn"), kMorning, s), QStringLiteral("09:05"));
    FormatSettings none = s;
    none.DateSeparator = QChar();
    EXPECT_EQ(kvp::FormatDateTime(QStringLiteral("dd/mm"), kMorning, none), QStringLiteral("1705"));
}

TEST(FormatDateTime, SelfReferringFormatsStop) {
    FormatSettings s = FormatSettings::invariant();
    s.ShortDateFormat = QStringLiteral("ddddd|yyyy");
    EXPECT_EQ(kvp::FormatDateTime(QStringLiteral("ddddd"), kMorning, s), QStringLiteral("|2024"));
}

TEST(FormatDateTime, ValuesOutsideTheRangeThrow) {
    for (const double v : {std::nan(""), kInf, -kInf, 1e300, 3e6}) {
        EXPECT_THROW(kvp::FormatDateTime(QStringLiteral("yyyy"), v, FormatSettings::invariant()),
                     kvp::FormatError)
            << v;
    }
}

// ---------------------------------------------------------------------------------------------
// FormatFloat

struct FloatFormatCase {
    const char* format;
    double value;
    const char* expected;
};

TEST(FormatFloat, PictureTable) {
    const std::vector<FloatFormatCase> cases = {
        {"0###.###0", 1.5, "0001.5000"},
        {"0###.###0", 12345.678, "12345.6780"},
        {"0###.###0", 0.0, "0000.0000"},
        {"0###.###0", 0.00004, "0000.0000"},
        {"0###.###0", 0.00005, "0000.0001"},
        {"0###.###0", -1.5, "-0001.5000"},
        {"0###.###0", 1.23456789, "0001.2346"},
        {"#,##", 1234567, "1,234,567"},
        {"#,##", 123, "123"},
        {"#,##0.00", 1234567.891, "1,234,567.89"},
        {"#,##0.00", -1234.5, "-1,234.50"},
        {"0,000", 5, "0,005"},
        {"0.00", 3, "3.00"},
        {"0.00", 1.005, "1.01"},
        {"0.00", 2.675, "2.68"},
        {"0.00", -2.675, "-2.68"},
        {"0.00", 9.999, "10.00"},
        {"0.00", -0.001, "0.00"},
        {"0", 2.5, "3"},
        {"0", -2.5, "-3"},
        {"0", 0.5, "1"},
        {"0", 0.49, "0"},
        {"0", 123456789012.0, "123456789012"},
        {"000", 7, "007"},
        {"0.##", 1, "1"},
        {"0.##", 1.5, "1.5"},
        {"0.0#", 1.5, "1.5"},
        {"0.0#", 1.25, "1.25"},
        {"#.##", 0.5, ".5"},
        {".00", 12.5, "12.50"},
        {"#", 0, ""},
        {"0.00;(0.00);zero", 1.5, "1.50"},
        {"0.00;(0.00);zero", -1.5, "(1.50)"},
        {"0.00;(0.00);zero", 0, "zero"},
        {"0.00;(0.00);zero", -0.001, "zero"},
        {"0.00;;zero", -1.5, "-1.50"},
        {"0.00E+00", 12345, "1.23E+04"},
        {"0.00E+00", 0.00012345, "1.23E-04"},
        {"0.00E+00", -12345, "-1.23E+04"},
        {"0.00E+00", 0, "0.00E+00"},
        {"0.0E-0", 12345, "1.2E4"},
        {"00.00e+000", 12345, "12.35e+003"},
        {"'#'0", 5, "#5"},
        {"\"a;b\"0;x", 5, "a;b5"},
        {"0 kB", 12.4, "12 kB"},
        {"", 1.5, "1.5"},
        {"0", 1e20, "1E20"},
        {"0", std::nan(""), "NAN"},
        {"0", kInf, "INF"},
        {"0", -kInf, "-INF"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kvp::FormatFloat(QString::fromUtf8(c.format), c.value, FormatSettings::invariant()),
                  QString::fromUtf8(c.expected))
            << '"' << c.format << "\" / " << c.value;
    }
}

TEST(FormatFloat, SeparatorsComeFromTheSettings) {
    const FormatSettings s = europeanSettings();
    EXPECT_EQ(kvp::FormatFloat(QStringLiteral("0###.###0"), 1.5, s), QStringLiteral("0001,5000"));
    EXPECT_EQ(kvp::FormatFloat(QStringLiteral("#,##0.00"), 1234.5, s), QStringLiteral("1.234,50"));
    EXPECT_EQ(kvp::FormatFloat(QString(), 1.5, s), QStringLiteral("1,5"));
}

// ---------------------------------------------------------------------------------------------
// FloatToStr, FloatToSqlText, StrToFloat

TEST(FloatToStr, GeneralFormatTable) {
    const std::vector<std::pair<double, const char*>> cases = {
        {0.1, "0.1"},
        {1e20, "1E20"},
        {1.5e20, "1.5E20"},
        {1e-7, "1E-7"},
        {123456789012345678.0, "1.23456789012346E17"},
        {-0.0, "0"},
        {0.0, "0"},
        {1.5, "1.5"},
        {-2.25, "-2.25"},
        {100, "100"},
        {1e15, "1E15"},
        {123456789012345.0, "123456789012345"},
        {0.0001, "0.0001"},
        {0.00001, "1E-5"},
        {1.0 / 3.0, "0.333333333333333"},
        {2.0 / 3.0, "0.666666666666667"},
        {0.1 + 0.2, "0.3"},
        {1e300, "1E300"},
        {-1.5e-300, "-1.5E-300"},
        {5e-324, "4.94065645841247E-324"},
        {DBL_MAX, "1.79769313486232E308"},
        {std::nan(""), "NAN"},
        {kInf, "INF"},
        {-kInf, "-INF"},
    };
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(kvp::FloatToStr(value), QString::fromUtf8(expected)) << value;
        EXPECT_EQ(kvp::FloatToStrInvariant(value), QString::fromUtf8(expected)) << value;
    }
    EXPECT_EQ(kvp::FloatToStr(-1.5e20, europeanSettings()), QStringLiteral("-1,5E20"));
    EXPECT_EQ(kvp::FloatToStr(0.25, europeanSettings()), QStringLiteral("0,25"));
}

TEST(FloatToSqlText, ShortestRoundTripWithPoint) {
    const std::vector<std::pair<double, const char*>> cases = {
        {0.1, "0.1"},          {1234.5, "1234.5"}, {-0.0, "0"},     {0.0, "0"},
        {1e20, "1E+20"},       {1e-7, "1E-07"},    {-42.0, "-42"},  {0.1 + 0.2, "0.30000000000000004"},
        {123456789012345678.0, "123456789012345680"}, {1.5e300, "1.5E+300"},
    };
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(kvp::FloatToSqlText(value), QString::fromUtf8(expected)) << value;
    }
    for (const double v : {1.0 / 3.0, 5e-324, DBL_MAX, -DBL_MIN, 2.675, 1e300, 6.02214076e23}) {
        const std::string text = kvp::FloatToSqlText(v).toStdString();
        EXPECT_EQ(std::strtod(text.c_str(), nullptr), v) << text;
        EXPECT_EQ(text.find(','), std::string::npos);
    }
    for (const double v : {std::nan(""), kInf, -kInf}) {
        EXPECT_THROW(kvp::FloatToSqlText(v), kvp::FormatError);
    }
}

TEST(StrToFloat, ReadsPlainNumbers) {
    const std::vector<std::pair<const char*, double>> good = {
        {"1.5", 1.5}, {" -2.5E3 ", -2500}, {"+7", 7}, {".5", 0.5}, {"5.", 5}, {"1e-2", 0.01}, {"0", 0},
    };
    for (const auto& [text, expected] : good) {
        double value = 0;
        EXPECT_TRUE(kvp::TryStrToFloat(QString::fromUtf8(text), value)) << text;
        EXPECT_EQ(value, expected) << text;
    }
    for (const char* text : {"", " ", "abc", "1.2.3", "1,5", "1e", "e5", "1e999", "nan", "inf", "--1", "1 2", "0x10"}) {
        double value = 42;
        EXPECT_FALSE(kvp::TryStrToFloat(QString::fromUtf8(text), value)) << text;
        EXPECT_EQ(value, 42) << text;
    }
    EXPECT_EQ(kvp::StrToFloat(QStringLiteral("1,5"), europeanSettings()), 1.5);
    try {
        kvp::StrToFloat(QStringLiteral("x1"));
        FAIL() << "no exception";
    } catch (const kvp::FormatError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("'x1' is not a valid floating point value"));
    }
}

// ---------------------------------------------------------------------------------------------
// Integers

struct IntCase {
    const char* text;
    bool ok;
    int64_t value;
};

TEST(StrToInt, EdgeTable) {
    const std::vector<IntCase> cases = {
        {"0x7FFFFFFF", true, INT32_MAX},  {"0x80000000", true, INT32_MIN},
        {"0xFFFFFFFF", true, -1},         {"0x1FFFFFFFF", false, 0},
        {"0x000000001", true, 1},         {"2147483647", true, INT32_MAX},
        {"2147483648", false, 0},         {"-2147483648", true, INT32_MIN},
        {"-2147483649", false, 0},        {" 12 ", true, 12},
        {"\t-12", true, -12},             {"+7", true, 7},
        {"007", true, 7},                 {"", false, 0},
        {"   ", false, 0},                {"12a", false, 0},
        {"1 2", false, 0},                {"- 1", false, 0},
        {"$FF", true, 255},               {"$ff", true, 255},
        {"-$FF", true, -255},             {"0XAbC", true, 0xABC},
        {"0x", false, 0},                 {"$", false, 0},
        {"-", false, 0},                  {"0x-1", false, 0},
        {"$G", false, 0},                 {"1.5", false, 0},
        {"\u0661\u0662", false, 0},       {"99999999999999999999999", false, 0},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        int32_t value = 42;
        EXPECT_EQ(kvp::TryStrToInt(text, value), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
            EXPECT_EQ(kvp::StrToInt(text), c.value) << c.text;
        } else {
            EXPECT_EQ(value, 42) << c.text;
            EXPECT_THROW(kvp::StrToInt(text), kvp::FormatError) << c.text;
        }
    }
}

TEST(StrToInt, ErrorMessageNamesTheText) {
    try {
        kvp::StrToInt(QStringLiteral("abc"));
        FAIL() << "no exception";
    } catch (const kvp::FormatError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("'abc' is not a valid integer value"));
        EXPECT_EQ(e.className(), QStringLiteral("EConvertError"));
    }
}

TEST(StrToInt64, EdgeTable) {
    const std::vector<IntCase> cases = {
        {"0x7FFFFFFFFFFFFFFF", true, INT64_MAX},  {"0x8000000000000000", true, INT64_MIN},
        {"0xFFFFFFFFFFFFFFFF", true, -1},         {"0x1FFFFFFFFFFFFFFFF", false, 0},
        {"0xFFFFFFFF", true, 4294967295LL},       {"9223372036854775807", true, INT64_MAX},
        {"9223372036854775808", false, 0},        {"-9223372036854775808", true, INT64_MIN},
        {"-9223372036854775809", false, 0},       {" 2147483648 ", true, 2147483648LL},
        {"$10", true, 16},                        {"", false, 0},
        {"12a", false, 0},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        int64_t value = 42;
        EXPECT_EQ(kvp::TryStrToInt64(text, value), c.ok) << c.text;
        EXPECT_EQ(value, c.ok ? c.value : 42) << c.text;
        if (!c.ok) {
            EXPECT_THROW(kvp::StrToInt64(text), kvp::FormatError) << c.text;
        }
    }
    EXPECT_EQ(kvp::StrToInt64(QStringLiteral("-0x10")), -16);
}

TEST(IntToHex, UpperCaseTwosComplement) {
    EXPECT_EQ(kvp::IntToHex(255, 2), QStringLiteral("FF"));
    EXPECT_EQ(kvp::IntToHex(255, 4), QStringLiteral("00FF"));
    EXPECT_EQ(kvp::IntToHex(0xABCDE, 2), QStringLiteral("ABCDE"));
    EXPECT_EQ(kvp::IntToHex(0, 0), QStringLiteral("0"));
    EXPECT_EQ(kvp::IntToHex(10, -5), QStringLiteral("A"));
    EXPECT_EQ(kvp::IntToHex(-1, 2), QStringLiteral("FFFFFFFF"));
    EXPECT_EQ(kvp::IntToHex(INT32_MIN, 1), QStringLiteral("80000000"));
    EXPECT_EQ(kvp::IntToHex(int64_t{-1}, 2), QStringLiteral("FFFFFFFFFFFFFFFF"));
    EXPECT_EQ(kvp::IntToHex(int64_t{0x123456789A}, 12), QStringLiteral("00123456789A"));
    // Hex texts read back to the same value.
    EXPECT_EQ(kvp::StrToInt(QStringLiteral("$") + kvp::IntToHex(-123456, 8)), -123456);
}

}  // namespace
