// The main of a fuzz target built without libFuzzer: runs the target once on
// every file named on the command line or found in a folder named there (the
// seed corpus and the inputs of earlier findings), so each build replays them
// under its own checks (the sanitizer build included).
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t dwSize);

namespace {

void RunFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

} // namespace

int main(int argc, char** argv)
{
    size_t dwRuns = 0;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path path(argv[i]);
        if (std::filesystem::is_directory(path)) {
            for (const auto& entry : std::filesystem::directory_iterator(path))
                if (entry.is_regular_file()) {
                    RunFile(entry.path());
                    ++dwRuns;
                }
        } else {
            RunFile(path);
            ++dwRuns;
        }
    }
    std::printf("%zu inputs run\n", dwRuns);
    return dwRuns > 0 ? 0 : 1;
}
