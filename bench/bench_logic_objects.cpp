// Objects of the logic layer over the embedded store, against raw SQLite on the same file:
// reading 1,000 stored objects of a 30-property type one by one at a fixed date-time through a
// logged-in session (TlkMeshvaultObject::Read: the past date-time kept, the store object's
// read, no included object), against prepared queries of the same rows per object.
#include "BenchNumberType.h"
#include "MLK_Meshvault.h"
#include "MLK_MeshvaultObject.h"
#include "MLK_SessionLists.h"
#include "MSK_MeshvaultConnection.h"
#include "MSK_Object.h"
#include "TestObjectWriter.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <memory>

namespace {

constexpr int kObjects = 1000;
using benchstore::kProperties;
using benchstore::kType;
// Written at kWritten, read at kReadAt: a past date-time, so no outdated values are made current.
constexpr TskObjectPropertyValueDateTime kWritten{45000, 100};
constexpr TskObjectPropertyValueDateTime kReadAt{45001, 0};

[[noreturn]] void fail(const char* AStep, const QString& AMessages)
{
    std::fprintf(stderr, "%s failed: %s\n", AStep, qPrintable(AMessages));
    std::abort();
}

// One store with an object type of 30 number properties and 1,000 objects of it, a session
// logged in on it, and a raw connection to the same file.
struct BenchLogicObjects {
    BenchLogicObjects()
    {
        session = std::make_unique<TlkMeshvault>(store.ConnectionProperties());
        if (session->Login(store.ServerName(), benchstore::kDatabase, benchstore::kAdmin, benchstore::kPassword) != 1)
            fail("Login", session->Messages());
        WriteObjects();
    }
    ~BenchLogicObjects()
    {
        session.reset();
    }

    void WriteObjects()
    {
        TskObjectType* type = session->ObjectTypeList()->ItemsByKey(TypeKey());
        if (!type)
            fail("Type lookup", session->ObjectTypeList()->GetMessages());
        std::vector<std::unique_ptr<TskObject>> objects;
        std::vector<TskObject*> written;
        for (int o = 0; o < kObjects; ++o) {
            objects.push_back(std::make_unique<TskObject>(session->Connection(), type));
            for (int p = 0; p < kProperties; ++p)
                objects.back()->SetValueNumberFloat(TskObjectTypePropertyKey::Create(1, 900 + p), o + p * 0.5);
            written.push_back(objects.back().get());
        }
        if (kvtest::TestObjectWriter(*session->Connection()).Write(written, kWritten) != 1)
            fail("Write", session->Messages());
        for (const auto& object : objects)
            keys.push_back(object->Key());
    }

    static TskObjectTypeKey TypeKey() { return TskObjectTypeKey::Create(0, 1, kType); }

    benchstore::NumberStore store;
    std::unique_ptr<TlkMeshvault> session;
    std::vector<TskObjectKey> keys;
};

BenchLogicObjects& bench()
{
    static BenchLogicObjects instance;
    return instance;
}

void BM_LogicObjectReadAtDateTime(benchmark::State& state)
{
    BenchLogicObjects& b = bench();
    TlkMeshvaultObject object(b.session.get(), BenchLogicObjects::TypeKey());
    double sum = 0;
    for (auto _ : state) {
        for (const TskObjectKey& key : b.keys) {
            object.SetKey(key);
            if (object.Read(kReadAt) != 1)
                fail("Read", object.GetMessages());
            double value = 0;
            object.GetValueNumberFloat(TskObjectTypePropertyKey::Create(1, 929), value);
            sum += value;
        }
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_LogicObjectReadAtDateTime)->Unit(benchmark::kMillisecond);

// The object row and its values as of the date-time: the newest version of each value up to it,
// picked while stepping through the versions in order.
void BM_RawSqliteObjectRowsAtDateTime(benchmark::State& state)
{
    BenchLogicObjects& b = bench();
    sqlite3_stmt* row = nullptr;
    sqlite3_stmt* values = nullptr;
    sqlite3_prepare_v2(b.store.raw, "SELECT * FROM O WHERE O_BB = ?1 AND O_ID = ?2", -1, &row, nullptr);
    sqlite3_prepare_v2(b.store.raw,
                       "SELECT OP_ID, OPV_VFLT FROM OP JOIN OPV ON OPV_OPBB = OP_BB AND OPV_OPID = OP_ID"
                       " WHERE OP_OBB = ?1 AND OP_OID = ?2 AND (OPV_DAT < ?3 OR (OPV_DAT = ?3 AND OPV_TIM <= ?4))"
                       " ORDER BY OP_OTPBB, OP_OTPID, OPV_DAT DESC, OPV_TIM DESC",
                       -1, &values, nullptr);
    double sum = 0;
    for (auto _ : state) {
        for (const TskObjectKey& key : b.keys) {
            sqlite3_bind_int(row, 1, key.Birthbase);
            sqlite3_bind_int64(row, 2, key.Identifier);
            while (sqlite3_step(row) == SQLITE_ROW)
                sum += sqlite3_column_int(row, 0);
            sqlite3_reset(row);
            sqlite3_bind_int(values, 1, key.Birthbase);
            sqlite3_bind_int64(values, 2, key.Identifier);
            sqlite3_bind_int(values, 3, kReadAt.Date);
            sqlite3_bind_int(values, 4, kReadAt.Time);
            // The first row of each property is its newest version up to the date-time.
            int64_t property = -1;
            while (sqlite3_step(values) == SQLITE_ROW) {
                if (sqlite3_column_int64(values, 0) == property)
                    continue;
                property = sqlite3_column_int64(values, 0);
                sum += sqlite3_column_double(values, 1);
            }
            sqlite3_reset(values);
        }
    }
    benchmark::DoNotOptimize(sum);
    sqlite3_finalize(row);
    sqlite3_finalize(values);
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_RawSqliteObjectRowsAtDateTime)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
