#pragma once

#include <cstdint>

/// What the device reads of a colour argument ("SColorArgument": a constant
/// or animated colour; the vertex colour has none). Render thread only.
class IColorArgumentSource
{
public:
    /// The colour now, 0xAARRGGBB.
    virtual uint32_t GetColor() = 0;
    /// Sets the colour of a constant colour ("SConstColor"); other arguments ignore it.
    virtual void SetColor(uint32_t color) = 0;

protected:
    ~IColorArgumentSource() = default;
};
