#include "DiagnosticFiles.h"

#include "Exception.h"
#include "TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

#include <stdexcept>

TEST(WriteFailureReport, ReportsTheFirstFailureOfEachRun)
{
    kvp::WriteFailureReport report(QStringLiteral("Log line"));
    testing::internal::CaptureStderr();
    EXPECT_TRUE(report.failed(QStringLiteral("/x/a.log"), QStringLiteral("disk full")));
    EXPECT_FALSE(report.failed(QStringLiteral("/x/a.log"), QStringLiteral("disk full")));
    EXPECT_TRUE(report.isReported());
    report.succeeded();
    EXPECT_FALSE(report.isReported());
    EXPECT_TRUE(report.failed(QStringLiteral("/x/b.log"), std::make_exception_ptr(kvp::IOError(QStringLiteral("gone")))));
    report.succeeded();
    EXPECT_TRUE(report.failed(QStringLiteral("/x/c.log"), std::make_exception_ptr(std::runtime_error("odd"))));
    const std::string text = testing::internal::GetCapturedStderr();
    EXPECT_EQ(text,
              "Log line dropped, cannot write \"/x/a.log\": disk full\n"
              "Log line dropped, cannot write \"/x/b.log\": gone\n"
              "Log line dropped, cannot write \"/x/c.log\": odd\n");
}

TEST(DiagnosticFiles, ReplaceFileContentsAndFolders)
{
    kvtest::TempFolder folder;
    const QString path = folder.file(QStringLiteral("a/b/file.txt"));
    EXPECT_THROW(kvp::replaceFileContents(path, "x"), kvp::IOError) << "missing folder";
    kvp::forceFoldersOrThrow(folder.file(QStringLiteral("a/b")));
    kvp::replaceFileContents(path, "first, longer");
    kvp::replaceFileContents(path, "second");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("second"));
    EXPECT_THROW(kvp::forceFoldersOrThrow(path + QStringLiteral("/below")), kvp::IOError);
    EXPECT_NO_THROW(kvp::forceFoldersOrThrow(QString()));
}

TEST(DiagnosticFiles, Utf16LEBytesHaveNoByteOrderMark)
{
    EXPECT_EQ(kvp::utf16LEBytes(QStringLiteral("A\u20AC")), QByteArray("A\0\xAC\x20", 4));
    EXPECT_EQ(kvp::utf16LEBytes(QString()), QByteArray());
}
