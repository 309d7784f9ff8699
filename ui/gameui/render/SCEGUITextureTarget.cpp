/*
 * Draws geometry into a square texture that the renderer creates and destroys on the target's
 * behalf. declareRenderSize has to run first, since both draw overloads go through
 * drawIntoTexture, which does nothing while there is no texture.
 */
#include "ui/gameui/render/SCEGUITextureTarget.h"

#include <algorithm>
#include <limits>

#include "engine/graphic/ui/IUiRenderer.h"
#include "ui/gameui/render/SCEGUIRenderer.h"
#include "ui/gameui/render/SCEGUITexture.h"
#include "ui/third/cegui/render/GeometryBuffer.h"
#include "ui/third/cegui/render/RenderQueue.h"

namespace CEGUI
{
namespace
{
// A side in pixels rounded to the nearest whole one; what is not a positive number counts as 0.
uint32_t RoundedSide(float side)
{
    const float rounded = side + 0.5f;
    // Written as a negated test so that NaN also gives 0. A side of 512.5 becomes 513, which needs
    // an edge of 1024.
    if (!(rounded > 0.0f))
        return 0;
    if (rounded >= static_cast<float>(std::numeric_limits<uint32_t>::max()))
        return std::numeric_limits<uint32_t>::max();
    return static_cast<uint32_t>(rounded);
}
} // namespace

SCEGUITextureTarget::SCEGUITextureTarget(SCEGUIRenderer& owner) : SCEGUIRenderTarget(owner)
{
    d_area = Rect(Point(0.0f, 0.0f), Size(INITIAL_EDGE, INITIAL_EDGE));
}

SCEGUITextureTarget::~SCEGUITextureTarget()
{
    if (d_texture != nullptr)
        d_owner.destroyTexture(*d_texture);
}

template <typename F> void SCEGUITextureTarget::drawIntoTexture(F drawBuffers)
{
    if (d_texture == nullptr)
        return;
    d_owner.setRenderingToTarget(true, d_texture);
    drawBuffers();
    // Reset before the engine renders, so whatever is drawn next goes to the screen again.
    d_owner.setRenderingToTarget(false, nullptr);
    if (IUiRenderer* ui = d_owner.getUiRenderer())
        ui->DoRender();
}

void SCEGUITextureTarget::draw(GeometryBuffer& buffer)
{
    drawIntoTexture([&buffer] { buffer.draw(); });
}

void SCEGUITextureTarget::draw(const RenderQueue& queue)
{
    drawIntoTexture([&queue] { queue.draw(); });
}

Texture& SCEGUITextureTarget::getTexture() const
{
    return *d_texture;
}

void SCEGUITextureTarget::declareRenderSize(const Size& size)
{
    const uint32_t side = std::max(RoundedSide(size.d_width), RoundedSide(size.d_height));
    const uint32_t capped = std::min(side, MAX_EDGE);
    uint32_t edge = 0;
    if (side != 0)
    {
        edge = 1;
        // Doubles until the capped side fits: 300 x 200 gives 512, and 1500 stops at 1024.
        while (edge < capped)
            edge <<= 1;
    }
    // The texture check matters on the first call: for a side of 100 the edge is 128, already
    // below the initial area of 512, yet a texture must still be made.
    if (static_cast<float>(edge) <= d_area.getWidth() && d_texture != nullptr)
        return;
    d_area = Rect(d_area.getPosition(), Size(static_cast<float>(edge), static_cast<float>(edge)));
    // The old texture is deleted here, so references from an earlier getTexture end with it.
    if (d_texture != nullptr)
        d_owner.destroyTexture(*d_texture);
    d_texture = &d_owner.createTargetTexture(d_area.getSize());
    clear();
}
} // namespace CEGUI
