#pragma once

#include <cstdint>
#include <type_traits>

class SOpenGLES2Program;
class SOpenGLES2VertexDecl;

/// What one texture unit carries at a draw: 28 values of 32 bits, compared as
/// bytes.
struct SOpenGLES2TextureUnit
{
    uint32_t Enabled = 0;
    uint32_t IsCubeMap = 0;
    uint32_t TextureName = 0;
    uint32_t Target = 0; ///< GL_TEXTURE_2D or GL_TEXTURE_CUBE_MAP
    float Matrix[16] = {};
    uint32_t HasMatrix = 0;
    uint32_t IsAlphaTexture = 0; ///< a sampler's separate alpha texture
    uint32_t AlphaStage = 0;
    uint32_t IsNoiseTexture = 0;
    uint32_t NoiseStage = 0;
    uint32_t IsViewportMask = 0;
    uint32_t MaskStage = 0;
    /// For a texture unit, the sampler's index: its sampler uniform and texture matrix follow
    /// the sampler's stage, so a unit that stays equal keeps both.
    uint32_t TextureStage = 0;
};

static_assert(sizeof(SOpenGLES2TextureUnit) == 28 * 4, "a unit record is 28 values of 32 bits");

/// The GL state a draw wants (the adapter's pending record) or the state GL
/// has (its current record, the mirror): depth, blending, colour mask,
/// culling, the vertex and index bindings, attribute arrays, texture units
/// and the program. The adapter owns both records; only the render interface
/// reads and writes them. Render thread only.
struct SOpenGLES2DeviceState
{
    static constexpr uint32_t MAX_ATTRIBUTES = 9;
    static constexpr uint32_t MAX_UNITS = 8;

    uint32_t DepthFunc = 0x0203; ///< GL_LEQUAL
    uint8_t DepthWrite = 1;
    uint8_t BlendEnable = 0;
    uint32_t BlendSrc = 0x0302;          ///< GL_SRC_ALPHA
    uint32_t BlendDst = 0x0303;          ///< GL_ONE_MINUS_SRC_ALPHA
    uint8_t ColorMask[4] = {1, 1, 1, 1}; ///< red, green, blue, alpha writes
    uint32_t CullEnable = 1;
    uint32_t CullFace = 0x0404; ///< GL_FRONT
    SOpenGLES2VertexDecl* VertexDecl = nullptr;
    // The vertex group, compared and copied as one block of four values.
    uint32_t StreamOffset = 0;
    uint32_t Stride = 0;
    uint32_t VertexBuffer = 0; ///< GL name of the array buffer
    uint32_t VertexBase = 0;   ///< where the buffer's latest data begins
    uint32_t AttribEnabled[MAX_ATTRIBUTES] = {};
    uint32_t IndexBuffer = 0; ///< GL name of the element array buffer, 0 none
    uint32_t IndexOffset = 0;
    uint32_t IndexBase = 0; ///< where the index buffer's latest data begins
    SOpenGLES2TextureUnit Units[MAX_UNITS];
    SOpenGLES2Program* Program = nullptr; ///< in the current record, the program in use
};

static_assert(std::is_trivially_copyable<SOpenGLES2DeviceState>::value,
              "device-state records are copied as blocks");
