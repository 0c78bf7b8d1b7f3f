/*
 * Changes index keys by writing single bytes into the database file, past SQLite. A short
 * read-only connection supplies the root page and the page size and is gone before the file is
 * opened. The page is then examined in a copy in memory, and only the matching key bytes are
 * written back.
 */
#include "IndexDamage.h"

#include <fstream>
#include <iterator>

#include "SqliteDatabase.h"
#include "SqliteStatement.h"

namespace {

constexpr unsigned char cIndexLeafPage = 0x0A;
constexpr unsigned char cOneByteInteger = 1; // record serial type

int64_t Value(TSqliteDatabase& db, const std::string& strSql, const std::string& strName = "")
{
    TSqliteStatement statement(db, strSql.c_str());
    if (!strName.empty())
        statement.Bind(1, strName);
    return statement.Step() ? statement.Int(0) : 0;
}

} // namespace

int RekeyIndexEntries(const std::string& strDbPath, const std::string& strIndex, int lFrom, int lTo)
{
    int64_t lRoot = 0, lPageSize = 0;
    {
        TSqliteDatabase db(strDbPath, TSqliteDatabase::TOpenMode::ReadOnly);
        lRoot = Value(db, "SELECT rootpage FROM sqlite_master WHERE name = ?1", strIndex);
        lPageSize = Value(db, "PRAGMA page_size");
    }
    std::fstream file(strDbPath, std::ios::in | std::ios::out | std::ios::binary);
    std::string strBytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (lRoot < 1 || static_cast<size_t>(lRoot * lPageSize) > strBytes.size())
        return 0;
    // Pages count from 1: with 4096-byte pages, root page 5 starts at byte 16384.
    const size_t dwPage = static_cast<size_t>((lRoot - 1) * lPageSize);
    const auto byte = [&](size_t dwAt) { return static_cast<unsigned char>(strBytes[dwPage + dwAt]); };
    if (byte(0) != cIndexLeafPage)
        return 0;
    int iChanged = 0;
    // Page numbers are big-endian: bytes 0 and 2 here mean two cells. The cell pointers follow the
    // 8-byte leaf header.
    const size_t nCells = byte(3) << 8 | byte(4);
    for (size_t i = 0; i < nCells; ++i) {
        const size_t dwCell = static_cast<size_t>(byte(8 + 2 * i) << 8 | byte(9 + 2 * i));
        // payload size, header size, the first column's serial type, ...; the
        // first value follows the header
        const size_t dwHeader = byte(dwCell + 1);
        // The header size counts its own byte. For a cell at 4000 with a 3-byte header, the header
        // starts at 4001 and the first value is at 4004. This holds only while both sizes fit in
        // one byte.
        const size_t dwFirstValue = dwCell + 1 + dwHeader;
        // SQLite can store 0 and 1 in the serial type alone, without a value byte; such keys are
        // passed over.
        if (byte(dwCell + 2) != cOneByteInteger || byte(dwFirstValue) != lFrom)
            continue;
        file.seekp(static_cast<std::streamoff>(dwPage + dwFirstValue));
        file.put(static_cast<char>(lTo));
        ++iChanged;
    }
    return iChanged;
}
