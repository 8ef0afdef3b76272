// Texts go into SQLite as UTF-8, where a UTF-16 surrogate without its partner cannot go
// unchanged. Such a text must never come back changed: on every road into the store it is
// refused with a clear error, and every other text comes back with the same code units.
#include "DbCommand.h"
#include "DbConnection.h"
#include "DbDataset.h"
#include "EmbeddedProvider.h"
#include "Sqlite.h"
#include "StoreTestSupport.h"
#include "TestSession.h"

#include <functional>

using namespace kvp::db;
using kvtest::dbErrorOf;

namespace {

struct TextCase {
    const char* label;
    QString text;
    bool storable;
};

const TextCase kTexts[] = {
    {"lone low surrogate before a letter", kvtest::utf16({0xDC00, u'x'}), false},
    {"lone high surrogate before a letter", kvtest::utf16({0xD800, u'x'}), false},
    {"high surrogate at the end", kvtest::utf16({u'a', 0xD800}), false},
    {"pair in the wrong order", kvtest::utf16({0xDC00, 0xD800}), false},
    {"a pair and a lone half", kvtest::utf16({0xD83D, 0xDE00, 0xDE00}), false},
    {"a pair", kvtest::utf16({0xD83D, 0xDE00, u'x'}), true},
    {"letters and a euro sign", QStringLiteral("Zürich €"), true},
    {"empty", QString(), true},
};

class UnpairedSurrogates : public kvtest::StoreTest {
protected:
    void SetUp() override {
        kvestest::registerSampleTables();
        kves::registerEmbeddedProvider();
        StoreTest::SetUp();
        connection = connectAdmin();
        session = openAdmin();
        exec(*session, "CREATE TABLE kvtest_texts (x TEXT)");
    }

public:
    // What a road wrote: KVTEST's row (1, 1), or the row of kvtest_texts; none when nothing was.
    std::optional<QString> kvtestText() {
        Command read(connection.get());
        read.setCommandType(cmdStoredProc);
        read.setCommandText(QStringLiteral("dbo.KVTEST_R"));
        read.createParameter(QStringLiteral("K1"), ftInteger, pdInput, 0, 1);
        read.createParameter(QStringLiteral("K2"), ftLargeint, pdInput, 0, qint64(1));
        Dataset row = read.open();
        if (row.recordCount() == 0) return std::nullopt;
        return row.fieldByName(QStringLiteral("S")).asString();
    }
    std::optional<QString> tableText() {
        kves::Statement read(session->db(), QStringLiteral("SELECT x FROM kvtest_texts"));
        if (!read.next()) return std::nullopt;
        return read.text(0);
    }

    std::unique_ptr<Connection> connection;
    std::unique_ptr<kves::Session> session;
};

struct RoadCase {
    const char* label;
    std::function<void(UnpairedSurrogates&, const QString&)> write;
    bool throughKvtest;  // read back through KVTEST_R, else from kvtest_texts
};

const RoadCase kRoads[] = {
    {"procedure parameter through the data-access layer",
     [](UnpairedSurrogates& t, const QString& text) {
         Command write(t.connection.get());
         write.setCommandType(cmdStoredProc);
         write.setCommandText(QStringLiteral("dbo.KVTEST_W"));
         write.createParameter(QStringLiteral("K1"), ftInteger, pdInput, 0, 1);
         write.createParameter(QStringLiteral("K2"), ftLargeint, pdInput, 0, qint64(1));
         write.createParameter(QStringLiteral("S"), ftWideString, pdInput, 10, text);
         write.createParameter(QStringLiteral("REQ"), ftInteger, pdInput, 0, 1);
         write.execute();
     },
     true},
    {"T-SQL literal in a script",
     [](UnpairedSurrogates& t, const QString& text) {
         Command script(t.connection.get());
         script.setCommandText(QStringLiteral("EXEC dbo.KVTEST_W @K1=1, @K2=1, @S=N'") + text + QStringLiteral("', @REQ=1"));
         script.execute();
     },
     true},
    {"bound statement parameter",
     [](UnpairedSurrogates& t, const QString& text) {
         kves::Statement(t.session->db(), QStringLiteral("INSERT INTO kvtest_texts VALUES (?)")).bind(1, text).run();
     },
     false},
    {"statement text",
     [](UnpairedSurrogates& t, const QString& text) {
         kves::Statement(t.session->db(), QStringLiteral("INSERT INTO kvtest_texts VALUES ('%1')").arg(text)).run();
     },
     false},
};

}  // namespace

TEST_F(UnpairedSurrogates, AreRefusedOnEveryRoadAndEveryOtherTextComesBackUnchanged) {
    for (const RoadCase& road : kRoads) {
        for (const TextCase& c : kTexts) {
            SCOPED_TRACE(std::string(road.label) + ": " + c.label);
            exec(*session, "DELETE FROM kvtest_texts; DELETE FROM KVTEST");
            const auto readBack = [&] { return road.throughKvtest ? kvtestText() : tableText(); };
            if (c.storable) {
                road.write(*this, c.text);
                const std::optional<QString> back = readBack();
                ASSERT_TRUE(back.has_value());
                EXPECT_EQ(*back, c.text) << "the same code units come back";
                continue;
            }
            const DatabaseError error = dbErrorOf([&] { road.write(*this, c.text); });
            EXPECT_EQ(error.nativeError(), 9833);
            EXPECT_TRUE(error.message().contains(QStringLiteral("unpaired surrogate 0x"))) << error.message().toStdString();
            EXPECT_FALSE(readBack().has_value()) << "nothing was written";
        }
    }
}

TEST(UnpairedSurrogateError, NamesTheCodeUnitAndWhereItIs) {
    const DatabaseError error = dbErrorOf([] { kves::checkStorableText(kvtest::utf16({u'a', 0xD83D, 0xDE00, 0xDC01, u'b'})); });
    EXPECT_EQ(error.nativeError(), 9833);
    EXPECT_EQ(error.errors().last().sqlState, QStringLiteral("22021"));
    EXPECT_EQ(error.message().toStdString(),
              "Invalid data for UTF8-encoded characters: the text has the unpaired surrogate 0xDC01 at character 4, "
              "which the store cannot keep unchanged.");
}
