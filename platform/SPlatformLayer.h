#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/SPlatformGeometry.h"
#include "platform/SPlatformObject.h"

class SPlatformGLContext;

/// Colour formats a layer's drawable can give GL storage in.
enum SPlatformColorFormat : uint32_t
{
    SPLATFORM_COLOR_RGBA8 = 0,
    SPLATFORM_COLOR_RGB565 = 1,
};

/// The drawable behind a view: its size follows the view's bounds times its
/// scale, in pixels. A GL context gives a colour render buffer storage "from"
/// it and presents that render buffer; the layer counts presented frames and,
/// when asked to, keeps an RGBA copy of each presented frame. The owning view
/// sets its geometry; the GL context's thread presents; any thread may read
/// the counters and the copy.
class SPlatformLayer : public SPlatformObject
{
public:
    /// A layer of zero size; the caller releases it.
    static SPlatformLayer* Alloc();

    /// Sets the drawable properties: retained backing (kept but unused: every frame is
    /// drawn whole) and the colour format of the storage.
    void SetDrawableProperties(uint32_t retainedBacking, SPlatformColorFormat format);
    /// The retained-backing property.
    uint32_t GetRetainedBacking() const;
    /// The colour format property (RGBA8 until set).
    SPlatformColorFormat GetColorFormat() const;

    /// Sets the bounds in points and the pixels per point (the view does this).
    void SetGeometry(const SPlatformRect& bounds, float scale);
    /// The drawable's width in pixels: bounds width times scale, rounded.
    uint32_t GetPixelWidth() const;
    /// The drawable's height in pixels: bounds height times scale, rounded.
    uint32_t GetPixelHeight() const;

    /// Frames presented so far.
    uint32_t GetPresentCount() const;
    /// While nonzero every present keeps an RGBA copy of the frame (off at the start).
    void SetCopyFrames(uint32_t on);
    /// Copies the last kept frame: rows top first, 4 bytes per pixel; 1, or 0 when none was
    /// kept.
    uint32_t GetFrameCopy(std::vector<uint8_t>* rgba, uint32_t* width, uint32_t* height) const;

private:
    friend class SPlatformGLContext;

    SPlatformLayer() = default;
    ~SPlatformLayer() override = default;

    // Called by the GL context that gave storage from this layer.
    void SetStorage(uint32_t renderbuffer);
    uint32_t GetStorage() const;
    uint32_t WantsCopy() const;
    void KeepCopy(std::vector<uint8_t>&& rgba, uint32_t width, uint32_t height);
    void CountPresent();

    mutable std::mutex m_lock; // guards every field below
    uint32_t m_retainedBacking = 0;
    SPlatformColorFormat m_format = SPLATFORM_COLOR_RGBA8;
    SPlatformRect m_bounds;
    float m_scale = 1.0f;
    uint32_t m_renderbuffer = 0;
    uint32_t m_presentCount = 0;
    uint32_t m_copyFrames = 0;
    std::vector<uint8_t> m_copy;
    uint32_t m_copyWidth = 0;
    uint32_t m_copyHeight = 0;
    uint32_t m_hasCopy = 0;
};
