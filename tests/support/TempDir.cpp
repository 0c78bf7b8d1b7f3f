/*
 * Gives a test a scratch directory with a unique name, and reads and writes whole files in binary
 * mode so that bytes compare unchanged.
 */
#include "TempDir.h"

#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

TTempDir::TTempDir()
{
    std::string strTemplate = (std::filesystem::temp_directory_path() / "varnok-host-XXXXXX").string();
    // mkdtemp replaces the X's in place, so strTemplate names the real directory afterwards.
    if (!mkdtemp(strTemplate.data()))
        throw std::runtime_error("cannot make a temporary directory");
    Dir = strTemplate;
}

TTempDir::~TTempDir()
{
    // A failed removal lands here instead of throwing from the destructor.
    std::error_code error;
    std::filesystem::remove_all(Dir, error);
}

std::string ReadWholeFile(const std::string& strPath)
{
    std::ifstream file(strPath, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void WriteWholeFile(const std::string& strPath, const std::string& strText)
{
    std::ofstream file(strPath, std::ios::binary | std::ios::trunc);
    file << strText;
}
