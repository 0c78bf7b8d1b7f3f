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

#endif
