#pragma once

#include <cstdint>

#include "ui/gameui/render/ISelectTracker.h"

namespace CEGUI
{
class GeometryBuffer;
}

/// The UI editor's selection frames drawn as one-pixel black lines in a geometry buffer of the
/// UI system's renderer, made on the first draw and clipped to (0, 0)-(1680, 1050) whatever the
/// display. The UI manager owns the one instance and releases its buffer before the UI system
/// goes. UI thread only.
class SUISelectTracker : public ISelectTracker
{
public:
    static constexpr uint32_t RECT_COUNT = 9;

    SUISelectTracker() = default;
    ~SUISelectTracker() override = default;
    SUISelectTracker(const SUISelectTracker&) = delete;
    SUISelectTracker& operator=(const SUISelectTracker&) = delete;

    /// Nothing; 0.
    uint32_t AddRef() override { return 0; }
    /// Destroys the geometry buffer through the UI system's renderer and forgets it; the
    /// tracker itself stays. 0.
    uint32_t Release() override;
    /// 0.
    uint32_t GetRefCount() override { return 0; }
    void SetRects(const SSelectRect& r0, const SSelectRect& r1, const SSelectRect& r2,
                  const SSelectRect& r3, const SSelectRect& r4, const SSelectRect& r5,
                  const SSelectRect& r6, const SSelectRect& r7, const SSelectRect& r8) override;
    /// Refills the buffer with 36 lines, all-zero frames included, and draws it; 0 without a
    /// UI system or without a renderer in it.
    int32_t Draw() override;

    /// Null until the first draw and after Release.
    const CEGUI::GeometryBuffer* GetGeometryBuffer() const { return m_buffer; }

private:
    // Makes the buffer on first need; false when there is nothing to make it with.
    bool EnsureBuffer();
    void AppendFrame(const SSelectRect& rect);

    SSelectRect m_rects[RECT_COUNT];
    CEGUI::GeometryBuffer* m_buffer = nullptr; // owned by the renderer that made it
};
