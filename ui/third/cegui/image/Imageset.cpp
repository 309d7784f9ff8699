/*
 * Holds a texture with the named areas cut from it and builds the quads that draw them. Images sit
 * in a multimap keyed by name hash, and undefining keeps an image while its use count or the
 * imageset's hold count is not 0. An image's draw comes here with its source area, gets clipping
 * and texture coordinates from makeQuad and makeGlyphQuad, and ends as six vertices in the
 * geometry buffer. Display size, native resolution and image scale meet in
 * updateImageScalingFactors, which pushes the result into every image.
 */
#include "ui/third/cegui/image/Imageset.h"

#include "ui/third/cegui/base/LogRoute.h"
#include "ui/third/cegui/base/PropertyHelper.h"
#include "ui/third/cegui/render/GeometryBuffer.h"
#include "ui/third/cegui/render/GlyphQuad.h"
#include "ui/third/cegui/render/Renderer.h"
#include "ui/third/cegui/render/Texture.h"
#include "ui/third/cegui/render/Vertex.h"
#include "ui/third/cegui/resource/DefaultResourceGroups.h"
#include "ui/third/cegui/resource/ResourceProvider.h"
#include "ui/third/cegui/script/ScriptModule.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/xml/XMLSerializer.h"

namespace CEGUI
{
namespace
{
// The largest float below 2^32: a pixel coordinate is converted only up to it.
constexpr float MAX_PIXEL_COORDINATE = 4294967040.0f;

// A hit-test coordinate: at or below 0 (or not a number) 0, else limited to `limit` and to the
// largest pixel index, truncated.
uint pixelCoordinate(float value, float limit)
{
    float limited = value < limit ? value : limit;
    // Casting a float that the integer type cannot hold is undefined in C++, so the cap comes
    // before the cast. Within the limits 12.9 gives 12 and -3 gives 0.
    if (limited > MAX_PIXEL_COORDINATE)
        limited = MAX_PIXEL_COORDINATE;
    return limited > 0.0f ? static_cast<uint>(limited) : 0;
}

// Null when there is no System, as may happen during start-up or shutdown; the callers here test
// for it.
Renderer* imagesetRenderer()
{
    const System* system = System::getSingletonPtr();
    return system ? system->getRenderer() : nullptr;
}

Size currentDisplaySize()
{
    const Renderer* renderer = imagesetRenderer();
    return renderer ? renderer->getDisplaySize() : Size();
}

void putVertex(Vertex& vertex, float x, float y, float u, float v, const colour& colourValue)
{
    vertex.position.d_x = x;
    vertex.position.d_y = y;
    vertex.position.d_z = 0.0f;
    vertex.tex_coords.d_x = u;
    vertex.tex_coords.d_y = v;
    vertex.colour_val = colourValue;
}
} // namespace

const char* const Imageset::FullImageName = "full_image";

// The texture becomes this imageset's to destroy: the destructor passes it to the renderer
// whichever constructor was used. No full image is defined on this path.
Imageset::Imageset(const String& name, Texture& texture)
    : d_name(name), d_texture(&texture), d_displaySize(currentDisplaySize())
{
    updateImageScalingFactors();
}

Imageset::Imageset(const String& name, const String& filename, const String& resourceGroup,
                   bool keepFlag)
    : d_name(name), d_textureFilename(filename), d_displaySize(currentDisplaySize())
{
    // Resolved once, so that the folder check and the texture load below work on the same group.
    const String group =
        DefaultResourceGroups::resolve(DefaultResourceGroups::Imageset, resourceGroup);
    const System* system = System::getSingletonPtr();
    // A picture comes from the application's folders only, as the definitions do.
    if (const ResourceProvider* provider = system ? system->getResourceProvider() : nullptr)
        provider->refuseOutsideApplicationFolders("Imageset::Imageset", filename, group);
    if (Renderer* renderer = imagesetRenderer())
        d_texture = &renderer->createTexture(filename, group, keepFlag);
    const Size textureSize = d_texture ? d_texture->getSize() : Size();
    // The texture's own size serves as native resolution, so with auto scaling a 512 wide texture
    // on a 1024 wide display gets a horizontal factor of 2.
    d_nativeResolution = textureSize;
    d_autoScale = true;
    updateImageScalingFactors();
    defineFullImage();
}

void Imageset::defineFullImage()
{
    // The full image spans the size of the source data, which is asked for separately from the
    // texture size used as native resolution.
    const Size dataSize = d_texture ? d_texture->getOriginalDataSize() : Size();
    defineImage(FullImageName, Point(0.0f, 0.0f), dataSize, Point(0.0f, 0.0f));
}

const Animate* Imageset::getAnimate(const String& /*name*/) const
{
    return nullptr;
}

Imageset::~Imageset()
{
    // Scripts may hold the imageset or its images; whatever shows an image lets go of it.
    ScriptModule::notifyObjectDestroyed(this, "CEGUI::Imageset", d_name.c_str());
    // Erased one by one rather than with clear(), because eraseImage tells scripts about each
    // image while it still exists.
    while (!d_images.empty())
        eraseImage(d_images.begin());
    d_imagesChanged.bump();
    if (d_texture)
    {
        // The renderer may be gone by now, in which case the texture is left alone.
        if (Renderer* renderer = imagesetRenderer())
            renderer->destroyTexture(*d_texture);
    }
}

const Image* Imageset::getImage(const String& name) const
{
    // Different names can share a hash, so the hash only narrows the search and the name
    // comparison decides.
    const auto range = d_images.equal_range(name.hash());
    for (auto pos = range.first; pos != range.second; ++pos)
    {
        if (pos->second.getName() == name)
            return &pos->second;
    }
    return nullptr;
}

Image* Imageset::getImage(const String& name)
{
    return const_cast<Image*>(static_cast<const Imageset*>(this)->getImage(name));
}

const Image* Imageset::getImageByHash(uint32 nameHash) const
{
    // With only the hash to go by, names that share one cannot be told apart: find on a multimap
    // may return any of them.
    const auto pos = d_images.find(nameHash);
    return pos == d_images.end() ? nullptr : &pos->second;
}

void Imageset::defineImage(const String& name, const Rect& area, const Point& offset)
{
    // The first definition stands. Replacing it would change or destroy an image whose address
    // getImage may already have handed out.
    if (isImageDefined(name))
    {
        logThroughRoute(String("Imageset::defineImage - An image with the name '") + name +
                        "' already exists in Imageset '" + d_name + "'.");
        return;
    }
    // Image areas come from files: one of negative size cannot be drawn or hit-tested.
    if (area.getWidth() < 0.0f || area.getHeight() < 0.0f)
    {
        logThroughRoute(String("Imageset::defineImage - The image '") + name + "' of Imageset '" +
                        d_name + "' has a negative size.");
        return;
    }
    // Inserting into a multimap does not move its elements, so pointers to the other images stay
    // valid. The factors are the same products that updateImageScalingFactors applies, which keeps
    // a late image in step with the earlier ones.
    const auto added =
        d_images.emplace(name.hash(), Image(this, name, area, offset, d_horzScaling * d_imageScale,
                                            d_vertScaling * d_imageScale));
    d_imagesChanged.bump();
    // The constructor takes no texture size, so the stored image receives it here.
    added->second.setTextureSize(Size(d_textureWidth, d_textureHeight));
}

void Imageset::defineImage(const String& name, const Point& position, const Size& size,
                           const Point& offset)
{
    defineImage(name, Rect(position, size), offset);
}

void Imageset::undefineImage(const String& name)
{
    const auto range = d_images.equal_range(name.hash());
    for (auto pos = range.first; pos != range.second; ++pos)
    {
        if (pos->second.getName() == name)
        {
            // A hold on the imageset keeps all of its images, whereas a use count keeps just the
            // image it belongs to.
            if (d_holds != 0 || pos->second.getUseCount() != 0)
            {
                logInUse(name);
                return;
            }
            eraseImage(pos);
            return;
        }
    }
}

std::multimap<uint32, Image>::iterator
Imageset::eraseImage(std::multimap<uint32, Image>::iterator pos)
{
    // The script notice reads the image's address and name, so it has to come before the erase.
    // The iterator returned is the one after the erased image, from which undefineAllImages goes
    // on.
    ScriptModule::notifyObjectDestroyed(&pos->second, "CEGUI::Image",
                                        pos->second.getName().c_str());
    d_imagesChanged.bump();
    return d_images.erase(pos);
}

void Imageset::undefineAllImages()
{
    for (auto pos = d_images.begin(); pos != d_images.end();)
    {
        if (d_holds != 0 || pos->second.getUseCount() != 0)
        {
            logInUse(pos->second.getName());
            // Only a kept image is stepped over by hand; after an erase the old iterator is
            // invalid and the returned one takes its place.
            ++pos;
            continue;
        }
        pos = eraseImage(pos);
    }
}

bool Imageset::hasImagesInUse() const
{
    if (d_holds != 0)
        return true;
    for (const auto& entry : d_images)
        if (entry.second.getUseCount() != 0)
            return true;
    return false;
}

void Imageset::logInUse(const String& image) const
{
    // Holders of glyph uses keep the image's address and give the uses back later.
    logThroughRoute("Imageset::undefineImage - the image '" + image + "' of Imageset '" + d_name +
                    "' is in use and is kept.");
}

void Imageset::draw(GeometryBuffer& buffer, const Rect& source, const Rect& dest, const Rect* clip,
                    const ColourRect& colours, QuadSplitMode quadSplit, bool grey, float scale,
                    const Size& textureSize) const
{
    Vertex vertices[QUAD_VERTICES];
    // Tested before the buffer is touched, so a draw that is clipped away does not change its
    // active texture either.
    if (!makeQuad(vertices, source, dest, clip, colours, quadSplit, scale, textureSize))
        return;
    buffer.setActiveTexture(d_texture, grey);
    buffer.appendGeometry(vertices, QUAD_VERTICES, grey);
}

bool Imageset::getFixedTexelScaling(const Size& textureSize, Vector2& texel) const
{
    // One positive axis is not enough in either pair, because the other axis could still come from
    // the texture.
    if (!(d_texelWidth > 0.0f && d_texelHeight > 0.0f) &&
        !(textureSize.d_width > 0.0f && textureSize.d_height > 0.0f))
        return false;
    texelScaling(textureSize, texel);
    return true;
}

void Imageset::texelScaling(const Size& textureSize, Vector2& texel) const
{
    // The image's own texture size wins axis by axis, then the imageset's texel size if both its
    // sides are positive, then the texture. With a texel size of 1024 by 512 and an image size of
    // 2048 by 0, the result is 1/2048 and 1/512. Unless both texel sides are positive, d_texture
    // must not be null.
    texel = d_texelWidth > 0.0f && d_texelHeight > 0.0f
                ? Vector2(1.0f / d_texelWidth, 1.0f / d_texelHeight)
                : d_texture->getTexelScaling();
    if (textureSize.d_width > 0.0f)
        texel.d_x = 1.0f / textureSize.d_width;
    if (textureSize.d_height > 0.0f)
        texel.d_y = 1.0f / textureSize.d_height;
}

bool Imageset::makeGlyphQuad(GlyphQuad& quad, const Rect& source, const Rect& dest,
                             const Rect* clip, float scale, const Size& textureSize) const
{
    Rect final(clip ? dest.getIntersection(*clip) : dest);
    // An empty result ends here, before the size of dest is used as a divisor.
    if (final.getWidth() == 0.0f || final.getHeight() == 0.0f || !d_texture)
        return false;
    Vector2 texel;
    texelScaling(textureSize, texel);
    // Source pixels per destination pixel. A source from 0 to 64 drawn from 100 to 228 gives 0.5;
    // clipping to 120 and 220 moves the left edge by 20 * 0.5 to 10 and the right edge by -8 * 0.5
    // to 60, so the visible part keeps its place in the picture.
    const float texPerPixX = source.getWidth() / dest.getWidth();
    const float texPerPixY = source.getHeight() / dest.getHeight();
    quad.texture =
        Rect((source.d_left + (final.d_left - dest.d_left) * texPerPixX) * texel.d_x,
             (source.d_top + (final.d_top - dest.d_top) * texPerPixY) * texel.d_y,
             (source.d_right + (final.d_right - dest.d_right) * texPerPixX) * texel.d_x,
             (source.d_bottom + (final.d_bottom - dest.d_bottom) * texPerPixY) * texel.d_y);
    // The drawn position is scaled; what is sampled is not.
    quad.position = final * scale;
    return true;
}

bool Imageset::makeQuad(Vertex* vertices, const Rect& source, const Rect& dest, const Rect* clip,
                        const ColourRect& colours, QuadSplitMode quadSplit, float scale,
                        const Size& textureSize) const
{
    GlyphQuad quad;
    if (!makeGlyphQuad(quad, source, dest, clip, scale, textureSize))
        return false;
    // Already multiplied by scale, so it must not be scaled again below.
    const Rect& final = quad.position;
    const Rect& tex = quad.texture;
    // Each corner is written straight into each of its places in the output: building the
    // corners first, or copying a vertex just written (the copy waits for the stores), costs
    // more than the arithmetic.
    if (quadSplit == TopLeftToBottomRight)
    {
        // The two triangles share the edge from top left to bottom right. Both run
        // counter-clockwise with y pointing down, as do those of the other split, so a changed
        // order must keep that direction.
        putVertex(vertices[0], final.d_left, final.d_top, tex.d_left, tex.d_top,
                  colours.d_top_left);
        putVertex(vertices[1], final.d_left, final.d_bottom, tex.d_left, tex.d_bottom,
                  colours.d_bottom_left);
        putVertex(vertices[2], final.d_right, final.d_bottom, tex.d_right, tex.d_bottom,
                  colours.d_bottom_right);
        putVertex(vertices[3], final.d_right, final.d_top, tex.d_right, tex.d_top,
                  colours.d_top_right);
        putVertex(vertices[4], final.d_left, final.d_top, tex.d_left, tex.d_top,
                  colours.d_top_left);
        putVertex(vertices[5], final.d_right, final.d_bottom, tex.d_right, tex.d_bottom,
                  colours.d_bottom_right);
    }
    else
    {
        // Here the shared edge runs from bottom left to top right. The choice shows when the
        // corner colours differ, since colours are interpolated within each triangle.
        putVertex(vertices[0], final.d_left, final.d_top, tex.d_left, tex.d_top,
                  colours.d_top_left);
        putVertex(vertices[1], final.d_left, final.d_bottom, tex.d_left, tex.d_bottom,
                  colours.d_bottom_left);
        putVertex(vertices[2], final.d_right, final.d_top, tex.d_right, tex.d_top,
                  colours.d_top_right);
        putVertex(vertices[3], final.d_right, final.d_top, tex.d_right, tex.d_top,
                  colours.d_top_right);
        putVertex(vertices[4], final.d_left, final.d_bottom, tex.d_left, tex.d_bottom,
                  colours.d_bottom_left);
        putVertex(vertices[5], final.d_right, final.d_bottom, tex.d_right, tex.d_bottom,
                  colours.d_bottom_right);
    }
    return true;
}

void Imageset::setAutoScalingEnabled(bool setting)
{
    // An unchanged setting leaves the revision where it is, so nothing kept from earlier draws
    // looks outdated.
    if (setting == d_autoScale)
        return;
    d_autoScale = setting;
    updateImageScalingFactors();
}

void Imageset::setNativeResolution(const Size& size)
{
    d_nativeResolution = size;
    updateImageScalingFactors();
}

void Imageset::notifyDisplaySizeChanged(const Size& size)
{
    // The display size is a copy taken at construction, so the factors follow a resize only
    // through this call.
    d_displaySize = size;
    updateImageScalingFactors();
}

void Imageset::setUIScale(float scale)
{
    d_uiScale = scale;
    updateImageScalingFactors();
}

void Imageset::setImageScale(float scale)
{
    // Multiplies the automatic factor and also works with auto scaling off: a factor of 2 with an
    // image scale of 0.5 draws at 1.
    d_imageScale = scale;
    updateImageScalingFactors();
}

void Imageset::setTexelSize(float width, float height)
{
    // Draws use the inverses, so 1024 means steps of 1/1024. If either side is 0 or less,
    // texelScaling falls back to the texture's scaling.
    d_texelWidth = width;
    d_texelHeight = height;
    d_revision.bump();
}

void Imageset::setHitTestSize(float width, float height)
{
    // Affects only testTransparent and no drawn geometry, so the revision stays.
    d_hitTestWidth = width;
    d_hitTestHeight = height;
}

void Imageset::updateImageScalingFactors()
{
    // A native resolution without area (a file may give 0) leaves the images unscaled rather
    // than infinitely large.
    const bool scalable =
        d_autoScale && d_nativeResolution.d_width > 0.0f && d_nativeResolution.d_height > 0.0f;
    // Each axis has its own factor, so proportions can change: a 1920 by 1080 display over a
    // native 1024 by 768 gives 1.875 and 1.40625.
    d_horzScaling = scalable ? d_displaySize.d_width / d_nativeResolution.d_width : 1.0f;
    d_vertScaling = scalable ? d_displaySize.d_height / d_nativeResolution.d_height : 1.0f;
    // Images cache their scaled size and offset, so new factors reach them only by being pushed
    // into each one.
    for (auto& entry : d_images)
        entry.second.setScaling(d_horzScaling * d_imageScale, d_vertScaling * d_imageScale);
    d_revision.bump();
}

bool Imageset::testTransparent(float x, float y) const
{
    // Without a texture nothing can catch the mouse, so the point counts as transparent.
    if (!d_texture)
        return true;
    const uint pixelX = pixelCoordinate(x, d_hitTestWidth);
    const uint pixelY = pixelCoordinate(y, d_hitTestHeight);
    return d_texture->isTransparent(static_cast<float>(pixelX), static_cast<float>(pixelY));
}

void Imageset::writeXMLToStream(XMLSerializer& xml_stream) const
{
    xml_stream.openTag("Imageset").attribute("Name", d_name);
    xml_stream.attribute("Imagefile", d_textureFilename);
    // A resolution equal to the default is left out, and the cast drops any fraction of the
    // others.
    if (d_nativeResolution.d_width != static_cast<float>(DefaultNativeHorzRes))
        xml_stream.attribute("NativeHorzRes", PropertyHelper::intToString(
                                                  static_cast<int>(d_nativeResolution.d_width)));
    if (d_nativeResolution.d_height != static_cast<float>(DefaultNativeVertRes))
        xml_stream.attribute("NativeVertRes", PropertyHelper::intToString(
                                                  static_cast<int>(d_nativeResolution.d_height)));
    if (d_autoScale)
        xml_stream.attribute("AutoScaled", "true");
    // Images come out in the order of their name hashes, not of their definition, and the full
    // image is written along with the rest.
    for (const auto& entry : d_images)
        entry.second.writeXMLToStream(xml_stream);
    xml_stream.closeTag();
}
} // namespace CEGUI
