#pragma once

class IMaterialSource;

/// What the device reads of an animated texture ("SAniTexture"): the texture
/// of its current frame. Render thread only.
class IAniTextureSource
{
public:
    /// The current frame's texture (borrowed), or null.
    virtual IMaterialSource* GetCurrentTexture() = 0;

protected:
    ~IAniTextureSource() = default;
};
