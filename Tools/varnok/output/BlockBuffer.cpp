#include "BlockBuffer.h"

namespace {

constexpr size_t dwBlockSize = 1 << 16;

} // namespace

TBlockBuffer::TBlockBuffer(std::streambuf* pTarget) : pTarget(pTarget), Block(dwBlockSize)
{
    setp(Block.data(), Block.data() + Block.size());
}

TBlockBuffer::~TBlockBuffer()
{
    PassOn();
}

bool TBlockBuffer::PassOn()
{
    const std::streamsize nPending = pptr() - pbase();
    setp(Block.data(), Block.data() + Block.size());
    return nPending == 0 || pTarget->sputn(Block.data(), nPending) == nPending;
}

TBlockBuffer::int_type TBlockBuffer::overflow(int_type ch)
{
    if (!PassOn())
        return traits_type::eof();
    if (!traits_type::eq_int_type(ch, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(ch);
        pbump(1);
    }
    return traits_type::not_eof(ch);
}

int TBlockBuffer::sync()
{
    return PassOn() && pTarget->pubsync() == 0 ? 0 : -1;
}
