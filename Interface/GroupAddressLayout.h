// The layout of a 16-bit group address value and its text forms, for every
// layer that composes, splits, checks or writes one (library, hosts, tool).
//
// Value: bits 14..11 main group, bits 10..8 middle group, bits 7..0 sub
// group; in the two-level view bits 10..0 form one 11-bit sub group. Bit 15
// belongs to no field. ETS_GRPADDR_NONE (0xFFFF, DalProtocol.h) stands for
// "no group address".
//
// Composing works in 16-bit arithmetic without masking, as the tree does:
// a number out of its range spills into the fields above it (sub 300 under
// 1/0 gives 0x092C, "1/1/44"), a negative one fills every bit. Splitting
// masks each field, so bit 15 never shows in a main group number.
//
// Text forms (GrpAddrText):
//   TGrpAddrForm::ThreeLevel  "main/middle/sub"  1/2/5
//   TGrpAddrForm::TwoLevel    "main/sub"         1/517 (11-bit sub)
//   TGrpAddrForm::Free        the plain number   2565 (0..65535, all 16 bits)
// Numbers are plain decimal, without leading zeros or blanks.
#ifndef VARNOKEXT_INTERFACE_GROUPADDRESSLAYOUT_H
#define VARNOKEXT_INTERFACE_GROUPADDRESSLAYOUT_H

#include <cstdint>
#include <string>

// The largest number of each field (the smallest is 0).
inline constexpr int32_t GRPADDR_MAIN_MAX = 15;
inline constexpr int32_t GRPADDR_MIDDLE_MAX = 7;
inline constexpr int32_t GRPADDR_SUB_MAX = 255;
inline constexpr int32_t GRPADDR_SUB11_MAX = 2047; // the two-level sub group
inline constexpr int32_t GRPADDR_FREE_MAX = 65535; // the free-level number

// (wMain << 3) | wMiddle in 16 bits: the main and middle part of a value
// shifted down by 8 (a middle group's wMainMiddleNr).
constexpr uint16_t GrpAddrMainMiddle(uint16_t wMain, uint16_t wMiddle)
{
    return static_cast<uint16_t>((wMain << 3) | wMiddle);
}

// (wMainMiddle << 8) | wSub in 16 bits (a sub group's wGrpAddr).
constexpr uint16_t GrpAddrFromMainMiddle(uint16_t wMainMiddle, uint16_t wSub)
{
    return static_cast<uint16_t>((wMainMiddle << 8) | wSub);
}

// The value of main/middle/sub, unmasked (see above).
constexpr uint16_t GrpAddrCompose(uint16_t wMain, uint16_t wMiddle, uint16_t wSub)
{
    return GrpAddrFromMainMiddle(GrpAddrMainMiddle(wMain, wMiddle), wSub);
}

// The value of the two-level main/sub (sub 0..2047), unmasked.
constexpr uint16_t GrpAddrComposeTwoLevel(uint16_t wMain, uint16_t wSub11)
{
    return static_cast<uint16_t>((wMain << 11) | wSub11);
}

constexpr uint16_t GrpAddrMain(uint16_t wGrpAddr) { return static_cast<uint16_t>((wGrpAddr >> 11) & 0xFu); }
constexpr uint16_t GrpAddrMiddle(uint16_t wGrpAddr) { return static_cast<uint16_t>((wGrpAddr >> 8) & 0x7u); }
constexpr uint16_t GrpAddrSub(uint16_t wGrpAddr) { return static_cast<uint16_t>(wGrpAddr & 0xFFu); }
constexpr uint16_t GrpAddrSub11(uint16_t wGrpAddr) { return static_cast<uint16_t>(wGrpAddr & 0x7FFu); }

// Whether each number lies in its field's range (no spill when composed).
constexpr bool GrpAddrInRange(int32_t lMain, int32_t lMiddle, int32_t lSub)
{
    return lMain >= 0 && lMain <= GRPADDR_MAIN_MAX && lMiddle >= 0 && lMiddle <= GRPADDR_MIDDLE_MAX && lSub >= 0 &&
           lSub <= GRPADDR_SUB_MAX;
}

enum class TGrpAddrForm { ThreeLevel, TwoLevel, Free };

// wGrpAddr written in the given form (see above); never fails.
inline std::string GrpAddrText(uint16_t wGrpAddr, TGrpAddrForm Form)
{
    if (Form == TGrpAddrForm::Free)
        return std::to_string(wGrpAddr);
    const std::string strMain = std::to_string(GrpAddrMain(wGrpAddr));
    if (Form == TGrpAddrForm::TwoLevel)
        return strMain + "/" + std::to_string(GrpAddrSub11(wGrpAddr));
    return strMain + "/" + std::to_string(GrpAddrMiddle(wGrpAddr)) + "/" + std::to_string(GrpAddrSub(wGrpAddr));
}

#endif
