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

/// One image of a look, fixed or from an "image" definition of the look (not owned), placed by
/// its formatting, with a render mode (fixed, or the value of a window property).
class ImageryComponent : public FalagardComponentBase
{
public:
    /// The fixed image, or null.
    const Image* getImage() const { return d_image; }
    /// The image `image` of `imageset`: an empty name changes nothing, an image that is not
    /// loaded sets none.
    void setImage(const String& imageset, const String& image);
    void setImage(const Image* image) { d_image = image; }

    VerticalFormatting getVerticalFormatting() const { return d_vertFormatting; }
    void setVerticalFormatting(VerticalFormatting fmt) { d_vertFormatting = fmt; }
    HorizontalFormatting getHorizontalFormatting() const { return d_horzFormatting; }
    void setHorizontalFormatting(HorizontalFormatting fmt) { d_horzFormatting = fmt; }

    /// The definition the image comes from, or null.
    PropertyDefinitionBase* getImagePropertySource() const { return d_imagePropertySource; }
    void setImagePropertySource(PropertyDefinitionBase* definition)
    {
        d_imagePropertySource = definition;
    }

    const String& getRenderModePropertySource() const { return d_renderModeProperty; }
    void setRenderModePropertySource(const String& property) { d_renderModeProperty = property; }
    ImageryRenderMode getRenderMode() const { return d_renderMode; }
    void setRenderMode(ImageryRenderMode mode) { d_renderMode = mode; }

protected:
    /// The image (from its definition, resolved now, else the fixed one) placed in `destRect`
    /// by the formattings, with the component's colours and render mode; nothing without an
    /// image.
    void render_impl(const Window& srcWindow, const Rect& destRect, const ColourRect* modColours,
                     const Rect* clipper, bool clipToDisplay, float scale) const override;

private:
    /// Null once the image goes.
    WeakRef<const Image> d_image;
    VerticalFormatting d_vertFormatting = VF_TOP_ALIGNED;
    HorizontalFormatting d_horzFormatting = HF_LEFT_ALIGNED;
    PropertyDefinitionBase* d_imagePropertySource = nullptr;
    String d_renderModeProperty;
    ImageryRenderMode d_renderMode = IRM_NORMAL;
};
} // namespace CEGUI
