// The reverse links' date-time checksums: one row per listed forward property that links to the
// object, in list order; the checksum is stable for the same links and changes with a new
// version of a linking value, a new linking value and a home organisation's own view.
#include "ProcedureTestSupport.h"

using namespace kvp::db;
using kvtest::callProcedure;
using kvtest::param;

namespace {

// The object the links point at, and two forward link properties.
constexpr int32_t kTargetBB = 7;
constexpr qint64 kTargetID = 5000000001LL;

class ReverseLinkProceduresTest : public kvtest::StoreTest {
protected:
    void SetUp() override
    {
        kvtest::StoreTest::SetUp();
        session = openAdmin();
    }

    // A property row (AOPID) of property (1, AOTPID) of an object owned by home organisation AHOID.
    void property(qint64 AOPID, int32_t AOTPID, qint64 AHOID = 0)
    {
        exec(*session, QStringLiteral("INSERT INTO OP (OP_BB, OP_ID, OP_OBB, OP_OID, OP_OTPBB, OP_OTPID, OP_HB, OP_HOBB,"
                                      " OP_HOID, OP_STAT) VALUES (7, %1, 7, %1, 1, %2, 7, %3, %4, 1)")
                           .arg(AOPID)
                           .arg(AOTPID)
                           .arg(AHOID == 0 ? 0 : 7)
                           .arg(AHOID)
                           .toUtf8()
                           .constData());
    }
    // A link of the value version (ADate, ATime) of property row AOPID to object (7, AObjectID).
    void link(qint64 AOPID, int32_t ADate, int32_t ATime, qint64 AObjectID = kTargetID)
    {
        exec(*session, QStringLiteral("INSERT INTO OPVOL (OPVOL_OPVOPBB, OPVOL_OPVOPID, OPVOL_OPVDAT, OPVOL_OPVTIM,"
                                      " OPVOL_OBB, OPVOL_OID, OPVOL_LANG, OPVOL_ORDR) VALUES (7, %1, %2, %3, 7, %4, 0, 0)")
                           .arg(AOPID)
                           .arg(ADate)
                           .arg(ATime)
                           .arg(AObjectID)
                           .toUtf8()
                           .constData());
    }
    const RecordSet& checksums(const QString& AKeys, int32_t ADate = 46000, int32_t ATime = 0, qint64 AHOID = 0)
    {
        last = callProcedure(*session, QStringLiteral("dbo.SKO_ROL_GVDTCS_ALL"),
                             {param(QStringLiteral("OBB"), ftInteger, kTargetBB),
                              param(QStringLiteral("OID"), ftLargeint, kTargetID),
                              param(QStringLiteral("HOBB"), ftInteger, AHOID == 0 ? 0 : 7),
                              param(QStringLiteral("HOID"), ftLargeint, AHOID),
                              param(QStringLiteral("OTPKEYS"), ftString, AKeys, int32_t(AKeys.size())),
                              param(QStringLiteral("DAT"), ftInteger, ADate), param(QStringLiteral("TIM"), ftInteger, ATime)});
        return last.set();
    }
    int32_t checksumOf(const QString& AKeys, int32_t ADate = 46000, int32_t ATime = 0, qint64 AHOID = 0)
    {
        const RecordSet& rows = checksums(AKeys, ADate, ATime, AHOID);
        EXPECT_EQ(rows.rows.size(), 1u);
        return rows.rows.empty() ? 0 : rows.rows.front()[size_t(rows.fieldIndex(QStringLiteral("DATTIME_CHECKSUM")))].toInt();
    }

    std::unique_ptr<kves::Session> session;
    kvtest::ProcedureOutcome last;
};

TEST_F(ReverseLinkProceduresTest, OneRowPerLinkingPropertyInListOrder)
{
    property(101, 11);
    property(102, 12);
    property(103, 13);
    link(101, 45000, 10);
    link(102, 45000, 20);
    link(103, 45000, 30, kTargetID + 1);  // links elsewhere only

    const RecordSet& rows = checksums(QStringLiteral("1;12;1;13;1;11;1;99;"));
    ASSERT_EQ(rows.rows.size(), 2u) << "no row for a property without links to the object";
    const int bb = rows.fieldIndex(QStringLiteral("OP_OTPBB"));
    const int id = rows.fieldIndex(QStringLiteral("OP_OTPID"));
    EXPECT_EQ(rows.rows[0][size_t(bb)].toInt(), 1);
    EXPECT_EQ(rows.rows[0][size_t(id)].toInt(), 12);
    EXPECT_EQ(rows.rows[1][size_t(id)].toInt(), 11);
    for (const auto& row : rows.rows) {
        EXPECT_EQ(row[size_t(rows.fieldIndex(QStringLiteral("OP_STAT")))].toInt(), 1);
        EXPECT_EQ(row[size_t(rows.fieldIndex(QStringLiteral("OPV_STAT")))].toInt(), 1);
        EXPECT_NE(row[size_t(rows.fieldIndex(QStringLiteral("DATTIME_CHECKSUM")))].toInt(), 0);
    }
    EXPECT_TRUE(checksums(QString()).rows.empty());
    EXPECT_TRUE(checksums(QStringLiteral("1;x;a;11;1")).rows.empty()) << "entries that are no numbers name nothing";
}

TEST_F(ReverseLinkProceduresTest, TheChecksumFollowsTheLinkingValuesVersions)
{
    property(101, 11);
    link(101, 45000, 10);
    const QString keys = QStringLiteral("1;11;");
    const int32_t first = checksumOf(keys);
    EXPECT_EQ(checksumOf(keys), first) << "the same links give the same checksum";

    link(101, 45000, 20);  // a new version of the linking value
    const int32_t second = checksumOf(keys);
    EXPECT_NE(second, first);
    EXPECT_EQ(checksumOf(keys, 45000, 15), first) << "read before the new version";
    EXPECT_TRUE(checksums(keys, 45000, 5).rows.empty()) << "read before any link";

    property(104, 11);
    link(104, 45001, 0);
    EXPECT_NE(checksumOf(keys), second) << "another value that links to the object";
}

TEST_F(ReverseLinkProceduresTest, AHomeOrganisationSeesOnlyItsOwnLinkingValues)
{
    property(101, 11, 0);
    property(102, 11, 9);
    link(101, 45000, 10);
    link(102, 45000, 20);
    const QString keys = QStringLiteral("1;11;");
    const int32_t all = checksumOf(keys);
    const int32_t own = checksumOf(keys, 46000, 0, 9);
    EXPECT_NE(own, all);
    EXPECT_TRUE(checksums(keys, 46000, 0, 8).rows.empty());
}

}  // namespace
