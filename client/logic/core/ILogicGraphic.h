#pragma once

#include <cstdint>

/// The calls of the graphics facade that the logic core makes: the time
/// scale of the tick scheduler and the debug lines of the frame statistics.
/// The core connects it to the graphics facade; logic thread only.
class ILogicGraphic
{
public:
    virtual ~ILogicGraphic() = default;

    /// Lets the graphics time run at `scale` times real time.
    virtual void SetTimeDeltaDilation(float scale) = 0;
    /// Sets the playback rate of the sounds.
    virtual void SetSoundPlayRate(float rate) = 0;
    /// Hands over one debug text line numbered `line`; it shows nothing.
    virtual void ReservedSlot178(int32_t line, const char* text) = 0;
};
