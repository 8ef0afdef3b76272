#include "OwnerOnlyFiles.h"

#include "DiagnosticFiles.h"
#include "Exception.h"
#include "Folders.h"
#include "TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>

#include <cctype>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Each way of making a file or folder that holds secrets or user data, with the mode it must
// have, under a umask that would leave everything open to everyone.
struct OwnerOnlyCase {
    const char* label;
    const char* made;  // relative to the test folder
    std::function<void(const QString& made)> make;
    const char* mode;
};

void writeThenReplace(const QString& path) {
    QFile old(path);  // an existing readable file: its mode must not carry over
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    old.close();
    kvp::replaceOwnerOnlyFile(path, "second");
}

const OwnerOnlyCase kOwnerOnlyCases[] = {
    {"new folders", "a/b", [](const QString& p) { kvp::forceOwnerOnlyFolders(p); }, "0700"},
    {"their parents", "a", [](const QString& p) { kvp::forceOwnerOnlyFolders(p + QStringLiteral("/b")); }, "0700"},
    {"diagnostic folders", "logs/x", [](const QString& p) { kvp::forceFoldersOrThrow(p); }, "0700"},
    {"opened file", "f", [](const QString& p) { ::close(kvp::openOwnerOnlyFile(p, O_WRONLY)); }, "0600"},
    {"created file", "f", [](const QString& p) { kvp::createOwnerOnlyFile(p); }, "0600"},
    {"appended log", "log", [](const QString& p) { kvp::appendToFile(p, QByteArray("line")); }, "0600"},
    {"new file replaced", "r", [](const QString& p) { kvp::replaceOwnerOnlyFile(p, "x"); }, "0600"},
    {"readable file replaced", "r", writeThenReplace, "0600"},
};

class OwnerOnly : public ::testing::TestWithParam<OwnerOnlyCase> {};

TEST_P(OwnerOnly, IsMadeForTheOwnerAloneWhateverTheUmask) {
    kvtest::TempFolder folder;
    const QString made = folder.file(QString::fromLatin1(GetParam().made));
    {
        kvtest::ScopedUmask open(0);
        GetParam().make(made);
    }
    EXPECT_EQ(kvtest::fileMode(made), GetParam().mode);
}

INSTANTIATE_TEST_SUITE_P(Files, OwnerOnly, ::testing::ValuesIn(kOwnerOnlyCases),
                         [](const auto& info) {
                             std::string name = info.param.label;
                             for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

}  // namespace

TEST(OwnerOnlyFiles, ReplacingKeepsOneWholeVersionAndExistingFoldersAsTheyAre) {
    kvtest::TempFolder folder;
    const QString path = folder.file(QStringLiteral("a/b/file.txt"));
    EXPECT_THROW(kvp::replaceOwnerOnlyFile(path, "x"), kvp::IOError) << "missing folder";
    const std::string before = kvtest::fileMode(folder.path());
    kvp::forceOwnerOnlyFolders(folder.file(QStringLiteral("a/b")));
    EXPECT_EQ(kvtest::fileMode(folder.path()), before) << "a folder that exists is the user's own";
    kvp::replaceOwnerOnlyFile(path, "first, longer");
    kvp::replaceOwnerOnlyFile(path, "second");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("second"));
    EXPECT_THROW(kvp::createOwnerOnlyFile(path), kvp::IOError) << "an existing file is never taken over";
    EXPECT_THROW(kvp::forceOwnerOnlyFolders(path + QStringLiteral("/below")), kvp::IOError);
    EXPECT_THROW(kvp::forceFoldersOrThrow(path + QStringLiteral("/below")), kvp::IOError);
    EXPECT_NO_THROW(kvp::forceFoldersOrThrow(QString()));
}
