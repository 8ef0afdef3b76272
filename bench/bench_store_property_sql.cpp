#include "MSK_MeshvaultConnection.h"
#include "MSK_ObjectTypeProperty.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

// A generated query asks every property it reads for its fragment, so a query over a wide
// type builds many; this builds them for 10,000 properties of mixed kinds, per fragment.
static void BM_PropertySqlMixedKinds(benchmark::State& state) {
    // The connection's log goes to a folder of its own, not the working folder.
    QTemporaryDir logFolder;
    TskMeshvaultConnectionProperties connectionProperties;
    connectionProperties.ApplicationFolders.DebugFilesFolder = logFolder.path();
    TskMeshvaultConnection connection{connectionProperties};
    struct Kind {
        int8_t Type;
        int16_t SubType;
    };
    const Kind kinds[] = {{0, 0}, {0, 2}, {11, 12}, {1, 1000}, {2, 22}, {3, 30}, {9, 90}, {4, 40}, {10, -1}, {5, -1}, {6, -1}};
    std::vector<std::unique_ptr<TskObjectTypeProperty>> properties;
    for (int32_t i = 0; i < 10000; ++i) {
        auto property = std::make_unique<TskObjectTypeProperty>(&connection, nullptr, QUuid());
        const Kind& kind = kinds[size_t(i) % std::size(kinds)];
        property->PropertyType()->TYP = kind.Type;
        property->PropertyType()->STYP = kind.SubType;
        property->BB = 12;
        property->ID = i;
        properties.push_back(std::move(property));
    }
    TskPropertySqlRequest current;
    current.DateTimeUTC = {-2, -2};
    current.HOKey = TskObjectKey::Create(1, 1000);
    current.Lang = 1031;
    current.FallbackLang = 1033;
    TskPropertySqlRequest atTime = current;
    atTime.DateTimeUTC = {46000, 5};
    size_t next = 0;
    for (auto _ : state) {
        TskObjectTypeProperty& property = *properties[next % properties.size()];
        benchmark::DoNotOptimize(property.GetSQL((next & 1) ? atTime : current));
        ++next;
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_PropertySqlMixedKinds);

BENCHMARK_MAIN();
