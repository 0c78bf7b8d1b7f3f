/*
 * Gathers output behind one stream whose buffer writes to a temporary file or, failing that, to
 * memory. The constructor chooses between them; full buffers go out through overflow(), and
 * CopyTo() flushes the rest, rewinds and reads the file back in chunks.
 */
#include "Spool.h"

TSpool::TFileBuffer::TFileBuffer(std::FILE* pFile) : pFile(pFile)
{
    setp(Buffer, Buffer + sizeof(Buffer));
}

bool TSpool::TFileBuffer::Flush()
{
    const size_t nPending = static_cast<size_t>(pptr() - pbase());
    if (nPending > 0 && std::fwrite(pbase(), 1, nPending, pFile) != nPending)
        bFailed = true;
    // The buffer is emptied after a failed write too; bFailed stays set, so later flushes keep
    // reporting the failure.
    setp(Buffer, Buffer + sizeof(Buffer));
    return !bFailed;
}

TSpool::TFileBuffer::int_type TSpool::TFileBuffer::overflow(int_type ch)
{
    if (!Flush())
        return traits_type::eof();
    if (!traits_type::eq_int_type(ch, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(ch);
        pbump(1);
    }
    return traits_type::not_eof(ch);
}

int TSpool::TFileBuffer::sync()
{
    return Flush() ? 0 : -1;
}

// A stream without a buffer starts in a bad state; rdbuf() below installs one and clears that.
TSpool::TSpool() : pFile(std::tmpfile()), Stream(nullptr)
{
    if (pFile != nullptr) {
        pFileBuffer = std::make_unique<TFileBuffer>(pFile);
        Stream.rdbuf(pFileBuffer.get());
    } else {
        Stream.rdbuf(&MemoryBuffer);
    }
}

TSpool::~TSpool()
{
    if (pFile != nullptr)
        std::fclose(pFile);
}

bool TSpool::CopyTo(std::ostream& out)
{
    if (pFile == nullptr) {
        out << MemoryBuffer.str();
        return true;
    }
    if (!pFileBuffer->Flush() || std::fflush(pFile) != 0 || std::fseek(pFile, 0, SEEK_SET) != 0)
        return false;
    char chunk[1 << 16];
    size_t nRead = 0;
    while ((nRead = std::fread(chunk, 1, sizeof(chunk), pFile)) > 0)
        out.write(chunk, static_cast<std::streamsize>(nRead));
    return std::ferror(pFile) == 0;
}
