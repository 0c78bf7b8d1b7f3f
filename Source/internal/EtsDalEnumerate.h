// The host's enumeration scheme, walked in one place for every reader of the
// library. Internal: included only by the library's .cpp files.
#ifndef VARNOKEXT_SOURCE_ETSDALENUMERATE_H
#define VARNOKEXT_SOURCE_ETSDALENUMERATE_H

#include <cstdint>
#include <new>

#include "DalProtocol.h"
#include "EtsDbResult.h"
#include "EtsReport.h"

// A host enumeration into one reused, zero-filled buffer: read(mode,
// &record) with DAL_MODE_FIRST, then DAL_MODE_NEXT while the host answers
// DAL_RECORD. onRecord(record) sees each record and returns false to end
// early, which counts as the end of the set. Returns the final result:
// DAL_NO_MORE for a complete (or ended) enumeration; any other value is the
// host's failure.
//
// The buffer starts on a cache line: the host's copy into a buffer at an odd
// address (a record's own alignment is a byte's) costs a load of sub groups
// a twentieth of its time. The line is found by hand, as no alignment beyond
// 16 bytes is kept on every target's stack.
template <class TRecord, class TRead, class TOnRecord>
int32_t EtsEnumerate(TRead read, TOnRecord onRecord)
{
    constexpr uintptr_t LINE = 64;
    unsigned char storage[sizeof(TRecord) + LINE - 1];
    const uintptr_t dwAligned = (reinterpret_cast<uintptr_t>(storage) + LINE - 1) & ~(LINE - 1);
    TRecord& record = *::new (storage + (dwAligned - reinterpret_cast<uintptr_t>(storage)))
                          TRecord(DalZeroRecord<TRecord>());
    int32_t lResult = read(DAL_MODE_FIRST, &record);
    while (lResult == DAL_RECORD) {
        if (!onRecord(record))
            return DAL_NO_MORE;
        lResult = read(DAL_MODE_NEXT, &record);
    }
    return lResult;
}

// The device classes' answer to an enumeration whose records were all kept
// (bKept false: one could not be, for lack of memory, and the reader has
// shown what it had to): ETS_DB_OK after the whole set, else ETS_DB_FAILURE,
// with an error box on szWhere for every host failure but the silent one.
inline uint8_t EtsDeviceReadResult(int32_t lResult, bool bKept, const char* szWhere, const char* szFile, int lLine)
{
    if (!bKept)
        return ETS_DB_FAILURE;
    if (lResult == DAL_NO_MORE)
        return ETS_DB_OK;
    if (lResult != DAL_SILENT_FAILURE)
        EtsErrorBox(szWhere, EtsUnknownReturnValue(lResult), szFile, lLine);
    return ETS_DB_FAILURE;
}

#endif
