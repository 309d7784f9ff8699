/*
 * Dumps each markup of the golden directory as JSON and compares it with the stored text, so a
 * change in parsing or in the dump's format shows as a text difference.
 */
#include "tools/TLayoutDump.h"

#include "tests/ui/gameui/layout/TLayoutText.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// Every golden/<name>.markup parses to the JSON of golden/<name>.json (written
// by tools/layout_dump with the code page "gbk" and checked by hand).
namespace
{
std::string ReadAll(const std::filesystem::path& path)
{
    // Binary mode keeps line ends untouched, which matters because trailing newlines decide
    // whether markup is accepted.
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

TEST(SLayoutGoldenTest, EveryMarkupGivesItsGoldenLayout)
{
    tlayout::ScopedCodePage codePage("gbk");
    std::vector<std::filesystem::path> markups;
    for (const auto& entry : std::filesystem::directory_iterator(TOLVEK_LAYOUT_GOLDEN))
    {
        if (entry.path().extension() == ".markup")
            markups.push_back(entry.path());
    }
    std::sort(markups.begin(), markups.end());
    // Without a minimum, an empty directory would pass with nothing compared.
    ASSERT_GE(markups.size(), 24u);
    for (const std::filesystem::path& markup : markups)
    {
        std::filesystem::path golden = markup;
        golden.replace_extension(".json");
        std::string expected = ReadAll(golden);
        // The dump is compared without a final newline, so the golden file's are dropped.
        while (!expected.empty() && expected.back() == '\n')
            expected.pop_back();
        EXPECT_EQ(TLayoutDumpMarkup(ReadAll(markup)), expected) << markup.filename();
    }
}
} // namespace
