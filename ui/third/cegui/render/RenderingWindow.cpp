/*
 * Renders queued geometry into a texture and shows that texture as a two-triangle quad on the
 * owner surface. Two flags keep the work apart: d_geometryValid covers the quad and d_invalidated
 * the texture's content, and draw() renews what is stale before it queues the quad. The quad is
 * only queued here, so the owner has to draw its own queues afterwards for it to appear.
 */
#include "ui/third/cegui/render/RenderingWindow.h"

#include "ui/third/cegui/render/GeometryBuffer.h"
#include "ui/third/cegui/render/Renderer.h"
#include "ui/third/cegui/render/Texture.h"
#include "ui/third/cegui/render/TextureTarget.h"

namespace CEGUI
{
RenderingWindow::RenderingWindow(TextureTarget& target, RenderingSurface& owner, Renderer& renderer)
    : RenderingSurface(target), d_textarget(&target), d_owner(&owner), d_renderer(&renderer),
      d_geometry(&renderer.createGeometryBuffer())
{
}

RenderingWindow::~RenderingWindow()
{
    // The owner must not draw a buffer that is gone.
    d_owner->removeGeometryBuffer(RQ_BASE, *d_geometry);
    d_renderer->destroyGeometryBuffer(*d_geometry);
}

void RenderingWindow::draw()
{
    if (!d_geometryValid)
        realiseGeometry();
    if (isInvalidated())
    {
        d_textarget->clear();
        // The qualified call runs the base class's draw into the texture; a plain draw() would
        // recurse.
        RenderingSurface::draw();
        d_invalidated = false;
    }
    d_owner->addGeometryBuffer(RQ_BASE, *d_geometry);
}

void RenderingWindow::setPosition(const Vector2& position)
{
    d_position = position;
    // Only the quad moves. The texture's content does not depend on the position, so nothing is
    // invalidated.
    d_geometry->setTranslation(Vector3(position.d_x, position.d_y, 0.0f));
}

void RenderingWindow::setSize(const Size& size)
{
    d_size = size;
    d_textarget->declareRenderSize(size);
    // The quad's corners and texture coordinates both derive from the size, and the content has to
    // be drawn again for the new size.
    d_geometryValid = false;
    invalidate();
}

void RenderingWindow::setRotation(const Vector3& rotation)
{
    d_rotation = rotation;
    d_geometry->setRotation(rotation);
}

void RenderingWindow::setPivot(const Vector3& pivot)
{
    d_pivot = pivot;
    d_geometry->setPivot(pivot);
}

void RenderingWindow::setClippingRegion(const Rect& region)
{
    Rect final = region;
    if (d_owner->isRenderingWindow())
    {
        // With the owner at (100, 50), a left edge of 120 becomes 20 and a top edge of 80 becomes
        // 30.
        const Vector2& origin = static_cast<RenderingWindow*>(d_owner)->getPosition();
        final = Rect(region.d_left - origin.d_x, region.d_top - origin.d_y,
                     region.d_right - origin.d_x, region.d_bottom - origin.d_y);
    }
    d_geometry->setClippingRegion(final);
}

void RenderingWindow::unprojectPoint(const Vector2& in, Vector2& out) const
{
    if (d_rotation.d_x == 0.0f && d_rotation.d_y == 0.0f && d_rotation.d_z == 0.0f)
    {
        out = in;
        return;
    }
    d_owner->getRenderTarget().unprojectPoint(*d_geometry, in, out);
}

void RenderingWindow::realiseGeometry()
{
    // The vertices are appended below, so the old quad has to go first.
    d_geometry->reset();
    const Texture& texture = d_textarget->getTexture();
    const float tu = d_size.d_width * texture.getTexelScaling().d_x;
    const float tv = d_size.d_height * texture.getTexelScaling().d_y;
    // An inverted target holds its rows bottom first: v runs from 1 down.
    const bool inverted = d_textarget->isRenderingInverted();
    // A 64x32 window on a 256x128 texture has tu = 0.25 and tv = 0.25. Upright, v runs from 0 at
    // the top to 0.25; inverted, from 1 to 0.75.
    const float vTop = inverted ? 1.0f : 0.0f;
    const float vBottom = inverted ? 1.0f - tv : tv;
    const float w = d_size.d_width;
    const float h = d_size.d_height;
    const colour white(0xFFFFFFFFu);
    const Vertex quad[6] = {
        {Vector3(0, 0, 0), Vector2(0, vTop), white},
        {Vector3(0, h, 0), Vector2(0, vBottom), white},
        {Vector3(w, h, 0), Vector2(tu, vBottom), white},
        {Vector3(w, h, 0), Vector2(tu, vBottom), white},
        {Vector3(w, 0, 0), Vector2(tu, vTop), white},
        {Vector3(0, 0, 0), Vector2(0, vTop), white},
    };
    d_geometry->setActiveTexture(&d_textarget->getTexture(), false);
    d_geometry->appendGeometry(quad, 6, false);
    d_geometryValid = true;
}
} // namespace CEGUI
