// The group address tree on a full-size project (16 main x 8 middle x 255
// sub groups, served by the scripted host): full load against the lazy
// loads, and the look-ups by sub group id. The times include the scripted
// host's own work (table scans, call log), which a real host replaces by its
// own.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "EtsGruppenAdressen.h"
#include "ScriptedHost.h"

namespace {

constexpr int32_t DEVICE = 7;
constexpr int32_t PROJECT = 1;
constexpr int32_t MAIN_COUNT = 16;
constexpr int32_t MIDDLE_COUNT = 8;
constexpr int32_t SUB_COUNT = 255;

constexpr int32_t MainId(int32_t lMain)
{
    return 100 + lMain;
}

constexpr int32_t MiddleId(int32_t lMain, int32_t lMiddle)
{
    return 1000 + lMain * MIDDLE_COUNT + lMiddle;
}

constexpr int32_t SubId(int32_t lMain, int32_t lMiddle, int32_t lSub)
{
    return 100000 + (lMain * MIDDLE_COUNT + lMiddle) * 256 + lSub;
}

// The whole project, each level in descending number order so that every
// index really sorts.
void AddFullProject(TScriptedHost& host)
{
    host.AddDevice(DEVICE, PROJECT);
    for (int32_t lMain = MAIN_COUNT - 1; lMain >= 0; --lMain) {
        host.AddMainGroup(PROJECT, MainId(lMain), lMain);
        for (int32_t lMiddle = MIDDLE_COUNT - 1; lMiddle >= 0; --lMiddle) {
            host.AddMiddleGroup(MainId(lMain), MiddleId(lMain, lMiddle), lMiddle);
            for (int32_t lSub = SUB_COUNT - 1; lSub >= 0; --lSub)
                host.AddSubGroup(MiddleId(lMain, lMiddle), SubId(lMain, lMiddle, lSub), lSub);
        }
    }
}

// Every Dal call is logged by the double; the log is emptied between runs
// (outside the timing) so that it does not grow without end.
template <class TRun>
void RunLoads(benchmark::State& state, TRun run)
{
    TScriptedHost host;
    AddFullProject(host);
    TEtsGruppenAdressen root(&host, DEVICE);
    for (auto _ : state) {
        run(root);
        state.PauseTiming();
        host.ClearCalls();
        state.ResumeTiming();
    }
}

void BM_FullLoad(benchmark::State& state)
{
    RunLoads(state, [](TEtsGruppenAdressen& root) { root.Einlesen(DEVICE); });
}
BENCHMARK(BM_FullLoad)->Unit(benchmark::kMillisecond);

void BM_LazyLoadMainGroups(benchmark::State& state)
{
    RunLoads(state, [](TEtsGruppenAdressen& root) { root.LoadAllMainGroups(DEVICE); });
}
BENCHMARK(BM_LazyLoadMainGroups)->Unit(benchmark::kMicrosecond);

// The typical lazy use: the main groups, then one main group's middle groups
// and one middle group's sub groups.
void BM_LazyLoadOneMiddleGroup(benchmark::State& state)
{
    RunLoads(state, [](TEtsGruppenAdressen& root) {
        root.LoadAllMainGroups(DEVICE);
        root.LoadMiddleGroups(MainId(9));
        root.LoadSubGroups(MiddleId(9, 4));
    });
}
BENCHMARK(BM_LazyLoadOneMiddleGroup)->Unit(benchmark::kMicrosecond);

void BM_LazyLoadWholeTree(benchmark::State& state)
{
    RunLoads(state, [](TEtsGruppenAdressen& root) {
        root.LoadAllMainGroups(DEVICE);
        root.LoadMidSubGroups();
    });
}
BENCHMARK(BM_LazyLoadWholeTree)->Unit(benchmark::kMillisecond);

// A lazy pass over a tree that already holds everything: every record is
// checked against its chain and nothing is added.
void BM_LazyReloadOfLoadedTree(benchmark::State& state)
{
    TScriptedHost host;
    AddFullProject(host);
    TEtsGruppenAdressen root(&host, DEVICE);
    root.Einlesen(DEVICE);
    for (auto _ : state) {
        root.LoadMidSubGroups();
        state.PauseTiming();
        host.ClearCalls();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LazyReloadOfLoadedTree)->Unit(benchmark::kMillisecond);

// GetGrpAddr by id: the first sub group loaded, the last one, and an id the
// tree does not hold (a walk through every chain).
void BM_GetGrpAddr(benchmark::State& state, int32_t lId)
{
    TScriptedHost host;
    AddFullProject(host);
    TEtsGruppenAdressen root(&host, DEVICE);
    root.Einlesen(DEVICE);
    for (auto _ : state)
        benchmark::DoNotOptimize(root.GetGrpAddr(lId));
}
BENCHMARK_CAPTURE(BM_GetGrpAddr, first, SubId(MAIN_COUNT - 1, MIDDLE_COUNT - 1, SUB_COUNT - 1));
BENCHMARK_CAPTURE(BM_GetGrpAddr, last, SubId(0, 0, 0));
BENCHMARK_CAPTURE(BM_GetGrpAddr, missing, -5);

void BM_GrpAddrString(benchmark::State& state)
{
    TScriptedHost host;
    AddFullProject(host);
    TEtsGruppenAdressen root(&host, DEVICE);
    root.Einlesen(DEVICE);
    const int32_t lId = SubId(7, 3, 128);
    for (auto _ : state)
        benchmark::DoNotOptimize(root.GrpAddrString(lId));
}
BENCHMARK(BM_GrpAddrString);

} // namespace
