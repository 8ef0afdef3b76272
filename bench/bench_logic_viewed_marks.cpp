// Viewed marks through the session's queue over the embedded store, against raw SQLite doing
// the same work on the same file: 5,000 queued keys marked in one batch (the calls rendered as
// text, run in one transaction) against 5,000 prepared inserts of the same rows in one
// transaction. Each iteration starts from no marks.
#include "EmbeddedProvider.h"
#include "MLK_Meshvault.h"
#include "MLK_ViewedObjectsQueue.h"
#include "Settings.h"
#include "Store.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <memory>

namespace {

constexpr int kKeys = 5000;
const QString kDatabase = QStringLiteral("Bench");
const QString kAdmin = QStringLiteral("benchadmin");
const QString kPassword = QStringLiteral("bench-password");
const TskObjectKey kViewFilter = TskObjectKey::Create(1, 15);
const TskObjectKey kAssociate = TskObjectKey::Create(1, 6);

struct BenchMarks {
    BenchMarks() {
        kves::registerEmbeddedProvider();
        settings = kvp::SettingsStore::inMemory();
        kvp::SettingsStore::setInstance(settings);
        kves::Store::create(dir.path(), kDatabase, kAdmin, kPassword, 1);
        sqlite3_open_v2(kves::Store::filePath(dir.path(), kDatabase).toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE,
                        nullptr);
        exec("PRAGMA journal_mode = WAL; PRAGMA foreign_keys = ON; PRAGMA synchronous = FULL;");
        TskMeshvaultConnectionProperties properties;
        properties.ApplicationName = QStringLiteral("Kovalin");
        properties.ApplicationID = 1;
        properties.ApplicationFolders.DebugFilesFolder = dir.path();
        properties.SessionName = QStringLiteral("bench");
        session = std::make_unique<TlkMeshvault>(properties);
        if (session->Login(QStringLiteral("embedded:") + dir.path(), kDatabase, kAdmin, kPassword) != 1) std::abort();
        for (int i = 0; i < kKeys; ++i) session->ViewedObjectsQueue()->Add(TskObjectKey::Create(2, 1000 + i));
    }
    ~BenchMarks() {
        session.reset();
        sqlite3_close(raw);
        kvp::SettingsStore::setInstance(nullptr);
    }

    void exec(const char* sql) const { sqlite3_exec(raw, sql, nullptr, nullptr, nullptr); }

    QTemporaryDir dir;
    std::shared_ptr<kvp::SettingsStore> settings;
    std::unique_ptr<TlkMeshvault> session;
    sqlite3* raw = nullptr;
};

BenchMarks& bench() {
    static BenchMarks instance;
    return instance;
}

void BM_ViewedObjectsQueueMark(benchmark::State& state) {
    BenchMarks& b = bench();
    for (auto _ : state) {
        state.PauseTiming();
        b.exec("DELETE FROM VO");
        state.ResumeTiming();
        if (b.session->ViewedObjectsQueue()->Mark(kViewFilter, kAssociate) != 1) std::abort();
    }
    state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_ViewedObjectsQueueMark)->Unit(benchmark::kMillisecond);

// The share of the batch that rendering the calls as text takes.
void BM_ViewedMarksScriptOnly(benchmark::State& state) {
    BenchMarks& b = bench();
    const TskObjectKeys& keys = b.session->ViewedObjectsQueue()->ObjectKeys();
    for (auto _ : state) {
        TWideStringList script;
        if (b.session->MarkAsViewed(kViewFilter, keys, kAssociate, &script) != 1) std::abort();
        benchmark::DoNotOptimize(script);
    }
    state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_ViewedMarksScriptOnly)->Unit(benchmark::kMillisecond);

void BM_RawSqliteMarkInserts(benchmark::State& state) {
    BenchMarks& b = bench();
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(b.raw, "INSERT OR IGNORE INTO VO (VFBB, VFID, OBB, OID, ABB, AID) VALUES (1, 15, 2, ?1, 1, 6)", -1,
                       &insert, nullptr);
    for (auto _ : state) {
        state.PauseTiming();
        b.exec("DELETE FROM VO");
        state.ResumeTiming();
        b.exec("BEGIN IMMEDIATE");
        for (int i = 0; i < kKeys; ++i) {
            sqlite3_bind_int64(insert, 1, 1000 + i);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        b.exec("COMMIT");
    }
    sqlite3_finalize(insert);
    state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_RawSqliteMarkInserts)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
