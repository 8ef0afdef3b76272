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

TEST(DiagnosticFiles, Utf16LEBytesHaveNoByteOrderMark)
{
    EXPECT_EQ(kvp::utf16LEBytes(QStringLiteral("A\u20AC")), QByteArray("A\0\xAC\x20", 4));
    EXPECT_EQ(kvp::utf16LEBytes(QString()), QByteArray());
}
