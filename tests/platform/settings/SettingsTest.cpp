#include "Settings.h"

#include "ChildProcess.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <thread>

#include <unistd.h>

using kvp::Registry;
using kvp::SettingsRoot;
using kvp::SettingsStore;
using kvp::SettingsValue;
using kvp::SettingsValueType;

namespace {

const QString kAppKey = QStringLiteral("\\Software\\Kovalin Technologies\\Kovalin");

QByteArray readBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Sets an environment variable for one scope and restores the previous state afterwards.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const QByteArray* value) : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
        if (value) qputenv(name, *value);
        else qunsetenv(name);
    }
    ~ScopedEnv() {
        if (had_) qputenv(name_, old_);
        else qunsetenv(name_);
    }

private:
    const char* name_;
    bool had_;
    QByteArray old_;
};

// Every behaviour of the store, run on both backends.
class SettingsBehaviour : public ::testing::TestWithParam<bool> {
protected:
    std::shared_ptr<SettingsStore> makeStore() {
        return GetParam() ? SettingsStore::inFolder(folder_.path()) : SettingsStore::inMemory();
    }
    kvtest::TempFolder folder_;
    std::shared_ptr<SettingsStore> store_ = makeStore();
};

TEST_P(SettingsBehaviour, KeysAreFoundWhateverTheirCaseAndKeepTheirFirstSpelling) {
    Registry reg(SettingsRoot::CurrentUser, store_);
    ASSERT_TRUE(reg.openKey(kAppKey, true));
    reg.writeString(QStringLiteral("Server"), QStringLiteral("db1"));

    Registry other(SettingsRoot::CurrentUser, store_);
    ASSERT_TRUE(other.openKeyReadOnly(QStringLiteral("\\SOFTWARE\\KOVALIN Technologies\\kovalin")));
    EXPECT_EQ(other.readString(QStringLiteral("SERVER")), QStringLiteral("db1"));
    ASSERT_TRUE(other.openKey(QStringLiteral("\\software\\kovalin technologies\\KOVALIN\\Sub"), true));
    other.writeString(QStringLiteral("server"), QStringLiteral("db2"));  // same value, other spelling

    EXPECT_EQ(store_->subkeyNames(SettingsRoot::CurrentUser, QString()), QStringList{QStringLiteral("Software")});
    EXPECT_EQ(store_->subkeyNames(SettingsRoot::CurrentUser, QStringLiteral("SOFTWARE")),
              QStringList{QStringLiteral("Kovalin Technologies")});
    reg.openKey(kAppKey, false);
    EXPECT_EQ(reg.valueNames(), QStringList{QStringLiteral("Server")});
    EXPECT_EQ(reg.keyNames(), QStringList{QStringLiteral("Sub")});
}

TEST_P(SettingsBehaviour, OpeningAMissingKeyForReadingFailsAndCreatesNothing) {
    Registry reg(SettingsRoot::LocalMachine, store_);
    EXPECT_FALSE(reg.openKeyReadOnly(kAppKey));
    EXPECT_FALSE(reg.openKey(kAppKey, false));
    EXPECT_FALSE(reg.keyExists(kAppKey));
    EXPECT_FALSE(reg.keyExists(QStringLiteral("\\Software")));
    EXPECT_TRUE(store_->subkeyNames(SettingsRoot::LocalMachine, QString()).isEmpty());
    EXPECT_EQ(reg.currentPath(), QString());
    if (GetParam()) {
        EXPECT_FALSE(QFile::exists(folder_.file(QStringLiteral("LocalMachine.json"))));
    }
}

TEST_P(SettingsBehaviour, RootsAreSeparate) {
    Registry user(SettingsRoot::CurrentUser, store_);
    ASSERT_TRUE(user.openKey(kAppKey, true));
    for (SettingsRoot root : {SettingsRoot::LocalMachine, SettingsRoot::ClassesRoot})
        EXPECT_FALSE(store_->keyExists(root, kAppKey)) << kvp::settingsRootName(root).toStdString();
}

struct IntegerCase {
    uint32_t stored;
    int32_t asInteger;
};

TEST_P(SettingsBehaviour, DwordsReadBackAsSignedIntegersLikeTheRegistry) {
    Registry reg(SettingsRoot::CurrentUser, store_);
    ASSERT_TRUE(reg.openKey(kAppKey, true));
    const IntegerCase cases[] = {{0, 0}, {1, 1}, {0x7FFFFFFF, INT32_MAX}, {0x80000000u, INT32_MIN},
                                 {0xFFFFFFFFu, -1}, {0xFFFFFFFEu, -2}};
    for (const auto& c : cases) {
        reg.writeDword(QStringLiteral("Value"), c.stored);
        EXPECT_EQ(reg.readInteger(QStringLiteral("Value")), c.asInteger) << c.stored;
        EXPECT_EQ(reg.readDword(QStringLiteral("Value")), c.stored);
        reg.writeInteger(QStringLiteral("Signed"), c.asInteger);
        EXPECT_EQ(reg.readDword(QStringLiteral("Signed")), c.stored);
    }
    reg.writeBool(QStringLiteral("Flag"), true);
    EXPECT_TRUE(reg.readBool(QStringLiteral("Flag")));
    EXPECT_EQ(reg.readInteger(QStringLiteral("Flag")), 1);
}

TEST_P(SettingsBehaviour, ValuesKeepTheirTypesAndWrongTypeReadsFail) {
    Registry reg(SettingsRoot::CurrentUser, store_);
    ASSERT_TRUE(reg.openKey(kAppKey, true));
    QByteArray allBytes;
    for (int i = 0; i < 256; ++i) allBytes.append(char(i));
    reg.writeString(QStringLiteral("Text"), QStringLiteral("Grüße \"quoted\" \\ 日本"));
    reg.writeInteger(QStringLiteral("Number"), 42);
    reg.writeBinary(QStringLiteral("Blob"), allBytes);
    reg.writeString(QString(), QStringLiteral("default"));

    EXPECT_EQ(reg.readString(QStringLiteral("Text")), QStringLiteral("Grüße \"quoted\" \\ 日本"));
    EXPECT_EQ(reg.readBinary(QStringLiteral("Blob")), allBytes);
    EXPECT_EQ(reg.readString(QString()), QStringLiteral("default"));
    EXPECT_EQ(reg.valueType(QStringLiteral("Text")), SettingsValueType::String);
    EXPECT_EQ(reg.valueType(QStringLiteral("Number")), SettingsValueType::Dword);
    EXPECT_EQ(reg.valueType(QStringLiteral("Blob")), SettingsValueType::Binary);
    EXPECT_EQ(reg.valueType(QStringLiteral("Missing")), SettingsValueType::None);
    EXPECT_TRUE(reg.valueExists(QString()));
    EXPECT_FALSE(reg.valueExists(QStringLiteral("Missing")));

    EXPECT_THROW(reg.readInteger(QStringLiteral("Text")), kvp::SettingsError);
    EXPECT_THROW(reg.readBinary(QStringLiteral("Number")), kvp::SettingsError);
    EXPECT_THROW(reg.readString(QStringLiteral("Number")), kvp::SettingsError);
    EXPECT_THROW(reg.readString(QStringLiteral("Blob")), kvp::SettingsError);
    EXPECT_THROW(reg.readInteger(QStringLiteral("Missing")), kvp::SettingsError);
    EXPECT_EQ(reg.readString(QStringLiteral("Missing")), QString());

    reg.writeString(QStringLiteral("Number"), QStringLiteral("now text"));  // a write may change the type
    EXPECT_EQ(reg.valueType(QStringLiteral("Number")), SettingsValueType::String);
    EXPECT_TRUE(reg.deleteValue(QStringLiteral("NUMBER")));
    EXPECT_FALSE(reg.deleteValue(QStringLiteral("Number")));
    EXPECT_EQ(reg.valueNames(), (QStringList{QString(), QStringLiteral("Blob"), QStringLiteral("Text")}));
}

TEST_P(SettingsBehaviour, DeleteKeyRemovesEverythingBelowIt) {
    Registry reg(SettingsRoot::CurrentUser, store_);
    ASSERT_TRUE(reg.openKey(QStringLiteral("\\Software\\Kovalin Technologies\\Kovalin\\Grid\\Columns"), true));
    reg.writeInteger(QStringLiteral("Width"), 10);
    ASSERT_TRUE(reg.openKey(QStringLiteral("\\Software\\Kovalin Technologies\\Other"), true));
    reg.closeKey();

    EXPECT_TRUE(reg.deleteKey(QStringLiteral("\\software\\kovalin technologies\\kovalin")));
    EXPECT_FALSE(reg.keyExists(QStringLiteral("\\Software\\Kovalin Technologies\\Kovalin\\Grid\\Columns")));
    EXPECT_FALSE(reg.keyExists(QStringLiteral("\\Software\\Kovalin Technologies\\Kovalin")));
    EXPECT_TRUE(reg.keyExists(QStringLiteral("\\Software\\Kovalin Technologies\\Other")));
    EXPECT_FALSE(reg.deleteKey(QStringLiteral("\\Software\\Kovalin Technologies\\Kovalin")));
    EXPECT_FALSE(reg.deleteKey(QStringLiteral("\\")));  // the root itself stays
}

TEST_P(SettingsBehaviour, EnumerationListsDirectChildrenInNameOrder) {
    Registry reg(SettingsRoot::ClassesRoot, store_);
    for (const char* key : {"b\\deep", "C", "a", "B\\deeper"}) ASSERT_TRUE(reg.createKey(QString::fromLatin1(key)));
    ASSERT_TRUE(reg.openKey(QStringLiteral("a"), false));
    for (const char* name : {"zeta", "Alpha", "beta"}) reg.writeInteger(QString::fromLatin1(name), 1);
    EXPECT_EQ(reg.valueNames(), (QStringList{QStringLiteral("Alpha"), QStringLiteral("beta"), QStringLiteral("zeta")}));
    EXPECT_FALSE(reg.hasSubKeys());
    reg.closeKey();
    EXPECT_EQ(reg.keyNames(), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("C")}));
    EXPECT_TRUE(reg.hasSubKeys());
    ASSERT_TRUE(reg.openKey(QStringLiteral("B"), false));
    EXPECT_EQ(reg.keyNames(), (QStringList{QStringLiteral("deep"), QStringLiteral("deeper")}));
}

TEST_P(SettingsBehaviour, RelativePathsStartAtTheOpenKey) {
    Registry reg(SettingsRoot::CurrentUser, store_);
    ASSERT_TRUE(reg.openKey(QStringLiteral("Software\\Kovalin Technologies"), true));
    ASSERT_TRUE(reg.openKey(QStringLiteral("Kovalin"), true));
    EXPECT_EQ(reg.currentPath(), QStringLiteral("Software\\Kovalin Technologies\\Kovalin"));
    EXPECT_TRUE(reg.keyExists(kAppKey));
    EXPECT_FALSE(reg.keyExists(QStringLiteral("Software")));  // relative: below the open key
    ASSERT_TRUE(reg.openKey(QStringLiteral("\\Software"), false));
    EXPECT_EQ(reg.currentPath(), QStringLiteral("Software"));
}

TEST_P(SettingsBehaviour, WritesThroughAReadOnlyKeyFail) {
    Registry reg(SettingsRoot::CurrentUser, store_);
    ASSERT_TRUE(reg.openKey(kAppKey, true));
    reg.writeString(QStringLiteral("Kept"), QStringLiteral("yes"));
    ASSERT_TRUE(reg.openKeyReadOnly(kAppKey));
    EXPECT_THROW(reg.writeString(QStringLiteral("Kept"), QStringLiteral("no")), kvp::SettingsError);
    EXPECT_THROW(reg.deleteValue(QStringLiteral("Kept")), kvp::SettingsError);
    EXPECT_EQ(reg.readString(QStringLiteral("Kept")), QStringLiteral("yes"));
}

TEST_P(SettingsBehaviour, WritingIntoAKeyDeletedMeanwhileFails) {
    Registry reg(SettingsRoot::CurrentUser, store_);
    ASSERT_TRUE(reg.openKey(kAppKey, true));
    ASSERT_TRUE(store_->deleteKey(SettingsRoot::CurrentUser, kAppKey));
    EXPECT_THROW(reg.writeInteger(QStringLiteral("Lost"), 1), kvp::SettingsError);
    EXPECT_FALSE(store_->keyExists(SettingsRoot::CurrentUser, kAppKey));
}

INSTANTIATE_TEST_SUITE_P(Backends, SettingsBehaviour, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Files" : "Memory"; });

// ---------------------------------------------------------------------------------------------
// Files

TEST(SettingsFiles, ValuesPersistAcrossStoresOnOneFolder) {
    kvtest::TempFolder folder;
    auto first = SettingsStore::inFolder(folder.path());
    auto second = SettingsStore::inFolder(folder.path());
    Registry a(SettingsRoot::CurrentUser, first);
    Registry b(SettingsRoot::CurrentUser, second);
    ASSERT_TRUE(a.openKey(kAppKey, true));
    a.writeString(QStringLiteral("Language"), QStringLiteral("1033"));
    ASSERT_TRUE(b.openKeyReadOnly(kAppKey));
    EXPECT_EQ(b.readString(QStringLiteral("Language")), QStringLiteral("1033"));

    // Each sees the other's later changes, and neither loses the other's values.
    ASSERT_TRUE(b.openKey(kAppKey, false));
    b.writeInteger(QStringLiteral("Width"), 800);
    a.writeString(QStringLiteral("Language"), QStringLiteral("1031"));
    EXPECT_EQ(b.readString(QStringLiteral("Language")), QStringLiteral("1031"));
    EXPECT_EQ(a.readInteger(QStringLiteral("Width")), 800);

    Registry fresh(SettingsRoot::CurrentUser, SettingsStore::inFolder(folder.path()));
    ASSERT_TRUE(fresh.openKeyReadOnly(kAppKey));
    EXPECT_EQ(fresh.valueNames(), (QStringList{QStringLiteral("Language"), QStringLiteral("Width")}));
}

TEST(SettingsFiles, FileHoldsTypedValuesWithBase64Binary) {
    kvtest::TempFolder folder;
    Registry reg(SettingsRoot::LocalMachine, SettingsStore::inFolder(folder.path()));
    ASSERT_TRUE(reg.openKey(QStringLiteral("Key"), true));
    reg.writeBinary(QStringLiteral("Blob"), QByteArray("\x00\x01\xff", 3));
    reg.writeDword(QStringLiteral("Big"), 0xFFFFFFFFu);

    const QString path = folder.file(QStringLiteral("LocalMachine.json"));
    const QJsonObject values = QJsonDocument::fromJson(readBytes(path))
                                   .object()[QStringLiteral("keys")][QStringLiteral("Key")][QStringLiteral("values")]
                                   .toObject();
    EXPECT_EQ(values[QStringLiteral("Blob")][QStringLiteral("type")].toString(), QStringLiteral("binary"));
    EXPECT_EQ(values[QStringLiteral("Blob")][QStringLiteral("data")].toString(), QStringLiteral("AAH/"));
    EXPECT_EQ(values[QStringLiteral("Big")][QStringLiteral("type")].toString(), QStringLiteral("dword"));
    EXPECT_EQ(values[QStringLiteral("Big")][QStringLiteral("data")].toDouble(), 4294967295.0);
    EXPECT_TRUE(QFile::exists(path + QStringLiteral(".lock")));
}

TEST(SettingsFiles, RootsAreForTheOwnerAloneEvenAfterAnAtomicRewrite) {
    kvtest::TempFolder folder;
    const QString settings = folder.file(QStringLiteral("Kovalin Technologies"));
    const QString path = settings + QStringLiteral("/LocalMachine.json");
    kvtest::ScopedUmask open(0);  // the roots hold the script access code in the clear
    Registry reg(SettingsRoot::LocalMachine, SettingsStore::inFolder(settings));
    ASSERT_TRUE(reg.openKey(kAppKey, true));
    reg.writeString(QStringLiteral("ScriptAccessCode"), QStringLiteral("first"));
    EXPECT_EQ(kvtest::notOwnerOnly(settings), "");
    // A root left readable (by an older version or by hand) is owner-only again once rewritten.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther));
    reg.writeString(QStringLiteral("ScriptAccessCode"), QStringLiteral("second"));
    EXPECT_EQ(kvtest::fileMode(path), "0600");
    EXPECT_TRUE(readBytes(path).contains("second"));
}

TEST(SettingsFiles, DefaultFolderFollowsEnvironment) {
    kvtest::TempFolder folder;
    const QByteArray custom = folder.file(QStringLiteral("custom")).toUtf8();
    {
        ScopedEnv env("KOVALIN_SETTINGS_DIR", &custom);
        EXPECT_EQ(kvp::FileSettingsBackend::defaultFolder(), QString::fromUtf8(custom));
        auto store = std::make_shared<SettingsStore>(
            std::make_shared<kvp::FileSettingsBackend>(kvp::FileSettingsBackend::defaultFolder()));
        Registry(SettingsRoot::ClassesRoot, store).createKey(QStringLiteral(".kvx"));
        EXPECT_TRUE(QFile::exists(QString::fromUtf8(custom) + QStringLiteral("/ClassesRoot.json")));
    }
    const QByteArray config = folder.file(QStringLiteral("config")).toUtf8();
    ScopedEnv unset("KOVALIN_SETTINGS_DIR", nullptr);
    ScopedEnv xdg("XDG_CONFIG_HOME", &config);
    EXPECT_EQ(kvp::FileSettingsBackend::defaultFolder(), QString::fromUtf8(config) + QStringLiteral("/Kovalin Technologies"));
}

struct MalformedCase {
    const char* label;
    const char* content;
};

class SettingsMalformedFile : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(SettingsMalformedFile, GivesAFormatErrorAndIsNeverOverwritten) {
    kvtest::TempFolder folder;
    const QString path = folder.file(QStringLiteral("CurrentUser.json"));
    const QByteArray bad(GetParam().content);
    writeBytes(path, bad);
    auto store = SettingsStore::inFolder(folder.path());
    Registry reg(SettingsRoot::CurrentUser, store);

    try {
        reg.openKey(kAppKey, true);
        FAIL() << "no error";
    } catch (const kvp::FormatError& e) {
        EXPECT_TRUE(e.message().contains(path)) << e.what();
    }
    EXPECT_THROW(store->createKey(SettingsRoot::CurrentUser, kAppKey), kvp::FormatError);
    EXPECT_THROW(store->setValue(SettingsRoot::CurrentUser, QString(), QStringLiteral("x"), SettingsValue::fromDword(1)),
                 kvp::FormatError);
    EXPECT_THROW(store->deleteKey(SettingsRoot::CurrentUser, QStringLiteral("a")), kvp::FormatError);
    EXPECT_EQ(readBytes(path), bad);

    // Other roots are unaffected, and the root works again once the file is fixed.
    EXPECT_NO_THROW(store->createKey(SettingsRoot::LocalMachine, kAppKey));
    writeBytes(path, "{}");
    EXPECT_NO_THROW(store->createKey(SettingsRoot::CurrentUser, kAppKey));
    EXPECT_TRUE(store->keyExists(SettingsRoot::CurrentUser, kAppKey));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsMalformedFile,
    ::testing::Values(MalformedCase{"NotJson", "{\"keys\": {\"Software\": "},
                      MalformedCase{"NotAnObject", "[1, 2]"},
                      MalformedCase{"KeyNotObject", "{\"keys\": {\"Software\": 3}}"},
                      MalformedCase{"UnknownType", "{\"values\": {\"a\": {\"type\": \"qword\", \"data\": 1}}}"},
                      MalformedCase{"DwordOutOfRange", "{\"values\": {\"a\": {\"type\": \"dword\", \"data\": 4294967296}}}"},
                      MalformedCase{"DwordFraction", "{\"values\": {\"a\": {\"type\": \"dword\", \"data\": 1.5}}}"},
                      MalformedCase{"BadBase64", "{\"values\": {\"a\": {\"type\": \"binary\", \"data\": \"@@@\"}}}"},
                      MalformedCase{"DuplicateKeyCase", "{\"keys\": {\"A\": {}, \"a\": {}}}"},
                      MalformedCase{"SeparatorInName", "{\"keys\": {\"a\\\\b\": {}}}"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(SettingsFiles, AFolderThatCannotBeCreatedGivesAnIOError) {
    kvtest::TempFolder folder;
    writeBytes(folder.file(QStringLiteral("plain")), "not a folder");
    auto store = SettingsStore::inFolder(folder.file(QStringLiteral("plain/settings")));
    EXPECT_THROW(store->createKey(SettingsRoot::CurrentUser, kAppKey), kvp::IOError);
    EXPECT_THROW(store->keyExists(SettingsRoot::CurrentUser, kAppKey), kvp::IOError);  // ENOTDIR, not "empty"
}

TEST(SettingsFiles, AFolderWithoutWriteAccessGivesAnIOErrorAndKeepsItsFile) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
    kvtest::TempFolder folder;
    auto store = SettingsStore::inFolder(folder.path());
    store->createKey(SettingsRoot::CurrentUser, kAppKey);
    const QString path = folder.file(QStringLiteral("CurrentUser.json"));
    const QByteArray before = readBytes(path);
    QFile::remove(path + QStringLiteral(".lock"));
    ASSERT_TRUE(QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    EXPECT_TRUE(store->keyExists(SettingsRoot::CurrentUser, kAppKey));  // reading still works
    try {
        store->createKey(SettingsRoot::CurrentUser, QStringLiteral("Other"));
        ADD_FAILURE() << "no error";
    } catch (const kvp::IOError& e) {
        EXPECT_TRUE(e.message().contains(folder.path())) << e.what();
    }
    QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(readBytes(path), before);
}

TEST(SettingsFiles, AReaderNeverKeepsAnOutdatedCopy) {
    kvtest::TempFolder folder;
    Registry writer(SettingsRoot::CurrentUser, SettingsStore::inFolder(folder.path()));
    Registry reader(SettingsRoot::CurrentUser, SettingsStore::inFolder(folder.path()));
    ASSERT_TRUE(writer.openKey(kAppKey, true));
    writer.writeInteger(QStringLiteral("Value"), 1);
    // An old file is the case the reader caches.
    QFile file(folder.file(QStringLiteral("CurrentUser.json")));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    file.close();
    ASSERT_TRUE(reader.openKeyReadOnly(kAppKey));
    for (int value = 1; value <= 20; ++value) {
        if (value > 1) writer.writeInteger(QStringLiteral("Value"), value);
        ASSERT_EQ(reader.readInteger(QStringLiteral("Value")), value);
        ASSERT_EQ(reader.readInteger(QStringLiteral("Value")), value);
    }
}

TEST(SettingsFiles, ThreadsWritingDifferentValuesKeepThemAll) {
    kvtest::TempFolder folder;
    constexpr int kThreads = 4;
    constexpr int kValues = 25;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&folder, t] {
            Registry reg(SettingsRoot::CurrentUser, SettingsStore::inFolder(folder.path()));
            reg.openKey(kAppKey, true);
            for (int i = 0; i < kValues; ++i) reg.writeInteger(QStringLiteral("T%1_%2").arg(t).arg(i), t * 1000 + i);
        });
    }
    for (auto& thread : threads) thread.join();

    Registry reg(SettingsRoot::CurrentUser, SettingsStore::inFolder(folder.path()));
    ASSERT_TRUE(reg.openKeyReadOnly(kAppKey));
    EXPECT_EQ(reg.valueNames().size(), kThreads * kValues);
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kValues; ++i)
            EXPECT_EQ(reg.readInteger(QStringLiteral("T%1_%2").arg(t).arg(i)), t * 1000 + i);
}

const char* const kSettingsWriterFolderVariable = "KOVALIN_SETTINGS_HELPER_FOLDER";

// The child of the next test: writes values into the folder it is given.
KVTEST_CHILD(WriteSettingsValues) {
    Registry reg(SettingsRoot::CurrentUser, SettingsStore::inFolder(qEnvironmentVariable(kSettingsWriterFolderVariable)));
    if (!reg.openKey(kAppKey, true)) return kvtest::childFailed(QStringLiteral("the key cannot be opened"));
    for (int i = 0; i < 30; ++i) reg.writeInteger(QStringLiteral("Child%1").arg(i), i);
    return 0;
}

TEST(SettingsFiles, ProcessesWritingDifferentValuesKeepThemAll) {
    kvtest::TempFolder folder;
    auto child = kvtest::startChild("WriteSettingsValues", kSettingsWriterFolderVariable, folder.path());
    ASSERT_TRUE(child->waitForStarted(30000));

    Registry reg(SettingsRoot::CurrentUser, SettingsStore::inFolder(folder.path()));
    ASSERT_TRUE(reg.openKey(kAppKey, true));
    for (int i = 0; i < 30; ++i) reg.writeInteger(QStringLiteral("Parent%1").arg(i), i);
    ASSERT_TRUE(child->waitForFinished(60000));
    ASSERT_EQ(child->exitCode(), 0) << child->readAllStandardError().toStdString();

    EXPECT_EQ(reg.valueNames().size(), 60);
    EXPECT_EQ(reg.readInteger(QStringLiteral("Child29")), 29);
    EXPECT_EQ(reg.readInteger(QStringLiteral("Parent29")), 29);
}

TEST(SettingsStoreInstance, IsSharedAndReplaceable) {
    auto memory = SettingsStore::inMemory();
    SettingsStore::setInstance(memory);
    EXPECT_EQ(SettingsStore::instance(), memory);
    Registry reg;  // the process-wide store, CurrentUser
    ASSERT_TRUE(reg.openKey(kAppKey, true));
    EXPECT_TRUE(memory->keyExists(SettingsRoot::CurrentUser, kAppKey));
    SettingsStore::setInstance(nullptr);
    EXPECT_NE(SettingsStore::instance(), memory);
}

}  // namespace
