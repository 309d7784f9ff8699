/*
 * Starts from the built-in quality rows and overrides them with what a configuration file says for
 * one graphics chip. The device name becomes a section name, the file's highest level is stored,
 * the row keys are applied by rule, and only then is the highest level adjusted for threading and
 * screen size. The download flag and the depth bias come last. Rows are changed in place, so the
 * outcome of some rules depends on the values already there.
 */
#include "engine/graphic/device/SEngineCapabilityTable.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "engine/base/pak/SIniFile.h"
#include "engine/base/resource/IResourceHost.h"

namespace
{
// Which levels a key of the chip's section overrides, and how.
enum SRule
{
    RULE_LEVELS_0_1,   // levels 0 and 1 take the value
    RULE_LEVELS_0_2,   // levels 0 to 2 take it
    RULE_LEVELS_1_4,   // every level but the richest
    RULE_ALL,          // every level
    RULE_LARGER,       // levels 0 to 2 take it, 3 and 4 the larger of theirs and it
    RULE_SMALLER_AT_2, // levels 0 and 1 take it, level 2 the smaller
    RULE_SMALLER_2_4,  // levels 0 and 1 take it, levels 2 to 4 the smaller
    RULE_LOW_DENSITY,  // every level, and only on a low-density screen
};

// Ties a key to its position in the row. Values are written by index, so the positions must follow
// the field order of SEngineCapability.
struct SKey
{
    const char* name;
    uint32_t element;
    SRule rule;
};

// In the order the reader applies them; element 6 is the float.
constexpr SKey KEYS[] = {
    {"UseDynamicLighting", 0, RULE_LEVELS_0_2},
    {"LightMapEnable", 2, RULE_LEVELS_0_2},
    {"StartAnimLODIndex", 5, RULE_LARGER},
    {"AnimLODPower", 6, RULE_LARGER},
    {"StartMipIdx", 7, RULE_LARGER},
    {"RenderVegetation", 8, RULE_LEVELS_0_2},
    {"ParticleDensity", 10, RULE_SMALLER_AT_2},
    {"EffectCullDistance", 11, RULE_SMALLER_2_4},
    {"UsePostRender", 12, RULE_LEVELS_0_1},
    {"UsePostBloom", 14, RULE_LEVELS_0_1},
    {"UsePostMotionBlur", 15, RULE_LEVELS_0_1},
    {"UseDOF", 16, RULE_LEVELS_0_1},
    {"UsePostNoiseEffect", 17, RULE_LEVELS_0_1},
    {"ResetVBO", 18, RULE_LEVELS_1_4},
    {"ShadowMapSize", 21, RULE_LEVELS_0_1},
    {"ProjectorEnable", 22, RULE_LEVELS_0_1},
    {"DownSampleEnable", 23, RULE_LOW_DENSITY},
    {"RimLightEnable", 24, RULE_LEVELS_0_1},
    {"FPSLimitTime", 25, RULE_LEVELS_0_1},
    {"UIFPSLimitTime", 26, RULE_LEVELS_0_1},
    {"SpecularClamp", 28, RULE_ALL},
    {"ProjectNum", 29, RULE_ALL},
    {"PointLightEnable", 30, RULE_LEVELS_0_1},
};

constexpr uint32_t FLOAT_ELEMENT = 6;
constexpr uint32_t SHADOW_MAP_ELEMENT = 21;
constexpr uint32_t SPECULAR_CLAMP_ELEMENT = 28;
// No key of the table names this element; ApplyRowKeys sets it to 1 on its way past ShadowMapSize.
// Of the built-in rows it marks, only level 0 starts with 0.
constexpr uint32_t FILE_LOADED_ELEMENT = 1;

// A row's element as 32 bits; the row is 31 consecutive values.
int32_t* IntAt(SEngineCapability& row, uint32_t element)
{
    // Nothing checks `element` here: it must stay within 0 to 30, as the positions in KEYS do.
    return reinterpret_cast<int32_t*>(&row) + element;
}

float* FloatAt(SEngineCapability& row, uint32_t element)
{
    return reinterpret_cast<float*>(reinterpret_cast<int32_t*>(&row) + element);
}

// Gives the new value of one setting at one level from its old value and the file's. It serves
// integers and the float alike; a level that a rule leaves out gets `old` back.
template <class T> T Apply(SRule rule, uint32_t level, T old, T value)
{
    switch (rule)
    {
    case RULE_LEVELS_0_1:
        return level <= 1 ? value : old;
    case RULE_LEVELS_0_2:
        return level <= 2 ? value : old;
    case RULE_LEVELS_1_4:
        return level >= 1 ? value : old;
    case RULE_ALL:
    case RULE_LOW_DENSITY:
        return value;
    case RULE_LARGER:
        // StartMipIdx is built in as 0, 0, 0, 1, 2; a file value of 1 makes it 1, 1, 1, 1, 2, so
        // the poor levels never drop below their own setting.
        return level <= 2 ? value : std::max(old, value);
    case RULE_SMALLER_AT_2:
        // ParticleDensity is built in as 100, 100, 50, 20, 10; a file value of 80 makes it 80, 80,
        // 50, 20, 10.
        return level <= 1 ? value : (level == 2 ? std::min(old, value) : old);
    case RULE_SMALLER_2_4:
        // EffectCullDistance is built in as 200, 200, 150, 120, 50; a file value of 100 makes it
        // 100, 100, 100, 100, 50.
        return level <= 1 ? value : std::min(old, value);
    }
    return old;
}

// The level a name of the file gives, or 0 when it names none.
uint32_t LevelOfName(const char* name)
{
    if (std::strcmp(name, "High") == 0)
        return SEngineCapabilityTable::LEVEL_HIGH;
    if (std::strcmp(name, "Normal") == 0)
        return SEngineCapabilityTable::LEVEL_NORMAL;
    if (std::strcmp(name, "Low") == 0)
        return SEngineCapabilityTable::LEVEL_LOW;
    if (std::strcmp(name, "Lowest") == 0)
        return SEngineCapabilityTable::LEVEL_LOWEST;
    // 0 can stand for "no name" because the richest level, 0, has no name in the file. Matching is
    // exact, so "high" also ends here.
    return 0;
}

int32_t HasKey(SIniFile& file, const char* section, const char* key)
{
    char unused[2];
    return file.FindValue(section, key, unused, sizeof(unused));
}
} // namespace

SEngineCapabilityTable::SEngineCapabilityTable()
{
    for (uint32_t level = 0; level < LEVEL_COUNT; ++level)
        m_rows[level] = SEngineCapability(level);
}

const SEngineCapability& SEngineCapabilityTable::Row(uint32_t level) const
{
    // The current level is stored unchecked, so the remainder keeps the index inside the table: a
    // current level of 7 would select row 2.
    if (level >= LEVEL_COUNT)
        level = m_currentLevel.load() % LEVEL_COUNT;
    return m_rows[level];
}

void SEngineCapabilityTable::SectionNameOf(const char* deviceName, char* section, uint32_t size)
{
    if (section == nullptr || size == 0)
        return;
    uint32_t length = 0;
    // Stops one short of `size` to leave room for the terminator, so a long name is cut; a null
    // name gives an empty section. "Chip X 12" becomes "chipx12".
    for (const char* at = deviceName; at != nullptr && *at != '\0' && length + 1 < size; ++at)
    {
        // std::tolower is undefined for negative values other than EOF, which a plain char above
        // 127 may be.
        const unsigned char c = static_cast<unsigned char>(*at);
        if (c == ' ')
            continue;
        section[length++] = static_cast<char>(std::tolower(c));
    }
    section[length] = '\0';
}

int32_t SEngineCapabilityTable::LoadGpuCardInfo(const char* deviceName,
                                                const SGpuCardContext& context,
                                                int32_t* downloadOnDemand)
{
    if (deviceName == nullptr || deviceName[0] == '\0')
        return 0;
    char section[256];
    SectionNameOf(deviceName, section, sizeof(section));
    SIniFile file;
    // Returning here leaves the rows, the levels and the depth bias as they were.
    if (file.Load(FILE_PATH) == 0)
        return 0;
    SGraphicOutputLine(std::string("RenderName: ") + section);
    ApplyGpuCardInfo(file, section, context, downloadOnDemand);
    return 1;
}

void SEngineCapabilityTable::ApplyGpuCardInfo(SIniFile& file, const char* section,
                                              const SGpuCardContext& context,
                                              int32_t* downloadOnDemand)
{
    char name[256];
    if (file.FindValue(section, "MaxRenderLevel", name, sizeof(name)))
    {
        // An unknown name keeps the highest level stored before. The store has to come before
        // ApplyMaxLevelRules, which starts from this value.
        const uint32_t level = LevelOfName(name);
        if (level != 0)
            m_maxRenderLevel.store(level);
    }
    ApplyRowKeys(file, section, context);
    ApplyMaxLevelRules(file, section, context);

    int32_t download = 0;
    if (downloadOnDemand != nullptr && file.ReadInt("GlobalCfg", "ResDownLoad", 0, &download))
        *downloadOnDemand = download;
    // The chip's own values win over the global ones.
    file.ReadFloat("GlobalCfg", "DepthBiasConstF", &m_depthBiasConstF, m_depthBiasConstF);
    file.ReadFloat("GlobalCfg", "DepthBiasSlopeF", &m_depthBiasSlopeF, m_depthBiasSlopeF);
    file.ReadFloat(section, "DepthBiasConstF", &m_depthBiasConstF, m_depthBiasConstF);
    file.ReadFloat(section, "DepthBiasSlopeF", &m_depthBiasSlopeF, m_depthBiasSlopeF);
}

void SEngineCapabilityTable::ApplyRowKeys(SIniFile& file, const char* section,
                                          const SGpuCardContext& context)
{
    for (const SKey& key : KEYS)
    {
        // Skipped before the file is asked, so on other screens the key changes nothing even when
        // present.
        if (key.rule == RULE_LOW_DENSITY && context.lowDensityScreen == 0)
            continue;
        if (key.element == FLOAT_ELEMENT)
        {
            float value = 0.0f;
            if (file.ReadFloat(section, key.name, &value, 0.0f))
                for (uint32_t level = 0; level < LEVEL_COUNT; ++level)
                {
                    float* at = FloatAt(m_rows[level], key.element);
                    *at = Apply(key.rule, level, *at, value);
                }
        }
        else
        {
            int32_t value = 0;
            if (file.ReadInt(section, key.name, 0, &value))
            {
                for (uint32_t level = 0; level < LEVEL_COUNT; ++level)
                {
                    int32_t* at = IntAt(m_rows[level], key.element);
                    *at = Apply(key.rule, level, *at, value);
                }
                if (key.element == SPECULAR_CLAMP_ELEMENT)
                    SGraphicOutputLine("SpecularClamp: " + std::to_string(value));
            }
        }
        // A loaded file marks the three richest rows, whatever the chip's section says.
        if (key.element == SHADOW_MAP_ELEMENT)
            for (uint32_t level = 0; level <= 2; ++level)
                *IntAt(m_rows[level], FILE_LOADED_ELEMENT) = 1;
    }
}

void SEngineCapabilityTable::ApplyMaxLevelRules(SIniFile& file, const char* section,
                                                const SGpuCardContext& context)
{
    // Works on a copy and stores the result once both rules have run. They can cancel out: level 2
    // with a render thread goes to 1, and a large display brings it back to 2.
    uint32_t level = m_maxRenderLevel.load();
    // A render thread takes enough load off the logic for one step up, unless the chip's
    // section says otherwise (its value is not read).
    if (context.threaded != 0 && !HasKey(file, section, "ThreadNotCaseRenderLevel"))
    {
        // The else keeps this to a single step, so 3 becomes 2 and not 1. Levels 1 and 4 stay.
        if (level == LEVEL_LOW)
            level = LEVEL_NORMAL;
        else if (level == LEVEL_NORMAL)
            level = LEVEL_HIGH;
    }
    int32_t largest = 0;
    // RenderLevelS is a pixel count, and 0 switches the rule off. With 1500000, a 1920 x 1080
    // display (2073600 pixels) moves level 1 to 2 or 2 to 3; levels 3 and 4 are not lowered
    // further.
    if (file.ReadInt(section, "RenderLevelS", 0, &largest) && largest != 0 &&
        context.width * context.height > static_cast<uint32_t>(largest) && level < LEVEL_LOW)
        ++level;
    m_maxRenderLevel.store(level);
}
