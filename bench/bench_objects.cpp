// Objects of the store layer over the embedded store, against raw SQLite doing the same work on
// the same file:
//  (a) reading 1,000 objects of 30 number properties each (TskObject::Read: the object row, then
//      all values in one call), against one prepared query per object for the same rows;
//  (b) writing 1,000 new objects of 30 values in one script through the objects' writer hooks,
//      against prepared inserts of the same rows in one transaction.
#include "BenchNumberType.h"
#include "MSK_MeshvaultConnection.h"
#include "MSK_Object.h"
#include "MSK_ObjectTypeList.h"
#include "TestObjectWriter.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>

namespace {

constexpr int kObjects = 1000;
using benchstore::kProperties;
using benchstore::kType;
constexpr TskObjectPropertyValueDateTime kAt{45000, 100};

// One store with an object type of 30 number properties, a logged-in store connection with its
// model, and a raw connection to the same file.
struct BenchObjects {
    BenchObjects() {
        connection = std::make_unique<TskMeshvaultConnection>(store.ConnectionProperties());
        connection->RegisterThread(QStringLiteral("Bench"));
        connection->Login(store.ServerName(), benchstore::kDatabase, benchstore::kAdmin, benchstore::kPassword);
        connection->HomeOrganizationKey = TskObjectKey::Create(0, 0);
        connection->SetLanguage(1031, 1033);
        model = std::make_unique<TskObjectTypeList>(connection.get());
        model->Read();
        type = model->ItemsByKey(TskObjectTypeKey::Create(0, 1, kType));
        // The objects that the reads read.
        std::vector<std::unique_ptr<TskObject>> objects = NewObjects();
        keys.clear();
        for (const auto& object : objects) keys.push_back(object->Key());
    }
    ~BenchObjects() {
        model.reset();
        connection.reset();
    }

    // kObjects new objects with a value in every property, written in one script.
    std::vector<std::unique_ptr<TskObject>> NewObjects() {
        std::vector<std::unique_ptr<TskObject>> objects;
        std::vector<TskObject*> written;
        for (int o = 0; o < kObjects; ++o) {
            objects.push_back(std::make_unique<TskObject>(connection.get(), type));
            for (int p = 0; p < kProperties; ++p)
                objects.back()->SetValueNumberFloat(TskObjectTypePropertyKey::Create(1, 900 + p), o + p * 0.5);
            written.push_back(objects.back().get());
        }
        if (kvtest::TestObjectWriter(*connection).Write(written, kAt) != 1) std::abort();
        return objects;
    }

    benchstore::NumberStore store;
    std::unique_ptr<TskMeshvaultConnection> connection;
    std::unique_ptr<TskObjectTypeList> model;
    TskObjectType* type = nullptr;
    std::vector<TskObjectKey> keys;
};

BenchObjects& bench() {
    static BenchObjects instance;
    return instance;
}

void BM_ObjectRead(benchmark::State& state) {
    BenchObjects& b = bench();
    TskObject object(b.connection.get(), b.type);
    for (auto _ : state) {
        for (const TskObjectKey& key : b.keys) {
            object.SetKey(key);
            if (object.Read(UnsetObjectPropertyValueDateTime) != 1) std::abort();
        }
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_ObjectRead)->Unit(benchmark::kMillisecond);

void BM_RawSqliteObjectRows(benchmark::State& state) {
    BenchObjects& b = bench();
    sqlite3_stmt* row = nullptr;
    sqlite3_stmt* values = nullptr;
    sqlite3_prepare_v2(b.store.raw, "SELECT * FROM O WHERE O_BB = ?1 AND O_ID = ?2", -1, &row, nullptr);
    sqlite3_prepare_v2(b.store.raw,
                       "SELECT * FROM OP JOIN OPV ON OPV_OPBB = OP_BB AND OPV_OPID = OP_ID"
                       " WHERE OP_OBB = ?1 AND OP_OID = ?2 ORDER BY OP_OTPBB, OP_OTPID",
                       -1, &values, nullptr);
    int64_t seen = 0;
    for (auto _ : state) {
        for (const TskObjectKey& key : b.keys) {
            for (sqlite3_stmt* stmt : {row, values}) {
                sqlite3_bind_int(stmt, 1, key.Birthbase);
                sqlite3_bind_int64(stmt, 2, key.Identifier);
                while (sqlite3_step(stmt) == SQLITE_ROW) seen += sqlite3_column_int(stmt, 0);
                sqlite3_reset(stmt);
            }
        }
    }
    benchmark::DoNotOptimize(seen);
    sqlite3_finalize(row);
    sqlite3_finalize(values);
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_RawSqliteObjectRows)->Unit(benchmark::kMillisecond);

void BM_ObjectWriterNewObjects(benchmark::State& state) {
    BenchObjects& b = bench();
    for (auto _ : state) benchmark::DoNotOptimize(b.NewObjects());
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_ObjectWriterNewObjects)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RawSqliteObjectInserts(benchmark::State& state) {
    BenchObjects& b = bench();
    sqlite3_stmt* object = nullptr;
    sqlite3_stmt* property = nullptr;
    sqlite3_stmt* value = nullptr;
    sqlite3_prepare_v2(b.store.raw, "INSERT INTO O (O_BB, O_ID, O_OTBB, O_OTID, O_HB, O_HOBB, O_HOID, O_STAT, O_LANG)"
                              " VALUES (2, ?1, 1, 90, 2, 0, 0, 1, 1031)", -1, &object, nullptr);
    sqlite3_prepare_v2(b.store.raw, "INSERT INTO OP (OP_BB, OP_ID, OP_OBB, OP_OID, OP_OTPBB, OP_OTPID, OP_HB, OP_HOBB, OP_HOID,"
                              " OP_STAT, OP_IG, OP_IO) VALUES (2, ?1, 2, ?2, 1, ?3, 2, 0, 0, 1, 0, 0)", -1, &property, nullptr);
    sqlite3_prepare_v2(b.store.raw, "INSERT INTO OPV (OPV_OPBB, OPV_OPID, OPV_DAT, OPV_TIM, OPV_OTPBB, OPV_OTPID, OPV_HOBB, OPV_HOID,"
                              " OPV_STAT, OPV_OBB, OPV_OID, OPV_VFLT) VALUES (2, ?1, 45000, 100, 1, ?2, 0, 0, 1, -2, -2, ?3)",
                       -1, &value, nullptr);
    int64_t next = 0;
    for (auto _ : state) {
        b.store.exec("BEGIN IMMEDIATE");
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
        b.store.exec("COMMIT");
    }
    for (sqlite3_stmt* stmt : {object, property, value}) sqlite3_finalize(stmt);
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_RawSqliteObjectInserts)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
