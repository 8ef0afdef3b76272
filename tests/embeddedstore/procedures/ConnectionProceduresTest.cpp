// The procedures the store connection calls: dbo.CFL, dbo.LKMV_SS_ES and dbo.LKMV_SS_SAC, called
// the way the client calls them (captions: objectcaptions.test).
#include "ConnectionProcedures.h"
#include "ProcedureRegistry.h"
#include "SqlErrors.h"
#include "StoreTestSupport.h"
#include "TestSession.h"

using namespace kvp::db;
using kvtest::dbErrorOf;

namespace {

const QString kCode = QStringLiteral("0123456789abcdefghijABCDEFGHIJ0123456789");

class ConnectionProceduresTest : public kvtest::StoreTest {
protected:
    void SetUp() override {
        kvestest::registerSampleTables();
        StoreTest::SetUp();
    }

    static CommandResult call(kves::Session& session, const QString& name, QList<Parameter>& params) {
        return kves::ProcedureRegistry::instance().call(session, name, params);
    }

    static QList<Parameter> script(const QString& batch, const QString& code) {
        return {Parameter{QStringLiteral("SCRPT"), ftString, pdInput, int32_t(batch.size()), batch},
                Parameter{QStringLiteral("ID"), ftString, pdInput, 40, code}};
    }
};

}  // namespace

TEST_F(ConnectionProceduresTest, FallbackLanguageIsConfirmedOrNull) {
    auto session = openAdmin();
    for (const auto& [given, answer] : {std::pair{QVariant(1036), QVariant(1036)}, std::pair{QVariant(0), QVariant()},
                                        std::pair{QVariant(), QVariant()}}) {
        QList<Parameter> params{Parameter{QStringLiteral("HOBB"), ftInteger, pdInput, 0, 0},
                                Parameter{QStringLiteral("HOID"), ftLargeint, pdInput, 0, qint64(0)},
                                Parameter{QStringLiteral("FBLANG"), ftInteger, pdInputOutput, 0, given}};
        call(*session, QStringLiteral("dbo.CFL"), params);
        EXPECT_EQ(params[2].value, answer);
    }
}

TEST_F(ConnectionProceduresTest, ElevatedScriptNeedsTheCodeAndAnAdministrator) {
    auto admin = openAdmin();
    QList<Parameter> unset = script(QStringLiteral("EXEC dbo.KVTEST_W @K1=1, @K2=1, @REQ=0"), kCode);
    EXPECT_EQ(dbErrorOf([&] { call(*admin, QStringLiteral("dbo.LKMV_SS_ES"), unset); }).message(),
              QStringLiteral("Meshvault Return Code: 1000#The administrative script access code is not valid."));

    QList<Parameter> set{Parameter{QStringLiteral("ID"), ftString, pdInput, 40, kCode}};
    call(*admin, QStringLiteral("dbo.LKMV_SS_SAC"), set);
    EXPECT_EQ(count(*admin, QStringLiteral("SELECT count(*) FROM KVSYS_SCRIPT_ACCESS")), 1);
    EXPECT_EQ(admin->query(QStringLiteral("SELECT count(*) FROM KVSYS_SCRIPT_ACCESS WHERE instr(HASH, ?) > 0"),
                           {kCode.toUtf8()})->rows[0][0].toInt(), 0) << "only a hash is kept";

    QList<Parameter> wrong = script(QStringLiteral("EXEC dbo.KVTEST_W @K1=1, @K2=1, @REQ=0"), QString(40, u'x'));
    EXPECT_EQ(dbErrorOf([&] { call(*admin, QStringLiteral("dbo.LKMV_SS_ES"), wrong); }).nativeError(), 50000);
    QList<Parameter> right = script(QStringLiteral("EXEC dbo.KVTEST_W @K1=1, @K2=1, @REQ=0\nSELECT @@SPID AS S"), kCode);
    const CommandResult ran = call(*admin, QStringLiteral("dbo.LKMV_SS_ES"), right);
    EXPECT_EQ(count(*admin, QStringLiteral("SELECT count(*) FROM KVTEST")), 1);
    ASSERT_EQ(ran.recordSets.size(), 1u) << "the batch's result sets come back";

    addPerson(QStringLiteral("worker"), QStringLiteral("W0rker-pw"));
    auto person = open(QStringLiteral("worker"), QStringLiteral("W0rker-pw"));
    QList<Parameter> byPerson = script(QStringLiteral("EXEC dbo.KVTEST_W @K1=2, @K2=2, @REQ=0"), kCode);
    EXPECT_EQ(dbErrorOf([&] { call(*person, QStringLiteral("dbo.LKMV_SS_ES"), byPerson); }).nativeError(), 229);
    QList<Parameter> setByPerson{Parameter{QStringLiteral("ID"), ftString, pdInput, 40, kCode}};
    EXPECT_EQ(dbErrorOf([&] { call(*person, QStringLiteral("dbo.LKMV_SS_SAC"), setByPerson); }).nativeError(), 229);
    EXPECT_THROW(kves::setScriptAccessCode(admin->db(), QStringLiteral("short")), kvp::FormatError);
}

TEST_F(ConnectionProceduresTest, AnAccessCodeWithAnUnpairedSurrogateIsRefusedAndNeverMatches) {
    auto admin = openAdmin();
    const QString withQuestionMark = kCode.left(39) + u'?';
    const QString withSurrogate = kCode.left(39) + QChar(0xDC00);
    EXPECT_EQ(dbErrorOf([&] { kves::setScriptAccessCode(admin->db(), withSurrogate); }).nativeError(), 9833);
    kves::setScriptAccessCode(admin->db(), withQuestionMark);
    EXPECT_TRUE(kves::scriptAccessCodeMatches(admin->db(), withQuestionMark));
    EXPECT_FALSE(kves::scriptAccessCodeMatches(admin->db(), withSurrogate)) << "UTF-8 would make it the same code";
}
