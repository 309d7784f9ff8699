#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "platform/font/SPlatformFont.h"
#include "tests/fuzz/TFuzzTarget.h"

// Font files as the platform reads them (FreeType): the face opened, its
// table tags listed and every table copied out, plus a tag the font does not
// list. A table that cannot be given comes back empty.
TFUZZ_TARGET(font)
{
    if (size > 1u << 18)
        return;
    const std::string path = TFuzzWriteFile("font.ttf", data, size);
    SPlatformFont* font = SPlatformFont::CreateWithFile(path.c_str());
    if (font == nullptr)
        return;
    const std::vector<uint32_t> tags = font->CopyTableTags();
    // An SFNT directory of a file this size holds at most this many tables.
    TFUZZ_CHECK(tags.size() <= size / 16);
    const std::set<uint32_t> listed(tags.begin(), tags.end());
    for (uint32_t tag : tags)
    {
        std::vector<uint8_t> table;
        if (!font->CopyTable(tag, table))
            TFUZZ_CHECK(table.empty());
        TFUZZ_CHECK(table.size() <= size);
    }
    uint32_t unlisted = 0x7A7A7A7A; // "zzzz"
    while (listed.count(unlisted) != 0)
        ++unlisted;
    std::vector<uint8_t> none(3, 1);
    TFUZZ_CHECK(!font->CopyTable(unlisted, none));
    TFUZZ_CHECK(none.empty());
    font->Release();
}
