// TRecordCursor: the running enumeration of one read operation.
//
// Mode 1 hands the cursor a run of rows of a set (read before, so later
// changes to the database cannot disturb a running enumeration); mode 2
// hands them out one by one, each made a record by the function given with
// the run. The cursor shares the rows with whoever read them (a whole
// table read once for many sets) and keeps them alive while it runs. It
// remembers the parent id of its set: a mode 2 call for another parent, or
// without a mode 1 before it, is a caller's error and raises THostError.
#ifndef VARNOKEXT_HOST_RECORDCURSOR_H
#define VARNOKEXT_HOST_RECORDCURSOR_H

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "DalProtocol.h"
#include "HostError.h"

// Rows as the host read them, checked and cut to what their records hold:
// each row a fixed number of 32-bit words (the fields its record takes, in
// an order of the read's own; a text as its offset and size in strText,
// names already cut to their record field), row after row.
struct THostRows {
    size_t dwWords = 1;
    std::vector<int32_t> Words;
    std::string strText;

    size_t Count() const { return Words.size() / dwWords; }
    const int32_t* Row(size_t dwRow) const { return Words.data() + dwRow * dwWords; }
};

template <class TRecord>
class TRecordCursor {
public:
    // Fills the fields the row holds into a zero-filled record.
    using TRecordOf = void (*)(const int32_t* pRow, const std::string& strText, TRecord& record);

    // Starts a new set: rows dwBegin..dwEnd-1 of rows; what was left of the
    // previous one is dropped.
    void Start(int64_t lParentId, std::shared_ptr<const THostRows> rows, size_t dwBegin, size_t dwEnd,
               TRecordOf recordOf)
    {
        Rows = std::move(rows);
        dwNext = dwBegin;
        dwEndOfSet = dwEnd;
        pRecordOf = recordOf;
        lParent = lParentId;
        bActive = true;
    }

    void Stop()
    {
        Rows.reset();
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
        if (dwNext >= dwEndOfSet)
            return DAL_NO_MORE;
        // The rows were checked when they were read: filling cannot fail.
        std::memset(static_cast<void*>(pRecord), 0, sizeof(TRecord));
        pRecordOf(Rows->Row(dwNext++), Rows->strText, *pRecord);
        return DAL_RECORD;
    }

private:
    std::shared_ptr<const THostRows> Rows;
    size_t dwNext = 0;
    size_t dwEndOfSet = 0;
    TRecordOf pRecordOf = nullptr;
    int64_t lParent = 0;
    bool bActive = false;
};

#endif
