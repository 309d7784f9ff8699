#include <cstring>
#include <memory>
#include <string>

#include "engine/base/pak/SIniFile.h"
#include "tests/fuzz/TFuzzTarget.h"

// INI files as the product reads them (from a file), every key read back
// through the typed readers into exact-size buffers, then saved and loaded
// again: where the format can hold what was read, the second load must give
// the same sections and values.
namespace fuzz_ini
{
// Lets the target walk the parsed sections and keys.
class WalkableIni : public SIniFile
{
public:
    using SIniCtrl::m_sections;
};

void ReadEveryKey(WalkableIni& ini)
{
    for (const SINISECTION& section : ini.m_sections)
    {
        TFUZZ_CHECK(ini.IsSecExist(section.name) == 1);
        for (const SINIKEY& key : section.keys)
        {
            const char* value = ini.GetStr(section.name, key.name, nullptr);
            const size_t length = value != nullptr ? std::strlen(value) : 0;
            // A buffer one byte short of the value gets it cut and terminated.
            const int32_t size = static_cast<int32_t>(length);
            std::unique_ptr<char[]> buffer(new char[size + 1]);
            if (size > 0)
            {
                TFUZZ_CHECK(ini.FindValue(section.name, key.name, buffer.get(), size) == 1);
                TFUZZ_CHECK(std::strlen(buffer.get()) == length - 1);
            }
            int32_t number = 0;
            TFUZZ_CHECK(ini.ReadInt(section.name, key.name, 0, &number) == 1);
            float real = 0.0f;
            TFUZZ_CHECK(ini.ReadFloat(section.name, key.name, &real, 0.0f) == 1);
        }
    }
}
// Whether the text that Save writes reads back as the same store: it does
// not when a key name would start a section or a comment there, or when its
// line would pass the longest line the reader takes (2,046 characters).
bool SavesAsIs(WalkableIni& ini)
{
    for (const SINISECTION& section : ini.m_sections)
    {
        for (const SINIKEY& key : section.keys)
        {
            const char first = key.name[0];
            const size_t line = std::strlen(key.name) + 1 + std::strlen(key.value ? key.value : "");
            if (first == '[' || first == '#' || first == ';' || line >= 2047)
                return false;
        }
    }
    return true;
}
} // namespace fuzz_ini

TFUZZ_TARGET(ini)
{
    if (size > 1u << 18)
        return;
    const std::string path = TFuzzWriteFile("input.ini", data, size);
    fuzz_ini::WalkableIni ini;
    if (ini.Load(path.c_str()) != 1)
        return;
    fuzz_ini::ReadEveryKey(ini);
    ini.RestartIterSec();
    for (int32_t i = 0; i < ini.GetSecNum(); ++i)
        TFUZZ_CHECK(ini.NextIterSec()[0] == '[');
    TFUZZ_CHECK(ini.NextIterSec()[0] == '\0');

    // Saving syncs the file to disk, which costs far more than the parse:
    // one input in eight (by its length) takes the round trip.
    if (size % 8 != 0 || !fuzz_ini::SavesAsIs(ini))
        return;
    const std::string saved = TFuzzTempFolder() + "/saved.ini";
    // An empty store writes nothing, which counts as a failure.
    TFUZZ_CHECK(ini.Save(saved.c_str()) == (ini.GetSecNum() > 0 ? 1 : 0));
    if (ini.GetSecNum() == 0)
        return;
    fuzz_ini::WalkableIni again;
    TFUZZ_CHECK(again.Load(saved.c_str()) == 1);
    TFUZZ_CHECK(again.GetSecNum() == ini.GetSecNum());
    for (const SINISECTION& section : ini.m_sections)
    {
        for (const SINIKEY& key : section.keys)
        {
            const char* before = ini.GetStr(section.name, key.name, "");
            const char* after = again.GetStr(section.name, key.name, "");
            TFUZZ_CHECK(std::strcmp(before, after) == 0);
        }
    }
}
