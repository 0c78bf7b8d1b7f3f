// The full tree load against its floor, at two sizes, and the device tables
// at two link counts; Google Benchmark, run by bench.sh with interleaved
// repetitions.
//
//   BM_TreeLoad/N   TEtsGruppenAdressen::Einlesen of N = 16 x 8 x (N / 128)
//                   addresses from an in-memory host (a new root each time;
//                   destroying the tree is not timed)
//   BM_TreeReload/N the same load into a root that holds the tree already:
//                   each Einlesen frees the tree before it loads it again
//   BM_Floor/N      the same host calls in the same order, each record
//                   copied once (by the host) into a preallocated array
//                   (TTreeFloor)
//   BM_DeviceTables/L  both tables of a device with L links over 255
//                   addresses (counter per_link: time per link)
#include <benchmark/benchmark.h>

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <vector>

#include "DalProtocol.h"
#include "EtsDeviceGrpAddrInfo.h"
#include "EtsDeviceParam.h"
#include "EtsGruppenAdressen.h"
#include "MemoryHost.h"
#include "TreeFloor.h"

namespace {

constexpr int32_t MAIN_COUNT = 16;
constexpr int32_t MIDDLE_COUNT = 8;

std::unique_ptr<TMemoryHost> TreeHost(int64_t lAddresses)
{
    return std::make_unique<TMemoryHost>(MAIN_COUNT, MIDDLE_COUNT,
                                         static_cast<int32_t>(lAddresses / (MAIN_COUNT * MIDDLE_COUNT)));
}

void BM_TreeLoad(benchmark::State& state)
{
    const std::unique_ptr<TMemoryHost> pHost = TreeHost(state.range(0));
    for (auto _ : state) {
        auto pRoot = std::make_unique<TEtsGruppenAdressen>(pHost.get(), TMemoryHost::DEVICE);
        pRoot->Einlesen(TMemoryHost::DEVICE);
        benchmark::DoNotOptimize(pRoot->dwMainGroupAnzahl);
        state.PauseTiming();
        pRoot.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TreeLoad)->Arg(8192)->Arg(32768)->Unit(benchmark::kMicrosecond);

void BM_TreeReload(benchmark::State& state)
{
    const std::unique_ptr<TMemoryHost> pHost = TreeHost(state.range(0));
    TEtsGruppenAdressen root(pHost.get(), TMemoryHost::DEVICE);
    root.Einlesen(TMemoryHost::DEVICE);
    for (auto _ : state) {
        root.Einlesen(TMemoryHost::DEVICE);
        benchmark::DoNotOptimize(root.dwMainGroupAnzahl);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TreeReload)->Arg(8192)->Arg(32768)->Unit(benchmark::kMicrosecond);

void BM_Floor(benchmark::State& state)
{
    const std::unique_ptr<TMemoryHost> pHost = TreeHost(state.range(0));
    TTreeFloor floor(MAIN_COUNT, MAIN_COUNT * MIDDLE_COUNT, static_cast<size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(floor.Load(*pHost, TMemoryHost::DEVICE));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Floor)->Arg(8192)->Arg(32768)->Unit(benchmark::kMicrosecond);

// ---- device tables ------------------------------------------------------------

constexpr size_t TABLE_OBJECTS = 100;
constexpr size_t TABLE_ADDRESSES = 255;

void BM_DeviceTables(benchmark::State& state)
{
    TMemoryHost host(1, 1, static_cast<int32_t>(TABLE_ADDRESSES));
    const size_t dwLinks = static_cast<size_t>(state.range(0));
    host.AddLinks(TABLE_OBJECTS, dwLinks, TABLE_ADDRESSES);
    std::map<int32_t, uint16_t> grpAddrMap;
    for (int32_t lId = 1; lId <= static_cast<int32_t>(TABLE_ADDRESSES); ++lId)
        grpAddrMap[lId] = static_cast<uint16_t>(lId - 1);
    for (auto _ : state) {
        TEtsDeviceParam deviceParam(&host, TMemoryHost::DEVICE);
        TEtsDeviceGrpAddrInfo info(&deviceParam, &grpAddrMap);
        std::list<uint16_t> grpAddrList, associationList;
        if (info.GetDataForGrpAddrTabelle(grpAddrList) != 0 || info.GetDataForVerbindungsTabelle(associationList) != 0)
            state.SkipWithError("tables failed");
        benchmark::DoNotOptimize(associationList.size());
    }
    state.counters["per_link"] = benchmark::Counter(static_cast<double>(state.iterations() * dwLinks),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DeviceTables)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace
