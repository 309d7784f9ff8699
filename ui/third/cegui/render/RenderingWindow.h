#pragma once

#include "ui/third/cegui/base/Rect.h"
#include "ui/third/cegui/base/Size.h"
#include "ui/third/cegui/base/Vector.h"
#include "ui/third/cegui/render/RenderingSurface.h"

namespace CEGUI
{
class GeometryBuffer;
class Renderer;
class TextureTarget;

/// A rendering surface drawn into a texture target and shown as one textured quad on its owner
/// surface. Made and owned by the owner surface.
class RenderingWindow : public RenderingSurface
{
public:
    RenderingWindow(TextureTarget& target, RenderingSurface& owner, Renderer& renderer);
    ~RenderingWindow() override;

    /// Draws the queues into the texture when invalidated, rebuilds the quad when its geometry
    /// changed, then queues the quad on the owner's RQ_BASE.
    void draw() override;
    bool isRenderingWindow() const override { return true; }

    void setPosition(const Vector2& position);
    const Vector2& getPosition() const { return d_position; }
    /// Declares the size as the texture target's render size.
    void setSize(const Size& size);
    const Size& getSize() const { return d_size; }
    void setRotation(const Vector3& rotation);
    const Vector3& getRotation() const { return d_rotation; }
    void setPivot(const Vector3& pivot);
    const Vector3& getPivot() const { return d_pivot; }
    /// In screen coordinates; relative to an owning rendering window when nested.
    void setClippingRegion(const Rect& region);
    void invalidateGeometry() { d_geometryValid = false; }
    /// Maps a screen point through the window's rotation (unchanged when unrotated).
    void unprojectPoint(const Vector2& in, Vector2& out) const;

    RenderingSurface& getOwner() const { return *d_owner; }
    TextureTarget& getTextureTarget() const { return *d_textarget; }
    GeometryBuffer& getGeometryBuffer() const { return *d_geometry; }

private:
    friend class RenderingSurface;
    void setOwner(RenderingSurface& owner) { d_owner = &owner; }
    void realiseGeometry();

    TextureTarget* d_textarget;
    RenderingSurface* d_owner;
    Renderer* d_renderer;
    GeometryBuffer* d_geometry;
    bool d_geometryValid = false;
    Vector2 d_position;
    Size d_size;
    Vector3 d_rotation;
    Vector3 d_pivot;
};
} // namespace CEGUI
