#include "ControlEscape.h"

#include <algorithm>

namespace {

std::string EscapeOf(unsigned char ch)
{
    switch (ch) {
    case '\n':
        return "\\n";
    case '\r':
        return "\\r";
    case '\t':
        return "\\t";
    default: {
        static const char acHex[] = "0123456789abcdef";
        // The two halves of the byte index the digits: 0x1b gives \x1b.
        return std::string{'\\', 'x', acHex[ch >> 4], acHex[ch & 0xf]};
    }
    }
}

// What the stream buffer passes: the tool's own line breaks and columns.
bool PassesThroughBuffer(unsigned char ch)
{
    return !TControlEscape::IsControl(ch) || ch == '\n' || ch == '\t';
}

} // namespace

std::string TControlEscape::Escaped(const std::string& strText)
{
    std::string strShown;
    AppendEscaped(strShown, strText);
    return strShown;
}

void TControlEscape::AppendEscaped(std::string& strOut, const std::string& strText)
{
    const auto isControl = [](char ch) { return IsControl(static_cast<unsigned char>(ch)); };
    auto itPlain = strText.begin();
    for (auto itControl = std::find_if(itPlain, strText.end(), isControl); itControl != strText.end();
         itControl = std::find_if(itPlain, strText.end(), isControl)) {
        strOut.append(itPlain, itControl);
        strOut += EscapeOf(static_cast<unsigned char>(*itControl));
        itPlain = itControl + 1;
    }
    strOut.append(itPlain, strText.end());
}

TControlEscape::TBuffer::TBuffer(std::streambuf* pTarget) : pTarget(pTarget) {}

// TBuffer sets no put area, so single characters arrive here and take the same path as blocks.
TControlEscape::TBuffer::int_type TControlEscape::TBuffer::overflow(int_type ch)
{
    if (traits_type::eq_int_type(ch, traits_type::eof()))
        return traits_type::not_eof(ch);
    const char cByte = traits_type::to_char_type(ch);
    return xsputn(&cByte, 1) == 1 ? ch : traits_type::eof();
}

std::streamsize TControlEscape::TBuffer::xsputn(const char* pText, std::streamsize nCount)
{
    // Counts characters of pText, not bytes sent: an escape of four bytes adds one.
    std::streamsize nDone = 0;
    while (nDone < nCount) {
        std::streamsize nRun = 0;
        while (nDone + nRun < nCount && PassesThroughBuffer(static_cast<unsigned char>(pText[nDone + nRun])))
            ++nRun;
        if (nRun > 0 && pTarget->sputn(pText + nDone, nRun) != nRun)
            return nDone;
        nDone += nRun;
        if (nDone == nCount)
            break;
        const std::string strEscape = EscapeOf(static_cast<unsigned char>(pText[nDone]));
        const auto nEscape = static_cast<std::streamsize>(strEscape.size());
        if (pTarget->sputn(strEscape.data(), nEscape) != nEscape)
            return nDone;
        ++nDone;
    }
    return nDone;
}

int TControlEscape::TBuffer::sync()
{
    return pTarget->pubsync();
}

TControlEscape::TGuard::TGuard(std::ostream& stream) : Stream(stream), pBefore(stream.rdbuf()), Buffer(pBefore)
{
    Stream.rdbuf(&Buffer);
}

TControlEscape::TGuard::~TGuard()
{
    // The old buffer must be back before the member Buffer is destroyed.
    Stream.flush();
    Stream.rdbuf(pBefore);
}

std::streambuf* TControlEscape::Raw(std::streambuf* pBuffer)
{
    // Steps behind one TBuffer only.
    if (auto* pEscaping = dynamic_cast<TBuffer*>(pBuffer))
        return pEscaping->pTarget;
    return pBuffer;
}
