// dbo.LKMV_ECQU's checksum as the client uses it: the same objects give the same text, whatever
// statement finds them, and one write to a found object gives another.
#include "ProcedureRegistry.h"
#include "Sqlite.h"
#include "TestSession.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace kvp::db;

namespace {

class QueryChecksumTest : public ::testing::Test {
protected:
    void SetUp() override {
        kvestest::registerSampleTables();
        for (int id = 1; id <= 3; ++id)
            write(QStringLiteral("INSERT INTO O VALUES (1, %1, 7, 70, 0, 0, 0, 0, 1033)").arg(id));
        write("INSERT INTO O VALUES (1, 9, 8, 80, 0, 0, 0, 0, 1033)");  // of another type: not found
        // A value's object is its property row's; the value row names its writer (here (1, 5)).
        write("INSERT INTO OP (OP_BB, OP_ID, OP_OBB, OP_OID, OP_OTPBB, OP_OTPID, OP_HB, OP_HOBB, OP_HOID, OP_STAT)"
              " VALUES (1, 100, 1, 2, 7, 1, 1, 0, 0, 1), (1, 101, 1, 9, 8, 1, 1, 0, 0, 1)");
        write("INSERT INTO OPV (OPV_OPBB, OPV_OPID, OPV_DAT, OPV_TIM, OPV_OTPBB, OPV_OTPID, OPV_HOBB, OPV_HOID, "
              "OPV_STAT, OPV_OBB, OPV_OID, OPV_VFLT) VALUES (1, 100, 45000, 10, 7, 1, 0, 0, 0, 1, 5, 1.5)");
    }

    void write(const QString& sql) { kves::execSql(session_.db(), sql.toUtf8().constData()); }

    QString checksum(const QString& filter) {
        QList<Parameter> params;
        const auto add = [&](const char* name, FieldType type, QVariant value) {
            params.append(Parameter{QString::fromLatin1(name), type, pdInput, 0, std::move(value)});
        };
        for (const char* key : {"ABB", "AID", "EBB", "EID", "UBB", "UID"}) add(key, ftInteger, 0);
        add("FLTQRY", ftWideMemo, QString());
        add("FLTQRYS", ftWideMemo, filter);
        add("FLTPTHS", ftWideMemo, QStringLiteral("1;5;0"));
        add("DPTHS", ftWideMemo, QString());
        add("DAT", ftInteger, 45000);
        add("TIM", ftLargeint, qint64(0));
        const CommandResult result = kves::ProcedureRegistry::instance().call(session_, QStringLiteral("dbo.LKMV_ECQU"), params);
        EXPECT_EQ(result.recordSets.size(), 1u);
        EXPECT_EQ(result.recordSets.front()->rows.size(), 1u);
        return result.recordSets.front()->rows.front().front().toString();
    }

    const QString filter_ = QStringLiteral("SELECT O_BB, O_ID FROM O WHERE O_OTBB = 7 AND O_OTID = 70");
    kvestest::TestSession session_;
};

TEST_F(QueryChecksumTest, SameObjectsGiveTheSameTextWhateverFindsThem) {
    const QString first = checksum(filter_);
    EXPECT_EQ(first.size(), 64);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{64}$")).match(first).hasMatch()) << first.toStdString();
    EXPECT_EQ(checksum(filter_), first);
    // other order, duplicates, named key columns elsewhere in the row
    EXPECT_EQ(checksum(QStringLiteral("SELECT 0 AS X, O_ID, O_BB FROM O WHERE O_OTBB = 7 UNION ALL "
                                      "SELECT 1, O_ID, O_BB FROM O WHERE O_OTBB = 7 ORDER BY O_ID DESC")),
              first);
    EXPECT_NE(checksum(QStringLiteral("SELECT O_BB, O_ID FROM O WHERE O_OTBB = 7 AND O_ID < 3")), first);
}

TEST_F(QueryChecksumTest, OneWriteToAFoundObjectChangesTheText) {
    const QString before = checksum(filter_);
    const std::pair<const char*, const char*> writes[] = {
        {"a changed object row", "UPDATE O SET O_STAT = 1 WHERE O_ID = 3"},
        {"a new value version", "INSERT INTO OPV (OPV_OPBB, OPV_OPID, OPV_DAT, OPV_TIM, OPV_OTPBB, OPV_OTPID, OPV_HOBB, "
                                "OPV_HOID, OPV_STAT, OPV_OBB, OPV_OID) VALUES (1, 100, 45000, 11, 7, 1, 0, 0, 0, 1, 5)"},
        {"a removed value", "DELETE FROM OPV WHERE OPV_TIM = 10"},
        {"a new object of the type", "INSERT INTO O VALUES (1, 4, 7, 70, 0, 0, 0, 0, 1033)"}};
    QString last = before;
    for (const auto& [what, sql] : writes) {
        write(QString::fromLatin1(sql));
        const QString now = checksum(filter_);
        EXPECT_NE(now, last) << what;
        last = now;
    }
}

TEST_F(QueryChecksumTest, WritesOutsideTheFilterLeaveTheText) {
    const QString before = checksum(filter_);
    write("UPDATE O SET O_STAT = 1 WHERE O_ID = 9");
    write("INSERT INTO OPV (OPV_OPBB, OPV_OPID, OPV_DAT, OPV_TIM, OPV_OTPBB, OPV_OTPID, OPV_HOBB, OPV_HOID, OPV_STAT, "
          "OPV_OBB, OPV_OID) VALUES (1, 101, 45000, 10, 8, 1, 0, 0, 0, 1, 5)");
    EXPECT_EQ(checksum(filter_), before);
}

}  // namespace
