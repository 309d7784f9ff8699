#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/codec/SExtract7z.h"
#include "tests/fuzz/TFuzzTarget.h"

// 7z archives from outside (downloaded updates), extracted as the product
// does, with and without folders and with a small output limit: nothing may
// be written outside the destination folder, nor more than the limit.
namespace fuzz_7z
{
constexpr uint64_t OUTPUT_LIMIT = 1u << 20;

// Bytes of the regular files under the folder; every entry outside
// `destination` (but the input itself) breaks the check.
uint64_t CheckTree(const std::filesystem::path& root, const std::string& input,
                   const std::string& destination)
{
    uint64_t bytes = 0;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(root, error);
         it != std::filesystem::recursive_directory_iterator(); it.increment(error))
    {
        if (error)
            break;
        const std::string path = it->path().string();
        if (path == input)
            continue;
        TFUZZ_CHECK(path.compare(0, destination.size(), destination) == 0 ||
                    path + "/" == destination);
        if (it->is_regular_file(error) && !it->is_symlink(error))
            bytes += it->file_size(error);
    }
    return bytes;
}
} // namespace fuzz_7z

TFUZZ_TARGET(7z)
{
    if (size > 1u << 16)
        return;
    // A folder of this target's own: nothing else writes there.
    const std::string root = TFuzzTempFolder() + "/7z";
    std::error_code made;
    std::filesystem::create_directories(root, made);
    const std::string input = TFuzzWriteFile("7z/input.7z", data, size);
    const std::string destination = root + "/out/";
    for (int32_t fullPaths = 1; fullPaths >= 0; --fullPaths)
    {
        std::error_code ignored;
        std::filesystem::remove_all(destination, ignored);
        std::filesystem::create_directory(destination, ignored);
        std::vector<std::string> names;
        const int32_t result =
            SExtract7z(input.c_str(), names, fullPaths, destination.c_str(), fuzz_7z::OUTPUT_LIMIT);
        TFUZZ_CHECK(result == 0 || result == 1);
        TFUZZ_CHECK(fuzz_7z::CheckTree(root, input, destination) <= fuzz_7z::OUTPUT_LIMIT);
    }
    std::error_code ignored;
    std::filesystem::remove_all(destination, ignored);
}
