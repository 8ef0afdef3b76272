// File values over the embedded store, on a real store file: a local file uploaded as a stub in
// 65,536-byte chunks (one procedure call and one commit per chunk) and read back the same way,
// against raw SQLite inserting and selecting the same chunks as rows of a table of the same
// file. An upload inside the caller's transaction shows the path without a commit per chunk.
// Reported per run: MB/s each way, and the time of the last 1,000 chunks against the
// first 1,000 (appending must cost the same at any size). A second pair of runs sends one
// stream across the real 2,147,483,647-byte row limit and checks the bytes read back.
//
// KOVALIN_BENCH_FILE_MIB sets the size of the first file (default 1024); KOVALIN_BENCH_ROW_LIMIT=0
// leaves out the stream across the row limit (2 GiB + 8 MiB).
#include "EmbeddedProvider.h"
#include "MSK_MeshvaultADOConnection.h"
#include "MSK_MeshvaultConnection.h"
#include "MSK_Object.h"
#include "MSK_ObjectPropertyValueWindowsFile.h"
#include "MSK_ObjectTypeList.h"
#include "MSK_PropertyValue.h"
#include "Settings.h"
#include "Store.h"
#include "TestObjectWriter.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <memory>

namespace {

constexpr int64_t kChunk = 65536;
constexpr int kWindow = 1000;  // chunks compared at the start and the end
const QString kDatabase = QStringLiteral("Bench");
const QString kAdmin = QStringLiteral("benchadmin");
const QString kPassword = QStringLiteral("bench-password");
const TskObjectTypePropertyKey kFileProperty = TskObjectTypePropertyKey::Create(1, 950);

int64_t EnvInt(const char* AName, int64_t ADefault) {
    bool ok = false;
    const int64_t value = qEnvironmentVariable(AName).toLongLong(&ok);
    return ok ? value : ADefault;
}

using Clock = std::chrono::steady_clock;

// The time of each chunk as it ends; the first and last kWindow chunks compared.
struct ChunkClock {
    std::vector<Clock::time_point> marks;
    void Start() {
        marks.clear();
        marks.push_back(Clock::now());
    }
    void Mark() { marks.push_back(Clock::now()); }
    double Seconds(size_t AFrom, size_t ATo) const { return std::chrono::duration<double>(marks[ATo] - marks[AFrom]).count(); }
    void Report(benchmark::State& state, int64_t ABytes) const {
        const size_t chunks = marks.size() - 1;
        const double total = Seconds(0, chunks);
        state.counters["MB/s"] = double(ABytes) / 1e6 / total;
        if (chunks >= 2 * kWindow) {
            const double first = Seconds(0, kWindow), last = Seconds(chunks - kWindow, chunks);
            state.counters["first1000_ms"] = first * 1e3;
            state.counters["last1000_ms"] = last * 1e3;
            state.counters["last/first"] = last / first;
        }
        state.counters["chunks"] = double(chunks);
    }
};

// Takes the bytes read and keeps their hash; it holds nothing, so any size fits.
class HashingSink : public QIODevice {
public:
    HashingSink() : hash(QCryptographicHash::Sha1) { open(QIODevice::WriteOnly); }
    QCryptographicHash hash;

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* AData, qint64 ALength) override {
        hash.addData(QByteArrayView(AData, ALength));
        return ALength;
    }
};

struct BenchFiles {
    BenchFiles() {
        kves::registerEmbeddedProvider();
        settings = kvp::SettingsStore::inMemory();
        kvp::SettingsStore::setInstance(settings);
        kves::Store::create(dir.path(), kDatabase, kAdmin, kPassword, 1);
        sqlite3_open_v2(kves::Store::filePath(dir.path(), kDatabase).toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);
        exec("PRAGMA journal_mode = WAL; PRAGMA foreign_keys = ON; PRAGMA synchronous = FULL;");
        exec("INSERT INTO T (T_BB, T_ID) VALUES (1, 95);"
             "INSERT INTO TT (TT_TBB, TT_TID, TT_HOBB, TT_HOID, TT_LANG, TT_HB, TT_TXT) VALUES (1, 95, 0, 0, 0, 1, 'Files');"
             "INSERT INTO OT (OT_BB, OT_ID, OT_HB, OT_HOBB, OT_HOID, OT_CLSS, OT_STAT, OT_TBB, OT_TID, OT_HIST, OT_CAT)"
             " VALUES (1, 95, 1, 0, 0, 5, 1, 1, 95, 0, 0);"
             "INSERT INTO T (T_BB, T_ID) VALUES (1, 950);"
             "INSERT INTO TT (TT_TBB, TT_TID, TT_HOBB, TT_HOID, TT_LANG, TT_HB, TT_TXT) VALUES (1, 950, 0, 0, 0, 1, 'File');"
             "INSERT INTO OTPT (OTPT_BB, OTPT_ID, OTPT_HB, OTPT_HOBB, OTPT_HOID, OTPT_TYP, OTPT_STYP, OTPT_CLSS, OTPT_PROP)"
             " VALUES (1, 950, 1, 0, 0, 5, 0, 5, '');"
             "INSERT INTO OTP (OTP_BB, OTP_ID, OTP_OTBB, OTP_OTID, OTP_HB, OTP_HOBB, OTP_HOID, OTP_CLSS, OTP_TBB, OTP_TID,"
             " OTP_OTPTBB, OTP_OTPTID) VALUES (1, 950, 1, 95, 1, 0, 0, 5, 1, 950, 1, 950);"
             "CREATE TABLE BENCH_RAW (ID INTEGER PRIMARY KEY, DATA BLOB NOT NULL);");
        TskMeshvaultConnectionProperties properties;
        properties.ApplicationName = QStringLiteral("Kovalin");
        properties.ApplicationID = 1;
        properties.ApplicationFolders.DebugFilesFolder = dir.path();
        properties.SessionName = QStringLiteral("bench");
        connection = std::make_unique<TskMeshvaultConnection>(properties);
        connection->RegisterThread(QStringLiteral("Bench"));
        connection->Login(QStringLiteral("embedded:") + dir.path(), kDatabase, kAdmin, kPassword);
        connection->HomeOrganizationKey = TskObjectKey::Create(0, 0);
        model = std::make_unique<TskObjectTypeList>(connection.get());
        model->Read();
        type = model->ItemsByKey(TskObjectTypeKey::Create(0, 1, 95));
    }
    ~BenchFiles() {
        objects.clear();
        model.reset();
        connection.reset();
        sqlite3_close(raw);
        kvp::SettingsStore::setInstance(nullptr);
    }

    void exec(const char* sql) const {
        if (sqlite3_exec(raw, sql, nullptr, nullptr, nullptr) != SQLITE_OK) std::abort();
    }

    // A local file of ABytes pseudo-random bytes (made once per size).
    QString LocalFile(int64_t ABytes) {
        const QString path = dir.filePath(QStringLiteral("local-%1.bin").arg(ABytes));
        if (QFile::exists(path)) return path;
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) std::abort();
        QByteArray block(1 << 20, Qt::Uninitialized);
        uint64_t x = 0x9E3779B97F4A7C15ull;
        for (int64_t written = 0; written < ABytes; written += block.size()) {
            for (qsizetype i = 0; i + 8 <= block.size(); i += 8) {
                x ^= x << 13, x ^= x >> 7, x ^= x << 17;
                memcpy(block.data() + i, &x, 8);
            }
            file.write(block.constData(), std::min<int64_t>(block.size(), ABytes - written));
        }
        return path;
    }

    QByteArray FileHash(const QString& APath) {
        QFile file(APath);
        file.open(QIODevice::ReadOnly);
        QCryptographicHash hash(QCryptographicHash::Sha1);
        hash.addData(&file);
        return hash.result();
    }

    // A new object whose file is a stored stub of APath.
    TskObjectPropertyValueWindowsFile& StoredStub(const QString& APath) {
        objects.push_back(std::make_unique<TskObject>(connection.get(), type));
        TskObject& object = *objects.back();
        TskObjectPropertyValueWindowsFile& file = *object.Properties()->ItemsByTypeKey(kFileProperty)->PropertyValue()->WindowsFile();
        if (file.SetFileStub(APath) != 1) std::abort();
        if (kvtest::TestObjectWriter(*connection).Write({&object}, {45000, int32_t(objects.size())}) != 1) std::abort();
        return file;
    }

    QTemporaryDir dir;
    std::shared_ptr<kvp::SettingsStore> settings;
    std::unique_ptr<TskMeshvaultConnection> connection;
    std::unique_ptr<TskObjectTypeList> model;
    TskObjectType* type = nullptr;
    std::vector<std::unique_ptr<TskObject>> objects;
    sqlite3* raw = nullptr;
    TskObjectPropertyValueWindowsFile* lastUpload = nullptr;
};

BenchFiles& bench() {
    static BenchFiles instance;
    return instance;
}

int64_t FirstSize() { return EnvInt("KOVALIN_BENCH_FILE_MIB", 1024) << 20; }
constexpr int64_t kAcrossRowLimit = (int64_t(2) << 30) + (int64_t(8) << 20);

// AInOneTransaction: the caller holds a transaction, which the chunks join (one commit at the end).
void Upload(benchmark::State& state, int64_t ABytes, bool AInOneTransaction = false) {
    BenchFiles& b = bench();
    const QString path = b.LocalFile(ABytes);
    for (auto _ : state) {
        state.PauseTiming();
        TskObjectPropertyValueWindowsFile& file = b.StoredStub(path);
        ChunkClock clock;
        state.ResumeTiming();
        clock.Start();
        if (AInOneTransaction) b.connection->GetADOConnection()->beginTrans();
        if (file.WriteFileStubBLOB(kChunk, path, nullptr, [&](int64_t, int64_t) { clock.Mark(); }) != 1) std::abort();
        if (AInOneTransaction) b.connection->GetADOConnection()->commitTrans();
        state.PauseTiming();
        clock.Report(state, ABytes);
        b.lastUpload = &file;
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * ABytes);
}

void Read(benchmark::State& state, int64_t ABytes) {
    BenchFiles& b = bench();
    TskObjectPropertyValueWindowsFile& file = *b.lastUpload;
    const QByteArray expected = b.FileHash(b.LocalFile(ABytes));
    for (auto _ : state) {
        HashingSink sink;
        ChunkClock clock;
        clock.Start();
        if (file.ReadBLOB(kChunk, &sink, nullptr, [&](int64_t, int64_t) { clock.Mark(); }) != 1) std::abort();
        state.PauseTiming();
        clock.Report(state, ABytes);
        if (sink.hash.result() != expected) state.SkipWithError("the bytes read differ from the file");
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * ABytes);
}

void BM_FileUpload(benchmark::State& state) { Upload(state, FirstSize()); }
void BM_FileRead(benchmark::State& state) { Read(state, FirstSize()); }
void BM_FileUploadInOneTransaction(benchmark::State& state) { Upload(state, FirstSize(), true); }
void BM_FileUploadAcrossRowLimit(benchmark::State& state) {
    if (EnvInt("KOVALIN_BENCH_ROW_LIMIT", 1) == 0) return state.SkipWithError("left out (KOVALIN_BENCH_ROW_LIMIT=0)");
    Upload(state, kAcrossRowLimit);
    const int64_t rows = [] {
        sqlite3_stmt* count = nullptr;
        sqlite3_prepare_v2(bench().raw, "SELECT COUNT(*) FROM OPVWFBR WHERE OPVWFBR_PREVID IS NOT NULL", -1, &count, nullptr);
        sqlite3_step(count);
        const int64_t n = sqlite3_column_int64(count, 0);
        sqlite3_finalize(count);
        return n;
    }();
    if (rows < 1) state.SkipWithError("the stream did not cross into a second row");
    state.counters["chained rows"] = double(rows);
}
void BM_FileReadAcrossRowLimit(benchmark::State& state) {
    if (EnvInt("KOVALIN_BENCH_ROW_LIMIT", 1) == 0) return state.SkipWithError("left out (KOVALIN_BENCH_ROW_LIMIT=0)");
    Read(state, kAcrossRowLimit);
}

// The physical limit on the same file: the same chunks as rows of a plain table, one commit
// each, then read back in order.
void BM_RawSqliteChunkInserts(benchmark::State& state) {
    BenchFiles& b = bench();
    const int64_t bytes = FirstSize();
    QFile local(b.LocalFile(bytes));
    local.open(QIODevice::ReadOnly);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(b.raw, "INSERT INTO BENCH_RAW (ID, DATA) VALUES (?1, ?2)", -1, &insert, nullptr);
    for (auto _ : state) {
        b.exec("DELETE FROM BENCH_RAW");
        local.seek(0);
        ChunkClock clock;
        clock.Start();
        for (int64_t id = 0; !local.atEnd(); ++id) {
            const QByteArray chunk = local.read(kChunk);
            b.exec("BEGIN IMMEDIATE");
            sqlite3_bind_int64(insert, 1, id);
            sqlite3_bind_blob(insert, 2, chunk.constData(), int(chunk.size()), SQLITE_TRANSIENT);
            sqlite3_step(insert);
            sqlite3_reset(insert);
            b.exec("COMMIT");
            clock.Mark();
        }
        state.PauseTiming();
        clock.Report(state, bytes);
        state.ResumeTiming();
    }
    sqlite3_finalize(insert);
    state.SetBytesProcessed(state.iterations() * bytes);
}

void BM_RawSqliteChunkSelects(benchmark::State& state) {
    BenchFiles& b = bench();
    const int64_t bytes = FirstSize();
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(b.raw, "SELECT DATA FROM BENCH_RAW WHERE ID = ?1", -1, &select, nullptr);
    for (auto _ : state) {
        HashingSink sink;
        ChunkClock clock;
        clock.Start();
        for (int64_t id = 0;; ++id) {
            sqlite3_bind_int64(select, 1, id);
            if (sqlite3_step(select) != SQLITE_ROW) {
                sqlite3_reset(select);
                break;
            }
            sink.write(static_cast<const char*>(sqlite3_column_blob(select, 0)), sqlite3_column_bytes(select, 0));
            sqlite3_reset(select);
            clock.Mark();
        }
        state.PauseTiming();
        clock.Report(state, bytes);
        state.ResumeTiming();
    }
    sqlite3_finalize(select);
    state.SetBytesProcessed(state.iterations() * bytes);
}

BENCHMARK(BM_FileUpload)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_FileRead)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_FileUploadInOneTransaction)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_RawSqliteChunkInserts)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_RawSqliteChunkSelects)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_FileUploadAcrossRowLimit)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_FileReadAcrossRowLimit)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
