// TAddressListLayout: the three CSV layouts in which engineering tools
// exchange address lists, told apart by their header line.
//
//  1/1  "Group name" "Address" + the detail columns: one name column, the
//       address column "1/-/-", "1/0/-" or "1/0/1" ("1/-" for a main group
//       in the two-level form);
//  3/1  "Main" "Middle" "Sub" "Address" + the detail columns: the name in
//       the column of its row's level;
//  3/3  "Main" "Middle" "Sub" "Main" "Middle" "Sub" + the detail columns:
//       names as in 3/1, then the numbers filled down to the row's level.
// The detail columns are "Central" "Unfiltered" "Description"
// "DatapointType" "Security".
#ifndef VARNOKEXT_HOST_ADDRESSLISTLAYOUT_H
#define VARNOKEXT_HOST_ADDRESSLISTLAYOUT_H

#include <optional>
#include <string>
#include <vector>

struct TCsvRecord;

class TAddressListLayout {
public:
    enum class TKind { OneName, ThreeNames, ThreeNamesNumbers };

    explicit TAddressListLayout(TKind kind) : Kind(kind) {}

    // "1/1", "3/1" or "3/3"; nullopt for another text.
    static std::optional<TAddressListLayout> Named(const std::string& strName);
    // The layout whose header the record is; nullopt for a record that is
    // no layout's header and names none of the columns "Unfiltered",
    // "DatapointType" and "Security" (a simple list, maybe with a header).
    // THostError "line N: ..." for a header of a layout's names in another
    // order, and for one with those columns that is no layout's.
    static std::optional<TAddressListLayout> OfHeader(const TCsvRecord& header);

    TKind Kind;
    std::string Name() const;
    const std::vector<std::string>& Header() const;
    // The number of name columns (1 or 3) and whether the numbers follow
    // them (3/3) rather than one address column.
    size_t NameColumns() const { return Kind == TKind::OneName ? 1 : 3; }
    bool HasNumberColumns() const { return Kind == TKind::ThreeNamesNumbers; }
    // The index of the first detail column ("Central").
    size_t DetailColumn() const { return Header().size() - 5; }
};

#endif
