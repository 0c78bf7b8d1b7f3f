// TFileText: whole text files in and out, for import and export.
//
// Read() gives a file's bytes unchanged. It reads only a regular file (or
// what a symbolic link leads to, if that is one) of at most nMaxReadBytes
// (256 MiB; a large building's project file has a few MB): a missing or
// unreadable file, a folder, a device, a FIFO or a larger file is a
// TToolError naming the path, refused before its content is read. "-" reads
// standard input (a pipe, a file, a terminal) to its end, refused once it
// gives more than nMaxReadBytes.
//
// TInput reads the same files with the same checks and failures, block by
// block as a stream's buffer, for a text parsed as it is read and so never
// held whole. Its reads throw the TToolError of a failing read or of a file
// that grows past nMaxReadBytes.
//
// WriteWhole() writes strText to strPath, "-" meaning standard output.
// Otherwise it goes by what the path leads to (symbolic links followed):
//   - nothing: a new file, written into a temporary file beside it and
//     renamed into place once everything was written;
//   - a regular file: the same, and the new file keeps the old one's
//     permission bits (and its owner, where the system allows it); a
//     symbolic link stays a link and the file it names is replaced;
//   - a character device or a FIFO (/dev/stdout, a pipe): written in place;
//   - anything else (a folder, a block device, a socket, a link that leads
//     nowhere): refused.
// It answers whether a file was written by rename (true) or the text went
// to standard output, a device or a FIFO (false). On failure a TToolError
// names the path; a file that was to be replaced keeps its old content.
#ifndef VARNOK_TOOL_FILETEXT_H
#define VARNOK_TOOL_FILETEXT_H

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <streambuf>
#include <string>
#include <vector>

class TFileText {
public:
    static constexpr size_t nMaxReadBytes = size_t{256} << 20;

    static std::string Read(const std::string& strPath);

    class TInput : public std::streambuf {
    public:
        explicit TInput(const std::string& strPath);
        ~TInput() override;
        TInput(const TInput&) = delete;
        TInput& operator=(const TInput&) = delete;

        // What a regular file's size says it holds (0 for standard input).
        size_t ExpectedSize() const { return nExpected; }
        // The first byte after a UTF-8 byte order mark and blanks (space,
        // tab, CR, LF), or -1 when there is none; consumes nothing.
        int FirstAfterBlanks();

    protected:
        int_type underflow() override;

    private:
        // Appends the next block to what is unread: false at the end.
        bool ReadBlock();
        // Reads blocks until nBytes are unread: false when the file ends first.
        bool Holds(size_t nBytes);

        std::string strName; // as failures name it
        int hFile = -1;
        bool bOwned = false;
        size_t nExpected = 0;
        size_t nTotal = 0;
        std::vector<char> Buffer;
    };
    static bool WriteWhole(const std::string& strPath, const std::string& strText);
    // The same with the text produce writes, for a text too large to hold:
    // straight into the temporary file of a file to replace, else into an
    // anonymous temporary file first (in $TMPDIR, else /tmp). Whatever
    // produce throws leaves the target untouched and is passed on, and comes
    // before a failure of the target's own.
    using TProducer = std::function<void(std::ostream&)>;
    static bool WriteWholeFrom(const std::string& strPath, const TProducer& produce);
};

#endif
