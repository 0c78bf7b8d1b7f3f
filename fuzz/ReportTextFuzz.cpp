// The report page's escapes of user texts: whatever the bytes, the HTML form
// holds no character that could open a tag or leave an attribute (every &
// starts one of the references it writes), and the JSON form for the page's
// data element holds no <, >, &, control character, U+2028 or U+2029 and,
// for a valid UTF-8 text, reads back to the text.
#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "FuzzExpect.h"
#include "HtmlText.h"
#include "Utf8Text.h"

namespace {

bool StartsReference(const std::string& strHtml, size_t dwAt)
{
    for (const char* szReference : {"&amp;", "&lt;", "&gt;", "&quot;", "&#39;"})
        if (strHtml.compare(dwAt, std::char_traits<char>::length(szReference), szReference) == 0)
            return true;
    return false;
}

void ExpectSafeHtml(const std::string& strText)
{
    const std::string strHtml = THtmlText::Html(strText);
    FuzzExpect(strHtml.find_first_of("<>\"'") == std::string::npos, "the HTML form holds markup characters");
    for (size_t dwAt = strHtml.find('&'); dwAt != std::string::npos; dwAt = strHtml.find('&', dwAt + 1))
        FuzzExpect(StartsReference(strHtml, dwAt), "an & of the HTML form starts no reference");
}

void ExpectSafeJson(const std::string& strText)
{
    std::string strJson;
    THtmlText::AppendJsonString(strJson, strText);
    for (unsigned char c : strJson)
        FuzzExpect(c >= 0x20 && c != 0x7F && c != '<' && c != '>' && c != '&',
                   "the JSON form holds a byte a script element may not see");
    FuzzExpect(strJson.find("\xE2\x80\xA8") == std::string::npos && strJson.find("\xE2\x80\xA9") == std::string::npos,
               "the JSON form holds a line or paragraph separator");
    if (TUtf8Text::IsValid(strText))
        FuzzExpect(nlohmann::json::parse(strJson).get<std::string>() == strText,
                   "the JSON form does not read back to the text");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t dwSize)
{
    const std::string strText(reinterpret_cast<const char*>(pData), dwSize);
    ExpectSafeHtml(strText);
    ExpectSafeJson(strText);
    return 0;
}
