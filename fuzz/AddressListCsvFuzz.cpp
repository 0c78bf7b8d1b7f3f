// The CSV address lists of the exchange layouts into project 1 of a project
// database (see FuzzDatabase.h for what is checked). The first byte picks
// the layout and separator of the header line put before the rest of the
// input, so that every input reaches the layouts' rows. An accepted list is
// also written in its layout, read into a database with only project 1, and
// written again: the same text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzDatabase.h"
#include "FuzzExpect.h"
#include "GroupAddressCsv.h"
#include "ProjectJson.h"
#include "TempDir.h"

namespace {

std::string HeaderLine(const TAddressListLayout& layout, char cSeparator)
{
    std::string strLine;
    for (const std::string& strColumn : layout.Header())
        strLine += (strLine.empty() ? "" : std::string(1, cSeparator)) + "\"" + strColumn + "\"";
    return strLine + "\r\n";
}

// The list read back from its own export gives the same export.
void ExpectListRoundTrip(TSqliteHost& host, const TAddressListLayout& layout, char cSeparator)
{
    const std::string strList = ExportCsvAddressList(host, 1, layout, cSeparator, TGrpAddrForm::ThreeLevel);
    TTempDir dir;
    TSqliteHost copy(dir.File("copy.db"), TSqliteHost::TOpenMode::Create);
    ImportProjectJson(copy, R"({"format": "varnok-project", "version": 2, "project": {"id": 1, "name": "copy"}})");
    ImportCsvAddressList(copy, 1, strList);
    FuzzExpect(ExportCsvAddressList(copy, 1, layout, cSeparator, TGrpAddrForm::ThreeLevel) == strList,
               "the list read back from its export exports the same:\n" + strList);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t dwSize)
{
    if (dwSize == 0)
        return 0;
    static const char* const szLayouts[] = {"1/1", "3/1", "3/3"};
    static const char szSeparators[] = {'\t', ',', ';'};
    const TAddressListLayout layout = *TAddressListLayout::Named(szLayouts[pData[0] % 3]);
    const char cSeparator = szSeparators[(pData[0] / 3) % 3];
    const std::string strText = HeaderLine(layout, cSeparator) + std::string(reinterpret_cast<const char*>(pData + 1), dwSize - 1);
    TFuzzDatabase::Shared().Import([&](TSqliteHost& host) {
        const TCsvImport result = ImportCsvAddressList(host, 1, strText);
        FuzzExpect(result.Layout && result.Layout->Name() == layout.Name(), "the header's layout is read");
        ExpectListRoundTrip(host, layout, cSeparator);
    });
    return 0;
}
