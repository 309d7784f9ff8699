#pragma once

#include <cstdint>

#include "ui/third/cegui/render/RenderTarget.h"
#include "ui/third/cegui/render/TextureTarget.h"

namespace CEGUI
{
class SCEGUIRenderer;

/// What the engine renderer's targets share, over either kind of toolkit target: drawing a
/// buffer draws it (its key joins the engine's queue), and points are unprojected through the
/// buffer's transform by the engine. Logic thread only.
template <typename Base> class SCEGUIRenderTarget : public Base
{
public:
    /// A target of `owner` (borrowed).
    explicit SCEGUIRenderTarget(SCEGUIRenderer& owner) : d_owner(owner) {}

    void draw(GeometryBuffer& buffer) override;
    void draw(const RenderQueue& queue) override;
    void flushQueue(const RenderQueue& queue) override;
    void setArea(const Rect& area) override { d_area = area; }
    const Rect& getArea() const override { return d_area; }
    void activate() override {}
    void deactivate() override {}
    /// Through the engine when there is a UI renderer and `buffer` is the engine renderer's;
    /// otherwise `out` is left as it was.
    void unprojectPoint(const GeometryBuffer& buffer, const Vector2& in,
                        Vector2& out) const override;

protected:
    SCEGUIRenderer& d_owner;
    Rect d_area;
    int32_t d_value = 0;
};

extern template class SCEGUIRenderTarget<RenderTarget>;
extern template class SCEGUIRenderTarget<TextureTarget>;
} // namespace CEGUI
