#pragma once

#include <cstdint>
#include <type_traits>

/// One texture stage of a shader key: 17 signed 32-bit values.
struct SPixelStageProperty
{
    int32_t HasTexture = 0;      ///< the stage samples a texture
    int32_t IsCubeMap = 0;       ///< the texture is a cube map
    int32_t HasAlphaTexture = 0; ///< a separate texture supplies alpha
    int32_t StageValue3 = 0;     ///< always 0
    int32_t ColorOp = 1;         ///< colour operation
    int32_t AlphaOp = 1;         ///< alpha operation
    int32_t ColorArg0 = 2;
    int32_t ColorArg1 = 2;
    int32_t ColorArg2 = 2;
    int32_t ResultArg = 2; ///< where the result also goes
    int32_t AlphaArg0 = 2;
    int32_t AlphaArg1 = 2;
    int32_t AlphaArg2 = 2;
    int32_t HasTexMatrix = 0;   ///< the coordinate passes through the stage's texture matrix
    int32_t TexCoordSource = 0; ///< which coordinate varying the stage reads
    int32_t IsBumpStage = 0;
    int32_t IsLightMapStage = 0;
};

/// The shader key: 284 consecutive signed 32-bit values from which a GPU
/// program is generated. Every byte takes part in its keys, so the record has
/// no padding and every value is always defined.
struct SPreShaderConfig
{
    static constexpr uint32_t STAGE_COUNT = 16;

    int32_t PixelClass = 0;         ///< fragment program class 0 to 15
    int32_t PixelFlags = 0;         ///< fragment feature bits
    int32_t VertexType = 3;         ///< vertex layout kind 1 to 18
    int32_t AutoCoordMode = 0;      ///< automatic texture coordinate kind
    int32_t VertexFlags = 0;        ///< vertex feature bits
    int32_t AutoCoordTarget = 0;    ///< the transformed coordinate that takes it (0: off)
    int32_t AutoCoordProjected = 0; ///< nonzero: divided projectively
    int32_t AutoCoordDivideW = 0;   ///< with AutoCoordProjected: xyz by w, else xy by z
    SPixelStageProperty Stages[STAGE_COUNT];
    int32_t StageCount = 0;          ///< stages in use
    int32_t SpecularEnabled = 1;     ///< the specular term of per-pixel lighting
    int32_t NormalMapTexture = -1;   ///< texture unit of the normal map, -1 none
    int32_t SpecularMapTexture = -1; ///< texture unit of the specular map, -1 none

    /// The program key: the CRC-32 of the record's 1136 bytes.
    uint32_t GetProgramKey() const;
};

/// A list of shader keys as the facade hands it to the device: an array and its length.
struct SPreShaderConfigList
{
    const SPreShaderConfig* Configs = nullptr;
    uint32_t Count = 0;
};

static_assert(sizeof(SPixelStageProperty) == 17 * 4, "a stage is 17 values of 32 bits");
static_assert(sizeof(SPreShaderConfig) == 284 * 4, "a shader key is 284 values of 32 bits");
static_assert(std::is_trivially_copyable<SPreShaderConfig>::value, "keys are copied as bytes");
