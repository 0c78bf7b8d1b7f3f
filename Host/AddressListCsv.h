// TAddressListCsv: the rows of a CSV address list in one of the exchange
// layouts (TAddressListLayout), read and written.
//
// Written as the tools that read these lists expect them: every field in
// double quotes (a quote inside doubled), the separator given, every row
// ended by CRLF (the last one too), UTF-8 without a byte-order mark. Rows
// in tree order: each main group, then each of its middle groups followed
// by its group addresses; in the two-level form a main group's row
// ("1/-") is followed by its addresses ("1/517"), and there are no middle
// group rows. "Central" and "Unfiltered" are "true" or empty, "DatapointType"
// "DPST-9-1", "DPT-9" or empty, "Security" as stored ("Auto" when not
// known, and on group rows).
//
// Read: every row after the header is a group row or a group address row,
// or THostError "line N: ..." naming what is wrong with it. A security of
// "Auto" is stored as not known ("").
#ifndef VARNOKEXT_HOST_ADDRESSLISTCSV_H
#define VARNOKEXT_HOST_ADDRESSLISTCSV_H

#include <cstdint>
#include <string>
#include <vector>

#include "AddressListLayout.h"
#include "GroupListRow.h"
#include "GroupAddressLayout.h"

class TSqliteDatabase;

class TAddressListCsv {
public:
    // The rows of strText (UTF-8, no byte-order mark) after its header line.
    static std::vector<TGroupListRow> Read(const std::string& strText, char cSeparator,
                                          const TAddressListLayout& layout);

    // The project's list; THostError for a text in the database that is not
    // UTF-8 (naming its record), for the free-level form (these layouts have
    // none) or a database failure.
    static std::string Write(TSqliteDatabase& db, int32_t lProjectId, const TAddressListLayout& layout,
                             char cSeparator, TGrpAddrForm form);
};

#endif
