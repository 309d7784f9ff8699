#pragma once

#include <cstdint>

/// Identifiers of the uniforms of generated programs. Every generated shader
/// registers each uniform it declares under its identifier, with the name by
/// which GL looks its location up (for an array the name of element 0); the
/// render interface sets uniforms by identifier. 1 and 2 have no uniform.
enum SShaderUniformType : int32_t
{
    SUT_LocalToScreen = 0,
    SUT_LocalToView = 3,
    SUT_BoneMatries = 4,
    SUT_Texture0 = 5, ///< "Texture%d": unit N is SUT_Texture0 + N (N = 0 to 7)
    SUT_Texture7 = 12,
    SUT_Texture0Alpha = 13, ///< "Texture%dAlpha": unit N is SUT_Texture0Alpha + N
    SUT_Texture7Alpha = 20,
    SUT_TexMat0 = 21, ///< matrix N is SUT_TexMat0 + N
    SUT_TexMat7 = 28,
    SUT_AutoCoordMat = 29,
    SUT_TFactor = 30,
    SUT_AlphaAndScale = 31,
    SUT_FogDistance = 32,
    SUT_FogColor = 33,
    SUT_wAmbientColor = 34,
    SUT_BumpMat = 35,
    SUT_BumpScale = 36,
    SUT_BumpOffset = 37,
    SUT_EdgeColor = 38,
    SUT_EyeDir = 39,
    SUT_TotalTime = 40,
    SUT_TexCoordSpeed = 41,
    SUT_BloomLuminance = 42,
    SUT_TexCoordOffset = 43,
    SUT_TexCoordWeight = 44,
    SUT_BloomIntensity = 45,
    SUT_BaseIntensity = 46,
    SUT_BloomSaturation = 47,
    SUT_BaseSaturation = 48,
    SUT_DofParams = 49,
    SUT_DofCoCFilter = 50,
    SUT_PrePixelPercent = 51,
    SUT_BasePixelPercent = 52,
    SUT_ViewToLocal = 53,
    SUT_wLightDirection = 54,
    SUT_wLightDirectionNormalMap = 55,
    SUT_wLightColor = 56,
    SUT_wPointLightColor = 57,
    SUT_wPointLightPR = 58,
    SUT_NoiseSpeed = 59,
    SUT_NoiseTime2 = 60,
    SUT_NoiseDistortionPower = 61,
    SUT_NoiseHeightPower = 62,
    SUT_CameraPos = 63,
    SUT_CorrosionParam = 64,
    SUT_CorrosionColor = 65,
    SUT_NoiseBitmap = 66,
    SUT_CorrosionUVScale = 67,
    SUT_BlurFadePower = 68,
    SUT_RimLightingParam = 69,
    SUT_RimLightingColor = 70,
    SUT_ViewportMaskBitmap = 71,
    SUT_SpecularPower = 72,
    SUT_COUNT = 73,
};

/// The name GL looks the uniform up by ("BoneMatries[0]", "Texture3"), or "" for 1, 2 and
/// identifiers outside 0 to 72.
const char* SShaderUniformName(int32_t id);
