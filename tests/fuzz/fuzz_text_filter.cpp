#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "client/logic/common/STextFilter.h"
#include "client/logic/config/SLogicCfgStrPool.h"
#include "tests/fuzz/TFuzzTarget.h"

// The chat filter's word lists ("./settings/chat/textfilter.txt", a tab
// table of flags, words or patterns and lists) as the filter reads them, then
// used on a few texts and on the input's own first row: masking keeps the
// text's length, and the checks answer 0 or 1.
namespace fuzz_text_filter
{
// Loads the filter with the process's working folder in the fuzz folder.
int32_t LoadInTempFolder(STextFilter& filter)
{
    char* previous = getcwd(nullptr, 0);
    TFUZZ_CHECK(previous != nullptr && chdir(TFuzzTempFolder().c_str()) == 0);
    const int32_t loaded = filter.Load(nullptr);
    TFUZZ_CHECK(previous != nullptr && chdir(previous) == 0);
    std::free(previous);
    return loaded;
}

void Check(const STextFilter& filter, const std::string& text)
{
    std::vector<char> masked(text.begin(), text.end());
    masked.push_back('\0');
    const int32_t reported = filter.FilterText(masked.data(), '*');
    TFUZZ_CHECK(reported == 0 || reported == 1);
    TFUZZ_CHECK(std::strlen(masked.data()) == std::strlen(text.c_str()));
    for (int32_t list = -1; list <= 3; ++list)
    {
        const int32_t pass = filter.IsTextPass(text.c_str(), list);
        TFUZZ_CHECK(pass == 0 || pass == 1);
    }
    const int32_t name = filter.IsRoleNamePass(text.c_str());
    TFUZZ_CHECK(name == 0 || name == 1);
}
} // namespace fuzz_text_filter

TFUZZ_TARGET(text_filter)
{
    if (size > 1u << 14)
        return;
    static const bool folder = std::filesystem::create_directories(
        std::filesystem::path(TFuzzTempFolder()) / "settings/chat");
    (void)folder;
    TFuzzWriteFile("settings/chat/textfilter.txt", data, size);
    // The words go into the tables' string pool; freed again when nothing
    // else of this process has put strings there.
    const bool poolWasEmpty = SLogicCfgStrPool::GetPageCount() == 0;
    auto* filter = new STextFilter;
    if (fuzz_text_filter::LoadInTempFolder(*filter))
    {
        for (int32_t list = 0; list < STextFilter::LIST_COUNT; ++list)
            TFUZZ_CHECK(filter->GetWordCount(list) >= 0 && filter->GetPatternCount(list) >= 0);
        const std::string input(reinterpret_cast<const char*>(data), size);
        for (const std::string& text :
             {std::string("hello bad world"), std::string("Tolvek42"),
              std::string("\xE4\xBD\xA0 spam"), input.substr(0, input.find_first_of("\r\n"))})
            fuzz_text_filter::Check(*filter, text);
    }
    filter->Release();
    if (poolWasEmpty)
        SLogicCfgStrPool::FreeAll();
}
