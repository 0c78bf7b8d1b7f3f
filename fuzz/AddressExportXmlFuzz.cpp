// The XML address export into project 1 of a project database (see
// FuzzDatabase.h for what is checked).
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzDatabase.h"
#include "GroupAddressXml.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t dwSize)
{
    const std::string strText(reinterpret_cast<const char*>(pData), dwSize);
    TFuzzDatabase::Shared().Import([&](TSqliteHost& host) { ImportGroupAddressXml(host, 1, strText); });
    return 0;
}
