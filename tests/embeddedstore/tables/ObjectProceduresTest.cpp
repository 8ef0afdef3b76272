// What the object, value and error-log procedures do beyond a plain row: text translations
// read through their text rows, file-time halves, write failures, the moment of a value as the
// store's latest date-time, the error log's own stamps and privacy, and script lines in the
// client's format run through the data-access layer.
#include "DbCommand.h"
#include "DbConnection.h"
#include "DbDataset.h"
#include "EmbeddedProvider.h"
#include "ProcedureTestSupport.h"
#include "SqliteValues.h"
#include "StoreClock.h"

#include <QUuid>

using namespace kvp::db;
using kvtest::callProcedure;
using kvtest::dbErrorOf;
using kvtest::param;

namespace {

constexpr qint64 kBig = 5000000000LL;

QList<Parameter> valueKey(const char* bb = "OPVOPBB", const char* id = "OPVOPID") {
    return {param(QString::fromLatin1(bb), ftInteger, 7), param(QString::fromLatin1(id), ftLargeint, kBig),
            param(QStringLiteral("OPVDAT"), ftInteger, 45000), param(QStringLiteral("OPVTIM"), ftInteger, 250)};
}

class ObjectProceduresTest : public kvtest::StoreTest {
protected:
    void TearDown() override { kves::StoreClock::reset(); }

    static void translation(kves::Session& session, int32_t language, const QVariant& shortId, const QVariant& longId) {
        QList<Parameter> params = valueKey("OPBB", "OPID");
        params << param(QStringLiteral("LANG"), ftInteger, language) << param(QStringLiteral("STID"), ftLargeint, shortId)
               << param(QStringLiteral("LTID"), ftLargeint, longId);
        callProcedure(session, QStringLiteral("dbo.OPVTT_WN"), params);
    }
    static kvtest::ProcedureOutcome readTranslation(kves::Session& session, int32_t language) {
        QList<Parameter> params = valueKey();
        params << param(QStringLiteral("LANG"), ftInteger, language);
        return callProcedure(session, QStringLiteral("dbo.OPVTT_R"), params);
    }
    static void text(kves::Session& session, const char* procedure, const char* idName, qint64 id, const QString& text,
                     const QVariant& format = {}) {
        QList<Parameter> params{param(QString::fromLatin1(idName), ftLargeint, id),
                                param(QStringLiteral("TXT"), ftWideString, text, format.isValid() ? -1 : 450)};
        if (format.isValid()) params << param(QStringLiteral("FMT"), ftShortint, format);
        callProcedure(session, QString::fromLatin1(procedure), params);
    }
};

TEST_F(ObjectProceduresTest, TranslationsReadTheTextOfTheirShortOrLongRow) {
    auto session = openAdmin();
    text(*session, "dbo.OPVTT_WN_ST", "STID", kBig + 1, QStringLiteral("Kurz 'ä'"));
    translation(*session, 1031, kBig + 1, QVariant());
    const QString longText = QString(5000, QLatin1Char('x')) + QStringLiteral("漢字");
    text(*session, "dbo.OPVTT_WN_LT", "LTID", kBig + 2, longText, 2);
    translation(*session, 1033, QVariant(), kBig + 2);

    const auto shortRow = readTranslation(*session, 1031);
    EXPECT_EQ(shortRow.field(QStringLiteral("OPVTT_STID")).toLongLong(), kBig + 1);
    EXPECT_TRUE(shortRow.field(QStringLiteral("OPVTT_LTID")).isNull());
    EXPECT_EQ(shortRow.field(QStringLiteral("OPVTT_TXT")).toString(), QStringLiteral("Kurz 'ä'"));
    EXPECT_TRUE(shortRow.field(QStringLiteral("OPVTT_FMT")).isNull());
    const auto longRow = readTranslation(*session, 1033);
    EXPECT_EQ(longRow.field(QStringLiteral("OPVTT_LTID")).toLongLong(), kBig + 2);
    EXPECT_EQ(longRow.field(QStringLiteral("OPVTT_TXT")).toString(), longText);
    EXPECT_EQ(longRow.field(QStringLiteral("OPVTT_FMT")).toInt(), 2);

    // A changed translation changes only its text row.
    text(*session, "dbo.OPVTT_WU_ST", "STID", kBig + 1, QStringLiteral("neu"));
    text(*session, "dbo.OPVTT_WU_LT", "LTID", kBig + 2, QStringLiteral("lang"), 1);
    EXPECT_EQ(readTranslation(*session, 1031).field(QStringLiteral("OPVTT_TXT")).toString(), QStringLiteral("neu"));
    EXPECT_EQ(readTranslation(*session, 1033).field(QStringLiteral("OPVTT_FMT")).toInt(), 1);
    EXPECT_TRUE(readTranslation(*session, 1036).set().rows.empty()) << "no row for a language without translation";
}

TEST_F(ObjectProceduresTest, TranslationWritesFailAsTheStoreDoes) {
    auto session = openAdmin();
    text(*session, "dbo.OPVTT_WN_ST", "STID", 1, QStringLiteral("a"));
    EXPECT_EQ(dbErrorOf([&] { text(*session, "dbo.OPVTT_WN_ST", "STID", 1, QStringLiteral("b")); }).nativeError(), 2627);
    EXPECT_TRUE(dbErrorOf([&] { text(*session, "dbo.OPVTT_WU_LT", "LTID", 9, QStringLiteral("b"), 0); })
                    .message()
                    .contains(QStringLiteral("Meshvault Return Code: 53101#")));
    translation(*session, 1031, QVariant(), QVariant());  // a long text whose row has no text yet
    const auto row = readTranslation(*session, 1031);
    EXPECT_TRUE(row.field(QStringLiteral("OPVTT_LTID")).isNull());
    EXPECT_TRUE(row.field(QStringLiteral("OPVTT_TXT")).isNull());
}

TEST_F(ObjectProceduresTest, FileTimeHalvesKeepTheirThirtyTwoBits) {
    struct Case {
        qint64 given;
        FieldType sentAs;
        int32_t stored;
    };
    const Case cases[] = {{0, ftInteger, 0},
                          {std::numeric_limits<int32_t>::min(), ftInteger, std::numeric_limits<int32_t>::min()},
                          {-1, ftInteger, -1},
                          {qint64(1) << 31, ftLargeint, std::numeric_limits<int32_t>::min()},
                          {(qint64(1) << 32) - 1, ftLargeint, -1},
                          {0x9ABCDEF0LL, ftLargeint, int32_t(0x9ABCDEF0u)}};
    auto session = openAdmin();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        QList<Parameter> params = valueKey();
        params << param(QStringLiteral("STAT"), ftSmallint, 1);
        for (const char* half : {"CTL", "CTH", "LWTL", "LWTH"}) params << param(QString::fromLatin1(half), c.sentAs, c.given);
        params << param(QStringLiteral("SIZE"), ftLargeint, {}) << param(QStringLiteral("FNAM"), ftWideString, {}, 450)
               << param(QStringLiteral("FID"), ftLargeint, {});
        callProcedure(*session, QStringLiteral("dbo.OPVWF_W") + (c.given == 0 ? QStringLiteral("N") : QStringLiteral("U")),
                      params);
        const auto row = callProcedure(*session, QStringLiteral("dbo.OPVWF_R"), valueKey());
        for (const char* column : {"OPVWF_CTL", "OPVWF_CTH", "OPVWF_LWTL", "OPVWF_LWTH"})
            EXPECT_EQ(row.field(QString::fromLatin1(column)).toInt(), c.stored) << column;
        EXPECT_EQ(quint32(row.field(QStringLiteral("OPVWF_CTH")).toInt()), quint32(c.given)) << "the same bits";
    }
    QList<Parameter> tooBig = valueKey();
    tooBig << param(QStringLiteral("STAT"), ftSmallint, 1) << param(QStringLiteral("SIZE"), ftLargeint, {})
           << param(QStringLiteral("CTL"), ftLargeint, qint64(1) << 32) << param(QStringLiteral("CTH"), ftInteger, 0)
           << param(QStringLiteral("LWTL"), ftInteger, 0) << param(QStringLiteral("LWTH"), ftInteger, 0)
           << param(QStringLiteral("FNAM"), ftWideString, {}, 450) << param(QStringLiteral("FID"), ftLargeint, {});
    EXPECT_EQ(dbErrorOf([&] { callProcedure(*session, QStringLiteral("dbo.OPVWF_WU"), tooBig); }).nativeError(), 8114);
}

TEST_F(ObjectProceduresTest, ObjectWritesFailOnADuplicateOrAMissingRowAndCheckTheirTypes) {
    auto session = openAdmin();
    auto write = [&](const char* procedure, const QVariant& objectId, const QVariant& typeId) {
        callProcedure(*session, QString::fromLatin1(procedure),
                      {param(QStringLiteral("MID"), ftInteger, 1), param(QStringLiteral("AID"), ftInteger, 2),
                       param(QStringLiteral("CHOBB"), ftInteger, 7), param(QStringLiteral("CHOID"), ftLargeint, qint64(1)),
                       param(QStringLiteral("UOBB"), ftInteger, -2), param(QStringLiteral("UOID"), ftLargeint, qint64(-2)),
                       param(QStringLiteral("EXBY"), ftInteger, 1), param(QStringLiteral("OBB"), ftInteger, 7),
                       param(QStringLiteral("OID"), ftLargeint, objectId), param(QStringLiteral("OTBB"), ftInteger, 0),
                       param(QStringLiteral("OTID"), ftLargeint, typeId), param(QStringLiteral("HB"), ftInteger, 7),
                       param(QStringLiteral("HOBB"), ftInteger, 7), param(QStringLiteral("HOID"), ftLargeint, qint64(1)),
                       param(QStringLiteral("APPBB"), ftInteger, -1), param(QStringLiteral("APPID"), ftLargeint, qint64(-1)),
                       param(QStringLiteral("STAT"), ftSmallint, 1), param(QStringLiteral("LANG"), ftInteger, 1031),
                       param(QStringLiteral("SU"), ftBoolean, false)});
    };
    write("dbo.O_WN", kBig, qint64(2));
    EXPECT_EQ(dbErrorOf([&] { write("dbo.O_WN", kBig, qint64(2)); }).nativeError(), 2627);
    EXPECT_TRUE(dbErrorOf([&] { write("dbo.O_WU", kBig + 1, qint64(2)); })
                    .message()
                    .contains(QStringLiteral("Meshvault Return Code: 53101#")));
    EXPECT_EQ(dbErrorOf([&] { write("dbo.O_WU", kBig, kBig); }).nativeError(), 8114) << "OTID is an int";
    EXPECT_EQ(dbErrorOf([&] { callProcedure(*session, QStringLiteral("dbo.O_R"), {}); }).nativeError(), 201);
}

TEST_F(ObjectProceduresTest, TheMomentOfAValueBecomesTheStoresLatestDateTime) {
    auto session = openAdmin();
    QList<Parameter> params{param(QStringLiteral("OPBB"), ftInteger, 7),     param(QStringLiteral("OPID"), ftLargeint, kBig),
                            param(QStringLiteral("OPVDAT"), ftInteger, 73000), param(QStringLiteral("OPVTIM"), ftInteger, 500000000),
                            param(QStringLiteral("OTPBB"), ftInteger, 0),    param(QStringLiteral("OTPID"), ftInteger, 12),
                            param(QStringLiteral("HOBB"), ftInteger, 7),     param(QStringLiteral("HOID"), ftLargeint, qint64(1)),
                            param(QStringLiteral("STAT"), ftInteger, 0),     param(QStringLiteral("OBB"), ftInteger, -2),
                            param(QStringLiteral("OID"), ftLargeint, qint64(-2)), param(QStringLiteral("VFLT"), ftFloat, {}),
                            param(QStringLiteral("VDAT"), ftFloat, {}),      param(QStringLiteral("VCHC"), ftLargeint, {}),
                            param(QStringLiteral("FRC"), ftBoolean, false)};
    callProcedure(*session, QStringLiteral("dbo.OPV_WN"), params);
    const auto clock = callProcedure(*session, QStringLiteral("dbo.CDT_UTC"));
    EXPECT_EQ(clock.field(QStringLiteral("DAT")).toInt(), 73000);
    EXPECT_EQ(clock.field(QStringLiteral("TIM")).toInt(), 500000000);
}

// ---- the error log ---------------------------------------------------------------------------

class ErrorLogTest : public ObjectProceduresTest {
protected:
    void SetUp() override {
        ObjectProceduresTest::SetUp();
        addPerson(QStringLiteral("alice"), QStringLiteral("pw-a"));
        addPerson(QStringLiteral("bob"), QStringLiteral("pw-b"));
    }
    static void log(kves::Session& session, int32_t code, const QString& message, const QString& detail,
                    int32_t application = 20) {
        callProcedure(session, QStringLiteral("dbo.LKMV_WEL"),
                      {param(QStringLiteral("MVRCOD"), ftInteger, code),
                       param(QStringLiteral("ERRMSG"), ftString, message, int32_t(message.size() + 1)),
                       param(QStringLiteral("ERRDTL"), ftString, detail, int32_t(detail.size() + 1)),
                       param(QStringLiteral("KAPPBB"), ftInteger, 7), param(QStringLiteral("KAPPID"), ftLargeint, kBig),
                       param(QStringLiteral("MVAPPID"), ftInteger, application)});
    }
    static kvtest::ProcedureOutcome userLog(kves::Session& session, int32_t application = 20) {
        return callProcedure(session, QStringLiteral("dbo.LKMV_GUEL"), {param(QStringLiteral("MVAPPID"), ftInteger, application)});
    }
    static kvtest::ProcedureOutcome lastError(kves::Session& session, int32_t code, qint64 app = kBig) {
        return callProcedure(session, QStringLiteral("dbo.LKMV_GLE"),
                             {param(QStringLiteral("MVRCOD"), ftInteger, code), param(QStringLiteral("KAPPBB"), ftInteger, 7),
                              param(QStringLiteral("KAPPID"), ftLargeint, app), param(QStringLiteral("MVAPPID"), ftInteger, 20)});
    }
};

TEST_F(ErrorLogTest, TheStoreStampsLoginSessionAndTimeItself) {
    const QDateTime fixed(QDate(2031, 5, 6), QTime(7, 8, 9), Qt::UTC);
    kves::StoreClock::setFixedTime(fixed);
    auto alice = open(QStringLiteral("alice"), QStringLiteral("pw-a"));
    const QString detail = QStringLiteral("Information type : Rechnung\r\nInformation caption : Grüße 漢字 'x'");
    log(*alice, 130, QStringLiteral("Object Type Property Mismatch."), detail);
    const auto rows = userLog(*alice);
    ASSERT_EQ(rows.set().rows.size(), 1u);
    EXPECT_EQ(rows.field(QStringLiteral("KUSRID")).toString(), QStringLiteral("alice"));
    EXPECT_EQ(rows.field(QStringLiteral("SID")).toInt(), alice->spid());
    EXPECT_DOUBLE_EQ(rows.field(QStringLiteral("DAT")).toDouble(), kvp::QDateTimeToDateTimeUTC(fixed));
    EXPECT_EQ(rows.field(QStringLiteral("ERRDTL")).toString(), detail) << "the detail travels as Unicode";
    EXPECT_EQ(rows.field(QStringLiteral("MVRCOD")).toInt(), 130);
    EXPECT_EQ(rows.field(QStringLiteral("KAPPID")).toLongLong(), kBig);
    EXPECT_GT(rows.field(QStringLiteral("LID")).toLongLong(), 0);
    for (const char* column : {"LID", "DAT", "MVRCOD", "ERRMSG", "ERRDTL", "KUSRID", "SID", "KAPPBB", "KAPPID", "MVAPPID"})
        EXPECT_GE(rows.set().fieldIndex(QString::fromLatin1(column)), 0) << column;
}

TEST_F(ErrorLogTest, AUserReadsOnlyTheirOwnEntries) {
    auto alice = open(QStringLiteral("alice"), QStringLiteral("pw-a"));
    auto bob = open(QStringLiteral("bob"), QStringLiteral("pw-b"));
    log(*alice, 171, QStringLiteral("first"), QStringLiteral("alice 1"));
    log(*bob, 171, QStringLiteral("bob's"), QStringLiteral("bob 1"));
    log(*alice, 171, QStringLiteral("second"), QStringLiteral("alice 2"));
    log(*alice, 30, QStringLiteral("other code"), QStringLiteral("alice 3"));
    log(*alice, 171, QStringLiteral("other application"), QStringLiteral("alice 4"), 21);

    const auto aliceLog = userLog(*alice);
    ASSERT_EQ(aliceLog.set().rows.size(), 3u);
    for (const auto& row : aliceLog.set().rows)
        EXPECT_EQ(row[size_t(aliceLog.set().fieldIndex(QStringLiteral("KUSRID")))].toString(), QStringLiteral("alice"));
    EXPECT_EQ(aliceLog.field(QStringLiteral("ERRDTL")).toString(), QStringLiteral("alice 3")) << "newest first";
    ASSERT_EQ(userLog(*bob).set().rows.size(), 1u);
    EXPECT_EQ(userLog(*bob).field(QStringLiteral("ERRDTL")).toString(), QStringLiteral("bob 1"));

    EXPECT_EQ(lastError(*alice, 171).field(QStringLiteral("ERRDTL")).toString(), QStringLiteral("alice 2"));
    EXPECT_EQ(lastError(*bob, 171).field(QStringLiteral("ERRDTL")).toString(), QStringLiteral("bob 1"));
    EXPECT_TRUE(lastError(*bob, 30).set().rows.empty()) << "alice's code 30 is not bob's";
    EXPECT_TRUE(lastError(*alice, 171, 1).set().rows.empty()) << "another app";
    EXPECT_TRUE(userLog(*openAdmin()).set().rows.empty());
}

// ---- the client's road: script lines through the data-access layer ---------------------------

class ScriptLineTest : public ObjectProceduresTest {
protected:
    void SetUp() override {
        kves::registerEmbeddedProvider();
        ObjectProceduresTest::SetUp();
    }
    // The line the client's records append to a script: "   EXEC " + name, blanks to column 32,
    // then the parameters.
    static QString line(const QString& procedure, const QString& params) {
        return (QStringLiteral("   EXEC ") + procedure + QLatin1Char(' ')).leftJustified(32, QLatin1Char(' ')) + params;
    }
    static Dataset read(Connection& connection, const QString& procedure, const QList<Parameter>& params) {
        Command command(&connection);
        command.setCommandType(cmdStoredProc);
        command.setCommandText(procedure);
        for (const Parameter& p : params) command.createParameter(p.name, p.type, pdInput, p.size, p.value);
        return command.open();
    }
};

TEST_F(ScriptLineTest, LinesInTheClientsFormatRunInOneTransactionAndReadBackEqual) {
    auto connection = connectAdmin();
    const QUuid connector = QUuid::createUuid();
    const QUuid fileId = QUuid::createUuid();
    const QStringList script{
        line(QStringLiteral("dbo.OPV_WN"),
             QStringLiteral("@OPBB=7, @OPID=5000000000, @OPVDAT=45000, @OPVTIM=250, @OTPBB=0, @OTPID=12, @HOBB=7, "
                            "@HOID=5000000001, @STAT=1, @OBB=-2, @OID=-2, @VFLT=NULL, @VDAT=NULL, "
                            "@VCHC=1099511627781, @FRC=False")),
        line(QStringLiteral("dbo.RGR_W"),
             QStringLiteral("@BB=7, @ID=24, @PRGBB=7, @PRGID=22, @HOBB=7, @HOID=5000000001, @ORDR=1, @PIRSIIRSBB=7, "
                            "@PIRSIIRSID=11, @PIRSIID=2, @OP=4, @VTYP=1, @VNUM=2.5, @VDAT=NULL, @VCHC=5000000002, "
                            "@VTXT=N'l''été 漢字', @VTXTLANG=1036, @VIRSIIRSBB=NULL, @VIRSIIRSID=NULL, @VIRSIID=NULL, "
                            "@VPARAMBB=NULL, @VPARAMID=NULL, @VPARAMFLTBB=NULL, @VPARAMFLTID=NULL, @VGVBB=NULL, @VGVID=NULL")),
        line(QStringLiteral("dbo.SK_WRC"),
             QStringLiteral("@UID='%1', @OTBB=0, @OTID=57, @OTPBB=0, @OTPID=12, @LOTPBB=0, @LOTPID=13, @HOBB=7, "
                            "@HOID=5000000001")
                 .arg(kves::guidText(connector))),
        line(QStringLiteral("dbo.OTAM_W"), QStringLiteral("@BB=7, @ID=5000000005, @IABB=7, @IAID=5000000003, @FUID='%1', "
                                                          "@NOTBB=0, @NOTID=57, @MD=NULL")
                                               .arg(kves::guidText(fileId)))};
    connection->beginTrans();
    for (const QString& text : script) {
        Command command(connection.get());
        command.setCommandText(text);
        command.execute();
    }
    connection->commitTrans();

    Dataset value = read(*connection, QStringLiteral("dbo.OPV_R"),
                         {param(QStringLiteral("OPBB"), ftInteger, 7), param(QStringLiteral("OPID"), ftLargeint, kBig),
                          param(QStringLiteral("OPVDAT"), ftInteger, 45000), param(QStringLiteral("OPVTIM"), ftInteger, 250)});
    ASSERT_EQ(value.recordCount(), 1);
    EXPECT_EQ(value.fieldByName(QStringLiteral("OPV_VCHC")).asLargeInt(), 1099511627781LL);
    EXPECT_TRUE(value.fieldByName(QStringLiteral("OPV_VFLT")).isNull());
    EXPECT_EQ(value.fieldByName(QStringLiteral("OPV_HOID")).asLargeInt(), kBig + 1);

    Dataset rule = read(*connection, QStringLiteral("dbo.RGR_R"),
                        {param(QStringLiteral("BB"), ftInteger, 7), param(QStringLiteral("ID"), ftInteger, 24)});
    ASSERT_EQ(rule.recordCount(), 1);
    EXPECT_EQ(rule.fieldByName(QStringLiteral("RGR_VTXT")).asString(), QStringLiteral("l'été 漢字"));
    EXPECT_EQ(rule.fieldByName(QStringLiteral("RGR_VCHC")).asLargeInt(), kBig + 2);
    EXPECT_DOUBLE_EQ(rule.fieldByName(QStringLiteral("RGR_VNUM")).asFloat(), 2.5);
    EXPECT_TRUE(rule.fieldByName(QStringLiteral("RGR_VGVBB")).isNull());

    Dataset connectorRow =
        read(*connection, QStringLiteral("dbo.RC_R"), {param(QStringLiteral("UID"), ftGuid, connector)});
    ASSERT_EQ(connectorRow.recordCount(), 1);
    EXPECT_EQ(connectorRow.fieldByName(QStringLiteral("RC_UID")).asGuid(), connector);
    EXPECT_EQ(connectorRow.fieldByName(QStringLiteral("RC_HOID")).asLargeInt(), kBig + 1);

    Dataset map = read(*connection, QStringLiteral("dbo.OTAM_R"),
                       {param(QStringLiteral("BB"), ftInteger, 7), param(QStringLiteral("ID"), ftLargeint, kBig + 5)});
    ASSERT_EQ(map.recordCount(), 1);
    EXPECT_EQ(map.fieldByName(QStringLiteral("OTAM_FUID")).asGuid(), fileId);
    EXPECT_TRUE(map.fieldByName(QStringLiteral("OTAM_MD")).isNull());
}

TEST_F(ScriptLineTest, AFailingLineLeavesNothingOfTheTransaction) {
    auto connection = connectAdmin();
    connection->beginTrans();
    Command first(connection.get());
    first.setCommandText(line(QStringLiteral("dbo.IRS_W"), QStringLiteral("@BB=7, @ID=11")));
    first.execute();
    Command second(connection.get());
    second.setCommandText(line(QStringLiteral("dbo.SK_WRC"), QStringLiteral("@UID='no guid', @OTBB=0, @OTID=57, @OTPBB=0, "
                                                                            "@OTPID=12, @LOTPBB=0, @LOTPID=13, @HOBB=7, @HOID=1")));
    EXPECT_EQ(dbErrorOf([&] { second.execute(); }).nativeError(), 8114);
    connection->rollbackTrans();
    EXPECT_EQ(read(*connection, QStringLiteral("dbo.IRS_R"),
                   {param(QStringLiteral("BB"), ftInteger, 7), param(QStringLiteral("ID"), ftInteger, 11)})
                  .recordCount(),
              0);
}

}  // namespace
