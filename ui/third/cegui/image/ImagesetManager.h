#pragma once

#include "ui/third/cegui/base/Singleton.h"
#include "ui/third/cegui/base/Size.h"
#include "ui/third/cegui/image/Imageset.h"
#include "ui/third/cegui/image/Imageset_xmlHandler.h"
#include "ui/third/cegui/resource/NamedXMLResourceManager.h"

namespace CEGUI
{
class Texture;

/// The imagesets, kept by the hash of their names: read from files, made over a texture, an
/// image file or a texture loaded from a URL. An imageset with an image in use (a glyph that a
/// geometry buffer or a head texture still draws) is not destroyed before the manager goes:
/// `destroy` and `destroyAll` log and keep it. UI thread only.
class ImagesetManager : public Singleton<ImagesetManager>,
                        public NamedXMLResourceManager<Imageset, Imageset_xmlHandler>
{
public:
    ImagesetManager();
    ~ImagesetManager() override;

    using NamedXMLResourceManager::create;
    /// An imageset over `texture` (owned by the imageset), without images.
    Imageset& create(const String& name, Texture& texture,
                     XMLResourceExistsAction action = XREA_RETURN);
    /// An imageset over the image file, with the one image "full_image"; `keepFlag` goes to the
    /// renderer's texture creation.
    Imageset& createFromImageFile(const String& name, const String& filename,
                                  const String& resourceGroup = String(),
                                  XMLResourceExistsAction action = XREA_RETURN,
                                  bool keepFlag = false);
    /// An imageset over a texture the renderer loads from `url`: native resolution = the
    /// texture's size, "full_image" over its original data size.
    Imageset& createFromUrl(const String& name, const String& url,
                            XMLResourceExistsAction action = XREA_RETURN);
    /// Every imageset scales to the new display size.
    void notifyDisplaySizeChanged(const Size& size);

protected:
    bool mayDestroy(const Imageset& imageset) const override;

private:
    /// Set while the manager goes: then every imageset is destroyed.
    bool d_ending = false;
};
} // namespace CEGUI
