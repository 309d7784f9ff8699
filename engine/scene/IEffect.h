#pragma once

#include <cstdint>

class SGraphicObject;

/// What the graphics facade reads of an effect (`SEffect`, a scene node and an effect resource)
/// when it loads one at once (its emitters' textures), and how it scales one. Render thread only.
class IEffect
{
public:
    virtual int32_t GetEmitterCount() = 0;
    /// The texture of the emitter's material (borrowed) and its device key, or null.
    virtual SGraphicObject* GetEmitterTexture(int32_t index, uint64_t* deviceKey) = 0;
    /// The effect node's scale (clamped to the effect's limits); `mode` 0.
    virtual void SetScale(int32_t mode, float scale) = 0;
    /// Changes the scale over `seconds`.
    virtual void ChangeScale(float scale, float seconds) = 0;

protected:
    ~IEffect() = default;
};
