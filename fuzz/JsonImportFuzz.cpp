// The JSON project import into a project database (see FuzzDatabase.h for
// what is checked), and that the text read from a stream as it is parsed
// gives the same document or names the same problem.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "FuzzDatabase.h"
#include "HostError.h"
#include "JsonDocument.h"
#include "ProjectImporter.h"
#include "ProjectJson.h"

namespace {

// The document's size, or the problem the parse names.
template <class TText>
std::string ParseOutcome(TText& text)
{
    try {
        return "nodes " + std::to_string(TJsonDocument::Parse(text, TProjectImporter::Members()).NodeCount());
    } catch (const THostError& error) {
        return error.what();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t dwSize)
{
    const std::string strText(reinterpret_cast<const char*>(pData), dwSize);
    std::istringstream stream(strText);
    if (ParseOutcome(strText) != ParseOutcome(stream))
        std::abort();
    TFuzzDatabase::Shared().Import([&](TSqliteHost& host) { ImportProjectJson(host, strText); });
    return 0;
}
