#pragma once

#include "ui/third/cegui/base/String.h"
#include "ui/third/cegui/base/WeakRef.h"
#include "ui/third/cegui/falagard/FalagardComponentBase.h"
#include "ui/third/cegui/falagard/FalagardEnums.h"
#include "ui/third/cegui/image/Image.h"

namespace CEGUI
{
class Image;
class PropertyDefinitionBase;

/// A nine-part frame of a look: four corners, four edges and a background, each a fixed image
/// or an "image" definition of the look (not owned), with the background's formatting and a
/// render mode (fixed, or the value of a window property).
class FrameComponent : public FalagardComponentBase
{
public:
    FrameComponent();

    VerticalFormatting getBackgroundVerticalFormatting() const { return d_vertFormatting; }
    void setBackgroundVerticalFormatting(VerticalFormatting fmt) { d_vertFormatting = fmt; }
    HorizontalFormatting getBackgroundHorizontalFormatting() const { return d_horzFormatting; }
    void setBackgroundHorizontalFormatting(HorizontalFormatting fmt) { d_horzFormatting = fmt; }

    /// The image of `part`; null for none or a part outside 0-8.
    const Image* getImage(FrameImageComponent part) const;
    /// The image `image` of `imageset` for `part`: an empty name changes nothing, an image that
    /// is not loaded sets none; a part outside 0-8 is ignored.
    void setImage(FrameImageComponent part, const String& imageset, const String& image);
    /// The definition `part`'s image comes from; null for none or a part outside 0-8.
    PropertyDefinitionBase* getImagePropertySource(FrameImageComponent part) const;
    /// A part outside 0-8 is ignored.
    void setImageProperty(FrameImageComponent part, PropertyDefinitionBase* definition);

    const String& getRenderModePropertySource() const { return d_renderModeProperty; }
    void setRenderModePropertySource(const String& property) { d_renderModeProperty = property; }
    ImageryRenderMode getRenderMode() const { return d_renderMode; }
    void setRenderMode(ImageryRenderMode mode) { d_renderMode = mode; }

protected:
    /// The corners (unclipped), then the edges laid out with the background's formatting, then
    /// the background, each part's image from its definition (resolved now) or fixed; a part
    /// without an image is skipped and moves nothing.
    void render_impl(const Window& srcWindow, const Rect& destRect, const ColourRect* modColours,
                     const Rect* clipper, bool clipToDisplay, float scale) const override;
    /// Places `image` in `rect` with the background's formattings.
    void doBackgroundRender(const Window& srcWindow, const Image& image, const Rect& rect,
                            const ColourRect& colours, const Rect* clipper, bool grey,
                            float scale) const;

private:
    /// The image of `part` for `wnd`, or null.
    const Image* partImage(const Window& wnd, FrameImageComponent part) const;

    VerticalFormatting d_vertFormatting = VF_STRETCHED;
    HorizontalFormatting d_horzFormatting = HF_STRETCHED;
    /// Each null once its image goes.
    WeakRef<const Image> d_frameImages[FIC_FRAME_IMAGE_COUNT];
    PropertyDefinitionBase* d_frameImageProperties[FIC_FRAME_IMAGE_COUNT];
    String d_renderModeProperty;
    ImageryRenderMode d_renderMode = IRM_NORMAL;
};
} // namespace CEGUI
