/*
 * Journals draw requests before passing them to the geometry buffer or queue, and grows a target's
 * texture to fit declared render sizes.
 */
#include "tests/ui/third/cegui/render/FakeTextureTarget.h"

#include "ui/third/cegui/render/GeometryBuffer.h"
#include "ui/third/cegui/render/RenderQueue.h"

#include <algorithm>

void FakeRenderTarget::draw(CEGUI::GeometryBuffer& buffer)
{
    Log("draw buffer on");
    buffer.draw();
}

void FakeRenderTarget::draw(const CEGUI::RenderQueue& queue)
{
    Log("draw queue on");
    queue.draw();
}

void FakeRenderTarget::flushQueue(const CEGUI::RenderQueue& queue)
{
    // Leaves no journal entry: only the transforms of the queued buffers are flushed.
    for (size_t i = 0; i < queue.size(); ++i)
        queue.at(i).flushTransform();
}

void FakeRenderTarget::unprojectPoint(const CEGUI::GeometryBuffer& buffer, const CEGUI::Vector2& in,
                                      CEGUI::Vector2& out) const
{
    buffer.unprojectPoint(in, out);
}

void FakeTextureTarget::declareRenderSize(const CEGUI::Size& size)
{
    const CEGUI::Size& now = texture.getSize();
    if (size.d_width <= now.d_width && size.d_height <= now.d_height)
        return;
    // Each side grows on its own and never shrinks: 64 x 32 asked for 32 x 100 becomes 64 x 100.
    texture.setSize(
        CEGUI::Size(std::max(size.d_width, now.d_width), std::max(size.d_height, now.d_height)));
    setArea(CEGUI::Rect(0, 0, texture.getSize().d_width, texture.getSize().d_height));
}
