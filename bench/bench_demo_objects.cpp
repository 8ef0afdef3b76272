// Objects at scale on the demo organisation's store, each against raw SQLite doing the same
// work on the same file:
//  (a) writing 10,000 measurements of ten values each through the demo's object writer (the
//      path of `kovalin-store demo --objects`, batches of 500), against prepared inserts of the
//      same rows (object, ten properties, ten values, three texts) in one transaction;
//  (b) reading one object with all its values by key through the logic layer's object,
//      against the raw reads of the same rows.
// `kovalin-store demo --objects 100000` is timed by hand (wall time and peak memory).
#include "KD_DemoObjectWriter.h"
#include "KD_DemoObjects.h"
#include "KD_DemoOrganisation.h"
#include "KD_UserNameFilter.h"

#include "BuiltInDefinitions.h"
#include "EmbeddedProvider.h"
#include "MLK_DataObject.h"
#include "MLK_Meshvault.h"
#include "MLK_MeshvaultObject.h"
#include "MLK_SessionLists.h"
#include "MSK_MeshvaultConnection.h"
#include "MSK_Object.h"
#include "Settings.h"
#include "Store.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>

namespace {

constexpr int kObjects = 10000;
constexpr int kBatch = 500;
const QString kDatabase = QStringLiteral("Bench");
const QString kAdmin = QStringLiteral("benchadmin");
const QString kPassword = QStringLiteral("Bench-pw-123");

struct DemoBench {
    DemoBench()
    {
        kves::registerEmbeddedProvider();
        settings = kvp::SettingsStore::inMemory();
        kvp::SettingsStore::setInstance(settings);
        kves::Store::create(dir.path(), kDatabase, kAdmin, kPassword, 1);
        kves::installBuiltInDefinitions(kves::Store::open(dir.path(), kDatabase).get());
        EnsureAdministrativeLoginName(kAdmin);
        plan = kd::MakeDemoPlan(1);
        kd::DemoOptions options;
        options.folder = dir.path();
        options.database = kDatabase;
        options.adminLogin = kAdmin;
        options.adminPassword = kPassword;
        options.personPasswords = {QStringLiteral("Demo-pw-1aa"), QStringLiteral("Demo-pw-2bb"),
                                   QStringLiteral("Demo-pw-3cc")};
        options.debugFilesFolder = dir.path();
        if (!kd::BuildDemoOrganisation(plan, options, keys).isEmpty())
            std::abort();
        TskMeshvaultConnectionProperties properties;
        properties.ApplicationName = QStringLiteral("Kovalin");
        properties.ApplicationID = 1;
        properties.ApplicationFolders.DebugFilesFolder = dir.path();
        properties.SessionName = QStringLiteral("bench");
        session = std::make_unique<TlkMeshvault>(properties);
        session->RegisterThread(QStringLiteral("Bench"));
        // The demo's administrator at work in the organisation.
        filter = std::make_unique<kd::TkdUserNameFilter>(*session);
        session->SetFilterExecutor(filter.get());
        if (session->Login(QStringLiteral("embedded:") + dir.path(), kDatabase, plan.persons[0].login,
                           options.personPasswords[0]) != 1 ||
            session->EnterHomeOrganization(keys.organisation, keys.associates[0], false, false) != 1)
            std::abort();
        for (const TskObjectTypeKey& key : keys.types)
            targets.types.push_back(session->ObjectTypeList()->ItemsByKey(key));
        targets.properties = keys.properties;
        targets.objects = &keys.objects;
        sqlite3_open_v2(kves::Store::filePath(dir.path(), kDatabase).toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE,
                        nullptr);
        sqlite3_exec(raw, "PRAGMA journal_mode = WAL; PRAGMA foreign_keys = ON; PRAGMA synchronous = FULL;", nullptr,
                     nullptr, nullptr);
    }
    ~DemoBench()
    {
        sqlite3_close(raw);
        session.reset();
        filter.reset();
        kvp::SettingsStore::setInstance(nullptr);
    }

    // kObjects measurements from index AFirst on, in the command's batches.
    void WriteMeasurements(int64_t AFirst)
    {
        for (int64_t done = 0; done < kObjects; done += kBatch) {
            std::vector<std::unique_ptr<TskObject>> objects;
            std::vector<TskObject*> written;
            for (int64_t i = 0; i < kBatch; ++i) {
                QString error;
                objects.push_back(kd::NewDemoObject(session->Connection(), plan, targets,
                                                    kd::MakeBulkObject(plan, 1, AFirst + done + i), error));
                written.push_back(objects.back().get());
            }
            if (kd::WriteDemoObjects(*session->Connection(), written, SystemHomeOrganizationKey) != 1)
                std::abort();
        }
    }

    QTemporaryDir dir;
    std::shared_ptr<kvp::SettingsStore> settings;
    kd::DemoPlan plan;
    kd::DemoKeys keys;
    std::unique_ptr<TlkMeshvault> session;
    std::unique_ptr<kd::TkdUserNameFilter> filter;
    kd::DemoObjectTargets targets;
    sqlite3* raw = nullptr;
    int64_t next = 0;
};

DemoBench& bench()
{
    static DemoBench instance;
    return instance;
}

void BM_DemoWriterMeasurements(benchmark::State& state)
{
    DemoBench& b = bench();
    for (auto _ : state) {
        b.WriteMeasurements(b.next);
        b.next += kObjects;
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_DemoWriterMeasurements)->Unit(benchmark::kMillisecond)->Iterations(2);

// The same rows a measurement gives: the object, ten properties and their values (the kinds'
// columns), and the three texts with their translation rows.
void BM_RawSqliteMeasurementInserts(benchmark::State& state)
{
    DemoBench& b = bench();
    sqlite3_stmt* object = nullptr;
    sqlite3_stmt* property = nullptr;
    sqlite3_stmt* value = nullptr;
    sqlite3_stmt* text = nullptr;
    sqlite3_stmt* translation = nullptr;
    sqlite3_prepare_v2(b.raw,
                       "INSERT INTO O (O_BB, O_ID, O_OTBB, O_OTID, O_HB, O_HOBB, O_HOID, O_STAT, O_LANG)"
                       " VALUES (9, ?1, 1, 5, 9, 1, 1, 1, 1033)",
                       -1, &object, nullptr);
    sqlite3_prepare_v2(b.raw,
                       "INSERT INTO OP (OP_BB, OP_ID, OP_OBB, OP_OID, OP_OTPBB, OP_OTPID, OP_HB, OP_HOBB, OP_HOID,"
                       " OP_STAT, OP_IG, OP_IO) VALUES (9, ?1, 9, ?2, 1, ?3, 9, 1, 1, 1, 0, 0)",
                       -1, &property, nullptr);
    sqlite3_prepare_v2(
        b.raw,
        "INSERT INTO OPV (OPV_OPBB, OPV_OPID, OPV_DAT, OPV_TIM, OPV_OTPBB, OPV_OTPID, OPV_HOBB, OPV_HOID,"
        " OPV_STAT, OPV_OBB, OPV_OID, OPV_VFLT, OPV_VDAT, OPV_VCHC)"
        " VALUES (9, ?1, 46000, 100, 1, ?2, 1, 1, 1, 0, 0, ?3, ?4, ?5)",
        -1, &value, nullptr);
    sqlite3_prepare_v2(b.raw, "INSERT INTO OPVST (OPVST_ID, OPVST_TXT) VALUES (?1, ?2)", -1, &text, nullptr);
    sqlite3_prepare_v2(b.raw,
                       "INSERT INTO OPVTT (OPVTT_OPVOPBB, OPVTT_OPVOPID, OPVTT_OPVDAT, OPVTT_OPVTIM, OPVTT_LANG,"
                       " OPVTT_STID) VALUES (9, ?1, 46000, 100, 1033, ?2)",
                       -1, &translation, nullptr);
    const kd::DemoType& type = b.plan.types[size_t(b.plan.bulkType)];
    int64_t objectId = 0;
    int64_t textId = 1000000000;
    for (auto _ : state) {
        sqlite3_exec(b.raw, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (int o = 0; o < kObjects; ++o) {
            const kd::DemoObject planned = kd::MakeBulkObject(b.plan, 1, o);
            sqlite3_bind_int64(object, 1, ++objectId);
            sqlite3_step(object);
            sqlite3_reset(object);
            for (const kd::DemoValue& v : planned.values) {
                const int64_t propertyId = objectId * 100 + v.property;
                sqlite3_bind_int64(property, 1, propertyId);
                sqlite3_bind_int64(property, 2, objectId);
                sqlite3_bind_int(property, 3, 900 + v.property);
                sqlite3_step(property);
                sqlite3_reset(property);
                const kd::DemoKind kind = type.properties[size_t(v.property)].kind;
                sqlite3_bind_int64(value, 1, propertyId);
                sqlite3_bind_int(value, 2, 900 + v.property);
                kind == kd::DemoKind::Number ? sqlite3_bind_double(value, 3, v.number) : sqlite3_bind_null(value, 3);
                kind == kd::DemoKind::DateTime ? sqlite3_bind_double(value, 4, v.number) : sqlite3_bind_null(value, 4);
                kind == kd::DemoKind::Choice ? sqlite3_bind_int(value, 5, v.choice) : sqlite3_bind_null(value, 5);
                sqlite3_step(value);
                sqlite3_reset(value);
                if (kind != kd::DemoKind::ShortText)
                    continue;
                const QByteArray utf8 = v.text.toUtf8();
                sqlite3_bind_int64(text, 1, ++textId);
                sqlite3_bind_text(text, 2, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
                sqlite3_step(text);
                sqlite3_reset(text);
                sqlite3_bind_int64(translation, 1, propertyId);
                sqlite3_bind_int64(translation, 2, textId);
                sqlite3_step(translation);
                sqlite3_reset(translation);
            }
        }
        sqlite3_exec(b.raw, "COMMIT", nullptr, nullptr, nullptr);
    }
    for (sqlite3_stmt* stmt : {object, property, value, text, translation})
        sqlite3_finalize(stmt);
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_RawSqliteMeasurementInserts)->Unit(benchmark::kMillisecond)->Iterations(2);

// One project (six values: texts with translations, number, date-time, choice, link) read by
// key, again and again.
void BM_LogicObjectReadByKey(benchmark::State& state)
{
    DemoBench& b = bench();
    const TskObjectKey key = b.keys.objects[1][3];
    for (auto _ : state) {
        TlkMeshvaultObject object(b.session.get(), b.keys.types[1]);
        object.SetKey(key);
        if (object.Read(UnsetObjectPropertyValueDateTime) != 1)
            std::abort();
        benchmark::DoNotOptimize(object.PropertyCount());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LogicObjectReadByKey)->Unit(benchmark::kMicrosecond);

void BM_RawSqliteObjectReadByKey(benchmark::State& state)
{
    DemoBench& b = bench();
    const TskObjectKey key = b.keys.objects[1][3];
    sqlite3_stmt* row = nullptr;
    sqlite3_stmt* values = nullptr;
    sqlite3_prepare_v2(b.raw, "SELECT * FROM O WHERE O_BB = ?1 AND O_ID = ?2", -1, &row, nullptr);
    sqlite3_prepare_v2(b.raw,
                       "SELECT * FROM OP JOIN OPV ON OPV_OPBB = OP_BB AND OPV_OPID = OP_ID"
                       " LEFT JOIN OPVTT ON OPVTT_OPVOPBB = OPV_OPBB AND OPVTT_OPVOPID = OPV_OPID"
                       " AND OPVTT_OPVDAT = OPV_DAT AND OPVTT_OPVTIM = OPV_TIM"
                       " LEFT JOIN OPVST ON OPVST_ID = OPVTT_STID LEFT JOIN OPVLT ON OPVLT_ID = OPVTT_LTID"
                       " LEFT JOIN OPVOL ON OPVOL_OPVOPBB = OPV_OPBB AND OPVOL_OPVOPID = OPV_OPID"
                       " AND OPVOL_OPVDAT = OPV_DAT AND OPVOL_OPVTIM = OPV_TIM"
                       " WHERE OP_OBB = ?1 AND OP_OID = ?2 ORDER BY OP_OTPBB, OP_OTPID",
                       -1, &values, nullptr);
    int64_t seen = 0;
    for (auto _ : state) {
        for (sqlite3_stmt* stmt : {row, values}) {
            sqlite3_bind_int(stmt, 1, key.Birthbase);
            sqlite3_bind_int64(stmt, 2, key.Identifier);
            while (sqlite3_step(stmt) == SQLITE_ROW)
                seen += sqlite3_column_int(stmt, 0);
            sqlite3_reset(stmt);
        }
    }
    benchmark::DoNotOptimize(seen);
    sqlite3_finalize(row);
    sqlite3_finalize(values);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RawSqliteObjectReadByKey)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
