/*
 * Holds the column headings of the known address list layouts and finds a layout by its name or by
 * a list's header. A header is first compared exactly; what does not match is sorted into a known
 * layout with its columns in another order, an unknown layout, or a list of some other kind. The
 * first two throw, and the last gives nullopt so that the caller can treat the list differently.
 */
#include "AddressListLayout.h"

#include <algorithm>

#include "CsvReader.h"
#include "HostError.h"

namespace {

// The vectors are built on first use and live until the program ends, so the references returned
// stay valid. Columns are found by position elsewhere, so a change here must go together with the
// layout's column offsets.
const std::vector<std::string>& HeaderOf(TAddressListLayout::TKind kind)
{
    static const std::vector<std::string> oneName = {"Group name", "Address",       "Central", "Unfiltered",
                                                     "Description", "DatapointType", "Security"};
    static const std::vector<std::string> threeNames = {"Main",       "Middle",      "Sub",
                                                        "Address",    "Central",     "Unfiltered",
                                                        "Description", "DatapointType", "Security"};
    static const std::vector<std::string> threeNamesNumbers = {
        "Main",    "Middle",     "Sub",         "Main",          "Middle",  "Sub",
        "Central", "Unfiltered", "Description", "DatapointType", "Security"};
    switch (kind) {
    case TAddressListLayout::TKind::OneName:
        return oneName;
    case TAddressListLayout::TKind::ThreeNames:
        return threeNames;
    case TAddressListLayout::TKind::ThreeNamesNumbers:
        break;
    }
    // Stands after the switch so that every path returns; a new kind without a case of its own
    // would get this header too.
    return threeNamesNumbers;
}

// Named and OfHeader search only this table, so a new kind must be added here to be found.
constexpr TAddressListLayout::TKind Kinds[] = {TAddressListLayout::TKind::OneName,
                                               TAddressListLayout::TKind::ThreeNames,
                                               TAddressListLayout::TKind::ThreeNamesNumbers};

// Only strA is lowered, so szB must be in lower case. Passing both ends to std::equal makes texts
// of different length unequal and keeps the comparison within both.
bool SameLetters(const std::string& strA, const char* szB)
{
    return std::equal(strA.begin(), strA.end(), szB, szB + std::char_traits<char>::length(szB),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

// A header that means to be a layout's: it names one of the columns that
// only these layouts have, in any case. ("Central" and "Description" alone
// are older lists' columns, read as simple lists.)
bool NamesDetailColumns(const std::vector<std::string>& fields)
{
    for (const std::string& strField : fields)
        for (const char* szDetail : {"unfiltered", "datapointtype", "security"})
            if (SameLetters(strField, szDetail))
                return true;
    return false;
}

std::string Quoted(const std::vector<std::string>& fields)
{
    std::string strText;
    // The quotes make strText non-empty after the first field, even if that field is empty, so the
    // test for the blank holds.
    for (const std::string& strField : fields)
        strText += (strText.empty() ? "\"" : " \"") + strField + "\"";
    return strText;
}

} // namespace

std::optional<TAddressListLayout> TAddressListLayout::Named(const std::string& strName)
{
    // Compares with what Name returns, so the names are written in one place only.
    for (TKind kind : Kinds)
        if (TAddressListLayout(kind).Name() == strName)
            return TAddressListLayout(kind);
    return std::nullopt;
}

std::optional<TAddressListLayout> TAddressListLayout::OfHeader(const TCsvRecord& header)
{
    for (TKind kind : Kinds)
        if (header.Fields == HeaderOf(kind))
            return TAddressListLayout(kind);
    const std::string strLine = "line " + std::to_string(header.dwLine) + ": ";
    // Sorted copies are equal when the same columns occur equally often, in whatever order. The
    // repeats count: in 3/3 Main, Middle and Sub each stand twice.
    std::vector<std::string> sorted = header.Fields;
    std::sort(sorted.begin(), sorted.end());
    for (TKind kind : Kinds) {
        std::vector<std::string> expected = HeaderOf(kind);
        std::sort(expected.begin(), expected.end());
        if (sorted == expected)
            throw THostError(strLine + "the columns of address list layout " + TAddressListLayout(kind).Name() +
                             " in another order; the layout has " + Quoted(HeaderOf(kind)));
    }
    // Asked only after the exact and the reordered headers are ruled out. A header of "Address"
    // and "Central" gives nullopt here, while "Address" and "Security" goes on to the error.
    if (!NamesDetailColumns(header.Fields))
        return std::nullopt;
    throw THostError(strLine + "unknown address list layout " + Quoted(header.Fields) +
                     " (known: 1/1, 3/1 and 3/3)");
}

std::string TAddressListLayout::Name() const
{
    switch (Kind) {
    case TKind::OneName:
        return "1/1";
    case TKind::ThreeNames:
        return "3/1";
    case TKind::ThreeNamesNumbers:
        break;
    }
    return "3/3";
}

const std::vector<std::string>& TAddressListLayout::Header() const
{
    return HeaderOf(Kind);
}
