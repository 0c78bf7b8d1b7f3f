// The timing loop shared by TEtsDelay and TEtsWait; private to the library
// (not exported, not installed with the class headers).
#ifndef VARNOKEXT_SOURCE_ETSELAPSEDPOLL_H
#define VARNOKEXT_SOURCE_ETSELAPSEDPOLL_H

#include <cstdint>
#include <functional>

// Reads the start tick; for 0 seconds returns true at once. Otherwise calls
// Poll with the share of the wait elapsed so far in percent (0 at the first
// call, then elapsed ms x 100 / (seconds x 1000), never going back, below
// 100), reads the tick again, and goes on until the elapsed ticks reach the
// wait's length. Elapsed ticks are summed from 32-bit differences between readings,
// so the counter's wraps do not shorten the wait. False as soon as Poll does.
bool EtsPollUntilElapsed(uint32_t dwSeconds, const std::function<bool(uint16_t wPercent)>& Poll);

#endif
