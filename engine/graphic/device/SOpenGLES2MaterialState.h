#pragma once

#include <cstdint>
#include <type_traits>

#include "engine/base/math/SMatrix4.h"
#include "engine/graphic/device/SPreShaderConfig.h"

class SOpenGLES2Texture;

/// One texture sampler of a material state: the stage's texture with its
/// coordinate matrix and the extra textures drawn on units of their own.
struct SOpenGLES2Sampler
{
    SOpenGLES2Texture* Texture = nullptr;      ///< the stage's texture (borrowed), or none
    SMatrix4 TexMatrix = SMatrix4::IDENTITY;   ///< used when the stage's key has HasTexMatrix
    SOpenGLES2Texture* AlphaTexture = nullptr; ///< a separate alpha texture, or none
    SOpenGLES2Texture* NoiseTexture = nullptr; ///< the noise texture, or none
    SOpenGLES2Texture* ViewportMaskTexture = nullptr; ///< the viewport mask, or none
};

/// One compiled, GPU-ready pass of a material: fixed-function settings, up
/// to 16 samplers, the shader key that selects the program and the values of
/// the material uniforms. The render interface's snapshots hold states by
/// reference count and a pool recycles them; a new state is a copy of the
/// interface's template, whose values are those of the constructor. Render
/// thread only.
struct SOpenGLES2MaterialState
{
    static constexpr uint32_t MAX_SAMPLERS = 16;

    uint32_t BlendEnable = 0; ///< blending with BlendSrc and BlendDst
    uint8_t AlphaRef = 0;     ///< alpha-test reference 0..255
    uint32_t AlphaTestEnable = 0;
    uint32_t DepthFunc = 0x0203; ///< GL_LEQUAL, unless the interface overrides the compare
    uint32_t DepthWrite = 1;
    uint32_t TwoSided = 0; ///< no face culling
    uint32_t TFactor = 0;  ///< 0xAARRGGBB
    uint32_t BlendSrc = 1; ///< GL_ONE
    uint32_t BlendDst = 0; ///< GL_ZERO
    uint32_t FogColorOverride = 0;
    uint32_t FogColor = 0;
    float VertexColorScale = 1.0f;
    float ColorScale = 1.0f;
    SOpenGLES2MaterialState* NextFree = nullptr; ///< link of the pool's free list
    uint32_t SamplerCount = 0;
    SOpenGLES2Sampler Samplers[MAX_SAMPLERS];
    uint32_t TextureUnitsUsed = 0;
    SPreShaderConfig ShaderConfig;
    uint32_t RefCount = 0; ///< snapshot entries holding the state
    SMatrix4 BumpMatrix = SMatrix4::IDENTITY;
    float BumpOffset = 0.0f;
    float BumpScale = 1.0f;
    uint32_t EdgeColor = 0xFFFFFFFF;
    float EyeDir[3] = {1.0f, 0.0f, 0.0f};
    SMatrix4 AutoCoordMatrix = SMatrix4::IDENTITY;
    float TexCoordSpeed[2] = {0.005f, 0.005f};
    uint32_t BlurTapCount = 10;
    float BloomLuminance = 0.5f;
    float TexCoordOffsets[16] = {};
    float TexCoordWeights[16] = {};
    float BloomIntensity = 1.3f;
    float BaseIntensity = 1.0f;
    float BloomSaturation = 1.0f;
    float BaseSaturation = 1.0f;
    float DofCoCFilter[12][4] = {};
    float PrePixelPercent[4] = {};
    float BasePixelPercent[4] = {};
    float CorrosionThreshold = 0.0f;
    float CorrosionUVOffset[2] = {};
    float CorrosionColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float CorrosionUVScale[2] = {1.0f, 1.0f};
    float CorrosionParamY = 1.0f;
    float BlurFadePower = 0.95f;
    float SpecularPower[2] = {1.0f, 16.0f};
};

// A new state is one block copy of the template.
static_assert(std::is_trivially_copyable<SOpenGLES2MaterialState>::value,
              "material states are copied as blocks");
