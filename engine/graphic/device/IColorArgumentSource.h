#pragma once

#include <cstdint>

/// What the device reads of a colour argument ("SColorArgument": a constant
/// or animated colour; the vertex colour has none). Render thread only.
class IColorArgumentSource
{
public:
    /// The colour now, 0xAARRGGBB.
    virtual uint32_t GetColor() = 0;

protected:
    ~IColorArgumentSource() = default;
};
