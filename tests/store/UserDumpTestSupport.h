#pragma once
// A process-wide file-dump logger, switched on, whose dumps go to the folder of the user
// "user1" in a fresh temporary folder; freed after each test.
#include "MSK_FileDumpLogger.h"

#include "DiagnosticFileTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace kvtest {

class UserDumpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TskUserSessionInfo info;
        info.SetInfo(QStringLiteral("user1"), QString());
        CreateFileDumpLogger(folder.path(), info, true);
    }
    void TearDown() override { FreeFileDumpLogger(); }

    // Where a dump of that name lands.
    QString ReportPath(const QString& AFileName = QStringLiteral("Calculation.txt")) const
    {
        return folder.path() + "/user1/" + AFileName;
    }

    TempFolder folder;
};

}  // namespace kvtest
