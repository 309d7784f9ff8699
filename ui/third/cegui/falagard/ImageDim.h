#pragma once

#include "ui/third/cegui/base/String.h"
#include "ui/third/cegui/falagard/BaseDim.h"

namespace CEGUI
{
/// A measure of an image named by imageset and image.
class ImageDim : public BaseDim
{
public:
    ImageDim(const String& imageset, const String& image, DimensionType dim)
        : d_imageset(imageset), d_image(image), d_what(dim)
    {
    }

    /// 28 plus both names and the operand.
    size_t GetUsedBytes() const override;
    std::unique_ptr<BaseDim> clone() const override { return std::make_unique<ImageDim>(*this); }

    const String& getImagesetName() const { return d_imageset; }
    const String& getImageName() const { return d_image; }
    DimensionType getSourceDimension() const { return d_what; }

protected:
    float getValue_impl(const Window& wnd) const override;
    /// The window form, operand included (the operand then applies once more).
    float getValue_impl(const Window& wnd, const Rect& container) const override;

private:
    String d_imageset;
    String d_image;
    DimensionType d_what;
};
} // namespace CEGUI
