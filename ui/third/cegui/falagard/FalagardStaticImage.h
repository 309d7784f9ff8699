#pragma once

#include "ui/third/cegui/base/WeakRef.h"
#include "ui/third/cegui/falagard/FalagardStatic.h"
#include "ui/third/cegui/image/Image.h"

namespace CEGUI
{
class Image;

/// "Falagard/StaticImage": the static's frame and background, then, while an image is set
/// ("Image"), the look's "NoFrameImage" (frame off and the look has it) or "WithFrameImage".
///
/// Looks read images from their own "image" definitions, so the image set here is also handed
/// to the look's definition named "Image" when the look has one: an `ImageProperty name="Image"`
/// of the look then draws it. UI thread only.
class FalagardStaticImage : public FalagardStatic
{
public:
    static const char* const TypeName;

    explicit FalagardStaticImage(const String& type);

    /// Without a look: logged, nothing drawn.
    void render() override;

    /// The image, or null.
    const Image* getImage() const { return d_image; }
    /// Stores the image (null for none), hands it to the look and redraws the window.
    void setImage(const Image* image);

protected:
    /// A new look gets the image too.
    void onLookNFeelAssigned() override;

private:
    /// Sets the window's value of the look's "image" definition "Image", if the look has one.
    void handImageToLook() const;

    /// Null once the image goes.
    WeakRef<const Image> d_image;
};
} // namespace CEGUI
