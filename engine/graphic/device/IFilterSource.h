#pragma once

class IMaterialSource;

/// What the device reads of a filter ("SFilter"): the material it filters.
/// Render thread only.
class IFilterSource
{
public:
    /// The input material (borrowed), or null at the end of a chain.
    virtual IMaterialSource* GetInput() = 0;

protected:
    ~IFilterSource() = default;
};
