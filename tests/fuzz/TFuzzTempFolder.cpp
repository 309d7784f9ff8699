#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "tests/fuzz/TFuzzTarget.h"

namespace
{
// The folder lives as long as the process: a target writes its input there on
// every run, and the runs of one process never overlap.
class Folder
{
public:
    Folder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tvk-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr)
            m_path = pattern;
    }
    ~Folder()
    {
        std::error_code ignored;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ignored);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};
} // namespace

const std::string& TFuzzTempFolder()
{
    static Folder folder;
    return folder.Path();
}

std::string TFuzzWriteFile(const char* name, const void* data, size_t size)
{
    std::string path = TFuzzTempFolder() + "/" + name;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
    {
        TFuzzFail("the input file can be created", __FILE__, __LINE__);
        return path;
    }
    if (size != 0 && std::fwrite(data, 1, size, file) != size)
        TFuzzFail("the input file is written in full", __FILE__, __LINE__);
    std::fclose(file);
    return path;
}
