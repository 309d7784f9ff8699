/*
 * Prints two text reports for the UI probe: what the UI configuration holds, and the size and
 * first bytes of one resource. Both go through the GROUPS table, the first to read each group's
 * keys, the second to hand the provider each group's folder before it loads anything.
 */
#include "tools/TUiProbe.h"

#include <algorithm>
#include <cstdio>
#include <ostream>

#include "ui/gameui/config/SUIConfigMgr.h"
#include "ui/gameui/render/SResourceProvider.h"
#include "ui/third/cegui/resource/RawDataContainer.h"

namespace
{
struct TGroupKeys
{
    const char* group;
    // Unused places are null and must come last, because printing stops at the first null.
    const char* keys[3];
};

// The groups of the UI in the order the UI manager sets them up, with the keys it reads.
const TGroupKeys GROUPS[] = {
    {"imagesets", {"FileDir", "ResourceGroup", nullptr}},
    {"images", {"FileDir", nullptr, nullptr}},
    {"schemes", {"FileDir", "FileName", "ResourceGroup"}},
    {"fonts", {"FileDir", "ResourceGroup", nullptr}},
    {"layouts", {"FileDir", nullptr, nullptr}},
    {"looknfeels", {"FileDir", nullptr, nullptr}},
    {"lua_scripts", {"FileDir", "ResourceGroup", nullptr}},
    {"sound_effects", {"FileDir", nullptr, nullptr}},
};
} // namespace

void TUiProbePrintConfig(SUIConfigMgr& config, std::ostream& out)
{
    out << "resolutions:\n";
    for (const SUIConfigMgr::SResolutionCfg& entry : config.GetResolutions())
    {
        char value[32];
        // %g drops trailing zeros: 1.0 prints as 1, 0.75 as 0.75.
        std::snprintf(value, sizeof(value), "%g", static_cast<double>(entry.Value));
        out << "  " << entry.Width << " x " << entry.Height << " -> " << value << "\n";
    }
    out << "groups:\n";
    for (const TGroupKeys& group : GROUPS)
    {
        out << "  " << group.group << ":";
        for (const char* key : group.keys)
        {
            if (key == nullptr)
                break;
            // A key without a value is left out, but its group's line is still printed.
            const std::string value = config.GetFileIdentifyName(group.group, key);
            if (!value.empty())
                out << " " << key << "=" << value;
        }
        out << "\n";
    }
    const int32_t count = config.GetAlternativeFontCount();
    out << "alternative fonts: " << count << "\n";
    for (int32_t i = 0; i < count; ++i)
        out << "  " << i << ": " << config.GetAlternativeFont(static_cast<uint32_t>(i)) << "\n";
}

bool TUiProbePrintLoad(SUIConfigMgr& config, const std::string& group, const std::string& name,
                       std::ostream& out)
{
    CEGUI::SResourceProvider provider;
    for (const TGroupKeys& known : GROUPS)
    {
        // Folders have to be set before the load, which looks the name up by group.
        provider.setResourceGroupDirectory(
            known.group, config.GetFileIdentifyName(known.group, "FileDir").c_str());
    }
    CEGUI::RawDataContainer data;
    provider.loadRawDataContainer(name.c_str(), data, group.c_str());
    // A null pointer is the sign of a failed load; nothing has been printed by then.
    if (data.getDataPtr() == nullptr)
        return false;
    out << "size: " << data.getSize() << "\nfirst bytes:";
    const size_t shown = std::min<size_t>(data.getSize(), 64);
    for (size_t i = 0; i < shown; ++i)
    {
        // Room for a space, two digits and the closing zero: a byte of 10 prints as " 0a".
        char hex[4];
        std::snprintf(hex, sizeof(hex), " %02x", data.getDataPtr()[i]);
        out << hex;
    }
    out << "\n";
    return true;
}
