// One write of the write pipeline over the embedded store, against raw SQLite doing the same
// work on the same file: 1,000 new objects of ten number values each, written as one write
// (identifiers reserved in their own transaction, then the statement batch in one transaction
// through the retry handler), against prepared inserts of the same rows in one transaction.
#include "EmbeddedProvider.h"
#include "MLK_ObjectBatchWrite.h"
#include "MSK_MeshvaultConnection.h"
#include "MSK_Object.h"
#include "MSK_ObjectTypeList.h"
#include "Settings.h"
#include "Store.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>

namespace {

constexpr int kObjects = 1000;
constexpr int kProperties = 10;
constexpr int32_t kType = 90;
const QString kDatabase = QStringLiteral("Bench");
const QString kAdmin = QStringLiteral("benchadmin");
const QString kPassword = QStringLiteral("bench-password");
constexpr TskObjectPropertyValueDateTime kAt{45000, 100};

// One store with an object type of 10 number properties, a logged-in store connection with its
// model, and a raw connection to the same file.
struct BenchWrite {
    BenchWrite() {
        kves::registerEmbeddedProvider();
        settings = kvp::SettingsStore::inMemory();
        kvp::SettingsStore::setInstance(settings);
        kves::Store::create(dir.path(), kDatabase, kAdmin, kPassword, 1);
        sqlite3_open_v2(kves::Store::filePath(dir.path(), kDatabase).toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE,
                        nullptr);
        exec("PRAGMA journal_mode = WAL; PRAGMA foreign_keys = ON; PRAGMA synchronous = FULL;");
        exec("INSERT INTO T (T_BB, T_ID) VALUES (1, 90);"
             "INSERT INTO TT (TT_TBB, TT_TID, TT_HOBB, TT_HOID, TT_LANG, TT_HB, TT_TXT) VALUES (1, 90, 0, 0, 0, 1, 'Bench');"
             "INSERT INTO OT (OT_BB, OT_ID, OT_HB, OT_HOBB, OT_HOID, OT_CLSS, OT_STAT, OT_TBB, OT_TID, OT_HIST, OT_CAT)"
             " VALUES (1, 90, 1, 0, 0, 5, 1, 1, 90, 1, 0);");
        for (int p = 0; p < kProperties; ++p) {
            const QByteArray id = QByteArray::number(900 + p);
            exec(QByteArray("INSERT INTO T (T_BB, T_ID) VALUES (1, " + id + ");"
                            "INSERT INTO TT (TT_TBB, TT_TID, TT_HOBB, TT_HOID, TT_LANG, TT_HB, TT_TXT) VALUES (1, " + id +
                            ", 0, 0, 0, 1, 'P" + id + "');"
                            "INSERT INTO OTPT (OTPT_BB, OTPT_ID, OTPT_HB, OTPT_HOBB, OTPT_HOID, OTPT_TYP, OTPT_STYP, OTPT_CLSS,"
                            " OTPT_PROP) VALUES (1, " + id + ", 1, 0, 0, 1, 1000, 5, '');"
                            "INSERT INTO OTP (OTP_BB, OTP_ID, OTP_OTBB, OTP_OTID, OTP_HB, OTP_HOBB, OTP_HOID, OTP_CLSS, OTP_TBB,"
                            " OTP_TID, OTP_OTPTBB, OTP_OTPTID) VALUES (1, " + id + ", 1, 90, 1, 0, 0, 5, 1, " + id + ", 1, " +
                            id + ");")
                     .constData());
        }
        TskMeshvaultConnectionProperties properties;
        properties.ApplicationName = QStringLiteral("Kovalin");
        properties.ApplicationID = 1;
        properties.ApplicationFolders.DebugFilesFolder = dir.path();
        properties.SessionName = QStringLiteral("bench");
        connection = std::make_unique<TskMeshvaultConnection>(properties);
        connection->RegisterThread(QStringLiteral("Bench"));
        connection->Login(QStringLiteral("embedded:") + dir.path(), kDatabase, kAdmin, kPassword);
        connection->HomeOrganizationKey = TskObjectKey::Create(0, 0);
        connection->SetLanguage(1031, 1033);
        model = std::make_unique<TskObjectTypeList>(connection.get());
        model->Read();
        type = model->ItemsByKey(TskObjectTypeKey::Create(0, 1, kType));
    }
    ~BenchWrite() {
        model.reset();
        connection.reset();
        sqlite3_close(raw);
        kvp::SettingsStore::setInstance(nullptr);
    }

    void exec(const char* sql) const { sqlite3_exec(raw, sql, nullptr, nullptr, nullptr); }

    // kObjects new objects with a value in every property, written as one write of the
    // pipeline: identifiers from reserved blocks, then the batch in its transaction with retries.
    std::vector<std::unique_ptr<TskObject>> NewObjects() {
        std::vector<std::unique_ptr<TskObject>> objects;
        std::vector<TskObject*> written;
        for (int o = 0; o < kObjects; ++o) {
            objects.push_back(std::make_unique<TskObject>(connection.get(), type));
            for (int p = 0; p < kProperties; ++p)
                objects.back()->SetValueNumberFloat(TskObjectTypePropertyKey::Create(1, 900 + p), o + p * 0.5);
            written.push_back(objects.back().get());
        }
        TskObjectPropertyValueDateTime at = kAt;
        if (WriteObjectBatch(*connection, written, TskObjectKey::Create(-2, -2), at) != 1) std::abort();
        return objects;
    }

    QTemporaryDir dir;
    std::shared_ptr<kvp::SettingsStore> settings;
    std::unique_ptr<TskMeshvaultConnection> connection;
    std::unique_ptr<TskObjectTypeList> model;
    TskObjectType* type = nullptr;
    sqlite3* raw = nullptr;
};

BenchWrite& bench() {
    static BenchWrite instance;
    return instance;
}

void BM_PipelineWriteNewObjects(benchmark::State& state) {
    BenchWrite& b = bench();
    for (auto _ : state) benchmark::DoNotOptimize(b.NewObjects());
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_PipelineWriteNewObjects)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RawSqliteInsertsOfTheSameRows(benchmark::State& state) {
    BenchWrite& b = bench();
    sqlite3_stmt* object = nullptr;
    sqlite3_stmt* property = nullptr;
    sqlite3_stmt* value = nullptr;
    sqlite3_prepare_v2(b.raw, "INSERT INTO O (O_BB, O_ID, O_OTBB, O_OTID, O_HB, O_HOBB, O_HOID, O_STAT, O_LANG)"
                              " VALUES (2, ?1, 1, 90, 2, 0, 0, 1, 1031)", -1, &object, nullptr);
    sqlite3_prepare_v2(b.raw, "INSERT INTO OP (OP_BB, OP_ID, OP_OBB, OP_OID, OP_OTPBB, OP_OTPID, OP_HB, OP_HOBB, OP_HOID,"
                              " OP_STAT, OP_IG, OP_IO) VALUES (2, ?1, 2, ?2, 1, ?3, 2, 0, 0, 1, 0, 0)", -1, &property, nullptr);
    sqlite3_prepare_v2(b.raw, "INSERT INTO OPV (OPV_OPBB, OPV_OPID, OPV_DAT, OPV_TIM, OPV_OTPBB, OPV_OTPID, OPV_HOBB, OPV_HOID,"
                              " OPV_STAT, OPV_OBB, OPV_OID, OPV_VFLT) VALUES (2, ?1, 45000, 100, 1, ?2, 0, 0, 1, -2, -2, ?3)",
                       -1, &value, nullptr);
    int64_t next = 0;
    for (auto _ : state) {
        b.exec("BEGIN IMMEDIATE");
        for (int o = 0; o < kObjects; ++o) {
            const int64_t objectId = ++next;
            sqlite3_bind_int64(object, 1, objectId);
            sqlite3_step(object);
            sqlite3_reset(object);
            for (int p = 0; p < kProperties; ++p) {
                const int64_t propertyId = objectId * 100 + p;
                sqlite3_bind_int64(property, 1, propertyId);
                sqlite3_bind_int64(property, 2, objectId);
                sqlite3_bind_int(property, 3, 900 + p);
                sqlite3_step(property);
                sqlite3_reset(property);
                sqlite3_bind_int64(value, 1, propertyId);
                sqlite3_bind_int(value, 2, 900 + p);
                sqlite3_bind_double(value, 3, o + p * 0.5);
                sqlite3_step(value);
                sqlite3_reset(value);
            }
        }
        b.exec("COMMIT");
    }
    for (sqlite3_stmt* stmt : {object, property, value}) sqlite3_finalize(stmt);
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_RawSqliteInsertsOfTheSameRows)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
