// TTickScript: a scripted tick counter for tests of the waits.
//
// While it lives, EtsGetTickCount answers the given ticks in order; a read
// past the end throws std::logic_error, so a wait that polls longer than the
// script ends the test instead of spinning. Restores the previous tick source
// on destruction.
#ifndef VARNOKEXT_TESTS_SUPPORT_TICKSCRIPT_H
#define VARNOKEXT_TESTS_SUPPORT_TICKSCRIPT_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Win32.h"

class TTickScript {
public:
    explicit TTickScript(std::vector<uint32_t> Ticks);
    ~TTickScript();
    TTickScript(const TTickScript&) = delete;
    TTickScript& operator=(const TTickScript&) = delete;

    std::vector<uint32_t> Ticks;
    size_t dwReads = 0; // ticks answered so far

private:
    TickSource Previous;
};

#endif
