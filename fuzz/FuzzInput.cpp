/*
 * Hands out bytes through one cursor that only moves forward and stops at the end, so the order of
 * calls decides what each value is made of.
 */
#include "FuzzInput.h"

#include <algorithm>
#include <cstring>

TFuzzInput::TFuzzInput(const uint8_t* pData, size_t dwSize) : pData(pData), dwSize(dwSize) {}

uint8_t TFuzzInput::Byte()
{
    return Empty() ? 0 : pData[dwNext++];
}

uint16_t TFuzzInput::Word()
{
    // Read in its own statement because the operands of | have no fixed order; bytes 34 12 (hex)
    // give 0x1234.
    const uint16_t wLow = Byte();
    return static_cast<uint16_t>(wLow | Byte() << 8);
}

int32_t TFuzzInput::Int32()
{
    const uint32_t dwLow = Word();
    return static_cast<int32_t>(dwLow | static_cast<uint32_t>(Word()) << 16);
}

std::string TFuzzInput::Text()
{
    return Take(Byte());
}

void TFuzzInput::Fill(void* pRecord, size_t dwRecordSize)
{
    // Bytes beyond the record size stay unread for the next call.
    const std::string strBytes = Take(std::min<size_t>(Word(), dwRecordSize));
    std::memset(pRecord, 0, dwRecordSize);
    std::memcpy(pRecord, strBytes.data(), strBytes.size());
}

std::string TFuzzInput::Rest()
{
    return Take(dwSize - std::min(dwNext, dwSize));
}

std::string TFuzzInput::Take(size_t dwCount)
{
    const size_t dwTaken = std::min(dwCount, dwSize - std::min(dwNext, dwSize));
    std::string strBytes(reinterpret_cast<const char*>(pData) + dwNext, dwTaken);
    dwNext += dwTaken;
    return strBytes;
}
