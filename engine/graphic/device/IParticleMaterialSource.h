#pragma once

#include <cstdint>

class IMaterialSource;

/// The fields of a particle material: its texture (the base), colour and blending modes, two-frame
/// animation and its distortion ("SParticleMaterial"), as its view copies them. Materials are
/// borrowed, each possibly null.
struct SParticleMaterialFields
{
    IMaterialSource* Base = nullptr;           ///< the texture or final material drawn
    uint32_t TFactorColor = 0;                 ///< the particle colour, 0xAARRGGBB
    uint32_t ColorMode = 0;                    ///< 0 vertex colour, 1 the particle colour, 2 both
    uint32_t TwoFrame = 0;                     ///< two animation frames blended by the vertex alpha
    uint32_t VertexAlphaBlend = 0;             ///< the texture blended by the vertex alpha
    uint32_t AlphaReplicate = 0;               ///< the texture's alpha as its colour
    uint32_t Animated = 0;                     ///< the frame filters move the main texture too
    uint32_t Premultiply = 0;                  ///< the colour weighted by the alpha
    uint32_t ColorCombine = 0;                 ///< combine code of the colour
    IMaterialSource* DistortTexture = nullptr; ///< bump map that distorts the texture, or none
    IMaterialSource* FrameFilter = nullptr;    ///< frame-animation filter, or none
    IMaterialSource* SecondFrameFilter = nullptr; ///< second frame-animation filter, or none
    float BumpOffset = 0.0f;
    float BumpScale = 1.0f;
    float BumpMatrix[4] = {1.0f, 0.0f, 0.0f, 1.0f}; ///< m00, m01, m10, m11
    uint32_t Rotate = 0;                            ///< the bump matrix turns with time
    float RotateScale = 0.0f;
    uint32_t Luminance = 0; ///< the bump stage with luminance
};

/// What the device reads of a particle material: its texture (the base), colour and blending modes,
/// two-frame animation and its distortion ("SParticleMaterial"). Render thread only.
class IParticleMaterialSource
{
public:
    /// Copies the material's fields into `fields`.
    virtual void GetFields(SParticleMaterialFields* fields) = 0;

protected:
    ~IParticleMaterialSource() = default;
};
