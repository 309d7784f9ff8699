#pragma once

struct SHeadInfoTextureState;

/// What the UI renderer keeps in a head-info texture (`SSceneNodeHeadInfoTexture`), which it
/// makes by class name; the state's type is the UI renderer's. Render thread only.
class ISceneNodeHeadInfoTexture
{
public:
    /// The state (borrowed; it lives as long as the texture).
    virtual SHeadInfoTextureState* GetHeadInfoState() = 0;

protected:
    ~ISceneNodeHeadInfoTexture() = default;
};
