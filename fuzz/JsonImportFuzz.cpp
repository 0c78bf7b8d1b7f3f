// The JSON project import into a project database (see FuzzDatabase.h for
// what is checked).
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzDatabase.h"
#include "ProjectJson.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t dwSize)
{
    const std::string strText(reinterpret_cast<const char*>(pData), dwSize);
    TFuzzDatabase::Shared().Import([&](TSqliteHost& host) { ImportProjectJson(host, strText); });
    return 0;
}
