#include "JsonText.h"

std::string JsonText(const nlohmann::ordered_json& document)
{
    return document.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::string JsonIndent(int iDepth)
{
    return std::string(static_cast<size_t>(iDepth) * 2, ' ');
}

void WriteJsonText(std::ostream& out, const nlohmann::ordered_json& value, int iDepth)
{
    // A dumped string holds no raw line break: every one starts a line.
    const std::string strText = JsonText(value);
    const std::string strBreak = "\n" + JsonIndent(iDepth);
    size_t nFrom = 0;
    for (size_t nBreak = strText.find('\n'); nBreak != std::string::npos; nBreak = strText.find('\n', nFrom)) {
        out.write(strText.data() + nFrom, static_cast<std::streamsize>(nBreak - nFrom));
        out << strBreak;
        nFrom = nBreak + 1;
    }
    out.write(strText.data() + nFrom, static_cast<std::streamsize>(strText.size() - nFrom));
}
