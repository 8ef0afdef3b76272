#pragma once
// The core of the kovalin-store command-line tool, callable from tests:
//   kovalin-store init <folder> <database> --admin <login> [--password-file <file>] [--store-id N]
//   kovalin-store info <folder> <database>
//   kovalin-store exec <folder> <database> --login <login> [--password-file <file>] [file]
// Layers above the store add commands of their own (the demo organisation) through
// registerCommand before run, since the store's tool never includes upwards.
// The administrator's password comes from the first line of the password file, or is asked
// for twice on the terminal without echo; it is never printed.
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <functional>
#include <optional>

namespace kves {

struct StoreToolIo {
    QTextStream& out;
    QTextStream& err;
    // Asks for a secret with the prompt; nothing when no answer can be had (no terminal).
    std::function<std::optional<QString>(const QString& prompt)> readSecret;
    QTextStream* in = nullptr;  // standard input: the batches of exec without a file
};

class StoreTool {
public:
    static constexpr int kSuccess = 0;
    static constexpr int kFailed = 1;      // the operation failed (store exists, bad password, ...)
    static constexpr int kUsageError = 2;  // the command line is wrong

    // `arguments` without the program name.
    static int run(const QStringList& arguments, StoreToolIo& io);

    // A command of a higher layer: takes the arguments (its name first) and answers the tool's
    // exit code; a kvp::Exception or std::exception it raises is reported as a failure. The
    // usage lines are added to the tool's usage.
    using Command = std::function<int(const QStringList& arguments, StoreToolIo& io)>;
    static void registerCommand(const QString& name, const QString& usage, Command command);
    // The tool's message form ("kovalin-store: ..." on the error stream); answers `code`.
    static int report(StoreToolIo& io, int code, const QString& message);

    // Reads one line from the terminal with echo off; nothing when standard input is no terminal.
    static std::optional<QString> readSecretFromTerminal(const QString& prompt);
};

}  // namespace kves
