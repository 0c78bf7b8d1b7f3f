#include "JsonIndent.h"

std::string JsonIndent(int iDepth)
{
    return std::string(static_cast<size_t>(iDepth) * 2, ' ');
}

void WriteIndentedJson(std::ostream& out, const std::string& strDumped, int iDepth)
{
    const std::string strBreak = "\n" + JsonIndent(iDepth);
    size_t nFrom = 0;
    for (size_t nBreak = strDumped.find('\n'); nBreak != std::string::npos; nBreak = strDumped.find('\n', nFrom)) {
        out.write(strDumped.data() + nFrom, static_cast<std::streamsize>(nBreak - nFrom));
        out << strBreak;
        nFrom = nBreak + 1;
    }
    out.write(strDumped.data() + nFrom, static_cast<std::streamsize>(strDumped.size() - nFrom));
}
