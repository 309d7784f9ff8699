#pragma once

#include <cstdint>

#include "engine/base/core/ITolvek.h"

/// One selection frame in screen pixels.
struct SSelectRect
{
    int32_t left = 0;
    int32_t right = 0;
    int32_t top = 0;
    int32_t bottom = 0;
};

/// The selection frames of the UI editor: nine rectangles outlined over the UI. Not reference
/// counted: AddRef and GetRefCount do nothing, Release only frees the drawing resources (the UI
/// manager deletes the object). The slot order is fixed. UI thread only.
class ISelectTracker : public ITolvek
{
public:
    /// Copies the nine frames, in order.
    virtual void SetRects(const SSelectRect& r0, const SSelectRect& r1, const SSelectRect& r2,
                          const SSelectRect& r3, const SSelectRect& r4, const SSelectRect& r5,
                          const SSelectRect& r6, const SSelectRect& r7, const SSelectRect& r8) = 0;
    /// Draws the nine frames; 0 when there is no UI system to draw with, else 1.
    virtual int32_t Draw() = 0;

protected:
    ~ISelectTracker() override = default;
};
