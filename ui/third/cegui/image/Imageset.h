#pragma once

#include "ui/third/cegui/base/Base.h"
#include "ui/third/cegui/base/ChangeStamp.h"
#include "ui/third/cegui/base/ColourRect.h"
#include "ui/third/cegui/base/Rect.h"
#include "ui/third/cegui/base/Revision.h"
#include "ui/third/cegui/base/Size.h"
#include "ui/third/cegui/base/String.h"
#include "ui/third/cegui/base/Vector.h"
#include "ui/third/cegui/image/Image.h"

#include <map>

namespace CEGUI
{
class Animate;
class GeometryBuffer;
class Texture;
class XMLSerializer;
struct GlyphQuad;
struct Vertex;

/// A texture cut into named images, kept by the hash of their names (a name is checked on a
/// hit, so two names of one hash stay apart). Auto-scaled imagesets scale their images by the
/// display size over the native resolution. UI thread only.
class Imageset
{
public:
    /// The name of the image that covers a file-made imageset's whole texture.
    static const char* const FullImageName;
    /// The native resolution a file names when it gives none.
    static constexpr int DefaultNativeHorzRes = 640;
    static constexpr int DefaultNativeVertRes = 480;

    /// An imageset over `texture` (owned from now on), without images; native resolution
    /// 640 x 480, not auto-scaled.
    Imageset(const String& name, Texture& texture);
    /// An imageset over the texture of an image file: native resolution = the texture's size,
    /// auto-scaled, with "full_image" over the texture's original data size. `keepFlag` is
    /// handed to the renderer's texture creation (it keeps the pixels for hit tests).
    Imageset(const String& name, const String& filename, const String& resourceGroup,
             bool keepFlag = false);
    /// Destroys the texture through the System's renderer; scripts that hold the imageset or one
    /// of its images find them dead, and whatever shows one of its images lets go of it.
    ~Imageset();
    Imageset(const Imageset&) = delete;
    Imageset& operator=(const Imageset&) = delete;

    const String& getName() const { return d_name; }
    Texture* getTexture() const { return d_texture; }
    /// The texture file a layout of the imageset names ("" when made from a texture).
    const String& getTextureFilename() const { return d_textureFilename; }
    void setTextureFilename(const String& filename) { d_textureFilename = filename; }
    uint getImageCount() const { return static_cast<uint>(d_images.size()); }
    bool isImageDefined(const String& name) const { return getImage(name) != nullptr; }
    /// The image named `name`, or null.
    const Image* getImage(const String& name) const;
    Image* getImage(const String& name);
    /// The first image whose name has the hash `nameHash`, or null.
    const Image* getImageByHash(uint32 nameHash) const;
    /// Defines an image of `area` (texture pixels) with `offset`. A name that is taken, or an
    /// area of negative size, is logged and nothing is defined.
    void defineImage(const String& name, const Rect& area, const Point& offset);
    void defineImage(const String& name, const Point& position, const Size& size,
                     const Point& offset);
    /// Defines "full_image" over the texture's original data size.
    void defineFullImage();
    /// The imageset's frame animation `name`: imagesets of this toolkit hold none, so null.
    const Animate* getAnimate(const String& name) const;
    /// Removes the image; one in use (a glyph a buffer still draws) is logged and kept. Whatever
    /// else shows the image (a cursor, a brush) lets go of it.
    void undefineImage(const String& name);
    /// Removes every image not in use (those in use are logged and kept).
    void undefineAllImages();
    /// Whether a geometry buffer or a head texture holds a use of one of the images, or the
    /// toolkit holds the imageset itself (`hold`).
    bool hasImagesInUse() const;
    /// A part of the toolkit that keeps the images' addresses (the glyph cache, a pixmap font)
    /// holds the imageset: until it lets go, no image is undefined and the imageset is not
    /// destroyed before the manager goes (the requests are logged). Counted.
    void hold() { ++d_holds; }
    void release()
    {
        if (d_holds > 0)
            --d_holds;
    }
    /// The images in hash order.
    const std::multimap<uint32, Image>& getImages() const { return d_images; }
    /// Moves whenever an image is defined or undefined.
    const ChangeStamp& getImagesStamp() const { return d_imagesChanged; }

    /// Draws `source` (texture pixels) into `dest` clipped to `clip` (none: null): nothing when
    /// the clipped rectangle has no width or height; the texture rectangle shrinks with the
    /// clipping in proportion, in texel-scaled coordinates; the clipped rectangle's
    /// coordinates are multiplied by `scale`. Two triangles, each vertex in its corner's colour.
    /// A positive width or height of `textureSize` replaces the imageset's for that axis.
    void draw(GeometryBuffer& buffer, const Rect& source, const Rect& dest, const Rect* clip,
              const ColourRect& colours, QuadSplitMode quadSplit, bool grey, float scale,
              const Size& textureSize = Size(0.0f, 0.0f)) const;
    /// Vertices of one drawn quad.
    static constexpr uint QUAD_VERTICES = 6;
    /// The QUAD_VERTICES vertices `draw` would append for the same arguments (drawn without the
    /// grey flag) into `vertices`; false, and nothing written, when it would draw nothing.
    bool makeQuad(Vertex* vertices, const Rect& source, const Rect& dest, const Rect* clip,
                  const ColourRect& colours, QuadSplitMode quadSplit, float scale,
                  const Size& textureSize = Size(0.0f, 0.0f)) const;
    /// The rectangle and texture rectangle of the quad `makeQuad` makes (its vertices split
    /// top-left to bottom-right); false, and nothing written, when it would draw nothing.
    bool makeGlyphQuad(GlyphQuad& quad, const Rect& source, const Rect& dest, const Rect* clip,
                       float scale, const Size& textureSize = Size(0.0f, 0.0f)) const;
    /// The texel scaling a draw with `textureSize` takes, when neither axis comes from the
    /// texture (the imageset's texel size is set, or both sides of `textureSize` are); false
    /// otherwise (a texture reports its size only once it has been loaded).
    bool getFixedTexelScaling(const Size& textureSize, Vector2& texel) const;
    /// Moves whenever the texel size or the images' scaling changes.
    uint64_t getRevision() const { return d_revision.value(); }

    bool isAutoScaled() const { return d_autoScale; }
    void setAutoScalingEnabled(bool setting);
    const Size& getNativeResolution() const { return d_nativeResolution; }
    void setNativeResolution(const Size& size);
    /// The display size changed: the scaling is computed again.
    void notifyDisplaySizeChanged(const Size& size);
    float getHorzScaling() const { return d_horzScaling; }
    float getVertScaling() const { return d_vertScaling; }
    float getUIScale() const { return d_uiScale; }
    void setUIScale(float scale);
    /// Multiplies the scaled size and offset of every image (glyph cells: the font's glyph
    /// scale).
    void setImageScale(float scale);
    float getImageScale() const { return d_imageScale; }
    /// The size by which pixel areas become texture coordinates, in place of the texture's own
    /// (a glyph texture reports its size only after its first upload); 0 x 0: the texture's.
    void setTexelSize(float width, float height);
    /// The texture width by which images defined from now on turn their pixel areas into
    /// texture coordinates (0: the imageset's own); images defined before keep theirs.
    void setTextureWidth(float width) { d_textureWidth = width; }
    /// As setTextureWidth, for heights.
    void setTextureHeight(float height) { d_textureHeight = height; }
    /// The bounds within which hit tests read texture pixels.
    void setHitTestSize(float width, float height);
    float getHitTestWidth() const { return d_hitTestWidth; }
    float getHitTestHeight() const { return d_hitTestHeight; }
    /// Whether the texture pixel (x, y) lets the mouse through: coordinates at or below 0 read
    /// 0, larger ones are limited to the hit-test size and truncated; no texture: true.
    bool testTransparent(float x, float y) const;

    /// An "Imageset" element with its images.
    void writeXMLToStream(XMLSerializer& xml_stream) const;

    friend WeakRefList& weakRefList(const Imageset& imageset) { return imageset.d_weakRefs; }

private:
    void updateImageScalingFactors();
    /// Pixels times this give texture coordinates, for an image of `textureSize`; needs the
    /// texture.
    void texelScaling(const Size& textureSize, Vector2& texel) const;
    void logInUse(const String& image) const;
    /// Erases the image at `pos` (scripts that hold it find it dead, whatever shows it lets go);
    /// the position after it.
    std::multimap<uint32, Image>::iterator eraseImage(std::multimap<uint32, Image>::iterator pos);

    String d_name;
    std::multimap<uint32, Image> d_images;
    ChangeStamp d_imagesChanged;
    uint d_holds = 0;
    /// Copies of its images made elsewhere name the imageset: they forget it when it goes.
    mutable WeakRefList d_weakRefs;
    Texture* d_texture = nullptr;
    String d_textureFilename;
    bool d_autoScale = false;
    float d_horzScaling = 1.0f;
    float d_vertScaling = 1.0f;
    Size d_nativeResolution{640.0f, 480.0f};
    Size d_displaySize;
    float d_uiScale = 1.0f;
    float d_hitTestWidth = 1.0f;
    float d_hitTestHeight = 1.0f;
    float d_imageScale = 1.0f;
    float d_textureWidth = 0.0f;
    float d_textureHeight = 0.0f;
    float d_texelWidth = 0.0f;
    float d_texelHeight = 0.0f;
    Revision d_revision;
};
} // namespace CEGUI
