// The group address text parser of the host (CSV and JSON addresses): what
// it accepts is in range, its text form reads back to the same address, the
// three-level, two-level and free-level texts of a full address and its
// 16-bit value read back to it, without placeholders it accepts only what it
// accepts with them, and what it refuses has a reason.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "FuzzExpect.h"
#include "GroupAddressLayout.h"
#include "GroupAddressText.h"

namespace {

using TLevel = TGroupAddressText::TLevel;

bool Same(const TGroupAddressText& a, const TGroupAddressText& b)
{
    return a.Level == b.Level && a.lMain == b.lMain && a.lMiddle == b.lMiddle && a.lSub == b.lSub;
}

void ExpectReadsBack(const std::string& strText, const TGroupAddressText& address)
{
    const std::optional<TGroupAddressText> again = TGroupAddressText::Parse(strText, true);
    FuzzExpect(again && Same(*again, address), "'" + strText + "' does not read back to the address");
}

void ExpectFullAddressForms(const TGroupAddressText& address)
{
    FuzzExpect(GrpAddrInRange(address.lMain, address.lMiddle, address.lSub), "an address out of range was accepted");
    const uint16_t wGrpAddr = GrpAddrCompose(static_cast<uint16_t>(address.lMain),
                                             static_cast<uint16_t>(address.lMiddle),
                                             static_cast<uint16_t>(address.lSub));
    ExpectReadsBack(GrpAddrText(wGrpAddr, TGrpAddrForm::ThreeLevel), address);
    ExpectReadsBack(GrpAddrText(wGrpAddr, TGrpAddrForm::TwoLevel), address);
    ExpectReadsBack(GrpAddrText(wGrpAddr, TGrpAddrForm::Free), address);
    FuzzExpect(address.Value() == wGrpAddr && Same(TGroupAddressText::OfValue(wGrpAddr), address),
               "the 16-bit value differs from the composed one");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t dwSize)
{
    const std::string strText(reinterpret_cast<const char*>(pData), dwSize);
    const std::optional<TGroupAddressText> address = TGroupAddressText::Parse(strText, true);
    const std::optional<TGroupAddressText> full = TGroupAddressText::Parse(strText, false);
    if (full)
        FuzzExpect(address && Same(*address, *full) && full->Level == TLevel::Sub,
                   "accepted without placeholders but not the same with them");
    if (!address) {
        FuzzExpect(!TGroupAddressText::Refusal(strText).empty(), "a refused text without a reason");
        return 0;
    }
    FuzzExpect(address->lMain >= 0 && address->lMain <= GRPADDR_MAIN_MAX, "main group out of range");
    ExpectReadsBack(address->ToString(), *address);
    if (address->Level == TLevel::Sub)
        ExpectFullAddressForms(*address);
    else
        FuzzExpect(!full, "a placeholder accepted without placeholders");
    return 0;
}
