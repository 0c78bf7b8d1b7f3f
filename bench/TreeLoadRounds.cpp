// The full tree load against its floor (TTreeFloor) at 8,192 and 32,768
// addresses, timed by the program itself rather than Google Benchmark, so
// that it also builds for Windows (mingw-w64) and runs there or under Wine as
// an outside program calling VarnokExt.dll. bench.sh runs it for the DLL.
//
//   TreeLoadRounds [ROUNDS]     (default 7)
//
// Each round times a batch of loads of each kind for each size, the order of
// the two kinds alternating from round to round, and prints per batch
//   <kind> <addresses> <round> <nanoseconds per load>
// with kind TreeLoad (a new root each time; destroying the tree is not
// timed, as in TreeLoadBench), TreeReload (one root loaded again and again,
// each load freeing the tree before) or Floor.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "EtsGruppenAdressen.h"
#include "MemoryHost.h"
#include "TreeFloor.h"

namespace {

constexpr int32_t MAIN_COUNT = 16;
constexpr int32_t MIDDLE_COUNT = 8;
// Loads per batch: enough for a batch of the small tree to take well over
// the clock's resolution and a scheduler tick.
constexpr int32_t LOADS_PER_BATCH = 100;

using TClock = std::chrono::steady_clock;

double Nanoseconds(TClock::duration duration)
{
    return static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(duration).count());
}

// Nanoseconds per load of the tree, its destruction left out.
double TimeTreeLoads(TMemoryHost& host)
{
    TClock::duration total{};
    for (int32_t i = 0; i < LOADS_PER_BATCH; ++i) {
        const TClock::time_point start = TClock::now();
        auto pRoot = std::make_unique<TEtsGruppenAdressen>(&host, TMemoryHost::DEVICE);
        pRoot->Einlesen(TMemoryHost::DEVICE);
        total += TClock::now() - start;
        if (pRoot->dwMainGroupAnzahl != MAIN_COUNT)
            std::exit(1);
    }
    return Nanoseconds(total) / LOADS_PER_BATCH;
}

// Nanoseconds per reload of a loaded tree (freeing it included).
double TimeTreeReloads(TMemoryHost& host)
{
    TEtsGruppenAdressen root(&host, TMemoryHost::DEVICE);
    root.Einlesen(TMemoryHost::DEVICE);
    TClock::duration total{};
    for (int32_t i = 0; i < LOADS_PER_BATCH; ++i) {
        const TClock::time_point start = TClock::now();
        root.Einlesen(TMemoryHost::DEVICE);
        total += TClock::now() - start;
        if (root.dwMainGroupAnzahl != MAIN_COUNT)
            std::exit(1);
    }
    return Nanoseconds(total) / LOADS_PER_BATCH;
}

// Nanoseconds per floor load, timed the same way (a clock read per load).
double TimeFloorLoads(TMemoryHost& host, TTreeFloor& floor)
{
    TClock::duration total{};
    for (int32_t i = 0; i < LOADS_PER_BATCH; ++i) {
        const TClock::time_point start = TClock::now();
        const size_t dwSubGroups = floor.Load(host, TMemoryHost::DEVICE);
        total += TClock::now() - start;
        if (dwSubGroups != host.SubGroupCount())
            std::exit(1);
    }
    return Nanoseconds(total) / LOADS_PER_BATCH;
}

} // namespace

int main(int argc, char** argv)
{
    const int32_t lRounds = argc > 1 ? std::atoi(argv[1]) : 7;
    for (const int32_t lAddresses : {8192, 32768}) {
        TMemoryHost host(MAIN_COUNT, MIDDLE_COUNT, lAddresses / (MAIN_COUNT * MIDDLE_COUNT));
        TTreeFloor floor(MAIN_COUNT, MAIN_COUNT * MIDDLE_COUNT, static_cast<size_t>(lAddresses));
        // One untimed load of each first: the memory both keep is then in place.
        TimeTreeLoads(host);
        TimeFloorLoads(host, floor);
        for (int32_t lRound = 0; lRound < lRounds; ++lRound) {
            const bool bTreeFirst = lRound % 2 == 0;
            const double dFirst = bTreeFirst ? TimeTreeLoads(host) : TimeFloorLoads(host, floor);
            const double dSecond = bTreeFirst ? TimeFloorLoads(host, floor) : TimeTreeLoads(host);
            std::printf("TreeLoad %d %d %.0f\n", lAddresses, lRound, bTreeFirst ? dFirst : dSecond);
            std::printf("Floor %d %d %.0f\n", lAddresses, lRound, bTreeFirst ? dSecond : dFirst);
            std::printf("TreeReload %d %d %.0f\n", lAddresses, lRound, TimeTreeReloads(host));
        }
    }
    return 0;
}
