// Runs every case of tests/embeddedstore/sql/*.test against a fresh session double, and again
// in a real session of a fresh store (all but the cases about the double's own answers).
//
// A case file holds cases; lines before the first case are comments. A case is
//   -- case: <name>
//   <batches: T-SQL lines; a line "GO" separates batches>
//   -- expect: <kind> ...   (one or more expectations, each possibly followed by a block of lines)
// Expectations:
//   -- expect: rows          block = the result sets of all batches: per set a header line
//                            ("NAME type" per field, tab-separated) and one line per row
//                            (values tab-separated: NULL, True/False, numbers, texts, 0x.., {GUID})
//   -- expect: error <n> [message]  the last batch run fails with native error n (and exactly
//                            that message when given); batches after a failing one do not run
//   -- expect: table <T>     block = every row of table T, ordered by key, rendered as rows
//   -- expect: calls         block = the security calls the session received, "method<TAB>args"
//   -- expect: trancount <n> the session's transaction count after the case
//   -- expect: double        the case is about the double's own answers (its fixed session id);
//                            like a "calls" case it runs against the double alone
// A line "-- as: <login> <role>[,<role>...]" among the batches ends a batch; the batches after it
// run in a session of that login, whose user is in the given database roles (made on first use).
// Without an error expectation every batch must succeed. Blank lines at a block's end are ignored.
#include "StoreTestSupport.h"
#include "TestSession.h"
#include "TsqlInterpreter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

using namespace kvestest;

struct Expectation {
    QString kind;      // rows, error, table, calls, trancount, double (the case is about the double's own answers)
    QString argument;  // rest of the "-- expect:" line after the kind
    QStringList block;
};

struct SqlCase {
    QString file;
    int line = 0;
    QString name;
    QStringList batches;
    QStringList logins;  // per batch: "" for the administrator, else "<login> <roles>"
    std::vector<Expectation> expectations;
};

// The session a batch runs in: the case's own, or one of a login with the given roles.
using SessionFor = std::function<kves::SessionContext&(const QString& as)>;

QString caseFolder() { return QStringLiteral(KOVALIN_SQL_CASE_FOLDER); }

QStringList splitBatches(const QStringList& lines) {
    QStringList batches;
    QStringList current;
    for (const QString& line : lines) {
        if (line.trimmed().compare(u"GO", Qt::CaseInsensitive) == 0) {
            batches << current.join(u'\n');
            current.clear();
        } else {
            current << line;
        }
    }
    if (!current.join(QString()).trimmed().isEmpty()) batches << current.join(u'\n');
    return batches;
}

void trimBlock(QStringList& block) {
    while (!block.isEmpty() && block.last().trimmed().isEmpty()) block.removeLast();
}

void addBatches(SqlCase& c, QStringList& batchLines, const QString& as) {
    for (const QString& batch : splitBatches(batchLines)) {
        c.batches << batch;
        c.logins << as;
    }
    batchLines.clear();
}

void finishCase(SqlCase& c, QStringList& batchLines, std::vector<SqlCase>& cases, QString& as) {
    if (c.name.isEmpty()) return;
    addBatches(c, batchLines, as);
    as.clear();
    for (Expectation& e : c.expectations) trimBlock(e.block);
    cases.push_back(c);
    batchLines.clear();
}

std::vector<SqlCase> readCases() {
    static const QString casePrefix = QStringLiteral("-- case:");
    static const QString expectPrefix = QStringLiteral("-- expect:");
    static const QString asPrefix = QStringLiteral("-- as:");
    std::vector<SqlCase> cases;
    const QDir folder(caseFolder());
    for (const QString& fileName : folder.entryList({QStringLiteral("*.test")}, QDir::Files, QDir::Name)) {
        QFile file(folder.filePath(fileName));
        if (!file.open(QIODevice::ReadOnly)) continue;
        const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
        SqlCase current;
        QStringList batchLines;
        QString as;
        for (int i = 0; i < lines.size(); ++i) {
            QString line = lines[i];
            if (line.endsWith(u'\r')) line.chop(1);
            if (line.startsWith(casePrefix)) {
                finishCase(current, batchLines, cases, as);
                current = SqlCase{fileName, i + 1, line.mid(casePrefix.size()).trimmed(), {}, {}, {}};
            } else if (line.startsWith(asPrefix) && current.expectations.empty()) {
                addBatches(current, batchLines, as);
                as = line.mid(asPrefix.size()).trimmed();
            } else if (line.startsWith(expectPrefix)) {
                const QString rest = line.mid(expectPrefix.size()).trimmed();
                const qsizetype blank = rest.indexOf(u' ');
                current.expectations.push_back(
                    Expectation{blank < 0 ? rest : rest.left(blank), blank < 0 ? QString() : rest.mid(blank + 1).trimmed(), {}});
            } else if (!current.expectations.empty()) {
                current.expectations.back().block << line;
            } else if (!current.name.isEmpty()) {
                batchLines << line;
            }
        }
        finishCase(current, batchLines, cases, as);
    }
    return cases;
}

void PrintTo(const SqlCase& c, std::ostream* os) { *os << c.file.toStdString() << ':' << c.line; }

// Runs a case's batches in `session` and checks its expectations. `calls` is the record of
// security calls where the session keeps one (the test double), else null: such expectations
// are then left to the double's run.
void runCase(const SqlCase& c, kves::SessionContext& session, const QStringList* calls, const SessionFor& sessionFor) {
    SCOPED_TRACE(QStringLiteral("%1:%2 %3").arg(c.file).arg(c.line).arg(c.name).toStdString());
    ASSERT_FALSE(c.expectations.empty()) << "a case needs at least one expectation";
    ASSERT_FALSE(c.batches.isEmpty()) << "a case needs a batch";

    std::vector<kvp::db::RecordSetPtr> sets;
    bool failed = false;
    int32_t nativeError = 0;
    QString message;
    for (qsizetype b = 0; b < c.batches.size(); ++b) {
        const QString& batch = c.batches[b];
        QList<kvp::db::Parameter> params;
        try {
            kves::TsqlInterpreter interpreter(c.logins[b].isEmpty() ? session : sessionFor(c.logins[b]));
            kvp::db::CommandResult result = interpreter.run(batch, params);
            sets.insert(sets.end(), result.recordSets.begin(), result.recordSets.end());
        } catch (const kvp::db::DatabaseError& e) {
            failed = true;
            nativeError = e.nativeError();
            message = e.message();
            break;
        }
    }

    bool errorExpected = false;
    for (const Expectation& e : c.expectations) {
        if (e.kind == u"error") {
            errorExpected = true;
            const qsizetype blank = e.argument.indexOf(u' ');
            const QString number = blank < 0 ? e.argument : e.argument.left(blank);
            EXPECT_TRUE(failed) << "expected error " << number.toStdString() << ", the case succeeded";
            EXPECT_EQ(number.toInt(), nativeError) << message.toStdString();
            if (blank >= 0) {
                EXPECT_EQ(e.argument.mid(blank + 1).toStdString(), message.toStdString());
            }
        } else if (e.kind == u"rows") {
            EXPECT_EQ(e.block.join(u'\n').toStdString(), recordSetsText(sets).toStdString());
        } else if (e.kind == u"table") {
            EXPECT_EQ(e.block.join(u'\n').toStdString(), tableText(session, e.argument).toStdString());
        } else if (e.kind == u"calls") {
            if (calls) {
                EXPECT_EQ(e.block.join(u'\n').toStdString(), calls->join(u'\n').toStdString());
            }
        } else if (e.kind == u"double") {
            // marks the case as one for the double alone
        } else if (e.kind == u"trancount") {
            EXPECT_EQ(e.argument.toInt(), session.transactionCount());
        } else {
            ADD_FAILURE() << "unknown expectation '" << e.kind.toStdString() << "'";
        }
    }
    if (!errorExpected) {
        EXPECT_FALSE(failed) << "unexpected error " << nativeError << ": " << message.toStdString();
    }
}

// Cases about the double's own answers: the security calls it records, its fixed session id.
bool isForTheDoubleAlone(const SqlCase& c) {
    for (const Expectation& e : c.expectations)
        if (e.kind == u"calls" || e.kind == u"double") return true;
    return false;
}

// Every case against the session double, which also records the security calls.
class SqlCaseTest : public testing::TestWithParam<SqlCase> {};

// The double plays the administrator (a database owner); another login only changes its roles.
TEST_P(SqlCaseTest, Runs) {
    TestSession session;
    session.roles.insert(QStringLiteral("db_owner"));
    const QSet<QString> ownerRoles = session.roles;
    runCase(GetParam(), session, &session.calls, [&](const QString& as) -> kves::SessionContext& {
        session.roles = {QStringLiteral("public")};
        for (const QString& role : as.section(u' ', 1).split(u',', Qt::SkipEmptyParts)) session.roles.insert(role.trimmed().toLower());
        return session;
    });
    session.roles = ownerRoles;
}

// The same cases in a real session of a fresh store, logged in as its administrator. Cases
// about the double's own answers (the security calls it records, its session id) stay with
// it: the real store answers those with its own principals and sessions, which its own tests
// cover.
class SqlCaseOnStoreTest : public kvtest::StoreTest, public testing::WithParamInterface<SqlCase> {
protected:
    void SetUp() override {
        registerSampleTables();
        StoreTest::SetUp();
    }
};

TEST_P(SqlCaseOnStoreTest, Runs) {
    if (isForTheDoubleAlone(GetParam())) GTEST_SKIP() << "a case about the session double's own answers";
    auto session = openAdmin();
    std::map<QString, std::unique_ptr<kves::Session>> others;
    runCase(GetParam(), *session, nullptr, [&](const QString& as) -> kves::SessionContext& {
        std::unique_ptr<kves::Session>& other = others[as];
        if (!other) {
            const QString login = as.section(u' ', 0, 0);
            addPerson(login, QStringLiteral("Case-Secret-1"), as.section(u' ', 1).split(u',', Qt::SkipEmptyParts));
            other = open(login, QStringLiteral("Case-Secret-1"));
        }
        return *other;
    });
}

std::string caseTestName(const testing::TestParamInfo<SqlCase>& info) {
    QString name = QFileInfo(info.param.file).baseName() + u'_' + info.param.name;
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")), QStringLiteral("_"));
    return name.toStdString() + "_" + std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(Sql, SqlCaseTest, testing::ValuesIn(readCases()), caseTestName);
INSTANTIATE_TEST_SUITE_P(Sql, SqlCaseOnStoreTest, testing::ValuesIn(readCases()), caseTestName);

TEST(SqlCaseFiles, AreFound) { EXPECT_GE(readCases().size(), 30u) << caseFolder().toStdString(); }

// ---- the store's command-line tool reproduces a case ------------------------------------------

const SqlCase& caseNamed(const std::vector<SqlCase>& cases, const QString& file, const QString& nameStart) {
    for (const SqlCase& c : cases)
        if (c.file == file && c.name.startsWith(nameStart)) return c;
    throw std::runtime_error("no such case");
}

const Expectation* expectationOf(const SqlCase& c, const QString& kind) {
    for (const Expectation& e : c.expectations)
        if (e.kind == kind) return &e;
    return nullptr;
}

// The rows of a "rows" block as the tool prints them: per result set its names, a rule, the rows
// (bits as 1 and 0) aligned in columns, and the row count. A header line is the one whose every
// field is a name and a type.
QString asToolTables(const QStringList& block) {
    static const QRegularExpression headerField(QStringLiteral("^\\S+ [a-z]+(\\((max|\\d+)\\))?$"));
    struct Set {
        QStringList names, types;
        std::vector<QStringList> rows;
    };
    std::vector<Set> sets;
    for (const QString& line : block) {
        const QStringList fields = line.split(u'\t');
        const bool header = std::all_of(fields.begin(), fields.end(), [](const QString& f) { return headerField.match(f).hasMatch(); });
        if (header) {
            Set& set = sets.emplace_back();
            for (const QString& f : fields) {
                set.names << f.section(u' ', 0, 0);
                set.types << f.section(u' ', 1);
            }
        } else {
            sets.back().rows.push_back(fields);
        }
    }
    QString out;
    for (Set& set : sets) {
        std::vector<qsizetype> widths;
        for (const QString& name : set.names) widths.push_back(name.size());
        for (QStringList& row : set.rows)
            for (qsizetype c = 0; c < row.size(); ++c) {
                if (set.types[c] == u"bit" && row[c] != u"NULL") row[c] = row[c] == u"True" ? QStringLiteral("1") : QStringLiteral("0");
                widths[size_t(c)] = std::max(widths[size_t(c)], row[c].size());
            }
        const auto line = [&](const QStringList& cells) {
            QStringList padded;
            for (qsizetype c = 0; c < cells.size(); ++c) padded << cells[c].leftJustified(widths[size_t(c)]);
            out += padded.join(u' ').trimmed() + u'\n';
        };
        line(set.names);
        QStringList rules;
        for (qsizetype width : widths) rules << QString(width, u'-');
        line(rules);
        for (const QStringList& row : set.rows) line(row);
        out += QStringLiteral("\n(%1 row%2 affected)\n\n").arg(set.rows.size()).arg(set.rows.size() == 1 ? "" : "s");
    }
    return out;
}

struct ToolOutcome {
    int code = -1;
    QString out, err;
};

ToolOutcome runTool(const QStringList& arguments) {
    QProcess tool;
    tool.start(QStringLiteral(KOVALIN_STORE_TOOL), arguments);
    ToolOutcome outcome;
    if (!tool.waitForFinished(300000)) return outcome;
    outcome.code = tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
    outcome.out = QString::fromUtf8(tool.readAllStandardOutput());
    outcome.err = QString::fromUtf8(tool.readAllStandardError());
    return outcome;
}

QString writeFile(const kvtest::TempFolder& folder, const QString& name, const QString& text) {
    QFile file(folder.file(name));
    if (!file.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write a test file");
    file.write(text.toUtf8());
    return file.fileName();
}

// `kovalin-store exec`, a process of its own on a fresh store, prints the rows and the error of
// the indexed-view case; run again, on the store reopened, it finds the views the first run made.
TEST(SqlCaseByTool, ExecReproducesTheIndexedViewCaseAndItsViewsOutliveTheProcess) {
    const std::vector<SqlCase> cases = readCases();
    const SqlCase& c = caseNamed(cases, QStringLiteral("ixviews.test"), QStringLiteral("the views of the home organisation (1, 5)"));
    const Expectation* rows = expectationOf(c, QStringLiteral("rows"));
    const Expectation* error = expectationOf(c, QStringLiteral("error"));
    ASSERT_TRUE(rows && error);
    kvtest::TempFolder folder;
    const QString stores = folder.file(QStringLiteral("stores"));
    const QString password = writeFile(folder, QStringLiteral("pw.txt"), QStringLiteral("pw\n"));
    const ToolOutcome init = runTool({QStringLiteral("init"), stores, QStringLiteral("Main"), QStringLiteral("--admin"),
                                      QStringLiteral("boss"), QStringLiteral("--password-file"), password});
    ASSERT_EQ(init.code, 0) << init.err.toStdString();
    const QStringList exec{QStringLiteral("exec"), stores, QStringLiteral("Main"), QStringLiteral("--login"),
                           QStringLiteral("boss"), QStringLiteral("--password-file"), password};

    const ToolOutcome run = runTool(exec + QStringList{writeFile(folder, QStringLiteral("case.sql"), c.batches.join(QStringLiteral("\nGO\n")))});
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(asToolTables(rows->block).toStdString(), run.out.toStdString());
    qsizetype lastBatchLine = 1;
    for (qsizetype b = 0; b + 1 < c.batches.size(); ++b) lastBatchLine += c.batches[b].count(u'\n') + 2;
    const QString number = error->argument.section(u' ', 0, 0), message = error->argument.section(u' ', 1);
    EXPECT_TRUE(run.err.startsWith(QStringLiteral("kovalin-store: Msg %1, SQL state ").arg(number))) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral(", Line %1\n%2\n").arg(lastBatchLine).arg(message))) << run.err.toStdString();

    const ToolOutcome again = runTool(exec + QStringList{writeFile(
        folder, QStringLiteral("again.sql"),
        QStringLiteral("SELECT COUNT(*) AS N FROM sys.views where name in('IX_VIEW_O_1_5','IX_VIEW_ST_1_5','IX_VIEW_LT_1_5',"
                       "'IX_VIEW_NDCME_1_5','IX_VIEW_OL_1_5','IX_VIEW_OTL_1_5','IX_VIEW_PF_1_5')\n"
                       "SELECT O_ID FROM [IX_VIEW_O_1_5] WITH (NOEXPAND) ORDER BY O_ID\n"))});
    EXPECT_EQ(again.code, 0) << again.err.toStdString();
    EXPECT_EQ(again.out.toStdString(), asToolTables({"N int", "7", "O_ID bigint", "11", "12", "13"}).toStdString());
}

}  // namespace
