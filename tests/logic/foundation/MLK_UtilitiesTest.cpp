#include "MLK_Globals.h"

#include "../platform/PrintQString.h"
#include "DateTimeUtils.h"
#include "Exception.h"
#include "TestSupport.h"

#include <QFile>
#include <QLocale>
#include <QProcess>

#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include <unistd.h>

// ---------------------------------------------------------------------------------------
// Records.

TEST(DOTOTPReferencesItem, KeepsTheTypeAndEveryAddedKeyInOrder)
{
    const TskObjectTypeKey otKey = TskObjectTypeKey::Create(0, 3, 17);
    TlkDOTOTPReferencesItem item(otKey);
    EXPECT_TRUE(MatchKeys(item.FOTKey, otKey));
    EXPECT_TRUE(item.FOTPKeys.isEmpty());
    const TskObjectTypePropertyKey a{1, 2};
    const TskObjectTypePropertyKey b{1, 3};
    item.Add(a);
    item.Add(b);
    item.Add(a);  // held twice
    ASSERT_EQ(item.FOTPKeys.size(), 3);
    EXPECT_TRUE(MatchKeys(item.FOTPKeys[0], a));
    EXPECT_TRUE(MatchKeys(item.FOTPKeys[1], b));
    EXPECT_TRUE(MatchKeys(item.FOTPKeys[2], a));
}

TEST(AppExportInfo, EmptyOnlyWithEveryFieldAtItsInitialValue)
{
    TlkAppExportInfo info;
    info.Initialize();
    EXPECT_TRUE(info.IsEmpty());
    EXPECT_EQ(info.MeshvaultID, -1);
    EXPECT_EQ(info.DateTimeUTC, -1.0);

    const std::function<void(TlkAppExportInfo&)> changes[] = {
        [](TlkAppExportInfo& i) { i.MeshvaultID = 0; },
        [](TlkAppExportInfo& i) { i.AppGUID = QUuid::createUuid(); },
        [](TlkAppExportInfo& i) { i.Version = QStringLiteral("1.0"); },
        [](TlkAppExportInfo& i) { i.Build = QStringLiteral("7"); },
        [](TlkAppExportInfo& i) { i.DateTimeUTC = 0.0; },
        [](TlkAppExportInfo& i) { i.UserCaption = QStringLiteral("Zürich"); },
    };
    for (size_t n = 0; n < std::size(changes); ++n) {
        TlkAppExportInfo changed;
        changed.Initialize();
        changes[n](changed);
        EXPECT_FALSE(changed.IsEmpty()) << "field " << n;
        changed.Initialize();
        EXPECT_TRUE(changed.IsEmpty()) << "field " << n;
    }
}

TEST(ChatBoxBadgeCount, EmptyAndSame)
{
    TlkChatBoxBadgeCount count{2, 1};
    EXPECT_FALSE(count.IsEmpty());
    EXPECT_FALSE(count.IsSame(TlkChatBoxBadgeCount{2, 0}));
    EXPECT_FALSE(count.IsSame(TlkChatBoxBadgeCount{1, 1}));
    EXPECT_TRUE(count.IsSame(TlkChatBoxBadgeCount{2, 1}));
    EXPECT_FALSE((TlkChatBoxBadgeCount{0, 1}).IsEmpty());
    count.SetEmpty();
    EXPECT_TRUE(count.IsEmpty());
    EXPECT_TRUE(count.IsSame(TlkChatBoxBadgeCount{0, 0}));
}

// ---------------------------------------------------------------------------------------
// XML.

TEST(SelectNode, SelectsRelativeToTheGivenNode)
{
    kvp::XmlDocument doc = kvp::XmlDocument::fromText(QStringLiteral(
        "<Map><Source Path=\"a\"><Field Name=\"x\"/><Field Name=\"y\"/></Source><Source Path=\"b\"/></Map>"));
    const kvp::XmlNode source = doc.selectSingleNode(QStringLiteral("/Map/Source[@Path='a']"));
    ASSERT_FALSE(source.isNull());

    EXPECT_EQ(SelectNode(source, QStringLiteral("Field")).attribute(QStringLiteral("Name")), QStringLiteral("x"));
    EXPECT_EQ(SelectNode(source, QStringLiteral("Field[@Name='y']/@Name")).text(), QStringLiteral("y"));
    EXPECT_EQ(SelectNode(source, QStringLiteral("../Source[2]")).attribute(QStringLiteral("Path")), QStringLiteral("b"));
    EXPECT_TRUE(SelectNode(source, QStringLiteral("Missing")).isNull());
    EXPECT_TRUE(SelectNode(kvp::XmlNode(), QStringLiteral("Field")).isNull());
    EXPECT_THROW(SelectNode(source, QStringLiteral("Field[")), kvp::FormatError);

    // The selected node belongs to the same document.
    SelectNode(source, QStringLiteral("Field")).setAttribute(QStringLiteral("Name"), QStringLiteral("changed"));
    EXPECT_TRUE(doc.toText().contains(QStringLiteral("Name=\"changed\"")));
}

// ---------------------------------------------------------------------------------------
// File times.

TEST(FileTimeToDateTime, ConvertsToLocalTime)
{
    constexpr int64_t kUnitsPerMs = 10000;
    constexpr int64_t kUnixEpoch = 116444736000000000;  // 1970-01-01 00:00 UTC
    const double epoch = kvp::EncodeDate(1970, 1, 1);
    const double moment = kvp::EncodeDateTime(2024, 3, 5, 6, 7, 8, 9);
    const int64_t momentFileTime = kUnixEpoch + static_cast<int64_t>(
        kvp::DateTimeToQDateTimeUTC(moment).toMSecsSinceEpoch()) * kUnitsPerMs + 5678;  // below 1 ms is dropped

    struct Case {
        int64_t fileTime;
        double expected;  // local
    };
    const Case cases[] = {
        {kUnixEpoch, kvp::UTCToLocal(epoch)},
        {momentFileTime, kvp::UTCToLocal(moment)},
    };
    for (const Case& c : cases) {
        const double result = FileTimeToDateTime(c.fileTime);
        EXPECT_EQ(kvp::DecodeDateTime(result), kvp::DecodeDateTime(c.expected)) << c.fileTime;
        EXPECT_NEAR(result, c.expected, 1e-9) << c.fileTime;
    }
    for (int64_t failing : {int64_t(0), int64_t(-1), std::numeric_limits<int64_t>::min(),
                            std::numeric_limits<int64_t>::max()})
        EXPECT_EQ(FileTimeToDateTime(failing), 0.0) << failing;
}

// ---------------------------------------------------------------------------------------
// Processes.

TEST(TerminateProcessByID, EndsARunningProcess)
{
    QProcess child;
    child.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    ASSERT_TRUE(child.waitForStarted(10000));
    const qint64 pid = child.processId();
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(TerminateProcessByID(static_cast<uint32_t>(pid)));
    ASSERT_TRUE(child.waitForFinished(10000));
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
}

TEST(TerminateProcessByID, RefusesIdsThatNameNoProcess)
{
    // Beyond the kernel's largest process id (at most 2^22) no process can exist.
    EXPECT_FALSE(TerminateProcessByID(5000000));
    EXPECT_FALSE(TerminateProcessByID(0));  // would be the own process group
    EXPECT_FALSE(TerminateProcessByID(0xFFFFFFFFu));  // would be -1: every process
    EXPECT_FALSE(TerminateProcessByID(0x80000000u));
    // A process of another user cannot be signalled (only checked where that holds: as the
    // superuser the call would end the system's first process).
    if (::geteuid() != 0) {
        EXPECT_FALSE(TerminateProcessByID(1));
    }
}

// ---------------------------------------------------------------------------------------
// Folders and files.

TEST(IsDirectoryWriteable, ExistingWritableFoldersOnly)
{
    kvtest::TempFolder folder;
    const QString file = folder.file(QStringLiteral("plain.txt"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();

    struct Case {
        QString path;
        bool writable;
    };
    const Case cases[] = {
        {folder.path(), true},
        {folder.path() + u'/', true},
        {folder.file(QStringLiteral("missing")), false},
        {file, false},                              // a file, not a folder
        {file + QStringLiteral("/sub"), false},     // under a regular file
        {QString(), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsDirectoryWriteable(c.path), c.writable) << c.path.toStdString();
}

TEST(IsDirectoryWriteable, ReadOnlyFolderForAnOrdinaryUser)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "the superuser may write into every folder";
    kvtest::TempFolder folder;
    const QString readOnly = folder.file(QStringLiteral("readonly"));
    ASSERT_TRUE(QDir().mkdir(readOnly));
    ASSERT_TRUE(QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ExeOwner));
    EXPECT_FALSE(IsDirectoryWriteable(readOnly));
    QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_TRUE(IsDirectoryWriteable(readOnly));
}

TEST(FileIsEmpty, OnlyExistingFilesOfZeroBytes)
{
    kvtest::TempFolder folder;
    const QString empty = folder.file(QStringLiteral("empty.txt"));
    const QString full = folder.file(QStringLiteral("full.txt"));
    QFile e(empty);
    ASSERT_TRUE(e.open(QIODevice::WriteOnly));
    e.close();
    QFile f(full);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();

    EXPECT_TRUE(FileIsEmpty(empty));
    EXPECT_FALSE(FileIsEmpty(full));
    EXPECT_FALSE(FileIsEmpty(folder.file(QStringLiteral("missing.txt"))));
    EXPECT_FALSE(FileIsEmpty(folder.path()));
    EXPECT_FALSE(FileIsEmpty(QString()));
}

TEST(SupportedMailFile, ExactExtensionsOnly)
{
    struct Case {
        const char* extension;
        bool supported;
    };
    const Case cases[] = {{".msg", true}, {".eml", true}, {".MSG", false}, {".Eml", false},
                          {"msg", false}, {".msg ", false}, {"", false}, {".pst", false}};
    for (const Case& c : cases)
        EXPECT_EQ(SupportedMailFile(QString::fromLatin1(c.extension)), c.supported) << c.extension;
}

TEST(GenerateValidFileName, LogicNameForwardsToTheStoreRoutine)
{
    for (const QString& text : {QStringLiteral("a:b?c"), QStringLiteral("COM1"), QString(300, u'z')})
        EXPECT_EQ(MLK_Globals::GenerateValidFileName(text), GenerateValidFileName(text));
    EXPECT_EQ(MLK_Globals::GenerateValidFileName(QStringLiteral("a:b?c")), QStringLiteral("a_b_c"));
}

// ---------------------------------------------------------------------------------------
// Network shares.

TEST(Shares, LocalPathsSucceedSharePathsFailClearly)
{
    struct Case {
        QString path;
        bool network;
        int32_t connect, disconnect;
    };
    const Case cases[] = {
        {QStringLiteral("/home/user/import"), false, 0, 0},
        {QStringLiteral("C:\\Import\\"), false, 0, 0},
        {QStringLiteral("relative/folder"), false, 0, 0},
        {QString(), false, 0, 0},
        {QStringLiteral("\\\\server\\share"), true, ShareResultNotSupported, ShareResultNotConnected},
        {QStringLiteral("\\\\server\\share\\"), true, ShareResultNotSupported, ShareResultNotConnected},
        {QStringLiteral("//server/share/sub"), true, ShareResultNotSupported, ShareResultNotConnected},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsNetworkPath(c.path), c.network) << c.path.toStdString();
        EXPECT_EQ(ConnectShare(c.path, QStringLiteral("user"), QStringLiteral("secret")), c.connect)
            << c.path.toStdString();
        EXPECT_EQ(DisConnectShare(c.path, true), c.disconnect) << c.path.toStdString();
    }
    EXPECT_NE(ShareResultNotSupported, ShareResultOK);
    EXPECT_NE(ShareResultNotConnected, ShareResultOK);
}

TEST(Shares, RemoteNameDropsOneTrailingDelimiter)
{
    EXPECT_EQ(ShareRemoteName(QStringLiteral("\\\\server\\share\\")), QStringLiteral("\\\\server\\share"));
    EXPECT_EQ(ShareRemoteName(QStringLiteral("//server/share/")), QStringLiteral("//server/share"));
    EXPECT_EQ(ShareRemoteName(QStringLiteral("\\\\server\\share")), QStringLiteral("\\\\server\\share"));
    EXPECT_EQ(ShareRemoteName(QString()), QString());
}

// ---------------------------------------------------------------------------------------
// Texts.

TEST(SetMapDetailsUseType, RewritesEveryUseType)
{
    struct Case {
        const char* details;
        int32_t useType;
        const char* expected;
    };
    const Case cases[] = {
        {"0;1;-1", -1, "-1;-1;-1"},
        {"-1;-1", -1, "-1;-1"},
        {"1;-1", 0, "0;0"},
        {"0;1;-1", 0, "0;0;0"},
        {"0;1;-1", 1, "1;1;1"},
        {"0;1;-1", 2, "0;1;-1"},
        {"0;1;-1", -2, "0;1;-1"},
        {"", 1, ""},
        {"UseType=0", 1, "UseType=1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SetMapDetailsUseType(QString::fromLatin1(c.details), c.useType), QString::fromLatin1(c.expected))
            << c.details << " / " << c.useType;
    }
}

TEST(KTryStrToInt, WholeNumbersInThe32BitRange)
{
    const kvp::FormatSettings& dot = kvp::FormatSettings::invariant();
    const kvp::FormatSettings comma = kvp::FormatSettings::fromLocale(QLocale(QStringLiteral("de_DE")));
    ASSERT_EQ(comma.DecimalSeparator, u',');

    struct Case {
        const char* text;
        const kvp::FormatSettings* settings;
        bool ok;
        int32_t value;
    };
    const Case cases[] = {
        {"7.0", &dot, true, 7},
        {"7.5", &dot, false, 0},
        {"abc", &dot, false, 0},
        {"42", &dot, true, 42},
        {"1e3", &dot, true, 1000},
        {"0.5E1", &dot, true, 5},
        {"-0", &dot, true, 0},
        {" 12 ", &dot, true, 12},
        {"2147483647", &dot, true, 2147483647},
        {"-2147483648", &dot, true, std::numeric_limits<int32_t>::min()},
        {"2147483648", &dot, false, 0},
        {"-2147483649", &dot, false, 0},
        {"4294967297", &dot, false, 0},  // not its low 32 bits
        {"1e300", &dot, false, 0},
        {"NaN", &dot, false, 0},
        {"INF", &dot, false, 0},
        {"", &dot, false, 0},
        {"7,0", &dot, false, 0},
        {"7,0", &comma, true, 7},
        {"7,5", &comma, false, 0},
        {"-1,5e1", &comma, true, -15},
    };
    for (const Case& c : cases) {
        int32_t value = -99;
        EXPECT_EQ(KTryStrToInt(QString::fromLatin1(c.text), value, *c.settings), c.ok) << c.text;
        EXPECT_EQ(value, c.ok ? c.value : -99) << c.text;  // untouched on failure
    }
}

TEST(KTryStrToInt, DefaultsToTheUsersLocale)
{
    const kvp::FormatSettings& user = kvp::FormatSettings::system();
    const QString text = QStringLiteral("12") + user.DecimalSeparator + QStringLiteral("0");
    int32_t value = 0;
    EXPECT_TRUE(KTryStrToInt(text, value));
    EXPECT_EQ(value, 12);
    EXPECT_FALSE(KTryStrToInt(QStringLiteral("12") + user.DecimalSeparator + QStringLiteral("25"), value));
    EXPECT_EQ(value, 12);
}
