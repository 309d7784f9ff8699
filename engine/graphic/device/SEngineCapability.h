#pragma once

#include <cstdint>

/// One row of the render quality table: 31 settings of 32 bits, in this order
/// (element 6 is a float). A default row is the level-1 row; rows of the
/// other levels come from the level constructor. Settings without a name of
/// their own in the quality file are named by their position.
struct SEngineCapability
{
    static constexpr uint32_t LEVEL_COUNT = 5;

    /// The level-1 row.
    SEngineCapability();
    /// The default row of `level` 0 (richest) to 4; another level gives the level-1 row.
    explicit SEngineCapability(uint32_t level);

    int32_t UseDynamicLighting;
    int32_t Value1; ///< read by the device's copy
    int32_t LightMapEnable;
    int32_t Value3; ///< read by the device's copy
    int32_t Value4; ///< read by skeletal level of detail
    int32_t StartAnimLODIndex;
    float AnimLODPower;
    int32_t StartMipIdx; ///< top mip levels the device skips
    int32_t RenderVegetation;
    int32_t Value9; ///< read by the device's copy
    int32_t ParticleDensity;
    int32_t EffectCullDistance;
    int32_t UsePostRender;
    int32_t Value13; ///< read by the device's copy
    int32_t UsePostBloom;
    int32_t UsePostMotionBlur;
    int32_t UseDOF;
    int32_t UsePostNoiseEffect;
    int32_t ResetVBO; ///< the device re-specifies dynamic buffers instead of mapping
    int32_t Value19;  ///< most effects updated in one frame
    int32_t Value20;  ///< the emitter budget of one frame
    int32_t ShadowMapSize;
    int32_t ProjectorEnable;
    int32_t DownSampleEnable; ///< the device enlarges render targets by 3/2
    int32_t RimLightEnable;
    int32_t FPSLimitTime;
    int32_t UIFPSLimitTime;
    int32_t Value27;       ///< read by the device's copy
    int32_t SpecularClamp; ///< the device's specular setting
    int32_t ProjectNum;
    int32_t PointLightEnable;
};

static_assert(sizeof(SEngineCapability) == 31 * 4, "a quality row is 31 values of 32 bits");
