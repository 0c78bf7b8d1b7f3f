// Import of group addresses from a CSV list, the way such lists are commonly
// exchanged.
//
// Each row holds a group address and a name. Accepted:
//  - separator ';', ',' or a tab (the one that splits the first row into the
//    most fields; on a tie the one found first), fields optionally in double
//    quotes ("" for a quote inside, separators and line breaks allowed
//    inside quotes; a quote inside an unquoted field is text);
//  - rows ended by LF, CRLF or a lone CR;
//  - the address in three-level (1/2/5), two-level (1/517) or free-level
//    (2565, the 16-bit value) form, a form with slashes taking precedence
//    over a plain number; the name is the last non-empty field before the
//    address, else the first one after it (so "address;name", "name;address"
//    and the three-column layout "main;middle;sub;address;..." all work);
//  - rows "1/-/-" and "1/2/-" (three-column layout) that name a main or
//    middle group: the group is made with that name when it is missing;
//  - an optional header: a first row without an address that holds words
//    (of any script; digits and slashes may be among them) and no field
//    that starts with a digit of any script; blank lines; UTF-8 byte order
//    marks. A digit other than 0-9 where an address belongs is refused.
// Every other row is refused, naming its line. The text must be UTF-8.
#ifndef VARNOKEXT_HOST_GROUPADDRESSCSV_H
#define VARNOKEXT_HOST_GROUPADDRESSCSV_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "AddressListLayout.h"
#include "GroupAddressLayout.h"
#include "SqliteHost.h"

// Imports the list into project lProjectId in one transaction and returns the
// number of group addresses (sub groups) made. THostError "line N: ..." for
// the first bad line (no address, a number out of range, an address that
// already exists or is given twice, a group named twice, not UTF-8), for an unknown project or a
// database failure; nothing is imported then.
size_t ImportGroupAddressCsv(TSqliteHost& host, int32_t lProjectId, const std::string& strCsvText);

// The same for a list in any of the accepted forms: an exchanged list in one
// of the layouts of TAddressListLayout (told from its header line, read by
// TAddressListCsv, its text UTF-8 or else Windows-1252 as TListText reads
// it) or a simple list as above. The result tells which it was.
struct TCsvImport {
    size_t dwImported = 0;
    std::optional<TAddressListLayout> Layout; // none: a simple list
    bool bWindows1252 = false;                // read as Windows-1252
};
TCsvImport ImportCsvAddressList(TSqliteHost& host, int32_t lProjectId, const std::string& strCsvText);

// The project's addresses as a list in that layout (TAddressListCsv::Write):
// THostError for an unknown project, the free-level form, a text that is
// not UTF-8 (naming its record) or a database failure.
std::string ExportCsvAddressList(TSqliteHost& host, int32_t lProjectId, const TAddressListLayout& layout,
                                 char cSeparator, TGrpAddrForm form);

#endif
