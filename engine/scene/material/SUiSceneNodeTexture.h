#pragma once

#include <cstdint>
#include <string>

#include "engine/scene/material/SMaterial.h"

/// A scene node shown as a live model inside the UI: the node, its pose and
/// action, the clip rectangle in screen pixels and the shadow under it. Its fields are run-time
/// values: the file body is the material body alone. Render thread only.
class SUiSceneNodeTexture : public SMaterial
{
    S_DECLARE_CLASS(SUiSceneNodeTexture)

public:
    SUiSceneNodeTexture();

    uint32_t NodeId = 0xFFFFFFFFu;
    uint32_t AnimType = 0;
    uint32_t ClipLeft = 0;
    uint32_t ClipRight = 0;
    uint32_t ClipTop = 0;
    uint32_t ClipBottom = 0;
    uint32_t ClipEnable = 0;
    uint32_t NodeRotation = 0; ///< the node's own rotation is kept
    uint32_t HorizontalFlip = 0;
    uint32_t Shadow = 0;
    float Scale = -1.0f;
    std::string ActionName;
    float Yaw = 0.0f;                     ///< radians
    float Pitch = 0.0f;                   ///< radians
    uint32_t MaskTextureId = 0xFFFFFFFFu; ///< -1: none
    float ShadowPower = 0.0f;
    uint32_t ReservedWord = 0;

protected:
    ~SUiSceneNodeTexture() override;
};
