#pragma once

#include <cstdint>

// What the media-widget bindings call where the script form differs from the widget's. The
// bindings check self before calling, so `self` is never null here. UI thread only.
namespace CEGUI
{
class SAnimate;

/// `SetCurFrameIdx`: the widget's, except that an animation without frames keeps the current
/// frame (there is no last frame to fall back to) and is not redrawn.
void SAnimateScriptSetCurFrameIdx(SAnimate* self, uint32_t index);
} // namespace CEGUI
