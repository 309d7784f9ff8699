#pragma once

#include <cstdint>

#include "engine/base/math/SVector3.h"

class SAudioSystem;
class SGraphicObject;

/// Runs a posted audio command record on the render thread with the audio system that exists
/// then; `record` is the copy that was posted (it may be only 4-byte aligned).
using SAudioCommandFunc = void (*)(SAudioSystem* system, const void* record);

/// What the audio system needs of the graphics facade that creates it: whether a render thread
/// runs and a way to post work to it, the facade's sound switches, and its scene nodes. The facade
/// hands it to SAudioSystem at creation and outlives it.
///
/// Threads: IsThreaded and PostCommand from any thread; the rest on the render thread.
class IAudioHost
{
public:
    /// Nonzero when a render thread runs the audio system.
    virtual int32_t IsThreaded() = 0;
    /// Copies `size` bytes of `record` into a command named `name` that the render thread runs
    /// later with `run`, after every command posted before it, while the audio system exists;
    /// nonzero when posted.
    virtual int32_t PostCommand(const char* name, SAudioCommandFunc run, const void* record,
                                uint32_t size) = 0;
    /// The pitch of sounds (music keeps 1.0), 1.0 to 2.0.
    virtual float GetSoundPlayRate() = 0;
    /// Nonzero while rendering is suspended: every gain is 0 then.
    virtual int32_t IsRenderSuspended() = 0;
    /// The scene node of that id (borrowed), or null.
    virtual SGraphicObject* FindSceneNode(int32_t nodeId) = 0;
    /// Writes the owner's world position into `position`; 1, or 0 when the owner has none.
    virtual int32_t GetOwnerWorldPosition(SGraphicObject* owner, SVector3* position) = 0;

protected:
    virtual ~IAudioHost() = default;
};
