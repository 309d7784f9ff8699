#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/fuzz/TFuzzTarget.h"

// Replays the corpus of every fuzz target in the normal builds: each file of
// tests/fuzz/corpus/<name>/ goes through the same function the fuzz program
// of that name calls, so an input that once broke a parser keeps being tried
// without clang or libFuzzer.

namespace
{
std::map<std::string, TFuzzFunc>& Targets()
{
    static std::map<std::string, TFuzzFunc> targets;
    return targets;
}

std::filesystem::path CorpusFolder()
{
    return std::filesystem::path(TOLVEK_FUZZ_CORPUS);
}

std::vector<std::filesystem::path> CorpusFiles(const std::string& name)
{
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(CorpusFolder() / name, error))
    {
        if (entry.is_regular_file())
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

class ReplayCase : public testing::Test
{
public:
    ReplayCase(std::string name, TFuzzFunc func) : m_name(std::move(name)), m_func(func) {}

    void TestBody() override
    {
        std::vector<std::filesystem::path> files = CorpusFiles(m_name);
        ASSERT_FALSE(files.empty()) << "no corpus for " << m_name;
        for (const std::filesystem::path& path : files)
        {
            SCOPED_TRACE(path.string());
            std::ifstream stream(path, std::ios::binary);
            ASSERT_TRUE(stream.good());
            std::vector<char> bytes((std::istreambuf_iterator<char>(stream)),
                                    std::istreambuf_iterator<char>());
            // An exact-size heap copy, so that a read past the end is caught.
            std::unique_ptr<uint8_t[]> input(new uint8_t[bytes.size() + (bytes.empty() ? 1 : 0)]);
            std::copy(bytes.begin(), bytes.end(), input.get());
            m_func(input.get(), bytes.size());
        }
    }

private:
    std::string m_name;
    TFuzzFunc m_func;
};
} // namespace

int TFuzzRegister(const char* name, TFuzzFunc func)
{
    Targets()[name] = func;
    std::string text = name;
    testing::RegisterTest("TFuzzReplayTest", name, nullptr, nullptr, __FILE__, __LINE__,
                          [text, func]() -> testing::Test* { return new ReplayCase(text, func); });
    return 1;
}

void TFuzzFail(const char* expression, const char* file, int line)
{
    ADD_FAILURE_AT(file, line) << "fuzz check failed: " << expression;
}

// A corpus folder without a target would never be replayed.
TEST(TFuzzCorpusTest, EveryCorpusFolderHasATarget)
{
    std::error_code error;
    int folders = 0;
    for (const auto& entry : std::filesystem::directory_iterator(CorpusFolder(), error))
    {
        if (!entry.is_directory())
            continue;
        ++folders;
        std::string name = entry.path().filename().string();
        EXPECT_EQ(Targets().count(name), 1u) << name;
    }
    EXPECT_FALSE(error) << error.message();
    EXPECT_EQ(folders, static_cast<int>(Targets().size()));
}
