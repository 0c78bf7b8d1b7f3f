// The value types of group addresses beside those of their linked objects:
// the findings, the note, and the types an address may take from them.
#include <gtest/gtest.h>

#include <string>

#include "HostError.h"
#include "HostFixture.h"
#include "ProjectCheck.h"
#include "ProjectJson.h"
#include "ValueTypeCheck.h"

namespace {

// Project 5, main 1 middle 0; each address tells one case:
//   1/0/1  objects of 1 bit (1.001) and 16 bits (9.001)    a size mismatch
//   1/0/2  own type 9.001 (16 bits), objects 1.001, 1.001  the address's size
//   1/0/3  objects 1.001 and 1.008                         a note only
//   1/0/4  no type, objects 5.001 and 5.001                filled with 5.001
//   1/0/5  objects of main number 300 (unknown) and 1.001  nothing
//   1/0/6  own type 300, object 1.001                      nothing
//   1/0/7  an 8-bit object without type, and 5.001         nothing
//   1/0/8  no type, objects 1.001 and one without type     not filled
//   1/0/9  no type, two objects 300.1 (of unknown size)    filled with 300.1
const char* const szTypesJson = R"({"format": "varnok-project", "version": 2,
  "project": {"id": 5, "name": "Types"},
  "groups": [{"number": 1, "name": "Lighting", "middles": [{"number": 0, "name": "Ground", "subs": [
    {"number": 1, "name": "Mixed", "id": 101}, {"number": 2, "name": "Wide", "id": 102, "valueType": "9.001"},
    {"number": 3, "name": "Subtypes", "id": 103}, {"number": 4, "name": "Untyped", "id": 104},
    {"number": 5, "name": "Unknown object", "id": 105}, {"number": 6, "name": "Unknown own", "id": 106, "valueType": "300"},
    {"number": 7, "name": "Sized", "id": 107}, {"number": 8, "name": "Partly", "id": 108},
    {"number": 9, "name": "Odd pair", "id": 109}]}]}],
  "parameters": [{"id": 1, "number": 1, "commObjectKey": 1}],
  "commObjects": [
    {"id": 1, "key": 1, "parameterValue": 0, "number": 0, "name": "switch", "valueType": "1.001"},
    {"id": 2, "key": 1, "parameterValue": 0, "number": 1, "name": "temperature", "valueType": "9.001"},
    {"id": 3, "key": 1, "parameterValue": 0, "number": 2, "name": "alarm", "valueType": "1.008"},
    {"id": 4, "key": 1, "parameterValue": 0, "number": 3, "name": "dim", "valueType": "DPST-5-1"},
    {"id": 5, "key": 1, "parameterValue": 0, "number": 4, "name": "odd", "valueType": "300.1"},
    {"id": 6, "key": 1, "parameterValue": 0, "number": 5, "name": "byte", "sizeBits": 8},
    {"id": 7, "key": 1, "parameterValue": 0, "number": 6, "name": "plain"}],
  "devices": [{"id": 1, "name": "Actuator", "parameters": [{"id": 71, "parameter": 1, "value": 0, "text": "on"}],
   "objects": [
    {"id": 11, "commObject": 1, "number": 0, "links": [{"subgroup": 101}, {"subgroup": 102}, {"subgroup": 103}, {"subgroup": 105}, {"subgroup": 106}, {"subgroup": 108}]},
    {"id": 12, "commObject": 2, "number": 1, "links": [{"subgroup": 101}]},
    {"id": 13, "commObject": 3, "number": 2, "links": [{"subgroup": 103}]},
    {"id": 14, "commObject": 4, "number": 3, "links": [{"subgroup": 104}, {"subgroup": 107}]},
    {"id": 15, "commObject": 5, "number": 4, "links": [{"subgroup": 105}, {"subgroup": 109}]},
    {"id": 16, "commObject": 6, "number": 5, "links": [{"subgroup": 107}]},
    {"id": 17, "commObject": 7, "number": 6, "links": [{"subgroup": 108}]}]},
   {"id": 2, "name": "Sensor", "objects": [
    {"id": 21, "commObject": 1, "number": 0, "links": [{"subgroup": 102}]},
    {"id": 22, "commObject": 4, "number": 3, "links": [{"subgroup": 104}]},
    {"id": 23, "commObject": 5, "number": 4, "links": [{"subgroup": 109}]}]}]})";

// Gives each test a database of its own, filled from szTypesJson, so the types one test writes
// with Apply are not seen by another.
class ValueTypeCheckTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Host = std::make_unique<TSqliteHost>(Dir.File("types.db"), TSqliteHost::TOpenMode::Create);
        ImportProjectJson(*Host, szTypesJson);
    }
    std::string Lines(const std::vector<TFinding>& findings) const
    {
        std::string strLines;
        for (const TFinding& finding : findings)
            strLines += finding.strKind + " | " + finding.strElement + " | " + finding.strText + "\n";
        return strLines;
    }
    // Declared before Host and so destroyed after it: the directory object outlives the host whose
    // database file lies in it.
    TTempDir Dir;
    std::unique_ptr<TSqliteHost> Host;
};

} // namespace

TEST_F(ValueTypeCheckTest, SizesThatDifferAreFindingsSubTypesThatDifferANote)
{
    // The list at the end names the two size kinds, and both findings expected below are of these.
    // The sub-type note is not named in it and still arrives, as notes are a list apart.
    const TProjectCheck check(*Host, Host->Projects().front(), nullptr,
                              {TValueTypeCheck::szObjectSizeMismatch, TValueTypeCheck::szAddressTypeSize});
    // 1/0/1 has no type of its own and is judged by its objects alone, 1 bit against 16. At 1/0/2
    // the two objects agree on 1 bit, so only the address's own 9.001 with 16 bits is at odds.
    EXPECT_EQ(Lines(check.Findings),
              "object-size-mismatch | group address 1/0/1 'Mixed' (id 101) | its linked objects differ in size: "
              "device 1 'Actuator' object 0 'switch' (1.001, 1 bit), device 1 'Actuator' object 1 'temperature' "
              "(9.001, 16 bits)\n"
              "address-type-size | group address 1/0/2 'Wide' (id 102) | its value type 9.001 has 16 bits, its "
              "linked objects 1 bit\n");
    // 1.001 and 1.008 share the main number and the size of 1 bit, so this is no size mismatch and
    // stays out of Findings.
    EXPECT_EQ(Lines(check.Notes),
              "mixed-value-types | group address 1/0/3 'Subtypes' (id 103) | its linked objects are of one size "
              "(1 bit) but of different value types: 1.001, 1.008\n");
    ASSERT_EQ(check.Findings.size(), 2u);
    // 1/0/1 has two links, so the references are 1 + 2 * 2 = 5.
    EXPECT_EQ(check.Findings[0].Refs.size(), 5u) << "the address, then device and object of each link";
    EXPECT_EQ(check.CountsText(),
              "1 group address whose objects differ in size, 1 value type unlike its objects' in size");
}

TEST_F(ValueTypeCheckTest, AnAddressWithoutTypeTakesTheTypeItsObjectsAgreeOn)
{
    const TValueTypeCheck check(*Host, 5, TGrpAddrForm::ThreeLevel);
    const std::vector<TValueTypeCheck::TFill> fills = check.Fills();
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_EQ(fills[0].strElement, "group address 1/0/4 'Untyped' (id 104)");
    EXPECT_EQ(fills[0].Type.ToString(), "5.001");
    EXPECT_EQ(fills[0].nObjects, 2u);
    EXPECT_EQ(fills[1].strElement, "group address 1/0/9 'Odd pair' (id 109)");
    EXPECT_EQ(fills[1].Type.ToString(), "300.001");
    EXPECT_EQ(fills[1].nObjects, 2u);
    EXPECT_EQ(TValueTypeCheck::Apply(Host->Database(), fills), 2u);
    EXPECT_NE(ExportProjectJson(*Host, 5).find(R"("name": "Untyped",
              "id": 104,
              "description": "",
              "central": false,
              "unfiltered": false,
              "security": "",
              "valueType": "5.001")"),
              std::string::npos);
    EXPECT_TRUE(TValueTypeCheck(*Host, 5, TGrpAddrForm::ThreeLevel).Fills().empty());
    EXPECT_EQ(TValueTypeCheck::Apply(Host->Database(), fills), 0u) << "a type given meanwhile is kept";
}

// The fills are read row by row, not from the export, but refuse a project
// exactly where and as the export does: the first text it would refuse, in
// its order (a main group's texts after its middle groups', a device's
// parameters before its name).
TEST_F(ValueTypeCheckTest, AProjectTheExportRefusesIsRefusedInItsWords)
{
    const auto failureOf = [](const auto& read) -> std::string {
        try {
            read();
        } catch (const THostError& error) {
            return error.what();
        }
        return "no failure";
    };
    const char* const cases[] = {
        "UPDATE sub_groups SET name = x'FC' WHERE id = 104",
        "UPDATE sub_groups SET description = x'C0AF' WHERE id = 103; "
        "UPDATE sub_groups SET security = x'FF' WHERE id = 101",
        "UPDATE main_groups SET name = x'EDA080'; UPDATE sub_groups SET description = x'FF' WHERE id = 109",
        "UPDATE sub_groups SET name = x'FF' WHERE id = 101; UPDATE middle_groups SET description = x'FF'",
        "UPDATE devices SET name = x'FF' WHERE id = 1; UPDATE comm_objects SET name = x'C3' WHERE id = 7",
        "UPDATE devices SET name = x'FF' WHERE id = 1; UPDATE device_parameters SET value_string = x'80'",
        "UPDATE devices SET name = x'FF' WHERE id = 2; UPDATE parameters SET name = x'80'",
        "UPDATE projects SET name = x'E0'",
    };
    for (const char* szSql : cases) {
        TTempDir dir;
        TSqliteHost host(dir.File("bad.db"), TSqliteHost::TOpenMode::Create);
        ImportProjectJson(host, szTypesJson);
        host.Database().Exec(szSql, "spoiling the test project");
        const std::string strExport = failureOf([&] { ExportProjectDocument(host, 5); });
        EXPECT_NE(strExport, "no failure") << szSql;
        EXPECT_EQ(failureOf([&] { TValueTypeCheck(host, 5, TGrpAddrForm::ThreeLevel); }), strExport) << szSql;
    }
    EXPECT_EQ(failureOf([&] { TValueTypeCheck(*Host, 9, TGrpAddrForm::ThreeLevel); }), "no project 9");
}

TEST(ValueType, TextFormsAndSizes)
{
    struct TCase {
        const char* szText;
        const char* szShown; // "" for refused
        const char* szList;
        int lBits; // 0: unknown
    };
    // A sub number is padded to at least three digits in the dotted form and written plain in the
    // list form: 16.1 becomes 16.001 and DPST-16-1, while 22.1000 stays. Without a sub the list
    // form begins with DPT, with one it begins with DPST, and a text that mixes these, such as
    // DPT-9-1 or DPST-9, is refused. 0 and 65536 are refused as main numbers, 65535 is taken; 24
    // is accepted although its size is unknown.
    const TCase cases[] = {
        {"9.001", "9.001", "DPST-9-1", 16}, {"DPST-9-1", "9.001", "DPST-9-1", 16}, {"DPT-1", "1", "DPT-1", 1},
        {"1", "1", "DPT-1", 1},             {"3.007", "3.007", "DPST-3-7", 4},    {"6.010", "6.010", "DPST-6-10", 8},
        {"10.001", "10.001", "DPST-10-1", 24}, {"15.000", "15.000", "DPST-15-0", 32}, {"16.1", "16.001", "DPST-16-1", 112},
        {"18.001", "18.001", "DPST-18-1", 8}, {"19.001", "19.001", "DPST-19-1", 64}, {"22.1000", "22.1000", "DPST-22-1000", 16},
        {"23.001", "23.001", "DPST-23-1", 2}, {"232.600", "232.600", "DPST-232-600", 24}, {"251.600", "251.600", "DPST-251-600", 48},
        {"24", "24", "DPT-24", 0},           {"65535.65535", "65535.65535", "DPST-65535-65535", 0},
        {"", "", "", 0}, {"0.001", "", "", 0}, {"9.", "", "", 0}, {".1", "", "", 0}, {"9.001.1", "", "", 0},
        {"DPT-9-1", "", "", 0}, {"DPST-9", "", "", 0}, {"dpst-9-1", "", "", 0}, {"65536", "", "", 0},
        {"9 .001", "", "", 0}, {"\xD9\xA9", "", "", 0},
    };
    for (const TCase& c : cases) {
        const std::optional<TValueType> type = TValueType::Parse(c.szText);
        // An empty szShown means Parse must give nothing, so the remaining fields of the case are
        // not looked at.
        if (!*c.szShown) {
            EXPECT_FALSE(type) << c.szText;
            continue;
        }
        ASSERT_TRUE(type) << c.szText;
        EXPECT_EQ(type->ToString(), c.szShown);
        EXPECT_EQ(type->ToListText(), c.szList);
        // An unknown size is compared as 0, which stands for no real size in the table.
        EXPECT_EQ(type->SizeBits().value_or(0), c.lBits) << c.szText;
    }
}
