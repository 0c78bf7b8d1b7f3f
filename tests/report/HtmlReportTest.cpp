// Covers: THtmlText, THtmlReportWriter and TReportReader::FindingTarget: user
// texts reach the page only as text, and findings point at their elements.
#include <algorithm>
#include <cctype>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "HtmlReportWriter.h"
#include "HtmlText.h"
#include "ReportReader.h"

namespace {

const std::string strHostile = "<img src=x onerror=alert(1)>";

// tolower is defined only for unsigned char values and EOF, so UTF-8 bytes above 0x7F must not
// arrive as negative char values.
std::string Lower(std::string strText)
{
    std::transform(strText.begin(), strText.end(), strText.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return strText;
}

// Searches on from one character after each hit, so overlapping hits count too: "aa" is in "aaa"
// twice.
size_t CountOf(const std::string& strText, const std::string& strPart)
{
    size_t nCount = 0;
    for (size_t dwAt = strText.find(strPart); dwAt != std::string::npos; dwAt = strText.find(strPart, dwAt + 1))
        ++nCount;
    return nCount;
}

std::string JsonString(const std::string& strText)
{
    std::string strOut;
    THtmlText::AppendJsonString(strOut, strText);
    return strOut;
}

// The data element's text.
std::string DataText(const std::string& strPage)
{
    const std::string strOpen = "<script type=\"application/json\" id=\"report-data\">";
    const size_t dwStart = strPage.find(strOpen);
    EXPECT_NE(dwStart, std::string::npos);
    // Ends at the first closing tag, as a browser does: a raw closing script tag in a text would
    // cut the data short, and PageData would then fail to parse it.
    const size_t dwEnd = strPage.find("</script>", dwStart);
    return strPage.substr(dwStart + strOpen.size(), dwEnd - dwStart - strOpen.size());
}

nlohmann::json PageData(const std::string& strPage)
{
    return nlohmann::json::parse(DataText(strPage));
}

// Every text of the model is the hostile one, plus a closing script tag and
// the two line separators a script parser may stumble on.
TReportModel HostileModel()
{
    const std::string strText = strHostile + "</script><!--\xE2\x80\xA8\xE2\x80\xA9\"'&";
    TReportModel model;
    model.lProjectId = 1;
    model.strProjectName = strText;
    // The address 1/2/200 is the value 2048 + 512 + 200 = 2760; its id 40013 is what the link in
    // the page and the finding's target are made from.
    TReportAddress address{40013, GrpAddrCompose(1, 2, 200), strText, strText, strText, {{0, 0, 1}}};
    model.MainGroups.push_back({101, 1, strText, {{1012, 2, strText, {address}}}});
    TReportDevice device{5, strText, "", strText, {}, {}, {}, {}, ""};
    device.GroupAddresses.push_back({1, address.wGrpAddr, strText});
    device.Associations.push_back({1, 0, true, address.wGrpAddr, strText, strText});
    device.Objects.push_back({501, 0, strText, {{address.wGrpAddr, 1}}});
    device.Parameters.push_back({1, strText, 2, strText, strText});
    model.Devices.push_back(device);
    TReportDevice broken{6, strText, strText, "", {}, {}, {}, {}, strText};
    model.Devices.push_back(broken);
    model.Findings.push_back({strText, strText, strText, "a40013"});
    model.strFindingCounts = strText;
    return model;
}

} // namespace

TEST(HtmlTextTest, HtmlEscapesEveryCharacterThatEndsTextOrAnAttribute)
{
    EXPECT_EQ(THtmlText::Html(strHostile), "&lt;img src=x onerror=alert(1)&gt;");
    EXPECT_EQ(THtmlText::Html("a&b \"c\" 'd'"), "a&amp;b &quot;c&quot; &#39;d&#39;");
    // The literal is split because a hex escape takes in every hex digit that follows: the c of
    // "che" would join \xBC.
    EXPECT_EQ(THtmlText::Html("K\xC3\xBC" "che 1/2/5"), "K\xC3\xBC" "che 1/2/5");
}

TEST(HtmlTextTest, JsonStringsAreSafeInsideAScriptElement)
{
    const struct {
        std::string strText;
        std::string strJson;
    } cases[] = {
        {"plain", "\"plain\""},
        {strHostile, "\"\\u003cimg src=x onerror=alert(1)\\u003e\""},
        {"</script><!--", "\"\\u003c/script\\u003e\\u003c!--\""},
        {"a & b", "\"a \\u0026 b\""},
        {"quote \" backslash \\", "\"quote \\\" backslash \\\\\""},
        {"line\nfeed\r\ttab", "\"line\\nfeed\\r\\ttab\""},
        {std::string("nul\0bell\x07" "del\x7F", 13), "\"nul\\u0000bell\\u0007del\\u007f\""},
        {"\xE2\x80\xA8 and \xE2\x80\xA9", "\"\\u2028 and \\u2029\""},
        {"K\xC3\xBC" "che \xE2\x80\xA6", "\"K\xC3\xBC" "che \xE2\x80\xA6\""}, // other characters stay as they are
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(JsonString(entry.strText), entry.strJson);
        // Parsing must give the very text back: the escapes change the spelling, not the value.
        EXPECT_EQ(nlohmann::json::parse(JsonString(entry.strText)).get<std::string>(), entry.strText);
    }
}

TEST(HtmlReportWriterTest, HostileNamesAreTextEverywhereInThePage)
{
    const TReportModel model = HostileModel();
    const std::string strPage = THtmlReportWriter(model).Write();

    // No tag the texts could have opened, and the page's own script elements
    // are the only ones: the data element and the script.
    EXPECT_EQ(Lower(strPage).find("<img"), std::string::npos);
    EXPECT_EQ(CountOf(Lower(strPage), "<script"), 2u);
    EXPECT_EQ(CountOf(Lower(strPage), "</script"), 2u);
    // Inside a script element this sequence can change where a browser sees the element's end.
    EXPECT_EQ(CountOf(strPage, "<!--"), 0u);
    EXPECT_EQ(DataText(strPage).find("\xE2\x80\xA8"), std::string::npos);
    // As text in the heading, the title and the device sections.
    EXPECT_NE(strPage.find("<h1>&lt;img src=x onerror=alert(1)&gt;&lt;/script&gt;&lt;!--"), std::string::npos);
    EXPECT_NE(strPage.find("<title>&lt;img src=x"), std::string::npos);
    EXPECT_GE(CountOf(strPage, "&lt;img src=x onerror=alert(1)&gt;"), 10u);

    // The data the script draws from gives the texts back unchanged.
    const nlohmann::json data = PageData(strPage);
    // Rows in the data are arrays read by position: field 1 of a device is its name, field 2 its
    // objects, and field 2 of an object its name.
    EXPECT_EQ(data["devices"][0][1], model.Devices[0].strName);
    EXPECT_EQ(data["devices"][0][2][0][2], model.Devices[0].Objects[0].strName);
    // Goes down the tree by field 3, which holds the children: main group 0, its middle group 0,
    // then that one's address 0.
    const nlohmann::json& address = data["tree"][0][3][0][3][0];
    // HostileModel gives the address and the project the same text, so the project's name serves
    // as the expected value for all three fields.
    EXPECT_EQ(address[2], model.strProjectName);
    EXPECT_EQ(address[3], model.strProjectName);
    EXPECT_EQ(address[4], model.strProjectName);
    EXPECT_EQ(data["findings"][0][1][0][0], model.Findings[0].strElement);
    EXPECT_EQ(data["findingCounts"], model.strFindingCounts);
}

TEST(HtmlReportWriterTest, PageAllowsOnlyItsOwnScriptAndStyle)
{
    const std::string strPage = THtmlReportWriter(HostileModel()).Write();
    // default-src 'none' refuses the kinds of source that no other directive names, and a sha256
    // entry admits only an inline block whose content has that hash, so a block and its hash must
    // change together.
    EXPECT_NE(strPage.find("<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "), std::string::npos);
    EXPECT_NE(strPage.find("script-src 'sha256-"), std::string::npos);
    EXPECT_NE(strPage.find("style-src 'sha256-"), std::string::npos);
    // These searches cover the whole page, data included, so a model with a web address in a name
    // would fail here.
    EXPECT_EQ(strPage.find("http://"), std::string::npos);
    EXPECT_EQ(strPage.find("https://"), std::string::npos);
    EXPECT_EQ(Lower(strPage).find("<link"), std::string::npos);
}

TEST(HtmlReportWriterTest, AddressesLinkToTheTreeInTheChosenForm)
{
    TReportModel model = HostileModel();
    model.Form = TGrpAddrForm::TwoLevel;
    const std::string strPage = THtmlReportWriter(model).Write();
    // In the two-level form the middle and sub parts are read as one number of 11 bits: 2 * 256 +
    // 200 = 712. The link goes by the id, not the address.
    EXPECT_NE(strPage.find("<a class=\"ga\" href=\"#a40013\">1/712</a>"), std::string::npos);
    EXPECT_NE(strPage.find("<option value=\"two-level\" selected>"), std::string::npos);
    EXPECT_EQ(PageData(strPage)["form"], "two-level");
    // Every form as GrpAddrText writes it, bit 15 too.
    for (TGrpAddrForm form : {TGrpAddrForm::ThreeLevel, TGrpAddrForm::TwoLevel, TGrpAddrForm::Free})
        for (uint16_t wValue : {uint16_t{0}, uint16_t{0x0A05}, uint16_t{0x87FF}, uint16_t{0xFFFF}}) {
            // Copied for each round, so the model still has 1/712 for the check after the loop.
            TReportModel one = model;
            one.Form = form;
            one.Devices[0].GroupAddresses[0].wGrpAddr = wValue;
            EXPECT_NE(THtmlReportWriter(one).Write().find("<td><span class=\"ga\">" + GrpAddrText(wValue, form) +
                                                          "</span></td>"),
                      std::string::npos)
                << wValue;
        }
    // An address the tree lacks is shown without a link.
    model.MainGroups.clear();
    EXPECT_NE(THtmlReportWriter(model).Write().find("<span class=\"ga\">1/712</span>"),
              std::string::npos);
}

TEST(ReportReaderTest, FindingsPointAtTheirElementsPlace)
{
    using TRole = TFindingRef::TRole;
    // The target is a letter for the kind of element followed by its id: a for a group address, m
    // and g for main and middle groups, d for a device, o for a device object. The other three
    // roles, and a finding without references, give an empty target.
    const struct {
        std::vector<TFindingRef> Refs;
        const char* szTarget;
    } cases[] = {
        {{{TRole::GroupAddress, 40011, "Brightness west", "4/0/11", uint16_t{0x200B}, std::nullopt}}, "a40011"},
        {{{TRole::MainGroup, 101, "", "1", std::nullopt, 1}}, "m101"},
        {{{TRole::MiddleGroup, 1012, "", "1/2", std::nullopt, 2}}, "g1012"},
        {{{TRole::Device, 5, "1.1.5 Push button", "", std::nullopt, std::nullopt}}, "d5"},
        // The element is the first reference: an object of a device.
        {{{TRole::DeviceObject, 20003, "Status", "", std::nullopt, 3}, {TRole::Device, 5, "", "", std::nullopt, std::nullopt}},
         "o20003"},
        {{{TRole::SubGroupId, 4711, "", "", std::nullopt, std::nullopt}}, ""},
        {{{TRole::Parameter, 4, "", "", std::nullopt, std::nullopt}}, ""},
        {{{TRole::CommObject, 1000, "", "", std::nullopt, 0}}, ""},
        {{}, ""},
    };
    for (const auto& entry : cases) {
        const TFinding finding{"kind", "element", "text", entry.Refs};
        EXPECT_EQ(TReportReader::FindingTarget(finding), entry.szTarget);
    }
}
