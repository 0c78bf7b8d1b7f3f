// TTempDir: a fresh directory under the system's temporary folder for one
// test, removed with everything in it when the object goes.
#ifndef VARNOKEXT_TESTS_SUPPORT_TEMPDIR_H
#define VARNOKEXT_TESTS_SUPPORT_TEMPDIR_H

#include <filesystem>
#include <string>

class TTempDir {
public:
    TTempDir();
    ~TTempDir();
    TTempDir(const TTempDir&) = delete;
    TTempDir& operator=(const TTempDir&) = delete;

    const std::filesystem::path& Path() const { return Dir; }
    // The path of a file in the directory.
    std::string File(const std::string& strName) const { return (Dir / strName).string(); }

private:
    std::filesystem::path Dir;
};

// Whole file as text; "" when it cannot be read.
std::string ReadWholeFile(const std::string& strPath);
void WriteWholeFile(const std::string& strPath, const std::string& strText);

#endif
