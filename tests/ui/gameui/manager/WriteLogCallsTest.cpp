#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Messages of the UI services carry window and file names from downloaded data: they must reach
// the UI logger as text, never as a format. Every WriteLog call in the UI sources therefore
// starts with a literal format (a data-bearing text goes as WriteLog("%s", text) or WriteText).
namespace
{
namespace fs = std::filesystem;

bool IsSourceFile(const fs::path& path)
{
    const std::string extension = path.extension().string();
    return extension == ".cpp" || extension == ".h" || extension == ".pkg";
}

// The calls in `text` whose first argument is not a string literal (declarations excepted),
// each as its line number.
std::vector<size_t> CallsWithoutLiteralFormat(const std::string& text)
{
    static const std::string CALL = "WriteLog(";
    std::vector<size_t> lines;
    for (size_t at = text.find(CALL); at != std::string::npos; at = text.find(CALL, at + 1))
    {
        size_t arg = at + CALL.size();
        while (arg < text.size() && std::isspace(static_cast<unsigned char>(text[arg])))
            ++arg;
        if (arg < text.size() && text[arg] == '"')
            continue;
        if (text.compare(arg, 11, "const char*") == 0)
            continue;
        lines.push_back(1 + static_cast<size_t>(std::count(text.begin(), text.begin() + at, '\n')));
    }
    return lines;
}

TEST(WriteLogCallsTest, TheFinderTellsLiteralFormatsFromOthers)
{
    EXPECT_TRUE(CallsWithoutLiteralFormat("WriteLog(\"%s\", name);\nWriteLog(\n  \"x\");").empty());
    EXPECT_TRUE(
        CallsWithoutLiteralFormat("virtual void WriteLog(const char* format, ...)").empty());
    EXPECT_EQ(CallsWithoutLiteralFormat("a;\nlogger->WriteLog(name);\n"), std::vector<size_t>{2});
    EXPECT_EQ(CallsWithoutLiteralFormat("WriteLog( text.c_str())"), std::vector<size_t>{1});
}

TEST(WriteLogCallsTest, EveryUiWriteLogCallStartsWithALiteralFormat)
{
    const fs::path root = fs::path(TOLVEK_SOURCE_DIR) / "ui";
    ASSERT_TRUE(fs::is_directory(root)) << root;
    size_t files = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root))
    {
        if (!entry.is_regular_file() || !IsSourceFile(entry.path()))
            continue;
        ++files;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        EXPECT_EQ(CallsWithoutLiteralFormat(text), std::vector<size_t>{}) << entry.path();
    }
    EXPECT_GT(files, 0u);
}
} // namespace
