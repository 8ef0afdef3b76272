#include "KC_CommandLine.h"

namespace kc {

QString commandLineUsage() {
    return QStringLiteral(
        "Usage: kovalin [options]\n"
        "Starts the Kovalin client on its default embedded store; until the main window exists it\n"
        "reports its version and the state of that store.\n"
        "\n"
        "Options:\n"
        "  -h, --help     Show this help and exit.\n"
        "      --version  Show the version and exit.\n");
}

std::optional<int> answerCommandLine(const QStringList& arguments, const QString& version, QTextStream& out,
                                     QTextStream& err) {
    // The first answer or refusal wins, so "--help --bogus" helps and "--bogus --help" refuses.
    for (const QString& argument : arguments) {
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            out << commandLineUsage();
            return 0;
        }
        if (argument == QLatin1String("--version")) {
            out << "kovalin " << version << '\n';
            return 0;
        }
        const QString problem = argument.startsWith(QLatin1Char('-'))
                                    ? QStringLiteral("kovalin: unknown option '%1'\n").arg(argument)
                                    : QStringLiteral("kovalin: unexpected argument '%1'\n").arg(argument);
        err << problem << commandLineUsage();
        return kCommandLineUsageError;
    }
    return std::nullopt;
}

}  // namespace kc
