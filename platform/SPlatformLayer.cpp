/*
 * Holds a drawable's properties, geometry, storage and last frame copy, each accessor taking the
 * same mutex for its whole body. Pixel sizes are not stored but worked out from bounds and scale
 * on each call, so they follow the latest SetGeometry. Width and height come from separate calls,
 * so they match only if the geometry stays put between them. The private methods serve the
 * befriended GL context.
 */
#include "platform/SPlatformLayer.h"

#include <cmath>

SPlatformLayer* SPlatformLayer::Alloc()
{
    return new SPlatformLayer();
}

void SPlatformLayer::SetDrawableProperties(uint32_t retainedBacking, SPlatformColorFormat format)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_retainedBacking = retainedBacking;
    m_format = format;
}

uint32_t SPlatformLayer::GetRetainedBacking() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_retainedBacking;
}

SPlatformColorFormat SPlatformLayer::GetColorFormat() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_format;
}

void SPlatformLayer::SetGeometry(const SPlatformRect& bounds, float scale)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_bounds = bounds;
    m_scale = scale;
}

namespace
{
// Negative, absurd or not-a-number sizes give no pixels rather than wrapping.
uint32_t ToPixels(float points, float scale)
{
    const float pixels = std::round(points * scale);
    // The negated test also catches not-a-number, which fails every comparison; converting that or
    // an out-of-range float to an integer is undefined. A width of 320 points at scale 2 gives
    // 640, while 0.2 points at scale 1 rounds to 0.
    if (!(pixels > 0.0f) || pixels > 1.0e6f)
        return 0;
    return static_cast<uint32_t>(pixels);
}
} // namespace

uint32_t SPlatformLayer::GetPixelWidth() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return ToPixels(m_bounds.Width, m_scale);
}

uint32_t SPlatformLayer::GetPixelHeight() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return ToPixels(m_bounds.Height, m_scale);
}

uint32_t SPlatformLayer::GetPresentCount() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_presentCount;
}

void SPlatformLayer::SetCopyFrames(uint32_t on)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_copyFrames = on != 0 ? 1 : 0;
}

uint32_t SPlatformLayer::GetFrameCopy(std::vector<uint8_t>* rgba, uint32_t* width,
                                      uint32_t* height) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    // On 0 the outputs stay untouched. Turning copying off does not clear m_hasCopy, so the last
    // kept frame can still be fetched.
    if (m_hasCopy == 0 || rgba == nullptr || width == nullptr || height == nullptr)
        return 0;
    *rgba = m_copy;
    *width = m_copyWidth;
    *height = m_copyHeight;
    return 1;
}

void SPlatformLayer::SetStorage(uint32_t renderbuffer)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_renderbuffer = renderbuffer;
}

uint32_t SPlatformLayer::GetStorage() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_renderbuffer;
}

uint32_t SPlatformLayer::WantsCopy() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_copyFrames;
}

void SPlatformLayer::KeepCopy(std::vector<uint8_t>&& rgba, uint32_t width, uint32_t height)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // Moving takes over the caller's buffer without copying pixels under the lock; pixels and size
    // change together, so GetFrameCopy cannot mix two frames.
    m_copy = std::move(rgba);
    m_copyWidth = width;
    m_copyHeight = height;
    m_hasCopy = 1;
}

void SPlatformLayer::CountPresent()
{
    std::lock_guard<std::mutex> guard(m_lock);
    ++m_presentCount;
}
