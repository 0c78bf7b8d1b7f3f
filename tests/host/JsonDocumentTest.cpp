// Covers: TJsonDocument, TJsonElementBuilder, TJsonElement (what an import
// file's document leaves out, and that the import still names the same
// first problem).
#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <vector>

#include "HostError.h"
#include "JsonDocument.h"
#include "JsonElement.h"
#include "ProjectImporter.h"
#include "ProjectJson.h"
#include "TempDir.h"

namespace {

std::string Repeated(const std::string& strItem, int iCount)
{
    std::string strItems;
    for (int i = 0; i < iCount; ++i)
        strItems += (i == 0 ? "" : ",") + strItem;
    return strItems;
}

std::string Project(int iVersion, const std::string& strSections)
{
    return R"({"format": "varnok-project", "version": )" + std::to_string(iVersion) +
           R"(, "project": {"id": 1, "name": "House"}, )" + strSections + "}";
}

template <class TText>
std::string ImportErrorFrom(TText& text)
{
    TTempDir dir;
    TSqliteHost host(dir.File("p.db"), TSqliteHost::TOpenMode::Create);
    try {
        ImportProjectJson(host, text);
    } catch (const THostError& error) {
        return error.what();
    }
    return "";
}

// The import's first problem, the same whether the text is given whole or
// read from a stream as it is parsed.
std::string ImportError(const std::string& strJson)
{
    std::istringstream stream(strJson);
    const std::string strError = ImportErrorFrom(strJson);
    EXPECT_EQ(ImportErrorFrom(stream), strError);
    return strError;
}

// A stream buffer whose reads fail after nGood bytes of strText.
class TFailingBuffer : public std::streambuf {
public:
    TFailingBuffer(std::string strText, size_t nGood) : strText(std::move(strText)), nGood(nGood) {}

protected:
    int_type underflow() override
    {
        if (nAt == nGood)
            throw std::runtime_error("disk gone");
        cByte = strText[nAt++];
        setg(&cByte, &cByte, &cByte + 1);
        return traits_type::to_int_type(cByte);
    }

private:
    std::string strText;
    size_t nGood;
    size_t nAt = 0;
    char cByte = 0;
};

const std::vector<TJsonMember> Members = {{"devices", TJsonMember::TKind::ObjectArray, "id"},
                                          {"id", TJsonMember::TKind::Value},
                                          {"name", TJsonMember::TKind::Value}};

} // namespace

// Each file hides a problem early and then 2,000 values that the import
// would never read: the document keeps a handful of them, and the import
// names the same first problem as over the whole file.
TEST(JsonDocument, LeavesOutWhatTheImportWouldNotReadAndNamesTheSameProblem)
{
    const std::string strDevices = Repeated(R"({"id": 7, "name": "x"})", 1000);
    const std::string strZeros = Repeated("0", 2000);
    struct TCase {
        std::string strJson;
        std::string strError;
    };
    const std::vector<TCase> cases = {
        {Project(1, R"("devices": [{"id": 3, "bad": 1}, )" + strDevices + "]"), "devices[0]: unknown member \"bad\""},
        {Project(1, R"("devices": [0, )" + strDevices + "]"), "devices[0]: expected an object, found number"},
        {Project(1, R"("devices": [[1, 2], )" + strDevices + "]"), "devices[0]: expected an object, found array"},
        {Project(1, R"("devices": [{"name": "no id"}, )" + strDevices + "]"), "devices[0]: missing member \"id\""},
        {Project(1, R"("devices": [)" + strZeros + "]"), "devices[0]: expected an object, found number"},
        {Project(1, R"("zzz": [)" + strZeros + R"(], "aaa": {"x": [)" + strZeros + "]}"),
         "document: unknown member \"aaa\""},
        {Project(1, R"("devices": [{"id": 3, "name": [)" + strZeros + "]}]"),
         "devices[0].name: expected a text, found array"},
        {Project(1, R"("groups": {"middles": [)" + strZeros + "]}"), "groups: expected an array, found object"},
        // A member of format version 2 in a version-1 file is unknown too,
        // and the names are compared in order, whichever the document kept.
        {Project(1, R"("groupAddresses": [{"address": "1/0/1", "description": "d", "zzz": [)" + strZeros + "]}]"),
         "groupAddresses[0]: unknown member \"description\""},
        {Project(1, R"("groupAddresses": [{"address": "1/0/1", "description": "d", "abc": [)" + strZeros + "]}]"),
         "groupAddresses[0]: unknown member \"abc\""},
        {Project(2, R"("devices": [{"id": 3, "objects": [{"id": 4, "commObject": 1, "number": 0, "links": [{"flag": 1}, )" +
                        Repeated(R"({"subgroup": 1})", 1000) + "]}]}]"),
         "devices[0].objects[0]: no communication object 1"},
        // What is left out is still checked for repeated names.
        {Project(1, R"("devices": [0, {"id": 3, "id": 4}])"), "malformed JSON: member \"id\" given twice in one object"},
        {Project(1, R"("zzz": {"a": 1, "a": 2})"), "malformed JSON: member \"a\" given twice in one object"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.strError);
        EXPECT_EQ(ImportError(c.strJson), c.strError);
    }
    for (size_t i = 0; i + 2 < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].strError);
        EXPECT_LT(TJsonDocument::Parse(cases[i].strJson, TProjectImporter::Members()).NodeCount(), 40u);
    }
}

// Read from a stream, syntax errors name the same place, and a failing read
// is the failure: nothing of the file is imported.
TEST(JsonDocument, AStreamNamesTheSameSyntaxErrorsAndPassesOnAFailingRead)
{
    for (const char* szJson : {"", "{", "{\"format\": \"varnok-project\",\n  \"version\": 1,,}", "[1, 2]", "{} {}",
                               "\xEF\xBB\xBF{\"format\": tru}", "{\"a\": \"\\uD800\"}"}) {
        SCOPED_TRACE(szJson);
        EXPECT_EQ(ImportError(szJson).rfind("malformed JSON: ", 0) == 0, std::string(szJson) != "[1, 2]");
    }
    const std::string strJson = Project(1, R"("devices": [])");
    TTempDir dir;
    TSqliteHost host(dir.File("p.db"), TSqliteHost::TOpenMode::Create);
    TFailingBuffer failing(strJson, strJson.size() - 1);
    std::istream text(&failing);
    EXPECT_THROW(ImportProjectJson(host, text), std::runtime_error);
    EXPECT_TRUE(host.Projects().empty());
}

TEST(JsonDocument, KeepsEveryValueOfAFileTheImportReads)
{
    const TJsonDocument document = TJsonDocument::Parse(
        R"({"devices": [{"id": 1, "name": "a\u00e9"}, {"id": -2147483649, "name": ""}, {"id": 18446744073709551615},
             {"id": 0.5}, {"id": true, "name": null}]})",
        Members);
    const std::vector<TJsonElement> devices = TJsonElement(document).Items("devices");
    ASSERT_EQ(devices.size(), 5u);
    EXPECT_EQ(devices[0].Integer("id", 0, 9), 1);
    EXPECT_EQ(devices[0].Text("name"), "a\xC3\xA9");
    EXPECT_EQ(devices[1].Integer("id", INT64_MIN, 0), -2147483649LL);
    EXPECT_EQ(devices[1].Text("name"), "");
    const auto errorOf = [](auto work) {
        try {
            work();
        } catch (const THostError& error) {
            return std::string(error.what());
        }
        return std::string();
    };
    EXPECT_EQ(errorOf([&] { devices[2].Integer("id", 0, 9); }), "devices[2].id: 18446744073709551615 is out of range 0..9");
    EXPECT_EQ(errorOf([&] { devices[3].Integer("id", 0, 9); }), "devices[3].id: expected an integer, found number");
    EXPECT_EQ(errorOf([&] { devices[4].Integer("id", 0, 9); }), "devices[4].id: expected an integer, found boolean");
    EXPECT_EQ(errorOf([&] { devices[4].Text("name"); }), "devices[4].name: expected a text, found null");
}

// A reader asking for a name the table lacks would read what the document
// left out: that is a programming error, not a bad file.
TEST(JsonDocument, ANameOutsideTheMemberTableIsAProgrammingError)
{
    const TJsonDocument document = TJsonDocument::Parse(R"({"devices": []})", Members);
    EXPECT_THROW(TJsonElement(document).ExpectObject({"devices", "objects"}), std::logic_error);
    EXPECT_THROW(TJsonElement(document).Has("objects"), std::logic_error);
}
