#pragma once

#include "ui/third/cegui/base/WeakRef.h"
#include "ui/third/cegui/image/Image.h"
#include "ui/third/cegui/text/RenderedStringComponent.h"

namespace CEGUI
{
class Image;

/// An image in a rendered string, in its natural size or an explicit one (0 keeps the natural
/// size on that axis). It cannot be split. UI thread only.
class RenderedStringImageComponent : public RenderedStringComponent
{
public:
    RenderedStringImageComponent() = default;
    explicit RenderedStringImageComponent(const Image* image) : d_image(image) {}

    void setImage(const Image* image) { d_image = image; }
    const Image* getImage() const { return d_image; }
    void setSize(const Size& size) { d_size = size; }
    const Size& getSize() const { return d_size; }

    /// Nothing without an image; an unknown vertical formatting is logged and draws nothing.
    void draw(GeometryBuffer& buffer, const Vector2& position, const ColourRect* modColours,
              const Rect* clip, float verticalSpace, float spaceExtra, uint decorations,
              float drawScale) const override;
    /// As `draw` without modulating colours.
    void drawPolychrome(GeometryBuffer& buffer, const Vector2& position, const colour& top,
                        const colour& centre, const colour& bottom, const Rect* clip,
                        float verticalSpace, float spaceExtra, uint decorations,
                        float drawScale) const override;
    /// The image in a column: left, centred or right across `columnWidth`, or from the left
    /// widened to it (stretched). An unknown vertical formatting is logged and draws nothing.
    void drawVertical(GeometryBuffer& buffer, const Vector2& position, const ColourRect* modColours,
                      const Rect* clip, float columnWidth, float spaceExtra,
                      float drawScale) const override;
    /// The image's size plus padding; 0 x 0 without an image.
    Size getPixelSize() const override;
    /// As `getPixelSize`.
    Size getVerticalPixelSize() const override { return getPixelSize(); }
    bool canSplit() const override { return false; }
    /// Logged: an image cannot be split; null.
    RenderedStringComponent* split(float splitPoint, bool firstInLine) override;
    /// Logged as `split`; null.
    RenderedStringComponent* splitVertical(float splitPoint, bool firstInLine) override;
    RenderedStringComponent* clone() const override;
    size_t getSpaceCount() const override { return 0; }
    size_t GetUsedBytes() const override { return sizeof(*this); }

private:
    /// The image's size with the explicit size's non-zero axes.
    Size imageSize() const;

    /// Null once the image goes.
    WeakRef<const Image> d_image;
    Size d_size{0.0f, 0.0f};
};
} // namespace CEGUI
