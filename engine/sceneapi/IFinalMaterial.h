#pragma once

#include <cstdint>

/// What the UI renderer writes of a final material (`SFinalMaterial`) that it builds as a
/// fallback: its mode value. Its colour input is set through the device's view of it.
/// Render thread only.
class IFinalMaterial
{
public:
    /// The material's blend mode (the material base's: 0 opaque, 2 blended by alpha).
    virtual void SetModeValue(int32_t mode) = 0;

protected:
    ~IFinalMaterial() = default;
};
