#pragma once

#include <cstdint>
#include <type_traits>

/// Fragment program classes (`PixelClass`).
enum SPixelClass : int32_t
{
    SPC_MATERIAL = 0,        ///< material program chosen by the vertex type
    SPC_TERRAIN1 = 1,        ///< terrain blend of one layer
    SPC_TERRAIN2 = 2,        ///< terrain blend of two layers
    SPC_TERRAIN3 = 3,        ///< terrain blend of three layers
    SPC_STAGE_COMBINER = 4,  ///< general texture-stage combiner
    SPC_DEPTH = 5,           ///< depth pass
    SPC_PROJECTED = 6,       ///< projected texture
    SPC_RADIAL_BLUR = 7,     ///< radial blur
    SPC_BLOOM_BRIGHT = 8,    ///< bloom bright pass
    SPC_BLUR_H = 9,          ///< five-tap blur, horizontal
    SPC_BLUR_V = 10,         ///< five-tap blur, vertical
    SPC_BLOOM_COMBINE = 11,  ///< bloom combine
    SPC_DEPTH_OF_FIELD = 12, ///< depth of field
    SPC_NOISE = 13,          ///< noise distortion
    SPC_NOISE_RADIAL = 14,   ///< noise distortion with a moving radial offset
    SPC_BLUR_FADE = 15,      ///< motion-blur fade
    SPC_COUNT = 16,
};

/// `PixelFlags` bits.
enum SPixelFlag : int32_t
{
    SPF_PIXEL_LIGHTING = 0x1,              ///< per-pixel directional (type 18: normal-map) lighting
    SPF_TFACTOR = 0x2,                     ///< final modulation by `TFactor`
    SPF_TFACTOR_IN_STAGES = 0x4,           ///< `TFactor` is used inside the texture stages
    SPF_VERTEX_COLOR = 0x8,                ///< final modulation by the vertex colour
    SPF_VERTEX_COLOR_IN_STAGES = 0x10,     ///< the vertex colour is used inside the stages
    SPF_EDGE_COLOR = 0x20,                 ///< edge colour
    SPF_ALPHA_TEST = 0x40,                 ///< discard at or below the reference alpha
    SPF_LIGHT_MAP = 0x80,                  ///< a light map multiplies the colour
    SPF_FOG = 0x100,                       ///< fog
    SPF_GRAY = 0x200,                      ///< gray output
    SPF_UNUSED_10 = 0x400,                 ///< no effect on the generated text
    SPF_COLOR_MASK = 0x800,                ///< alpha from the colour's brightness
    SPF_NO_BASE_MASK = 0x1000,             ///< class 1: base layer without its mask
    SPF_CORROSION_NOISE_ADD = 0x2000,      ///< corrosion noise on the result: add
    SPF_CORROSION_NOISE_BLEND = 0x4000,    ///< blend
    SPF_CORROSION_NOISE_BRIGHTEN = 0x8000, ///< brighten
    SPF_CORROSION_NOISE_DARKEN = 0x10000,  ///< darken
    SPF_CORROSION_COLOR_ADD = 0x20000,     ///< corrosion colour mode: add
    SPF_CORROSION_COLOR_BLEND = 0x40000,   ///< blend
    SPF_CORROSION_COLOR_BRIGHTEN = 0x80000, ///< brighten
    SPF_CORROSION_COLOR_DARKEN = 0x100000,  ///< darken
    SPF_NOISE_VERTEX_COLOR = 0x200000,      ///< classes 13 and 14: times the vertex colour
};

/// `VertexFlags` bits.
enum SVertexFlag : int32_t
{
    SVF_DEPTH_BLUR = 0x1,       ///< blur factor into `ExtraInterpolation.y`
    SVF_FOG = 0x2,              ///< fog factor into `ExtraInterpolation.x`
    SVF_POINT_LIGHT = 0x4,      ///< per-vertex point light into `VSLightColor`
    SVF_NORMAL = 0x8,           ///< view-space normal and position (type 18: tangent space)
    SVF_NOISE = 0x10,           ///< noise coordinates
    SVF_TEX_MATRIX0 = 0x20,     ///< texture matrix 0; matrix N is this shifted left by N
    SVF_TEX_MATRIX7 = 0x1000,   ///< texture matrix 7
    SVF_CORROSION = 0x2000,     ///< corrosion coordinates
    SVF_RIM_LIGHTING = 0x4000,  ///< rim lighting
    SVF_TANGENT_FRAME = 0x8000, ///< type 12 carries a tangent frame
    SVF_SCREEN = 0x10000,       ///< screen coordinates for the viewport mask
};

/// How many transformed texture coordinates (and texture matrices) a key can name.
constexpr int32_t SHADER_TRANS_TEXCOORD_COUNT = 8;

/// The `VertexFlags` bit of texture matrix `index` (0 to 7), which is also the
/// `AutoCoordTarget` and the `TexCoordSource` that name transformed coordinate `index`.
constexpr int32_t SVertexFlagTexMatrix(int32_t index)
{
    return SVF_TEX_MATRIX0 << index;
}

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
    /// The vertex key: the CRC-32 of the vertex part (`VertexType` to `AutoCoordDivideW`, 24
    /// bytes), on which alone the vertex text depends.
    uint32_t GetVertexKey() const;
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
