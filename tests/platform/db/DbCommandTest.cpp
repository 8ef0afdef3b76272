#include "DbCommand.h"
#include "FakeProvider.h"

#include <gtest/gtest.h>

#include <QUuid>

#include <chrono>
#include <thread>

using namespace kvp::db;

namespace {

using FakeReply = kvtest::FakeReply;

class DbCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        connection.setConnectionString(QStringLiteral("Provider=SQLOLEDB;Data Source=embedded:/tmp/x"));
        connection.open(QStringLiteral("u"), QStringLiteral("p"));
    }

    static FakeReply rows() {
        FakeReply reply;
        reply.recordSets = {kvtest::makeRecordSet({{QStringLiteral("ID"), ftInteger, 0}}, {{QVariant(1)}, {QVariant(2)}}),
                            kvtest::makeRecordSet({{QStringLiteral("NAME"), ftWideString, 50}}, {{QVariant(QStringLiteral("x"))}})};
        reply.outputs.insert(QStringLiteral("RESULT"), QVariant(7));
        return reply;
    }

    FakeReply slow() {
        FakeReply reply;
        reply.slow = true;
        return reply;
    }

    // Waits (bounded) until the fake provider runs a slow call.
    bool slowCallRunning() {
        for (int i = 0; i < 1000 && fake.startedSlowCalls() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return fake.startedSlowCalls() > 0;
    }

    kvtest::FakeProvider& fake = kvtest::FakeProvider::install();
    Connection connection;
};

TEST_F(DbCommandTest, ExecuteSendsTextTypeAndTimeout) {
    FakeReply reply;
    reply.rowsAffected = 3;
    fake.script(QStringLiteral("dbo.W"), reply);
    connection.setCommandTimeout(0);
    Command command(&connection);
    command.setCommandText(QStringLiteral("dbo.W"));
    command.setCommandType(cmdStoredProc);
    EXPECT_EQ(command.execute(), 3);
    command.setCommandTimeout(45);
    command.execute();
    const auto calls = fake.calls();
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[0].request.text, QStringLiteral("dbo.W"));
    EXPECT_EQ(calls[0].request.type, cmdStoredProc);
    EXPECT_EQ(calls[0].request.timeoutSeconds, 0);  // the connection's
    EXPECT_EQ(calls[1].request.timeoutSeconds, 45);
}

struct TypeCase {
    FieldType type;
    QVariant given;
    QVariant sent;  // as the provider must receive it
};

TEST_F(DbCommandTest, ParametersOfEveryDirectionAndType) {
    const QUuid guid = QUuid::fromString(QStringLiteral("{11111111-2222-3333-4444-555555555555}"));
    const QList<TypeCase> cases = {
        {ftInteger, QVariant(QStringLiteral("12")), QVariant::fromValue<qint32>(12)},
        {ftLargeint, QVariant(qint64(1) << 40), QVariant::fromValue<qint64>(qint64(1) << 40)},
        {ftSmallint, QVariant(-5), QVariant::fromValue<qint32>(-5)},
        {ftShortint, QVariant(-1), QVariant::fromValue<qint32>(-1)},
        {ftByte, QVariant(255), QVariant::fromValue<qint32>(255)},
        {ftBoolean, QVariant(1), QVariant(true)},
        {ftFloat, QVariant(QStringLiteral("2.5")), QVariant(2.5)},
        {ftString, QVariant(12), QVariant(QStringLiteral("12"))},
        {ftWideString, QVariant(QStringLiteral("ünï")), QVariant(QStringLiteral("ünï"))},
        {ftMemo, QVariant(QString(5000, u'm')), QVariant(QString(5000, u'm'))},
        {ftWideMemo, QVariant(QStringLiteral("ω")), QVariant(QStringLiteral("ω"))},
        {ftVarBytes, QVariant(QByteArray("\x00\x01", 2)), QVariant(QByteArray("\x00\x01", 2))},
        {ftBlob, QVariant(QByteArray(70000, 'b')), QVariant(QByteArray(70000, 'b'))},
        {ftGuid, QVariant(guid.toString()), QVariant::fromValue(guid)},
        {ftDateTime, QVariant(45000.5), QVariant(45000.5)},
    };
    for (const TypeCase& c : cases) {
        SCOPED_TRACE(fieldTypeName(c.type).toStdString() + " " + std::to_string(c.type));
        fake.reset();
        FakeReply reply;
        reply.outputs.insert(QStringLiteral("OUT"), c.sent);
        reply.outputs.insert(QStringLiteral("INOUT"), c.sent);
        reply.outputs.insert(QStringLiteral("RETURN_VALUE"), QVariant(0));
        fake.script(QStringLiteral("dbo.P"), reply);  // OUTNULL gets no value: NULL
        Command command(&connection);
        command.setCommandText(QStringLiteral("dbo.P"));
        command.setCommandType(cmdStoredProc);
        command.createParameter(QStringLiteral("@RETURN_VALUE"), ftInteger, pdReturnValue, 0);
        command.createParameter(QStringLiteral("IN"), c.type, pdInput, 0, c.given);
        command.createParameter(QStringLiteral("INNULL"), c.type, pdInput, 0);
        command.createParameter(QStringLiteral("INOUT"), c.type, pdInputOutput, 0, c.given);
        command.createParameter(QStringLiteral("OUT"), c.type, pdOutput, 0, c.given);
        command.createParameter(QStringLiteral("OUTNULL"), c.type, pdOutput, 0);
        command.execute();

        const auto calls = fake.calls();
        ASSERT_EQ(calls.size(), 1);
        const QList<Parameter>& sent = calls.first().params;
        ASSERT_EQ(sent.size(), 6);
        EXPECT_EQ(sent[1].value.metaType(), c.sent.metaType());
        EXPECT_EQ(sent[1].value, c.sent);
        EXPECT_TRUE(sent[2].isNull());
        EXPECT_EQ(sent[3].value, c.sent);
        EXPECT_TRUE(sent[4].isNull()) << "an output parameter sends no value";
        EXPECT_EQ(sent[1].direction, pdInput);
        EXPECT_EQ(sent[0].direction, pdReturnValue);

        EXPECT_EQ(command.parameter(QStringLiteral("out")).value, c.sent);
        EXPECT_EQ(command.parameter(QStringLiteral("@InOut")).value, c.sent);
        EXPECT_TRUE(command.parameter(QStringLiteral("OUTNULL")).isNull());
        EXPECT_EQ(command.parameter(QStringLiteral("RETURN_VALUE")).value.toInt(), 0);
        EXPECT_EQ(command.parameter(QStringLiteral("IN")).value, c.given) << "input values stay as given";
    }
}

TEST_F(DbCommandTest, ParameterLookup) {
    Command command(&connection);
    command.createParameter(QStringLiteral("@OTID"), ftInteger, pdInput, 0, 3);
    EXPECT_EQ(command.parameter(QStringLiteral("otid")).name, QStringLiteral("OTID"));
    EXPECT_EQ(command.parameterAt(0).value.toInt(), 3);
    EXPECT_THROW(command.createParameter(QStringLiteral("OTID"), ftInteger, pdInput, 0), DatabaseError);
    try {
        command.parameter(QStringLiteral("@MISSING"));
        ADD_FAILURE() << "found a missing parameter";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Parameter 'MISSING' not found"));
    }
    EXPECT_EQ(command.findParameter(QStringLiteral("MISSING")), nullptr);
    command.clearParameters();
    EXPECT_EQ(command.parameterCount(), 0);
}

TEST_F(DbCommandTest, OpenGivesEveryResultSet) {
    fake.script(QStringLiteral("dbo.R"), rows());
    Command command(&connection);
    command.setCommandText(QStringLiteral("dbo.R"));
    command.createParameter(QStringLiteral("RESULT"), ftInteger, pdOutput, 0);
    Dataset data = command.open();
    EXPECT_EQ(data.recordsetCount(), 2);
    EXPECT_EQ(data.recordCount(), 2);
    EXPECT_EQ(data.fieldByName(QStringLiteral("id")).asInteger(), 1);
    ASSERT_TRUE(data.nextRecordset());
    EXPECT_EQ(data.fieldByName(QStringLiteral("NAME")).asString(), QStringLiteral("x"));
    EXPECT_EQ(command.parameter(QStringLiteral("RESULT")).value.toInt(), 7);
}

TEST_F(DbCommandTest, FailureFillsConnectionErrorsUntilNextSuccess) {
    FakeReply failing;
    failing.errors = {ErrorItem{QStringLiteral("first"), 50000, kCommandError, QStringLiteral("42000"), QString()},
                      ErrorItem{QStringLiteral("Meshvault Return Code: 52007#"), 50000, kCommandError, QStringLiteral("42000"), QString()}};
    fake.script(QStringLiteral("dbo.F"), failing);
    Command command(&connection);
    command.setCommandText(QStringLiteral("dbo.F"));
    try {
        command.execute();
        ADD_FAILURE() << "no failure";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Meshvault Return Code: 52007#"));
    }
    ASSERT_EQ(connection.errors().size(), 2);
    EXPECT_EQ(connection.errors()[0].description, QStringLiteral("first"));
    command.setCommandText(QStringLiteral("dbo.OK"));
    command.execute();
    EXPECT_TRUE(connection.errors().isEmpty());
}

TEST_F(DbCommandTest, CommandWithoutOpenConnectionFails) {
    Command orphan;
    EXPECT_THROW(orphan.execute(), DatabaseError);
    connection.close();
    Command command(&connection);
    EXPECT_THROW(command.open(), DatabaseError);
}

TEST_F(DbCommandTest, AsyncOpenCompletes) {
    fake.script(QStringLiteral("dbo.R"), rows());
    Command command(&connection);
    command.setCommandText(QStringLiteral("dbo.R"));
    command.createParameter(QStringLiteral("RESULT"), ftInteger, pdOutput, 0);
    EXPECT_EQ(command.state(), ExecutionState::Idle);
    command.openAsync();
    ASSERT_TRUE(command.waitForCompletion(10000));
    EXPECT_EQ(command.state(), ExecutionState::Done);
    const Dataset data = command.takeResult();
    EXPECT_EQ(data.recordCount(), 2);
    EXPECT_EQ(command.parameter(QStringLiteral("RESULT")).value.toInt(), 7);
    EXPECT_THROW(command.takeResult(), DatabaseError) << "a result is taken once";
    connection.beginTrans();  // the connection is free again
    EXPECT_TRUE(connection.inTransaction());
}

TEST_F(DbCommandTest, AsyncFailureIsRethrown) {
    FakeReply failing;
    failing.errors = {ErrorItem{QStringLiteral("Transaction was deadlocked"), 1205, kCommandError, QStringLiteral("40001"), QString()}};
    fake.script(QStringLiteral("dbo.F"), failing);
    Command command(&connection);
    command.setCommandText(QStringLiteral("dbo.F"));
    command.executeAsync();
    ASSERT_TRUE(command.waitForCompletion(10000));
    EXPECT_EQ(command.state(), ExecutionState::Failed);
    try {
        command.takeResult();
        ADD_FAILURE() << "no failure";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.nativeError(), 1205);
    }
    ASSERT_EQ(connection.errors().size(), 1);
    EXPECT_EQ(connection.errors().first().nativeError, 1205);
}

TEST_F(DbCommandTest, CancelFromAnotherThreadStopsASlowCall) {
    fake.script(QStringLiteral("dbo.SLOW"), slow());
    Command command(&connection);
    command.setCommandText(QStringLiteral("dbo.SLOW"));
    command.openAsync();
    EXPECT_EQ(command.state(), ExecutionState::Executing);
    EXPECT_THROW(connection.beginTrans(), DatabaseError) << "the connection is busy";
    EXPECT_THROW(command.takeResult(), DatabaseError) << "no result while executing";
    ASSERT_TRUE(slowCallRunning());
    std::thread canceller([&] { command.cancel(); });
    canceller.join();
    ASSERT_TRUE(command.waitForCompletion(15000));
    EXPECT_EQ(command.state(), ExecutionState::Cancelled);
    try {
        command.takeResult();
        ADD_FAILURE() << "no failure";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.number(), kCancelled);
    }
    ASSERT_FALSE(connection.errors().isEmpty());
    EXPECT_EQ(connection.errors().last().number, kCancelled);
}

TEST_F(DbCommandTest, CancelRightAfterStartIsNotLost) {
    fake.script(QStringLiteral("dbo.SLOW"), slow());
    Command command(&connection);
    command.setCommandText(QStringLiteral("dbo.SLOW"));
    command.openAsync();
    command.cancel();
    // The slow call would answer normally after 20 s: ending Cancelled within 15 s shows the cancel arrived.
    ASSERT_TRUE(command.waitForCompletion(15000));
    EXPECT_EQ(command.state(), ExecutionState::Cancelled);
}

TEST_F(DbCommandTest, DestructorCancelsARunningCall) {
    fake.script(QStringLiteral("dbo.SLOW"), slow());
    {
        Command command(&connection);
        command.setCommandText(QStringLiteral("dbo.SLOW"));
        command.openAsync();
        ASSERT_TRUE(slowCallRunning());
    }
    EXPECT_EQ(connection.errors().last().number, kCancelled);
    Command next(&connection);
    next.setCommandText(QStringLiteral("dbo.OK"));
    EXPECT_NO_THROW(next.execute());
}

TEST_F(DbCommandTest, CloseCancelsARunningCall) {
    fake.script(QStringLiteral("dbo.SLOW"), slow());
    Command command(&connection);
    command.setCommandText(QStringLiteral("dbo.SLOW"));
    command.openAsync();
    ASSERT_TRUE(slowCallRunning());
    connection.close();
    ASSERT_TRUE(command.waitForCompletion(15000));
    EXPECT_EQ(command.state(), ExecutionState::Cancelled);
    EXPECT_FALSE(connection.connected());
}

}  // namespace
