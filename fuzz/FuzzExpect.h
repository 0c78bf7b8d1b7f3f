// FuzzExpect: an invariant of a fuzz target. A broken one prints what broke
// and aborts, which the fuzzer reports as a crash together with its input.
#ifndef VARNOKEXT_FUZZ_FUZZEXPECT_H
#define VARNOKEXT_FUZZ_FUZZEXPECT_H

#include <string>

void FuzzExpect(bool bHolds, const std::string& strWhat);

#endif
