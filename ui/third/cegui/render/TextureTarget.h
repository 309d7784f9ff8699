#pragma once

#include "ui/third/cegui/base/Size.h"
#include "ui/third/cegui/render/RenderTarget.h"

namespace CEGUI
{
class Texture;

/// A render target whose output is a texture.
class TextureTarget : public RenderTarget
{
public:
    virtual void clear() = 0;
    virtual Texture& getTexture() const = 0;
    /// Grows the texture to hold at least `size`.
    virtual void declareRenderSize(const Size& size) = 0;
    /// True when the texture's rows come out bottom first (v is flipped).
    virtual bool isRenderingInverted() const = 0;
};
} // namespace CEGUI
