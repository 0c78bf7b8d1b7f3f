// TFuzzInput: the fuzzer's bytes, read front to back as the answers a target
// needs. Once they run out every read gives zero and Empty() is true, so a
// target driven by them always comes to an end.
#ifndef VARNOKEXT_FUZZ_FUZZINPUT_H
#define VARNOKEXT_FUZZ_FUZZINPUT_H

#include <cstddef>
#include <cstdint>
#include <string>

class TFuzzInput {
public:
    TFuzzInput(const uint8_t* pData, size_t dwSize);

    bool Empty() const { return dwNext >= dwSize; }
    uint8_t Byte();
    uint16_t Word();
    int32_t Int32();
    // A length byte, then up to that many bytes (fewer at the end).
    std::string Text();
    // A length word, then up to that many bytes into the front of the
    // dwSize-byte record; the rest of the record is zero.
    void Fill(void* pRecord, size_t dwRecordSize);
    // Everything not read yet.
    std::string Rest();

private:
    std::string Take(size_t dwCount);

    const uint8_t* pData;
    size_t dwSize;
    size_t dwNext = 0;
};

#endif
