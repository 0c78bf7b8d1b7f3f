// The address and range arguments of the edit commands (TAddressRange): read
// in both forms, what is accepted reads back from each of its texts, spans
// the values it names, and agrees with the host's address reader (which
// reads every two-part text two-level); what is refused has a reason, and an
// ambiguous text is one the two-level reading takes.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "AddressRange.h"
#include "FuzzExpect.h"
#include "GroupAddressText.h"

namespace {

void ExpectReadsBack(const TAddressRange& range, TGrpAddrForm form)
{
    const std::string strText = range.Text(form);
    std::string strWhy;
    const std::optional<TAddressRange> again = TAddressRange::Parse(strText, form == TGrpAddrForm::TwoLevel, strWhy);
    FuzzExpect(again && *again == range, "'" + strText + "' does not read back to the range (" + strWhy + ")");
}

void ExpectSound(const TAddressRange& range)
{
    FuzzExpect(range.Kind() != TAddressRange::TKind::Project, "a text read as the whole project");
    FuzzExpect(range.FirstValue() <= range.LastValue() && range.LastValue() <= TGroupAddressText::lFreeMax,
               "the range spans no values");
    FuzzExpect(range.Contains(TGroupAddressText::OfValue(range.FirstValue())) &&
                   range.Contains(TGroupAddressText::OfValue(range.LastValue())),
               "the range does not hold its own ends");
    ExpectReadsBack(range, TGrpAddrForm::ThreeLevel);
    ExpectReadsBack(range, TGrpAddrForm::TwoLevel);
    if (range.Kind() == TAddressRange::TKind::Address)
        ExpectReadsBack(range, TGrpAddrForm::Free);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t dwSize)
{
    const std::string strText(reinterpret_cast<const char*>(pData), dwSize);
    std::string strWhyThree, strWhyTwo;
    const std::optional<TAddressRange> three = TAddressRange::Parse(strText, false, strWhyThree);
    const std::optional<TAddressRange> two = TAddressRange::Parse(strText, true, strWhyTwo);
    const std::optional<TGroupAddressText> host = TGroupAddressText::Parse(strText, true);

    FuzzExpect(two.has_value() == host.has_value() && (!two || *two == TAddressRange(*host)),
               "the two-level reading and the host's reader disagree");
    if (three) {
        FuzzExpect(two && *two == *three, "accepted three-level but not the same two-level");
        ExpectSound(*three);
    } else {
        FuzzExpect(!strWhyThree.empty(), "a refused text without a reason");
        if (strWhyThree.find("could be the middle group") != std::string::npos)
            FuzzExpect(two && two->Kind() == TAddressRange::TKind::Address, "an ambiguous text that is no address");
    }
    if (two)
        ExpectSound(*two);
    else
        FuzzExpect(!strWhyTwo.empty(), "a refused text without a reason");
    return 0;
}
