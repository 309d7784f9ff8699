#pragma once

#include <cstdint>
#include <string>

/// What a scene node shown as a live model inside the UI keeps: the node, its pose and action,
/// the clip rectangle in screen pixels and the shadow under it.
struct SUiSceneNodeFields
{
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
};

/// What the UI renderer reads and writes of a model texture (`SUiSceneNodeTexture`), which it
/// makes by class name. Render thread only.
class IUiSceneNodeTexture
{
public:
    /// The fields (borrowed; they live as long as the texture).
    virtual SUiSceneNodeFields* GetUiSceneNodeFields() = 0;

protected:
    ~IUiSceneNodeTexture() = default;
};
