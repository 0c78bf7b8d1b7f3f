// TSpool: a command's output, written as it is made into a temporary file
// and handed on whole at the end. A command that reads the database piece by
// piece then holds neither its whole output nor all it read in memory, and
// still prints nothing when a read turns out to be damaged after part of
// the output was made (the session checks the reads before CopyTo).
//
// The file is the C library's anonymous temporary file (gone when the spool
// ends, also after a crash); where none can be made, the output is held in
// memory instead.
#ifndef VARNOK_TOOL_SPOOL_H
#define VARNOK_TOOL_SPOOL_H

#include <cstdio>
#include <memory>
#include <ostream>
#include <sstream>
#include <streambuf>

class TSpool {
public:
    TSpool();
    ~TSpool();
    TSpool(const TSpool&) = delete;
    TSpool& operator=(const TSpool&) = delete;

    // Where the output goes meanwhile.
    std::ostream& Out() { return Stream; }
    // Everything written so far, onto out; false when the temporary file
    // could not be written or read back (out then has a part of it at most).
    bool CopyTo(std::ostream& out);

private:
    // Buffered writes into the temporary file.
    class TFileBuffer : public std::streambuf {
    public:
        explicit TFileBuffer(std::FILE* pFile);
        bool Flush();

    protected:
        int_type overflow(int_type ch) override;
        int sync() override;

    private:
        std::FILE* pFile;
        char Buffer[1 << 16];
        bool bFailed = false;
    };

    std::FILE* pFile;
    std::unique_ptr<TFileBuffer> pFileBuffer;
    std::stringbuf MemoryBuffer;
    std::ostream Stream;
};

#endif
