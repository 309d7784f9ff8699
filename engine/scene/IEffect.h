#pragma once

#include <cstdint>

class SGraphicObject;

/// What the graphics facade reads of an effect (`SEffect`, a scene node and an effect resource)
/// when it loads one at once: its emitters' textures. Render thread only.
class IEffect
{
public:
    virtual int32_t GetEmitterCount() = 0;
    /// The texture of the emitter's material (borrowed) and its device key, or null.
    virtual SGraphicObject* GetEmitterTexture(int32_t index, uint64_t* deviceKey) = 0;

protected:
    ~IEffect() = default;
};
