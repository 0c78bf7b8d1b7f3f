// Resident memory of a held tree of 16 x 8 x 256 = 32,768 addresses against
// the bytes of the records it holds. One measurement per process (a second
// load in the same process would reuse freed memory): prints
//   tree_rss_bytes <resident growth while loading> record_bytes <records>
// bench.sh runs it several times and takes the median.
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

#include "EtsGruppenAdressen.h"
#include "MemoryHost.h"

namespace {

// Resident set size in bytes, from /proc/self/statm (second field, pages).
long ResidentBytes()
{
    std::ifstream statm("/proc/self/statm");
    long lPages = 0, lResident = 0;
    statm >> lPages >> lResident;
    return lResident * sysconf(_SC_PAGESIZE);
}

} // namespace

int main()
{
    TMemoryHost host(16, 8, 256);
    const long lBefore = ResidentBytes();
    auto pRoot = std::make_unique<TEtsGruppenAdressen>(&host, TMemoryHost::DEVICE);
    pRoot->Einlesen(TMemoryHost::DEVICE);
    const long lAfter = ResidentBytes();
    if (pRoot->dwMainGroupAnzahl != 16)
        return 1;
    std::printf("tree_rss_bytes %ld record_bytes %zu\n", lAfter - lBefore, host.TreeRecordBytes());
    return 0;
}
