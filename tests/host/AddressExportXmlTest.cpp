// The XML address export: nested ranges and addresses read into a project,
// in any namespace and in the older variant; every bad element refused by
// its line, with nothing imported; no entity is ever declared or expanded.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "GroupAddressXml.h"
#include "HostError.h"
#include "HostFixture.h"
#include "ProjectJson.h"

namespace {

// Imports XML address exports into a fresh database holding only the empty project 7, and judges
// the result from outside. Accepted documents are checked by the returned count and by searching
// the project's JSON export for expected fragments. Refused ones are checked by the error text and
// by comparing a dump of the database from before and after. SetUp runs before each test, so ids
// and addresses of one test do not reach the next.
class AddressExportXml : public ::testing::Test {
protected:
    void SetUp() override
    {
        Host = std::make_unique<TSqliteHost>(Dir.File("xml.db"), TSqliteHost::TOpenMode::Create);
        ImportProjectJson(*Host, R"({"format": "varnok-project", "version": 2, "project": {"id": 7, "name": "XML"}})");
    }
    // The flat export of project 7 without ids: one line per group address.
    std::string Addresses()
    {
        const std::string strExport = ExportProjectJson(*Host, 7, TGrpAddrForm::TwoLevel);
        // Cuts off everything before the address list, so a search cannot match a group. If the
        // list is missing, find gives npos and substr throws, which fails the test.
        return strExport.substr(strExport.find("\"groupAddresses\""));
    }
    // Declared before Host and so destroyed after it: the database is closed while its directory
    // object still exists.
    TTempDir Dir;
    std::unique_ptr<TSqliteHost> Host;
};

} // namespace

TEST_F(AddressExportXml, NestedRangesInAnyNamespaceBecomeGroupsAndAddresses)
{
    // Range bounds are raw 16-bit addresses: main group 1 is 1 << 11 = 2048 to 4095, its middle
    // group 0 is 2048 to 2303, and 2/1 starts at 4096 + 256 = 4352. Elements count by their local
    // name, whether in the default namespace or under the prefix x, and the prefixed x:Name is
    // read as well. The line break is written as character references because an XML parser turns
    // a literal one in an attribute into a space.
    const size_t dwImported = ImportGroupAddressXml(*Host, 7, R"(<?xml version="1.0" encoding="utf-8"?>
<GroupAddress-Export xmlns="http://example.org/address-export/1">
  <GroupRange Name="Lighting" RangeStart="2048" RangeEnd="4095" Description="All &amp; every light">
    <GroupRange Name="Ground floor" RangeStart="2048" RangeEnd="2303">
      <GroupAddress Name="Hall on/off" Address="1/0/1" Central="true" Description="Ceiling&#13;&#10;and wall"
                    DPTs="DPST-1-1" Puid="17"/>
      <GroupAddress Name="Hall dim" Address="1/0/2" Unfiltered="true" DPTs="DPST-5-1, DPT-5"/>
    </GroupRange>
  </GroupRange>
  <x:GroupRange xmlns:x="urn:other" x:Name="Blinds" RangeStart="4096" RangeEnd="6143">
    <x:GroupRange Name="North" RangeStart="4352" RangeEnd="4607">
      <x:GroupAddress Name="Up" Address="2/1/0" Central="false"/>
    </x:GroupRange>
  </x:GroupRange>
</GroupAddress-Export>
)");
    // Only the group addresses count, not the four ranges around them.
    EXPECT_EQ(dwImported, 3u);
    const std::string strExport = ExportProjectJson(*Host, 7);
    // The fragments are compared byte for byte, so the indentation inside the raw strings has to
    // equal that of the export at this depth. The second address lists "DPST-5-1, DPT-5" and ends
    // up with the value type 5.
    for (const char* szPart : {R"("name": "Lighting",
      "id": 1,
      "description": "All & every light",)",
                               R"("name": "Ground floor",)",
                               R"("name": "Hall on/off",
              "id": 1,
              "description": "Ceiling\r\nand wall",
              "central": true,
              "unfiltered": false,
              "security": "",
              "valueType": "1.001")",
                               R"("name": "Hall dim",
              "id": 2,
              "description": "",
              "central": false,
              "unfiltered": true,
              "security": "",
              "valueType": "5")",
                               R"("name": "Blinds",)", R"("name": "North",)", R"("name": "Up",)"})
        EXPECT_NE(strExport.find(szPart), std::string::npos) << szPart << "\n" << strExport;
}

// Main group 3 spans 3 * 2048 = 6144 to 8191, and its addresses stand directly in it. "3/517" is
// the two-level form; "6146" is the plain number, 6144 + 2.
TEST_F(AddressExportXml, TheOlderVariantAndOtherAddressFormsImport)
{
    // No DPTs, no Description; a two-level project has no middle ranges.
    EXPECT_EQ(ImportGroupAddressXml(*Host, 7, R"(<GroupAddress-Export>
  <GroupRange Name="Heating" RangeStart="6144" RangeEnd="8191">
    <GroupAddress Name="Setpoint" Address="3/517"/>
    <GroupAddress Name="Valve" Address="6146"/>
  </GroupRange>
</GroupAddress-Export>)"),
              2u);
    const std::string strAddresses = Addresses();
    // The plain number 6146 comes back as 3/2 in the two-level form that Addresses asks for.
    EXPECT_NE(strAddresses.find(R"("address": "3/2",
      "name": "Valve",)"),
              std::string::npos)
        << strAddresses;
    EXPECT_NE(strAddresses.find(R"("address": "3/517",
      "name": "Setpoint",)"),
              std::string::npos)
        << strAddresses;
    // An empty root is a valid export with nothing in it: 0 is returned and nothing is thrown.
    EXPECT_EQ(ImportGroupAddressXml(*Host, 7, "<GroupAddress-Export/>"), 0u);
}

TEST_F(AddressExportXml, EveryBadElementIsRefusedByItsLineAndNothingIsImported)
{
    const std::string strHead = "<GroupAddress-Export>\n";
    const std::string strMain = strHead + "<GroupRange Name=\"Lighting\" RangeStart=\"2048\" RangeEnd=\"4095\">\n";
    const std::string strTail = "</GroupRange></GroupAddress-Export>";
    // 2^30 expansions of "ha" if entities were expanded.
    std::string strBomb = "<?xml version=\"1.0\"?>\n<!DOCTYPE lolz [\n<!ENTITY a0 \"ha\">\n";
    // Each entity names the previous one twice, so a1 is two copies of "ha" and a30 would be 2^30
    // copies, 2 GiB of text.
    for (int i = 1; i <= 30; ++i)
        strBomb += "<!ENTITY a" + std::to_string(i) + " \"&a" + std::to_string(i - 1) + ";&a" + std::to_string(i - 1) + ";\">\n";
    strBomb += "]>\n<GroupAddress-Export><GroupRange Name=\"&a30;\" RangeStart=\"2048\" RangeEnd=\"4095\"/></GroupAddress-Export>";
    // Each pair is a document and the start of its error. Range 4096..4351 has the size of a
    // middle group but belongs to 2/0, not to main group 1. Address 1/1/1 is 2048 + 256 + 1 =
    // 2305, past the 2303 that ends 1/0. Middle numbers stop at 7, hence 1/8/1 fails. The repeated
    // 1/0/1 is reported at its second element, after the first was already read. For the undefined
    // entity, column 22 is where the GroupRange tag starts, right after the 21 characters of the
    // root tag.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {strHead + "<GroupRange Name=\"Bad\" RangeStart=\"2048\" RangeEnd=\"4000\"/></GroupAddress-Export>",
         "line 2: GroupRange \"Bad\": RangeStart 2048 and RangeEnd 4000 are not the bounds of a main group"},
        {strMain + "<GroupRange Name=\"Mid\" RangeStart=\"4096\" RangeEnd=\"4351\"/>\n" + strTail,
         "line 3: GroupRange \"Mid\": RangeStart 4096 and RangeEnd 4351 are not the bounds of a middle group of 1/-/-"},
        {strMain + "<GroupRange RangeStart=\"2048\" RangeEnd=\"2303\">\n<GroupAddress Address=\"1/1/1\"/>\n</GroupRange>" + strTail,
         "line 4: GroupAddress 1/1/1 is outside its GroupRange 1/0/- (2048..2303)"},
        {strMain + "<GroupAddress Name=\"x\" Address=\"2/0/1\"/>\n" + strTail,
         "line 3: GroupAddress 2/0/1 is outside its GroupRange 1/-/- (2048..4095)"},
        {strMain + "<GroupAddress Address=\"1/0/1\" DPTs=\"DPST-1-1,DPS-1\"/>\n" + strTail,
         "line 3: GroupAddress 1/0/1 DPTs: \"DPS-1\" is not a value type"},
        {strMain + "<GroupAddress Address=\"1/0/1\" Central=\"yes\"/>\n" + strTail,
         "line 3: GroupAddress Central \"yes\" is neither true nor false"},
        {strMain + "<GroupAddress Name=\"x\"/>\n" + strTail, "line 3: GroupAddress \"x\" without Address"},
        {strMain + "<GroupAddress Address=\"1/8/1\"/>\n" + strTail, "line 3: GroupAddress Address: \"1/8/1\" is not a group address"},
        {strMain + "<GroupRange RangeStart=\"2048\" RangeEnd=\"2303\">\n<GroupRange RangeStart=\"2048\" RangeEnd=\"2303\"/>" +
             "</GroupRange>" + strTail,
         "line 4: a GroupRange three levels deep"},
        {strMain + "<GroupRange RangeStart=\"x\" RangeEnd=\"2303\"/>" + strTail,
         "line 3: GroupRange RangeStart \"x\" is not a number 0..65535"},
        {strMain + "<GroupAddress Address=\"1/0/1\"><Note/></GroupAddress>\n" + strTail,
         "line 3: element Note inside a GroupAddress"},
        {strMain + "<Comment/>\n" + strTail, "line 3: unknown element Comment in a GroupRange"},
        {"<AddressList/>", "line 1: the root element is AddressList, not GroupAddress-Export"},
        {strMain + "<GroupAddress Address=\"1/0/1\"/>\n<GroupAddress Address=\"1/0/1\"/>\n" + strTail,
         "line 4: group address 1/0/1 already exists"},
        {strMain + "<GroupAddress Address=\"1/0/1\">\n" + strTail, "line 4, column 3: malformed XML: mismatched tag"},
        {"", "line 1, column 1: malformed XML: no element found"},
        {strBomb, "line 2: a document type declaration is not accepted in an address export"},
        {"<!DOCTYPE x SYSTEM \"file:///etc/passwd\"><GroupAddress-Export/>",
         "line 1: a document type declaration is not accepted"},
        {"<GroupAddress-Export><GroupRange Name=\"&ext;\" RangeStart=\"2048\" RangeEnd=\"4095\"/></GroupAddress-Export>",
         "line 1, column 22: malformed XML: undefined entity"},
    };
    const std::string strBefore = DumpDatabase(*Host);
    const auto start = std::chrono::steady_clock::now();
    for (const auto& [strXml, strError] : cases) {
        try {
            ImportGroupAddressXml(*Host, 7, strXml);
            // Reached only if the import returns. The failure is not fatal, so the remaining cases
            // still run; an exception of another type than THostError ends the test as failed.
            ADD_FAILURE() << "accepted: " << strXml;
        } catch (const THostError& error) {
            // Compares only the beginning, so an expected text may stop early, as that of the
            // SYSTEM case does. A message shorter than expected still differs.
            EXPECT_EQ(std::string(error.what()).substr(0, strError.size()), strError) << strXml;
        }
    }
    // A coarse bound over all cases together: expanding 2^30 copies is meant to show up as time.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20)) << "no entity was expanded";
    // One dump after all cases is enough: a row left behind by any of them, such as the first
    // 1/0/1 of the duplicate case, would change it.
    EXPECT_EQ(DumpDatabase(*Host), strBefore);
    EXPECT_THROW(ImportGroupAddressXml(*Host, 8, "<GroupAddress-Export/>"), THostError) << "unknown project";
}
