#pragma once

/// What the UI renderer writes of a material (`SMaterial`, any kind) that it draws: the mark
/// that keeps it from being swept as idle. Render thread only.
class IMaterial
{
public:
    /// Idle time 0 and the used-this-frame flag set.
    virtual void MarkUsed() = 0;

protected:
    ~IMaterial() = default;
};
