// Skin lookups as a grid asks them while it paints: 200 element names of the default skin asked
// in turn, through the skin cache (after the first round has filled its list) and through the
// lookup without the cache, which asks the skin itself every time (the last group is kept, as
// while painting one group's elements).
#include <benchmark/benchmark.h>

#include "K_Skin.h"
#include "K_SkinUtils.h"

#include <QGuiApplication>

#include <vector>

namespace {

constexpr int kNames = 200;

struct Sample {
    std::vector<QString> names;
    const QString group = QStringLiteral("Common");
    Sample() {
        TkSkinManager::SetSearchPaths({QStringLiteral(KV_SKINS_DIR)});
        if (!TkSkinManager::LoadSkin(QStringLiteral("KvLightGray"))) throw std::runtime_error("KvLightGray not loaded");
        // Every third element, so that the names spread over the group as a grid's do.
        const auto& elements = TkSkinManager::ActiveSkin()->Group(group)->Elements;
        for (size_t i = 0; names.size() < kNames; i += 3) names.push_back(elements[i % elements.size()]->Name);
        CreateAndInitializeKSkinCache();
    }
};

Sample& sample() {
    static Sample s;
    return s;
}

void BM_CachedLookups(benchmark::State& state) {
    Sample& s = sample();
    for (const QString& name : s.names) SkinCache()->GetKButtonSkinElement(name, s.group);
    for (auto _ : state)
        for (const QString& name : s.names) benchmark::DoNotOptimize(SkinCache()->GetKButtonSkinElement(name, s.group));
    state.SetItemsProcessed(state.iterations() * kNames);
}

void BM_UncachedLookups(benchmark::State& state) {
    Sample& s = sample();
    for (auto _ : state)
        for (const QString& name : s.names) benchmark::DoNotOptimize(GetSkinElement(s.group, name));
    state.SetItemsProcessed(state.iterations() * kNames);
}

void BM_UncachedColourLookups(benchmark::State& state) {
    Sample& s = sample();
    const auto& colors = TkSkinManager::ActiveSkin()->Group(s.group)->Properties;
    for (auto _ : state)
        for (int i = 0; i < kNames; ++i)
            benchmark::DoNotOptimize(GetAdditionalColorPropertyFromSkin(s.group, colors[size_t(i) % colors.size()].Name));
    state.SetItemsProcessed(state.iterations() * kNames);
}

void BM_CachedColourLookups(benchmark::State& state) {
    Sample& s = sample();
    const auto& colors = TkSkinManager::ActiveSkin()->Group(s.group)->Properties;
    for (auto _ : state)
        for (int i = 0; i < kNames; ++i)
            benchmark::DoNotOptimize(SkinCache()->GetAdditionalSkinColor(colors[size_t(i) % colors.size()].Name, s.group));
    state.SetItemsProcessed(state.iterations() * kNames);
}

BENCHMARK(BM_CachedLookups);
BENCHMARK(BM_UncachedLookups);
BENCHMARK(BM_CachedColourLookups);
BENCHMARK(BM_UncachedColourLookups);

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
