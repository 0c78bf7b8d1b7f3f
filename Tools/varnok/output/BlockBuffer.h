// TBlockBuffer: output gathered in blocks of 64 KiB and handed on to another
// stream buffer a block at a time, so that a writer that makes its text in
// many small pieces reaches standard output (and its escaping buffer) in a
// few large writes. A block goes on when it is full, on sync (a flush of the
// stream) and when the buffer ends. The target stays the caller's.
#ifndef VARNOK_TOOL_BLOCKBUFFER_H
#define VARNOK_TOOL_BLOCKBUFFER_H

#include <streambuf>
#include <vector>

class TBlockBuffer : public std::streambuf {
public:
    explicit TBlockBuffer(std::streambuf* pTarget);
    ~TBlockBuffer() override;
    TBlockBuffer(const TBlockBuffer&) = delete;
    TBlockBuffer& operator=(const TBlockBuffer&) = delete;

protected:
    int_type overflow(int_type ch) override;
    // -1 when the target took less than it was given.
    int sync() override;

private:
    bool PassOn();

    std::streambuf* pTarget;
    std::vector<char> Block;
};

#endif
