#include "KC_CommandLine.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

struct Answer {
    std::optional<int> code;
    QString out;
    QString err;
};

Answer answer(const QStringList& arguments) {
    Answer result;
    QTextStream out(&result.out);
    QTextStream err(&result.err);
    result.code = kc::answerCommandLine(arguments, QStringLiteral("9.8.7.6"), out, err);
    out.flush();
    err.flush();
    return result;
}

}  // namespace

TEST(CommandLine, AnswersAsLinuxProgramsDo) {
    struct Case {
        QStringList arguments;
        std::optional<int> code;
        const char* out;  // what standard output must be ("" = empty); nullptr = the usage
        const char* err;  // what standard error must start with ("" = empty)
    };
    const Case cases[] = {
        {{}, std::nullopt, "", ""},
        {{QStringLiteral("--help")}, 0, nullptr, ""},
        {{QStringLiteral("-h")}, 0, nullptr, ""},
        {{QStringLiteral("--help"), QStringLiteral("--bogus")}, 0, nullptr, ""},
        {{QStringLiteral("--version")}, 0, "kovalin 9.8.7.6\n", ""},
        {{QStringLiteral("--bogus")}, 2, "", "kovalin: unknown option '--bogus'\nUsage: kovalin"},
        {{QStringLiteral("-x"), QStringLiteral("--help")}, 2, "", "kovalin: unknown option '-x'\nUsage: kovalin"},
        {{QStringLiteral("--Version")}, 2, "", "kovalin: unknown option '--Version'\n"},
        {{QStringLiteral("store.kvstore")}, 2, "", "kovalin: unexpected argument 'store.kvstore'\nUsage: kovalin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const Answer result = answer(c.arguments);
        EXPECT_EQ(result.code, c.code);
        EXPECT_EQ(result.out, c.out ? QString::fromLatin1(c.out) : kc::commandLineUsage());
        const QString expectedErr = QString::fromLatin1(c.err);
        EXPECT_EQ(result.err.left(expectedErr.size()), expectedErr);
        EXPECT_EQ(result.err.isEmpty(), expectedErr.isEmpty());
    }
}

TEST(CommandLine, UsageNamesTheProgramAndItsOptions) {
    const QString usage = kc::commandLineUsage();
    EXPECT_TRUE(usage.startsWith(QLatin1String("Usage: kovalin [options]\n")));
    EXPECT_TRUE(usage.contains(QLatin1String("--help")));
    EXPECT_TRUE(usage.contains(QLatin1String("--version")));
}
