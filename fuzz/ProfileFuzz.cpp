// The typed reads of TEtsProfile over a profile store whose value comes from
// the fuzzer: the signed, unsigned and bool forms agree with one another, a
// refused text raises only EConvertError and leaves the caller's variable as
// it was, and a value read writes back as text that reads as the same value.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "EtsProfile.h"
#include "FuzzExpect.h"
#include "ScriptedHost.h"
#include "Vcl.h"

namespace {

const std::string SECTION = "Fuzz";
const std::string KEY = "value";

// The read of one form: the value, or nullopt when it raised EConvertError
// (the variable, preset to sentinel, must still hold it then).
template <class TValue>
std::optional<TValue> ReadAs(TEtsProfile& profile, TValue sentinel)
{
    TValue value = sentinel;
    try {
        FuzzExpect(profile.Read(SECTION, KEY, TValue{}, value), "a stored value read as missing");
        return value;
    } catch (const EConvertError&) {
        FuzzExpect(value == sentinel, "a refused text changed the caller's variable");
        return std::nullopt;
    }
}

template <class TValue>
void ExpectWritesBack(TScriptedHost& host, TEtsProfile& profile, TValue value, TValue sentinel)
{
    profile.Write(SECTION, KEY, value);
    FuzzExpect(host.Profile[{SECTION, KEY}] == std::to_string(value), "a value written in another form");
    const std::optional<TValue> again = ReadAs(profile, sentinel);
    FuzzExpect(again && *again == value, "a written value reads as another one");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t dwSize)
{
    TScriptedHost host;
    TEtsProfile profile(&host);
    const std::string strStored(reinterpret_cast<const char*>(pData), dwSize);
    host.Profile[{SECTION, KEY}] = strStored;

    std::string strValue;
    FuzzExpect(profile.Read(SECTION, KEY, std::string("default"), strValue) && strValue == strStored,
               "the string form changed the text");
    const std::optional<int> asInt = ReadAs<int>(profile, 12345);
    const std::optional<long> asLong = ReadAs<long>(profile, 12345L);
    const std::optional<unsigned long> asUnsigned = ReadAs<unsigned long>(profile, 12345UL);
    const std::optional<bool> asBool = ReadAs<bool>(profile, true);

    FuzzExpect(asInt.has_value() == asLong.has_value() && (!asInt || *asInt == *asLong), "int and long differ");
    FuzzExpect(asInt.has_value() == asBool.has_value() && (!asInt || *asBool == (*asInt != 0)), "int and bool differ");
    if (asInt)
        FuzzExpect(asUnsigned && *asUnsigned == static_cast<uint32_t>(*asInt), "int and unsigned differ");
    if (asUnsigned)
        FuzzExpect(*asUnsigned <= 0xFFFFFFFFul, "unsigned value wider than 32 bits");

    if (asInt)
        ExpectWritesBack(host, profile, *asInt, 12345);
    if (asUnsigned)
        ExpectWritesBack(host, profile, *asUnsigned, 12345UL);
    return 0;
}
