#pragma once
// The client's command line, read the way Linux programs read theirs: --help shows the usage on
// standard output, --version shows "kovalin <version>", both end the program with 0; anything
// else the client does not know shows the usage on standard error and ends it with 2.
#include <QStringList>
#include <QTextStream>

#include <optional>

namespace kc {

inline constexpr int kCommandLineUsageError = 2;

// The usage text of the client.
QString commandLineUsage();

// Answers the command line (`arguments` without the program name). Nothing when the client
// should start; the exit code when it has answered (help, version) or refused the line.
std::optional<int> answerCommandLine(const QStringList& arguments, const QString& version, QTextStream& out,
                                     QTextStream& err);

}  // namespace kc
