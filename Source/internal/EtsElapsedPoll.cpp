/*
 * Repeats a callback until the summed tick differences reach the requested time or the callback
 * answers false.
 */
#include "EtsElapsedPoll.h"

#include "Win32.h"

bool EtsPollUntilElapsed(uint32_t dwSeconds, const std::function<bool(uint16_t wPercent)>& Poll)
{
    const uint64_t qwLength = uint64_t{dwSeconds} * 1000; // cannot wrap in 64 bits
    uint32_t dwLast = EtsGetTickCount();
    uint64_t qwElapsed = 0;
    while (qwElapsed < qwLength) {
        // The loop condition keeps the divisor above 0 and the result below 100: 1500 ms of 3
        // seconds gives 50.
        if (!Poll(static_cast<uint16_t>(qwElapsed * 100 / qwLength)))
            return false;
        const uint32_t dwNow = EtsGetTickCount();
        // From 0xFFFFFFF0 to 0x10 the 32-bit difference is 32, as without a wrap.
        qwElapsed += static_cast<uint32_t>(dwNow - dwLast); // wraps with the counter
        dwLast = dwNow;
    }
    return true;
}
