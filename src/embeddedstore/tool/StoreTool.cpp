#include "StoreTool.h"

#include "SealedSecrets.h"

#include "BuiltInDefinitions.h"
#include "ConnectionProcedures.h"
#include "TwoFactorProcedures.h"

#include "DbError.h"
#include "Exception.h"
#include "Session.h"
#include "SqliteValues.h"
#include "Store.h"

#include <QDateTime>
#include <QFile>

#include <iostream>
#include <vector>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace kves {

namespace {

const QString kUsage = QStringLiteral(
    "Usage:\n"
    "  kovalin-store init <folder> <database> --admin <login> [--password-file <file>] [--store-id N]\n"
    "                     [--script-access-code-file <file>]\n"
    "  kovalin-store info <folder> <database>\n"
    "  kovalin-store exec <folder> <database> --login <login> [--password-file <file>] [file]\n"
    "  kovalin-store outbox <folder> <database> --login <login> [--password-file <file>]\n");

struct RegisteredCommand {
    QString name;
    QString usage;
    StoreTool::Command command;
};

std::vector<RegisteredCommand>& registeredCommands() {
    static std::vector<RegisteredCommand> commands;
    return commands;
}

QString fullUsage() {
    QString text = kUsage;
    for (const RegisteredCommand& command : registeredCommands()) text += command.usage;
    return text;
}

struct ToolError {
    int code;
    QString message;
};

struct InitOptions {
    QString folder;
    QString database;
    QString admin;
    QString passwordFile;
    QString scriptAccessCodeFile;
    int32_t storeId = 1;
};

[[noreturn]] void usage(const QString& problem) { throw ToolError{StoreTool::kUsageError, problem + QLatin1Char('\n') + fullUsage()}; }

QString optionValue(const QStringList& arguments, qsizetype& index) {
    if (index + 1 >= arguments.size()) usage(QStringLiteral("The option %1 needs a value.").arg(arguments[index]));
    return arguments[++index];
}

InitOptions parseInit(const QStringList& arguments) {
    InitOptions options;
    QStringList positional;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QLatin1String("--admin")) {
            options.admin = optionValue(arguments, i);
        } else if (argument == QLatin1String("--password-file")) {
            options.passwordFile = optionValue(arguments, i);
        } else if (argument == QLatin1String("--script-access-code-file")) {
            options.scriptAccessCodeFile = optionValue(arguments, i);
        } else if (argument == QLatin1String("--store-id")) {
            bool ok = false;
            options.storeId = optionValue(arguments, i).toInt(&ok);
            if (!ok || options.storeId < 1 || options.storeId > Store::kMaxStoreId)
                usage(QStringLiteral("The store id must be a number from 1 to %1.").arg(Store::kMaxStoreId));
        } else if (argument.startsWith(QLatin1String("--"))) {
            usage(QStringLiteral("Unknown option %1.").arg(argument));
        } else {
            positional << argument;
        }
    }
    if (positional.size() != 2) usage(QStringLiteral("init needs a folder and a database name."));
    if (options.admin.isEmpty()) usage(QStringLiteral("init needs --admin <login>."));
    options.folder = positional[0];
    options.database = positional[1];
    return options;
}

// The first line of a file that holds a secret (`what` names it in messages).
QString secretFromFile(const QString& path, const QString& what) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ToolError{StoreTool::kFailed, QStringLiteral("The %1 file '%2' cannot be read.").arg(what, path)};
    QByteArray line = file.readLine();
    while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
    const QString secret = QString::fromUtf8(line);
    if (secret.isEmpty())
        throw ToolError{StoreTool::kFailed, QStringLiteral("The first line of the %1 file '%2' is empty.").arg(what, path)};
    return secret;
}

// The administrative script access code to give the new store, checked before the store is
// made; empty when none was asked for. The code is never printed.
QString accessCodeFromFile(const InitOptions& options) {
    if (options.scriptAccessCodeFile.isEmpty()) return QString();
    const QString code = secretFromFile(options.scriptAccessCodeFile, QStringLiteral("script access code"));
    if (code.size() != kScriptAccessCodeLength)
        throw ToolError{StoreTool::kFailed,
                        QStringLiteral("The script access code must be %1 characters long.").arg(kScriptAccessCodeLength)};
    return code;
}

QString passwordFromPrompt(StoreToolIo& io, const QString& login) {
    const auto first = io.readSecret(QStringLiteral("Password for %1: ").arg(login));
    if (!first) {
        throw ToolError{StoreTool::kFailed,
                        QStringLiteral("No terminal to ask for the password on; give --password-file <file>.")};
    }
    if (first->isEmpty()) throw ToolError{StoreTool::kFailed, QStringLiteral("The password must not be empty.")};
    const auto second = io.readSecret(QStringLiteral("Repeat the password: "));
    if (!second || *second != *first) throw ToolError{StoreTool::kFailed, QStringLiteral("The passwords differ.")};
    return *first;
}

int runInit(const QStringList& arguments, StoreToolIo& io) {
    const InitOptions options = parseInit(arguments);
    const QString password =
        options.passwordFile.isEmpty() ? passwordFromPrompt(io, options.admin)
                                       : secretFromFile(options.passwordFile, QStringLiteral("password"));
    const QString accessCode = accessCodeFromFile(options);
    Store::create(options.folder, options.database, options.admin, password, options.storeId);
    installBuiltInDefinitions(Store::open(options.folder, options.database).get());
    if (!accessCode.isEmpty()) setScriptAccessCode(Store::open(options.folder, options.database).get(), accessCode);
    io.out << QStringLiteral("Created store '%1' (store id %2) in %3 with administrator login '%4'.\n")
                  .arg(options.database)
                  .arg(options.storeId)
                  .arg(Store::filePath(options.folder, options.database), options.admin);
    // The clients of this installation seal the secrets they keep in the store under this key.
    if (kvp::SealedSecrets::ensureConfiguredKey())
        io.out << QStringLiteral("Configured a new secret sealing key for this installation.\n");
    return StoreTool::kSuccess;
}

// Checks the file before reading from it, so that damage is reported as damage wherever it lies.
int runInfo(const QStringList& arguments, StoreToolIo& io) {
    if (arguments.size() != 3) usage(QStringLiteral("info needs a folder and a database name."));
    const QString path = Store::existingFile(arguments[1], arguments[2]);
    const QStringList problems = Store::quickCheck(path);
    if (!problems.isEmpty()) {
        const QString found = problems.join(QLatin1Char('\n')).replace(QLatin1Char('\n'), QStringLiteral("\n  "));
        throw ToolError{StoreTool::kFailed,
                        QStringLiteral("The store file '%1' is damaged; its quick check found:\n  %2").arg(path, found)};
    }
    const StoreInfo info = Store::info(arguments[1], arguments[2]);
    io.out << QStringLiteral("File: %1\nStore id: %2\nDatabase: %3\nCreated (UTC): %4\nLogins: %5\nIntegrity: ok\n")
                  .arg(info.filePath)
                  .arg(info.storeId)
                  .arg(info.databaseName, info.createdUtc)
                  .arg(info.loginCount);
    return StoreTool::kSuccess;
}


// One value as the tool shows it: NULL, 1/0 for bits, 0x.. for bytes, braced GUIDs.
QString valueText(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return QStringLiteral("NULL");
    switch (value.metaType().id()) {
    case QMetaType::Bool: return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::QByteArray: return QStringLiteral("0x") + QString::fromLatin1(value.toByteArray().toHex().toUpper());
    case QMetaType::Double: return QString::number(value.toDouble(), 'g', 15);
    case QMetaType::QUuid: return guidText(value.toUuid());
    default: return value.toString();
    }
}

// A result set as an aligned table: names, a rule, the rows, and their count.
void printRecordSet(QTextStream& out, const kvp::db::RecordSet& set) {
    std::vector<qsizetype> widths;
    for (const kvp::db::FieldDef& field : set.fields) widths.push_back(field.name.size());
    std::vector<QStringList> rows;
    for (const auto& row : set.rows) {
        QStringList& texts = rows.emplace_back();
        for (size_t c = 0; c < row.size(); ++c) {
            texts << valueText(row[c]);
            widths[c] = std::max(widths[c], texts.last().size());
        }
    }
    auto line = [&](const QStringList& cells) {
        QString text;
        for (qsizetype c = 0; c < cells.size(); ++c) text += (c ? QStringLiteral(" ") : QString()) + cells[c].leftJustified(widths[size_t(c)]);
        out << text.trimmed() << '\n';
    };
    QStringList names, rules;
    for (qsizetype c = 0; c < set.fields.size(); ++c) {
        names << set.fields[c].name;
        rules << QString(widths[size_t(c)], u'-');
    }
    line(names);
    line(rules);
    for (const QStringList& row : rows) line(row);
    out << QStringLiteral("\n(%1 row%2 affected)\n\n").arg(rows.size()).arg(rows.size() == 1 ? "" : "s");
}

// The folder, database and further positional arguments of a command that logs in, and the
// session of its login (the password from the file or asked for on the terminal).
struct LoginCommand {
    QStringList positional;
    std::unique_ptr<Session> session;
};

LoginCommand openLoginCommand(const QStringList& arguments, StoreToolIo& io, qsizetype maxPositional,
                              const QString& shape) {
    LoginCommand command;
    QString login, passwordFile;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--login"))
            login = optionValue(arguments, i);
        else if (arguments[i] == QLatin1String("--password-file"))
            passwordFile = optionValue(arguments, i);
        else if (arguments[i].startsWith(QLatin1String("--")))
            usage(QStringLiteral("Unknown option %1.").arg(arguments[i]));
        else
            command.positional << arguments[i];
    }
    const QString name = arguments.first();
    if (command.positional.size() < 2 || command.positional.size() > maxPositional) usage(name + QLatin1Char(' ') + shape);
    if (login.isEmpty()) usage(QStringLiteral("%1 needs --login <login>.").arg(name));
    QString password;
    if (!passwordFile.isEmpty()) {
        password = secretFromFile(passwordFile, QStringLiteral("password"));
    } else {
        const auto answer = io.readSecret(QStringLiteral("Password for %1: ").arg(login));
        if (!answer) throw ToolError{StoreTool::kFailed, QStringLiteral("No terminal to ask for the password on; give --password-file <file>.")};
        password = *answer;
    }
    command.session = Session::open(command.positional[0], command.positional[1], login, password);
    return command;
}

// Runs the batches (split at lines "GO") under the login; each error is reported with its
// number, state and the line its batch starts on, and the batches after it still run.
int runExec(const QStringList& arguments, StoreToolIo& io) {
    LoginCommand command = openLoginCommand(arguments, io, 3, QStringLiteral("needs a folder, a database name and at most one file."));
    const QStringList& positional = command.positional;
    QString script;
    if (positional.size() == 3) {
        QFile file(positional[2]);
        if (!file.open(QIODevice::ReadOnly)) throw ToolError{StoreTool::kFailed, QStringLiteral("The file '%1' cannot be read.").arg(positional[2])};
        script = QString::fromUtf8(file.readAll());
    } else if (io.in) {
        script = io.in->readAll();
    }
    Session* session = command.session.get();
    int code = StoreTool::kSuccess;
    QStringList batch;
    int batchLine = 1;
    const QStringList lines = script.split(u'\n');
    for (qsizetype i = 0; i <= lines.size(); ++i) {
        const bool end = i == lines.size();
        if (!end && lines[i].trimmed().compare(u"GO", Qt::CaseInsensitive) != 0) {
            batch << lines[i];
            continue;
        }
        if (!batch.join(QString()).trimmed().isEmpty()) {
            try {
                QList<kvp::db::Parameter> params;
                const kvp::db::CommandResult result = session->execute({kvp::db::cmdText, batch.join(u'\n'), 0}, params);
                for (const kvp::db::RecordSetPtr& set : result.recordSets) printRecordSet(io.out, *set);
            } catch (const kvp::db::DatabaseError& error) {
                const kvp::db::ErrorItem item = error.errors().isEmpty() ? kvp::db::ErrorItem{} : error.errors().last();
                StoreTool::report(io, StoreTool::kFailed,
                       QStringLiteral("Msg %1, SQL state %2, Line %3\n%4").arg(item.nativeError).arg(item.sqlState).arg(batchLine).arg(item.description));
                code = StoreTool::kFailed;
            }
        }
        batch.clear();
        batchLine = int(i) + 2;
    }
    return code;
}

// The second-factor codes the store would have mailed, for the store's administrators: the
// embedded store sends no mail.
int runOutbox(const QStringList& arguments, StoreToolIo& io) {
    LoginCommand command = openLoginCommand(arguments, io, 2, QStringLiteral("needs a folder and a database name."));
    if (!command.session->isMember(QStringLiteral("sysadmin")))
        throw ToolError{StoreTool::kFailed, QStringLiteral("Only a login in the server role \"sysadmin\" may read the outbox.")};
    for (const OutboxEntry& entry : twoFactorOutbox(*command.session))
        io.out << QStringLiteral("%1\t%2\tvalid until %3\n")
                      .arg(entry.userName, entry.code,
                           QDateTime::fromSecsSinceEpoch(entry.expiry, Qt::UTC).toString(Qt::ISODate));
    return StoreTool::kSuccess;
}

// Restores the terminal's settings on every way out.
class EchoOff {
public:
    EchoOff() : active_(tcgetattr(STDIN_FILENO, &saved_) == 0) {
        if (!active_) return;
        termios quiet = saved_;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    ~EchoOff() {
        if (active_) tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_);
    }
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;

private:
    termios saved_{};
    bool active_;
};

}  // namespace

// Every message of the tool carries its name, as the messages of command-line programs do.
int StoreTool::report(StoreToolIo& io, int code, const QString& message) {
    io.err << QStringLiteral("kovalin-store: ") << message << (message.endsWith(QLatin1Char('\n')) ? "" : "\n");
    return code;
}

void StoreTool::registerCommand(const QString& name, const QString& usage, Command command) {
    auto& commands = registeredCommands();
    for (RegisteredCommand& known : commands)
        if (known.name == name) {
            known = {name, usage, std::move(command)};
            return;
        }
    commands.push_back({name, usage, std::move(command)});
}

std::optional<QString> StoreTool::readSecretFromTerminal(const QString& prompt) {
    if (!isatty(STDIN_FILENO)) return std::nullopt;
    std::cerr << prompt.toStdString() << std::flush;
    std::string line;
    bool ok = false;
    {
        EchoOff echoOff;
        ok = static_cast<bool>(std::getline(std::cin, line));
    }
    std::cerr << std::endl;
    if (!ok) return std::nullopt;
    return QString::fromStdString(line);
}

int StoreTool::run(const QStringList& arguments, StoreToolIo& io) {
    try {
        if (arguments.isEmpty()) usage(QStringLiteral("No command given."));
        const QString& command = arguments.first();
        if (command == QLatin1String("init")) return runInit(arguments, io);
        if (command == QLatin1String("info")) return runInfo(arguments, io);
        if (command == QLatin1String("exec")) return runExec(arguments, io);
        if (command == QLatin1String("outbox")) return runOutbox(arguments, io);
        for (const RegisteredCommand& registered : registeredCommands())
            if (command == registered.name) return registered.command(arguments, io);
        if (command == QLatin1String("--help") || command == QLatin1String("help")) {
            io.out << fullUsage();
            return kSuccess;
        }
        usage(QStringLiteral("Unknown command '%1'.").arg(command));
    } catch (const ToolError& error) {
        return report(io, error.code, error.message);
    } catch (const kvp::Exception& error) {
        return report(io, kFailed, error.message());
    } catch (const std::exception& error) {
        return report(io, kFailed, QString::fromLocal8Bit(error.what()));
    }
}

}  // namespace kves
