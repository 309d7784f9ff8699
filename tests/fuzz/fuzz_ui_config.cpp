#include <cmath>
#include <cstdint>
#include <string>

#include "tests/fuzz/TFuzzTarget.h"
#include "ui/gameui/config/SUIConfigMgr.h"

// The UI configuration as the UI manager reads it: the bytes loaded into a fresh manager, every
// group and key the UI reads looked up, the scale of each resolution entry and every
// alternative font up to one past its count.
namespace
{
struct GroupKey
{
    const char* group;
    const char* key;
};

const GroupKey KEYS[] = {
    {"imagesets", "FileDir"},     {"imagesets", "ResourceGroup"}, {"images", "FileDir"},
    {"schemes", "FileDir"},       {"schemes", "FileName"},        {"schemes", "ResourceGroup"},
    {"fonts", "FileDir"},         {"fonts", "ResourceGroup"},     {"layouts", "FileDir"},
    {"looknfeels", "FileDir"},    {"lua_scripts", "FileDir"},     {"lua_scripts", "ResourceGroup"},
    {"sound_effects", "FileDir"},
};

// Alternative fonts looked up at most: a hostile count must not make the target loop for long.
constexpr int32_t MAX_FONTS = 4096;
} // namespace

TFUZZ_TARGET(ui_config)
{
    const std::string path = TFuzzWriteFile("uiconfigs.cfg", data, size);
    SUIConfigMgr config;
    if (!config.Load(path.c_str()))
    {
        TFUZZ_CHECK(!config.IsLoaded());
        TFUZZ_CHECK(config.GetResolutions().empty());
        return;
    }
    TFUZZ_CHECK(config.IsLoaded());
    for (const GroupKey& entry : KEYS)
        config.GetFileIdentifyName(entry.group, entry.key);
    const auto& list = config.GetResolutions();
    for (size_t i = 0; i < list.size(); ++i)
    {
        if (i > 0)
        {
            const bool ordered =
                list[i - 1].Height > list[i].Height ||
                (list[i - 1].Height == list[i].Height && list[i - 1].Width >= list[i].Width);
            TFUZZ_CHECK(ordered);
        }
        const float value = config.GetResolutionValue(list[i].Width, list[i].Height);
        // The first entry of that size answers; NaN never equals itself.
        TFUZZ_CHECK(value == value || std::isnan(value));
    }
    const int32_t count = config.GetAlternativeFontCount();
    const int32_t last = count < 0 ? 0 : (count > MAX_FONTS ? MAX_FONTS : count);
    for (int32_t i = 0; i <= last; ++i)
        config.GetAlternativeFont(static_cast<uint32_t>(i));
}
