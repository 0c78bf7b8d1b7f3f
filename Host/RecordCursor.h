// TRecordCursor: the running enumeration of one read operation.
//
// Mode 1 hands the cursor every record of the set (read at once, so later
// changes to the database cannot disturb a running enumeration); mode 2
// hands them out one by one. The cursor remembers the parent id of its set:
// a mode 2 call for another parent, or without a mode 1 before it, is a
// caller's error and raises THostError.
#ifndef VARNOKEXT_HOST_RECORDCURSOR_H
#define VARNOKEXT_HOST_RECORDCURSOR_H

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "DalProtocol.h"
#include "HostError.h"

template <class TRecord>
class TRecordCursor {
public:
    // Starts a new set; what was left of the previous one is dropped.
    void Start(int64_t lParentId, std::vector<TRecord> rows)
    {
        Rows = std::move(rows);
        dwNext = 0;
        lParent = lParentId;
        bActive = true;
    }

    void Stop()
    {
        Rows.clear();
        bActive = false;
    }

    // Copies the next record into *pRecord: DAL_RECORD; DAL_NO_MORE at the
    // end of the set (the record untouched). THostError when no set for lParentId is running.
    int32_t Next(int64_t lParentId, TRecord* pRecord)
    {
        if (!bActive)
            throw THostError("mode 2 without a mode 1 before it");
        if (lParentId != lParent)
            throw THostError("mode 2 for parent " + std::to_string(lParentId) + " while the enumeration of " +
                             std::to_string(lParent) + " runs");
        if (dwNext >= Rows.size())
            return DAL_NO_MORE;
        std::memcpy(static_cast<void*>(pRecord), &Rows[dwNext++], sizeof(TRecord));
        return DAL_RECORD;
    }

private:
    std::vector<TRecord> Rows;
    size_t dwNext = 0;
    int64_t lParent = 0;
    bool bActive = false;
};

#endif
