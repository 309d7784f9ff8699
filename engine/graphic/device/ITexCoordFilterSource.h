#pragma once

#include <cstdint>

struct SMatrix4;

/// What the device reads of a texture-coordinate filter ("STexCoordFilter"
/// and its kinds) when it follows a filter chain. Render thread only.
class ITexCoordFilterSource
{
public:
    /// Brings the filter's matrix up to the current time; the matrix (owned by the filter,
    /// row-major for row vectors (u, v, 1, 0)), or null when the filter has none.
    virtual const SMatrix4* UpdateFilter() = 0;
    /// Nonzero when the filter generates the texture coordinates itself ("SCoordsFilter").
    virtual uint32_t UsesCoordSource() = 0;
    /// The kind of generated coordinates: 0 world position, 1 view position, 2 world
    /// reflection, 3 view reflection, 4 world normal, 5 view normal.
    virtual uint32_t GetCoordSource() = 0;
    /// The first of the filter's two stored integers, carried along.
    virtual uint32_t GetCoordInfoWord() = 0;
    /// The second of them: whether generated coordinates are projected.
    virtual uint32_t GetStageWord() = 0;

protected:
    ~ITexCoordFilterSource() = default;
};
