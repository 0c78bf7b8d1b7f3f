/*
 * Ends the process rather than throwing, so no target's catch swallows a failure.
 */
#include "FuzzExpect.h"

#include <cstdio>
#include <cstdlib>

void FuzzExpect(bool bHolds, const std::string& strWhat)
{
    if (bHolds)
        return;
    std::fprintf(stderr, "fuzz invariant broken: %s\n", strWhat.c_str());
    std::abort();
}
