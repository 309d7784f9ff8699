#pragma once

#include <cstdint>
#include <vector>

#include "engine/graphic/ui/SCurveMotionInterpolation.h"
#include "engine/graphic/ui/SUiTargetContent.h"

class SGraphicObject;

/// A UI effect attached to a head info at (x, y) of its rectangle; the instance is the UI
/// effect manager's.
struct STargetUiEffect
{
    int32_t effectId = 0;
    int32_t x = 0;
    int32_t y = 0;
    uint32_t instance = 0; ///< the UI effect manager's id of the instance
};

/// What a head-info texture (`SSceneNodeHeadInfoTexture`) keeps of its UI window: its size, its
/// place beside the node, the appear and disappear animations, its effects and content. Render
/// thread only.
struct SHeadInfoTextureState
{
    int32_t width = 0;
    int32_t height = 0;
    int32_t anchorKind = 0;
    int32_t fadeState = 0;
    SCurveMotionInterpolation<float> fade;
    SCurveMotionInterpolation<float> scaleAnim;
    float fadeValue = 1.0f;
    float scale = 1.0f;
    float scaleFlag = 1.0f;
    int32_t disappearPending = 0;
    std::vector<STargetUiEffect> effects;
    int32_t shown = 1;
    SUiTargetContent content;
    int32_t nodeId = -1;
    int32_t distanceLimit = 0;
    int32_t cameraOffset = 0;
};
