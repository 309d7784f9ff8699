/*
 * Forwards a target's drawing to the buffers themselves, which queue their own keys, so the target
 * keeps no geometry.
 */
#include "ui/gameui/render/SCEGUIRenderTarget.h"

#include "ui/gameui/render/SCEGUIGeometryBuffer.h"
#include "ui/gameui/render/SCEGUIRenderer.h"
#include "ui/third/cegui/render/GeometryBuffer.h"
#include "ui/third/cegui/render/RenderQueue.h"

namespace CEGUI
{
template <typename Base> void SCEGUIRenderTarget<Base>::draw(GeometryBuffer& buffer)
{
    buffer.draw();
}

template <typename Base> void SCEGUIRenderTarget<Base>::draw(const RenderQueue& queue)
{
    queue.draw();
}

template <typename Base> void SCEGUIRenderTarget<Base>::flushQueue(const RenderQueue& queue)
{
    // Sends pending transforms without queueing any key; buffers whose transform is clean send
    // nothing.
    for (size_t i = 0; i < queue.size(); ++i)
        queue.at(i).flushTransform();
}

template <typename Base>
void SCEGUIRenderTarget<Base>::unprojectPoint(const GeometryBuffer& buffer, const Vector2& in,
                                              Vector2& out) const
{
    // The cast gives null for a buffer of another class, which has no engine transform to use.
    const SCEGUIGeometryBuffer* own = dynamic_cast<const SCEGUIGeometryBuffer*>(&buffer);
    if (d_owner.getUiRenderer() == nullptr || own == nullptr)
        return;
    own->unprojectPoint(in, out);
}

// The member bodies are visible only here, so another Base needs its own instantiation line,
// matched by the extern declaration in the header.
template class SCEGUIRenderTarget<RenderTarget>;
template class SCEGUIRenderTarget<TextureTarget>;
} // namespace CEGUI
