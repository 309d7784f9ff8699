/*
 * Loads the list of shader keys from a game file. LoadPreShaderConfig checks the header,
 * ReadRecords limits the count to what the remaining bytes can hold, and ReadRecord fills each
 * record in the layout of the file's version. The archive must know the version before the first
 * stage is read, because the stage operator asks it. The list and its array are on the heap and go
 * back through FreePreShaderConfig.
 */
#include "engine/graphic/facade/SPreShaderConfigFile.h"

#include <cstring>

#include "engine/base/pak/SGMemArchive.h"

// ReadOldRecord copies a stage to and from 17 integers, so padding or another field would shift
// its values.
static_assert(sizeof(SPixelStageProperty) == 17 * sizeof(int32_t), "stages are copied as values");

namespace
{
// "TLVK" as the file stores it.
constexpr uint32_t MAGIC = 'T' | ('L' << 8) | ('V' << 16) | (static_cast<uint32_t>('K') << 24);
// Signed like StageCount, so that -1 is compared as -1 and not as a huge number.
constexpr int32_t MAX_STAGE_COUNT = static_cast<int32_t>(SPreShaderConfig::STAGE_COUNT);
// Versions 0 and 1 store a raw image of the old record: 4 values, 16 stages of 16 values
// (no alpha-texture value), then stage count, generation parameter and specular.
constexpr uint32_t OLD_STAGE_VALUES = 16;
constexpr uint32_t OLD_IMAGE_VALUES = 4 + SPreShaderConfig::STAGE_COUNT * OLD_STAGE_VALUES + 3;
static_assert(OLD_IMAGE_VALUES * 4 == 1052, "the old record image is 1052 bytes");

// Bytes a record of the version takes in the file.
uint32_t RecordSize(uint32_t version)
{
    // The extra 4 bytes are the value ReadOldRecord skips: 4 + 1052 = 1056.
    if (version <= 1)
        return 4 + OLD_IMAGE_VALUES * 4;
    // These counts must follow ReadRecord. Version 5 has 7 + 3 + 2 = 12 values, then 16 stages of
    // 17: 284 values, 1136 bytes.
    uint32_t head = version == 2 ? 8 : 7;
    if (version >= 3)
        head += 3;
    if (version >= 4)
        head += 2;
    uint32_t stageValues = version >= 5 ? 17 : 16;
    return (head + SPreShaderConfig::STAGE_COUNT * stageValues) * 4;
}

// A value read through a temporary: 0 when the data has run out.
int32_t ReadOrZero(SArchive& in)
{
    int32_t value = 0;
    in.ReadInt32(value);
    return value;
}

void ReadOldRecord(SArchive& in, SPreShaderConfig& config)
{
    uint32_t skipped = 0;
    in.ReadUInt32(skipped);
    // The image starts from the defaults so that a record cut short keeps them.
    int32_t image[OLD_IMAGE_VALUES];
    image[0] = config.PixelClass;
    image[1] = config.PixelFlags;
    image[2] = config.VertexType;
    image[3] = config.AutoCoordMode;
    for (uint32_t s = 0; s < SPreShaderConfig::STAGE_COUNT; ++s)
    {
        int32_t stage[17];
        std::memcpy(stage, &config.Stages[s], sizeof(stage));
        int32_t* old = image + 4 + s * OLD_STAGE_VALUES;
        // Index 2, the alpha-texture value, has no place in the old image, so old values 2 to 15
        // are stage values 3 to 16.
        old[0] = stage[0];
        old[1] = stage[1];
        std::memcpy(old + 2, stage + 3, 14 * sizeof(int32_t));
    }
    // Values 260 to 262 of the 263.
    int32_t* tail = image + OLD_IMAGE_VALUES - 3;
    tail[0] = config.StageCount;
    tail[1] = config.AutoCoordProjected;
    tail[2] = config.SpecularEnabled;
    if (!in.HasFailed())
        in.Read(image, sizeof(image));

    config.PixelClass = image[0];
    config.PixelFlags = image[1];
    config.VertexType = image[2];
    config.AutoCoordMode = image[3];
    for (uint32_t s = 0; s < SPreShaderConfig::STAGE_COUNT; ++s)
    {
        int32_t stage[17];
        // Loaded first so that value 2, which the old image lacks, goes back unchanged.
        std::memcpy(stage, &config.Stages[s], sizeof(stage));
        const int32_t* old = image + 4 + s * OLD_STAGE_VALUES;
        stage[0] = old[0];
        stage[1] = old[1];
        std::memcpy(stage + 3, old + 2, 14 * sizeof(int32_t));
        std::memcpy(&config.Stages[s], stage, sizeof(stage));
    }
    config.StageCount = tail[0];
    config.AutoCoordProjected = tail[1];
    config.SpecularEnabled = tail[2];
}

void ReadRecord(SArchive& in, uint32_t version, SPreShaderConfig& config)
{
    if (version <= 1)
    {
        ReadOldRecord(in, config);
        return;
    }
    // Version 2 has this value at the front; from version 3 on it stands between two newer ones.
    if (version == 2)
        in.ReadInt32(config.AutoCoordProjected);
    in.ReadInt32(config.SpecularEnabled);
    in.ReadInt32(config.PixelFlags);
    // Fields read through ReadOrZero become 0 when the data ends; the others keep their defaults.
    config.PixelClass = ReadOrZero(in);
    in.ReadInt32(config.StageCount);
    config.AutoCoordMode = ReadOrZero(in);
    in.ReadInt32(config.VertexFlags);
    config.VertexType = ReadOrZero(in);
    if (version >= 3)
    {
        in.ReadInt32(config.AutoCoordTarget);
        in.ReadInt32(config.AutoCoordProjected);
        in.ReadInt32(config.AutoCoordDivideW);
    }
    if (version >= 4)
    {
        in.ReadInt32(config.NormalMapTexture);
        in.ReadInt32(config.SpecularMapTexture);
    }
    // All 16 stages are in the file, whatever StageCount says.
    for (SPixelStageProperty& stage : config.Stages)
        in >> stage;
}

// The records of the file into `list`; the archive stands after the header.
void ReadRecords(SGMemArchive& in, uint32_t version, uint32_t count, SPreShaderConfigList& list)
{
    // The count is outside input: only records the remaining bytes can start are allocated.
    uint32_t left = in.GetSize() - in.Tell();
    uint32_t recordSize = RecordSize(version);
    // A cut last record counts too: 3000 bytes left at 1136 each give 2 whole ones and a started
    // third, so a count of 1000000 becomes 3.
    uint32_t startable = left / recordSize + (left % recordSize != 0 ? 1 : 0);
    if (count > startable)
        count = startable;
    if (count == 0)
        return;
    SPreShaderConfig* configs = new SPreShaderConfig[count];
    uint32_t kept = 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        // A fresh record each time, so a short one falls back to the defaults and not to its
        // predecessor's values.
        SPreShaderConfig config;
        ReadRecord(in, version, config);
        // The device walks StageCount stages of a 16-stage array.
        if (config.StageCount < 0 || config.StageCount > MAX_STAGE_COUNT)
            continue;
        // Kept records close up over those left out, so Count can be below the allocated size.
        configs[kept++] = config;
    }
    if (kept == 0)
    {
        delete[] configs;
        return;
    }
    list.Configs = configs;
    list.Count = kept;
}
} // namespace

SArchive& operator>>(SArchive& in, SPixelStageProperty& stage)
{
    stage.AlphaArg0 = ReadOrZero(in);
    stage.AlphaArg1 = ReadOrZero(in);
    stage.AlphaArg2 = ReadOrZero(in);
    stage.AlphaOp = ReadOrZero(in);
    in.ReadInt32(stage.IsCubeMap);
    in.ReadInt32(stage.IsLightMapStage);
    in.ReadInt32(stage.IsBumpStage);
    stage.ColorArg0 = ReadOrZero(in);
    stage.ColorArg1 = ReadOrZero(in);
    stage.ColorArg2 = ReadOrZero(in);
    stage.ColorOp = ReadOrZero(in);
    stage.ResultArg = ReadOrZero(in);
    in.ReadInt32(stage.TexCoordSource);
    in.ReadInt32(stage.HasTexture);
    in.ReadInt32(stage.StageValue3);
    in.ReadInt32(stage.HasTexMatrix);
    // An older file has 16 values per stage; reading a 17th would take the next stage's first.
    if (in.GetVersion() >= 5)
        in.ReadInt32(stage.HasAlphaTexture);
    return in;
}

SPreShaderConfigList* LoadPreShaderConfig()
{
    // Made first, so that each early return still gives the caller a list.
    SPreShaderConfigList* list = new SPreShaderConfigList;
    SGMemArchive in;
    if (in.Open(PRESHADERCFG_PATH) == 0)
        return list;
    uint32_t version = 0;
    uint32_t magic = 0;
    in.ReadUInt32(version).ReadUInt32(magic);
    in.SetVersion(version);
    if (magic != MAGIC)
        return list;
    uint32_t count = 0;
    in.ReadUInt32(count);
    ReadRecords(in, version, count, *list);
    in.Close();
    return list;
}

void FreePreShaderConfig(SPreShaderConfigList* list)
{
    if (list == nullptr)
        return;
    delete[] list->Configs;
    delete list;
}
