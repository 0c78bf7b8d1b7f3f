// TEtsDelay: waits a number of seconds while watching the host meter's abort
// flag; it sets no text, shows nothing and moves no position.
//
// The wait polls without pause: every poll sends the abort query. It lasts
// its full length on the tick counter (milliseconds, 32 bits), also across
// the counter's wrap. The caller owns the object and the progress dialog,
// which must outlive every wait.
#ifndef VARNOKEXT_SOURCE_ETSDELAY_H
#define VARNOKEXT_SOURCE_ETSDELAY_H

#include <cstdint>
#include <functional>

#include "EtsProgressDialog.h"
#include "VarnokExtExport.h"

class VARNOKEXT_API TEtsDelay {
public:
    explicit TEtsDelay(TEtsProgressDialog* pProgressDialog);
    ~TEtsDelay();

    // True when dwSeconds have passed (at once for 0, without an abort
    // query); false as soon as the abort query answers true.
    bool Wait(uint32_t dwSeconds);

    TEtsProgressDialog* pProgressDialog; // not owned
};

// Inside the library: the timing loop of TEtsDelay and TEtsWait. Reads the
// start tick; for 0 seconds returns true at once. Otherwise calls Poll with
// the share of the wait elapsed so far in percent (0 at the first call, then
// elapsed ms x 100 / (seconds x 1000), never going back, below 100), reads
// the tick again, and goes on until the elapsed ticks reach the wait's
// length. Elapsed ticks are summed from 32-bit differences between readings,
// so the counter's wraps do not shorten the wait. False as soon as Poll does.
bool EtsPollUntilElapsed(uint32_t dwSeconds, const std::function<bool(uint16_t wPercent)>& Poll);

#endif
