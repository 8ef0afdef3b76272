#include "KD_DemoCommand.h"

#include "KD_DemoOrganisation.h"

#include "BuiltInDefinitions.h"
#include "EmbeddedProvider.h"
#include "Exception.h"
#include "Store.h"

#include "MSK_MeshvaultConnection.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <openssl/rand.h>

namespace kd {

namespace {

const QString kUsage = QStringLiteral(
    "  kovalin-store demo <folder> <database> [--password-file <file>] [--objects N] [--seed S] [--admin <login>]\n");

struct DemoArguments {
    DemoOptions options;
    QString passwordFile;
};

// A wrong command line: reported with the usage and the tool's usage exit code.
struct UsageProblem {
    QString text;
};

[[noreturn]] void Usage(const QString& AProblem)
{
    throw UsageProblem{AProblem + QStringLiteral("\nUsage:\n") + kUsage};
}

int64_t NumberOption(const QStringList& AArguments, qsizetype& AIndex, int64_t AMax)
{
    if (AIndex + 1 >= AArguments.size())
        Usage(QStringLiteral("The option %1 needs a value.").arg(AArguments[AIndex]));
    bool ok = false;
    const int64_t value = AArguments[++AIndex].toLongLong(&ok);
    if (!ok || value < 0 || value > AMax)
        Usage(QStringLiteral("The option %1 needs a number from 0 to %2.").arg(AArguments[AIndex - 1]).arg(AMax));
    return value;
}

QString TextOption(const QStringList& AArguments, qsizetype& AIndex)
{
    if (AIndex + 1 >= AArguments.size())
        Usage(QStringLiteral("The option %1 needs a value.").arg(AArguments[AIndex]));
    return AArguments[++AIndex];
}

DemoArguments Parse(const QStringList& AArguments)
{
    DemoArguments parsed;
    QStringList positional;
    for (qsizetype i = 1; i < AArguments.size(); ++i) {
        const QString& argument = AArguments[i];
        if (argument == QLatin1String("--password-file"))
            parsed.passwordFile = TextOption(AArguments, i);
        else if (argument == QLatin1String("--admin"))
            parsed.options.adminLogin = TextOption(AArguments, i);
        else if (argument == QLatin1String("--objects"))
            parsed.options.bulkObjects = NumberOption(AArguments, i, 100000000);
        else if (argument == QLatin1String("--seed"))
            parsed.options.seed = uint32_t(NumberOption(AArguments, i, UINT32_MAX));
        else if (argument.startsWith(QLatin1String("--")))
            Usage(QStringLiteral("Unknown option %1.").arg(argument));
        else
            positional << argument;
    }
    if (positional.size() != 2)
        Usage(QStringLiteral("demo needs a folder and a database name."));
    parsed.options.folder = positional[0];
    parsed.options.database = positional[1];
    return parsed;
}

// The administrator's password and the persons' from the file: the first line and the next
// ones, each without its line end; every one must be there and not empty.
QStringList PasswordsFromFile(const QString& APath, int ACount)
{
    QFile file(APath);
    if (!file.open(QIODevice::ReadOnly))
        throw kvp::IOError(QStringLiteral("The password file '%1' cannot be read.").arg(APath));
    QStringList lines;
    while (lines.size() < ACount && !file.atEnd()) {
        QByteArray line = file.readLine();
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty())
            throw kvp::FormatError(
                QStringLiteral("Line %1 of the password file '%2' is empty.").arg(lines.size() + 1).arg(APath));
        lines << QString::fromUtf8(line);
    }
    if (lines.size() < ACount)
        throw kvp::FormatError(
            QStringLiteral("The password file '%1' needs %2 lines: the store administrator's password,"
                           " then one for each demo person.")
                .arg(APath)
                .arg(ACount));
    return lines;
}

void PrintFirstPasswords(const DemoPlan& APlan, const QStringList& APasswords, QTextStream& AOut)
{
    AOut << "First passwords of the demo logins (shown only now; change them after the first login):" << Qt::endl;
    for (size_t i = 0; i < APlan.persons.size(); ++i)
        AOut << "  " << APlan.persons[i].login << (APlan.persons[i].administrator ? " (administrator)" : "") << ": "
             << APasswords.value(qsizetype(i)) << Qt::endl;
}

// Runs the build with a folder for the connection's diagnostic files that goes away after.
QString Build(const DemoPlan& APlan, DemoOptions& AOptions)
{
    // The client's layers reach the store through the embedded provider.
    kves::registerEmbeddedProvider();
    QTemporaryDir debug;
    AOptions.debugFilesFolder = debug.path();
    DemoKeys keys;
    return BuildDemoOrganisation(APlan, AOptions, keys);
}

// The store's built-in definitions come with init; a store made before them gets them here,
// and the store's administrator is found when not named.
void PrepareStore(const DemoPlan& APlan, DemoOptions& AOptions)
{
    kves::SqliteHandle db = kves::Store::open(AOptions.folder, AOptions.database);
    for (const DemoPerson& person : APlan.persons)
        if (kves::Store::loginExists(db.get(), person.login))
            throw kvp::Exception(kDemoAlreadyThere);
    if (!kves::hasBuiltInDefinitions(db.get()))
        kves::installBuiltInDefinitions(db.get());
    if (AOptions.adminLogin.isEmpty())
        AOptions.adminLogin = kves::Store::administratorLogin(db.get());
}

// The demo enters its organisation on the administrative login's path: the store's
// administrator becomes this installation's administrative login when none is named; another
// one named is refused, since the entry would take the associate's path.
void EnsureAdministrativeLogin(const DemoOptions& AOptions, QTextStream& AOut)
{
    if (EnsureAdministrativeLoginName(AOptions.adminLogin))
        AOut << QStringLiteral("Configured '%1' as this installation's administrative login.\n")
                    .arg(AOptions.adminLogin);
    else if (AdministrativeLoginName().compare(AOptions.adminLogin, Qt::CaseInsensitive) != 0)
        throw kvp::Exception(QStringLiteral("The login '%1' is not this installation's administrative login ('%2').")
                                 .arg(AOptions.adminLogin, AdministrativeLoginName()));
}

}  // namespace

QString GenerateFirstPassword()
{
    QByteArray bytes(12, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), int(bytes.size())) != 1)
        throw kvp::Exception(QStringLiteral("The system's random generator failed."));
    // Sixteen random characters, then one of each class the policy counts.
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)) +
           QStringLiteral("Kv7-");
}

int RunDemoCommand(const QStringList& AArguments, kves::StoreToolIo& AIo)
{
    DemoArguments parsed;
    try {
        parsed = Parse(AArguments);
    } catch (const UsageProblem& problem) {
        return kves::StoreTool::report(AIo, kves::StoreTool::kUsageError, problem.text);
    }
    DemoOptions& options = parsed.options;
    const DemoPlan plan = MakeDemoPlan(options.seed);
    const int persons = int(plan.persons.size());
    // A store that holds the demo refuses before any password is asked for.
    PrepareStore(plan, options);
    bool generated = false;
    if (!parsed.passwordFile.isEmpty()) {
        const QStringList lines = PasswordsFromFile(parsed.passwordFile, 1 + persons);
        options.adminPassword = lines[0];
        options.personPasswords = lines.mid(1);
    } else {
        const auto answer = AIo.readSecret(QStringLiteral("Password for %1: ").arg(options.adminLogin));
        if (!answer)
            throw kvp::Exception(
                QStringLiteral("No terminal to ask for the password on; give --password-file <file>."));
        options.adminPassword = *answer;
        for (int i = 0; i < persons; ++i)
            options.personPasswords << GenerateFirstPassword();
        generated = true;
    }
    EnsureAdministrativeLogin(options, AIo.out);
    options.progress = [&AIo](int64_t ADone, int64_t ATotal) {
        AIo.out << QStringLiteral("\rObjects written: %1 of %2").arg(ADone).arg(ATotal);
        if (ADone == ATotal)
            AIo.out << '\n';
        AIo.out.flush();
    };
    const QString failure = Build(plan, options);
    if (!failure.isEmpty())
        return kves::StoreTool::report(AIo, kves::StoreTool::kFailed, failure);
    AIo.out << QStringLiteral("Added the demo organisation \"%1\" to store '%2' (seed %3, %4 further objects).\n")
                   .arg(plan.organisationName, options.database)
                   .arg(options.seed)
                   .arg(options.bulkObjects);
    if (generated)
        PrintFirstPasswords(plan, options.personPasswords, AIo.out);
    return kves::StoreTool::kSuccess;
}

QString AddDemoWithGeneratedPasswords(const QString& AFolder, const QString& ADatabase, const QString& AAdminLogin,
                                      const QString& AAdminPassword, QTextStream& AOut)
{
    try {
        DemoOptions options;
        options.folder = AFolder;
        options.database = ADatabase;
        options.adminLogin = AAdminLogin;
        options.adminPassword = AAdminPassword;
        const DemoPlan plan = MakeDemoPlan(options.seed);
        PrepareStore(plan, options);
        EnsureAdministrativeLogin(options, AOut);
        for (size_t i = 0; i < plan.persons.size(); ++i)
            options.personPasswords << GenerateFirstPassword();
        const QString failure = Build(plan, options);
        if (failure.isEmpty())
            PrintFirstPasswords(plan, options.personPasswords, AOut);
        return failure;
    } catch (const kvp::Exception& error) {
        return error.message();
    }
}

void RegisterDemoCommand()
{
    kves::StoreTool::registerCommand(QStringLiteral("demo"), kUsage, &RunDemoCommand);
}

}  // namespace kd
