// Search spaces over a model of 200 object types with five link properties each (type t links to
// t+1 ... t+5), on a real store file read by a logged-in session:
//  (a) generating the paths of depth 2 from one type (TlkSearchSpace::Generate),
//  (b) finding the paths to a type two steps away in those paths (GetPathsToOT, flags 3),
// against a plain loop expanding the same two levels over the link rows read from the same file.
#include "EmbeddedProvider.h"
#include "MLK_Meshvault.h"
#include "MLK_SearchSpace.h"
#include "MSK_MeshvaultConnection.h"
#include "MSK_ObjectType.h"
#include "MSK_ObjectTypeProperty.h"
#include "MSK_ObjectTypePropertyList.h"
#include "PathDoubles.h"
#include "Settings.h"
#include "Store.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>
#include <vector>

namespace {

constexpr int kTypes = 200;
constexpr int kLinks = 5;
constexpr int kFirstType = 1000;
const QString kDatabase = QStringLiteral("Bench");
const QString kAdmin = QStringLiteral("benchadmin");
const QString kPassword = QStringLiteral("bench-password");

int PropertyId(int AType, int ALink) { return AType * 10 + ALink; }

struct BenchSearchSpace {
    BenchSearchSpace() {
        kves::registerEmbeddedProvider();
        settings = kvp::SettingsStore::inMemory();
        kvp::SettingsStore::setInstance(settings);
        kves::Store::create(dir.path(), kDatabase, kAdmin, kPassword, 1);
        sqlite3_open_v2(kves::Store::filePath(dir.path(), kDatabase).toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE,
                        nullptr);
        exec("PRAGMA journal_mode = WAL; PRAGMA foreign_keys = ON;");
        exec("BEGIN");
        BuiltInType(33, {{197, 4}, {211, 6}});
        BuiltInType(34, {{198, 3}, {199, 7}, {200, 1}, {280, 6}});
        for (int t = 0; t < kTypes; ++t) {
            const int type = kFirstType + t;
            Type(type, 5);
            for (int l = 1; l <= kLinks; ++l)
                Property(type, PropertyId(type, l), 4, 5, kFirstType + (t + l) % kTypes);
        }
        exec("COMMIT");
        TskMeshvaultConnectionProperties properties;
        properties.ApplicationName = QStringLiteral("Kovalin");
        properties.ApplicationID = 1;
        properties.ApplicationFolders.DebugFilesFolder = dir.path();
        properties.SessionName = QStringLiteral("bench");
        session = std::make_unique<TlkMeshvault>(properties);
        if (session->Login(QStringLiteral("embedded:") + dir.path(), kDatabase, kAdmin, kPassword) != 1) std::abort();
        // Every link property in use on its type.
        for (int t = 0; t < kTypes; ++t) {
            TskObjectType* type = session->ObjectTypeList()->ItemsByKey({0, 0, kFirstType + t});
            for (int l = 1; l <= kLinks; ++l)
                type->Properties()->ItemsByKey({0, PropertyId(kFirstType + t, l)})->SetState(1, type);
        }
        RegisterPathFactories(
            [](TlkMeshvault* AMeshvault, const TskObjectKey&) { return std::make_unique<kvtest::PathDouble>(AMeshvault); },
            [](TlkMeshvault* AMeshvault) { return std::make_unique<kvtest::PathListDouble>(AMeshvault); });
    }
    ~BenchSearchSpace() {
        RegisterPathFactories({}, {});
        session.reset();
        sqlite3_close(raw);
        kvp::SettingsStore::setInstance(nullptr);
    }

    void exec(const QByteArray& sql) const { sqlite3_exec(raw, sql.constData(), nullptr, nullptr, nullptr); }

    void Text(int AText, const QByteArray& AValue) const {
        exec("INSERT OR IGNORE INTO T (T_BB, T_ID) VALUES (0, " + QByteArray::number(AText) + ");"
             "INSERT OR IGNORE INTO TT (TT_TBB, TT_TID, TT_HOBB, TT_HOID, TT_LANG, TT_HB, TT_TXT) VALUES (0, " +
             QByteArray::number(AText) + ", 0, 0, 0, 0, '" + AValue + "');");
    }
    void Type(int AType, int AClass) const {
        Text(900000 + AType, "Type " + QByteArray::number(AType));
        exec("INSERT INTO OT (OT_BB, OT_ID, OT_HB, OT_HOBB, OT_HOID, OT_CLSS, OT_STAT, OT_TBB, OT_TID, OT_HIST, OT_CAT)"
             " VALUES (0, " + QByteArray::number(AType) + ", 0, 0, 0, " + QByteArray::number(AClass) + ", 1, 0, " +
             QByteArray::number(900000 + AType) + ", 0, 0);");
    }
    void Property(int AType, int AId, int AKind, int AClass, int ALinkType) const {
        const QByteArray id = QByteArray::number(AId);
        const QByteArray link = ALinkType ? QByteArray::number(ALinkType) : QByteArray("-1");
        const QByteArray linkBB = ALinkType ? QByteArray("0") : QByteArray("-1");
        Text(1000000 + AId, "Property " + id);
        exec("INSERT INTO OTPT (OTPT_BB, OTPT_ID, OTPT_HB, OTPT_HOBB, OTPT_HOID, OTPT_TYP, OTPT_STYP, OTPT_CLSS, OTPT_PROP,"
             " OTPT_OTBB, OTPT_OTID) VALUES (0, " + id + ", 0, 0, 0, " + QByteArray::number(AKind) + ", 0, 0, '', " + linkBB +
             ", " + link + ");"
             "INSERT INTO OTP (OTP_BB, OTP_ID, OTP_OTBB, OTP_OTID, OTP_HB, OTP_HOBB, OTP_HOID, OTP_CLSS, OTP_TBB, OTP_TID,"
             " OTP_OTPTBB, OTP_OTPTID) VALUES (0, " + id + ", 0, " + QByteArray::number(AType) + ", 0, 0, 0, " +
             QByteArray::number(AClass) + ", 0, " + QByteArray::number(1000000 + AId) + ", 0, " + id + ");");
    }
    void BuiltInType(int AType, const std::vector<std::pair<int, int>>& AProperties) const {
        Type(AType, 1);
        for (const auto& [id, kind] : AProperties)
            Property(AType, id, kind, 0, 0);
    }

    QTemporaryDir dir;
    std::shared_ptr<kvp::SettingsStore> settings;
    std::unique_ptr<TlkMeshvault> session;
    sqlite3* raw = nullptr;
};

BenchSearchSpace& bench() {
    static BenchSearchSpace instance;
    return instance;
}

void BM_GenerateDepth2(benchmark::State& state) {
    BenchSearchSpace& b = bench();
    TlkSearchSpace space(b.session.get());
    for (auto _ : state) {
        space.Generate({0, 0, kFirstType}, 2);
        benchmark::DoNotOptimize(space.Paths()->Count());
    }
    state.counters["paths"] = space.Paths()->Count();
}
BENCHMARK(BM_GenerateDepth2)->Unit(benchmark::kMillisecond);

void BM_GetPathsToOT(benchmark::State& state) {
    BenchSearchSpace& b = bench();
    TlkSearchSpace space(b.session.get());
    space.Generate({0, 0, kFirstType}, 2);
    int found = 0;
    for (auto _ : state) {
        kvtest::PathListDouble paths(b.session.get());
        space.GetPathsToOT(UndefinedObjectKey, {0, 0, kFirstType + 2}, 2, &paths, 3);
        found = paths.Count();
    }
    state.counters["found"] = found;
}
BENCHMARK(BM_GetPathsToOT)->Unit(benchmark::kMillisecond);

// The same two levels as a plain loop over the link rows of the same file: forward steps over
// a type's links, backward steps over the links to it.
void BM_PlainTwoLevelExpansion(benchmark::State& state) {
    BenchSearchSpace& b = bench();
    for (auto _ : state) {
        sqlite3_stmt* rows = nullptr;
        sqlite3_prepare_v2(b.raw,
                           "SELECT OTP_OTID, OTPT_OTID FROM OTP JOIN OTPT ON OTPT_BB = OTP_OTPTBB AND OTPT_ID = OTP_OTPTID"
                           " WHERE OTPT_TYP = 4 AND OTP_CLSS = 5",
                           -1, &rows, nullptr);
        std::vector<std::vector<int>> forward(kTypes), backward(kTypes);
        while (sqlite3_step(rows) == SQLITE_ROW) {
            const int from = sqlite3_column_int(rows, 0) - kFirstType;
            const int to = sqlite3_column_int(rows, 1) - kFirstType;
            forward[size_t(from)].push_back(to);
            backward[size_t(to)].push_back(from);
        }
        sqlite3_finalize(rows);
        int64_t paths = 0;
        std::vector<int> ends;
        for (int to : forward[0]) ends.push_back(to);
        for (int from : backward[0]) ends.push_back(from);
        for (int end : ends)
            paths += int64_t(forward[size_t(end)].size() + backward[size_t(end)].size());
        benchmark::DoNotOptimize(paths);
    }
}
BENCHMARK(BM_PlainTwoLevelExpansion)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
