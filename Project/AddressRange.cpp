/*
 * Turns a range text into a place in the address plan and answers questions about it. Parse trims
 * and splits the text, and TRangeReader checks each number, leaving the reason in the caller's
 * string when it refuses one. Only the place is stored: Kind follows from its level, FirstValue
 * and LastValue follow from Kind, and Contains compares an address with these two bounds. An empty
 * place stands for the whole project.
 */
#include "AddressRange.h"

#include <vector>

namespace {

const char* const szForms = "1/2/5, 1/2/-, 1/-/-, 1/-, two-level 1/517 or a number 0..32767";

// A plain decimal number of at most five digits; -1 for anything else.
int Number(const std::string& strPart)
{
    // The length limit keeps std::stoi within int, as the largest text it gets is 99999. A minus
    // sign is no digit, so -1 can only mean a refusal.
    if (strPart.empty() || strPart.size() > 5 || strPart.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    return std::stoi(strPart);
}

std::string NotARange()
{
    return std::string("expected a group address or range: ") + szForms;
}

// Reads the numbers of a range text one after the other; the first refusal
// is kept in strWhy.
class TRangeReader {
public:
    // Keeps a reference to the caller's string, which must outlive the reader.
    explicit TRangeReader(std::string& strWhy) : strWhy(strWhy) {}

    // The number of a part within 0..lMax; -1 and the reason otherwise.
    int Field(const std::string& strPart, const char* szField, int lMax)
    {
        const int lValue = Number(strPart);
        // Text that is no number gets the general message, a number that is too large its own:
        // main group "16" gives "main group 16 is out of range 0..15".
        if (lValue < 0)
            strWhy = NotARange();
        else if (lValue > lMax)
            strWhy = std::string(szField) + " " + strPart + " is out of range 0.." + std::to_string(lMax);
        // A refused text arrives here as -1, passes the comparison and is returned as -1 too, so
        // callers test only for a negative result.
        return lValue <= lMax ? lValue : -1;
    }

private:
    std::string& strWhy;
};

std::optional<TAddressRange> ParseTwoParts(int lMain, const std::string& strSecond, bool bTwoLevel,
                                           TRangeReader& reader, std::string& strWhy)
{
    // Tested before Field, which would refuse the dash as not being a number.
    if (strSecond == "-")
        return TAddressRange(TGroupAddressText{TGroupAddressText::TLevel::Main, lMain, 0, 0});
    const int lSub = reader.Field(strSecond, "two-level sub group", GRPADDR_SUB11_MAX);
    if (lSub < 0)
        return std::nullopt;
    // A second number above the middle group maximum can only be a two-level sub group: "1/517" is
    // 1 * 2048 + 517 = 2565, which is 1/2/5. "1/5" could be 1/5/- or the address 2053, which is
    // 1/0/5, so the message spells out both and the caller must choose.
    if (!bTwoLevel && lSub <= GRPADDR_MIDDLE_MAX) {
        const std::string strMiddle = std::to_string(lMain) + "/" + std::to_string(lSub);
        const std::string strAddress =
            TGroupAddressText::OfValue(GrpAddrComposeTwoLevel(static_cast<uint16_t>(lMain), static_cast<uint16_t>(lSub)))
                .ToString();
        strWhy = "it could be the middle group " + strMiddle + "/- or the two-level address " + strMiddle + " (" +
                 strAddress + "): write " + strMiddle + "/- or " + strAddress;
        return std::nullopt;
    }
    return TAddressRange(TGroupAddressText::OfValue(
        GrpAddrComposeTwoLevel(static_cast<uint16_t>(lMain), static_cast<uint16_t>(lSub))));
}

} // namespace

TAddressRange::TAddressRange(const TGroupAddressText& place) : Where(place)
{
}

std::optional<TAddressRange> TAddressRange::Parse(const std::string& strText, bool bTwoLevel, std::string& strWhy)
{
    const std::string strTrimmed = TGroupAddressText::Trimmed(strText);
    const std::vector<std::string> parts = TGroupAddressText::Parts(strTrimmed);
    TRangeReader reader(strWhy);
    if (parts.size() > 3) {
        strWhy = NotARange();
        return std::nullopt;
    }
    if (parts.size() == 1) {
        // Checked before Field, since Number accepts leading zeros and would read "007" as 7.
        if (TGroupAddressText::HasLeadingZeros(strTrimmed)) { // as the host's reader refuses it
            strWhy = TGroupAddressText::Refusal(strTrimmed);
            return std::nullopt;
        }
        // A lone number is the 16-bit value itself: "2565" becomes 1/2/5.
        const int lValue = reader.Field(parts[0], "group address", TGroupAddressText::lFreeMax);
        return lValue < 0 ? std::nullopt
                          : std::optional(TAddressRange(TGroupAddressText::OfValue(static_cast<uint16_t>(lValue))));
    }
    const int lMain = reader.Field(parts[0], "main group", GRPADDR_MAIN_MAX);
    if (lMain < 0)
        return std::nullopt;
    if (parts.size() == 2)
        return ParseTwoParts(lMain, parts[1], bTwoLevel, reader, strWhy);
    // Both dashes are needed for a main group. "1/-/5" goes on to Field, which refuses the dash as
    // a middle group.
    if (parts[1] == "-" && parts[2] == "-")
        return TAddressRange(TGroupAddressText{TGroupAddressText::TLevel::Main, lMain, 0, 0});
    const int lMiddle = reader.Field(parts[1], "middle group", GRPADDR_MIDDLE_MAX);
    if (lMiddle < 0)
        return std::nullopt;
    if (parts[2] == "-")
        return TAddressRange(TGroupAddressText{TGroupAddressText::TLevel::Middle, lMain, lMiddle, 0});
    const int lSub = reader.Field(parts[2], "sub group", GRPADDR_SUB_MAX);
    if (lSub < 0)
        return std::nullopt;
    return TAddressRange(TGroupAddressText{TGroupAddressText::TLevel::Sub, lMain, lMiddle, lSub});
}

TAddressRange::TKind TAddressRange::Kind() const
{
    if (!Where)
        return TKind::Project;
    switch (Where->Level) {
    case TGroupAddressText::TLevel::Main:
        return TKind::MainGroup;
    case TGroupAddressText::TLevel::Middle:
        return TKind::MiddleGroup;
    default:
        return TKind::Address;
    }
}

// Two comparisons are enough because main, middle and sub group sit from high to low in the value,
// so each range is one unbroken run: 1/-/- is 2048..4095 and 1/2/- is 2560..2815.
bool TAddressRange::Contains(const TGroupAddressText& address) const
{
    const uint16_t wValue = address.Value();
    return wValue >= FirstValue() && wValue <= LastValue();
}

uint16_t TAddressRange::FirstValue() const
{
    if (!Where)
        return 0;
    // Levels below the range's own count as 0 here, whatever the place holds in them; LastValue
    // sets them to their maximum instead. For a single address both give the same value.
    const TKind kind = Kind();
    return GrpAddrCompose(static_cast<uint16_t>(Where->lMain),
                          static_cast<uint16_t>(kind == TKind::MainGroup ? 0 : Where->lMiddle),
                          static_cast<uint16_t>(kind == TKind::Address ? Where->lSub : 0));
}

uint16_t TAddressRange::LastValue() const
{
    if (!Where)
        return TGroupAddressText::lFreeMax;
    const TKind kind = Kind();
    return GrpAddrCompose(static_cast<uint16_t>(Where->lMain),
                          static_cast<uint16_t>(kind == TKind::MainGroup ? GRPADDR_MIDDLE_MAX : Where->lMiddle),
                          static_cast<uint16_t>(kind == TKind::Address ? Where->lSub : GRPADDR_SUB_MAX));
}

std::string TAddressRange::Text(TGrpAddrForm form) const
{
    switch (Kind()) {
    case TKind::Project:
        return "project";
    case TKind::MainGroup:
        // Only the main group has a two-level spelling of its own; a middle group keeps its
        // three-level text in every form.
        return form == TGrpAddrForm::TwoLevel ? std::to_string(Where->lMain) + "/-" : Where->ToString();
    case TKind::MiddleGroup:
        return Where->ToString();
    default:
        return Where->ToString(form);
    }
}

std::string TAddressRange::Noun() const
{
    switch (Kind()) {
    case TKind::Project:
        return "project";
    case TKind::MainGroup:
        return "main group";
    case TKind::MiddleGroup:
        return "middle group";
    default:
        return "group address";
    }
}

std::string TAddressRange::Describe(TGrpAddrForm form) const
{
    return Kind() == TKind::Project ? "the project" : Noun() + " " + Text(form);
}

bool TAddressRange::operator==(const TAddressRange& other) const
{
    // The whole project equals only itself. Its first value is 0, the same as that of main group
    // 0, so it cannot be left to the comparison below.
    if (!Where || !other.Where)
        return !Where && !other.Where;
    // The level must match as well, because 1/-/-, 1/0/- and 1/0/0 all start at 2048.
    return Where->Level == other.Where->Level && FirstValue() == other.FirstValue();
}
