// TControlEscape: control characters of outside text (names from a project
// database or an imported list) shown as escapes, so that what the tool
// prints cannot move the cursor, clear the terminal, colour it or forge
// lines of its own.
//
// Escaped() gives a one-line field (a table cell, a name in a drawing) with
// every C0 control character and DEL written as an escape: \n, \r, \t and
// \xHH for the others. The bytes stay as they are everywhere else (JSON,
// CSV and report files escape in their own way).
//
// TBuffer sits in front of standard output and standard error for the whole
// run: it passes line breaks and TABs (the tool's own text has them) and
// escapes the other control characters on their way out, so every text
// writer is covered. Raw() gives the buffer behind it, for a file's bytes
// written to standard output unchanged (an export, a report).
#ifndef VARNOK_TOOL_CONTROLESCAPE_H
#define VARNOK_TOOL_CONTROLESCAPE_H

#include <ostream>
#include <streambuf>
#include <string>

class TControlEscape {
public:
    static std::string Escaped(const std::string& strText);
    // Escaped(strText) appended to strOut.
    static void AppendEscaped(std::string& strOut, const std::string& strText);
    // A C0 control character or DEL.
    static bool IsControl(unsigned char ch) { return ch < 0x20 || ch == 0x7f; }

    class TBuffer : public std::streambuf {
    public:
        explicit TBuffer(std::streambuf* pTarget);

    protected:
        int_type overflow(int_type ch) override;
        std::streamsize xsputn(const char* pText, std::streamsize nCount) override;
        int sync() override;

    private:
        friend class TControlEscape;
        std::streambuf* pTarget;
    };

    // Puts a TBuffer in front of stream's buffer until it ends.
    class TGuard {
    public:
        explicit TGuard(std::ostream& stream);
        ~TGuard();
        TGuard(const TGuard&) = delete;
        TGuard& operator=(const TGuard&) = delete;

    private:
        std::ostream& Stream;
        std::streambuf* pBefore;
        TBuffer Buffer;
    };

    // The buffer behind a TBuffer (or pBuffer itself when it is none).
    static std::streambuf* Raw(std::streambuf* pBuffer);
};

#endif
