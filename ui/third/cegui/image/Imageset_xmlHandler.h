#pragma once

#include "ui/third/cegui/base/String.h"
#include "ui/third/cegui/xml/XMLHandler.h"

#include <memory>

namespace CEGUI
{
class Imageset;
class XMLAttributes;

/// Reads an imageset file ("Imageset" with its "Image" elements) through the System's XML
/// parser. The texture is made when the "Imageset" element starts: an animation texture of the
/// renderer when "Animation" and "AnimationName" ask for one, else the image file (with the
/// hit-test flag of "TestTransparent"); "AlphaBlend" and "AlphaTestValue" go to the texture,
/// "TextureWidth"/"TextureHeight" become the hit-test size, and the UI scale is the System
/// scale. Unknown elements are logged and skipped. UI thread only.
class Imageset_xmlHandler : public XMLHandler
{
public:
    /// Parses `filename` of `resourceGroup` (the Imageset default group when empty); throws
    /// what the parser throws, and InvalidRequestException without a System or renderer.
    Imageset_xmlHandler(const String& filename, const String& resourceGroup);
    ~Imageset_xmlHandler() override;

    void elementStart(const String& element, const XMLAttributes& attributes) override;
    /// The imageset read (owned by the caller), or null when the file held none.
    Imageset* releaseObject() { return d_imageset.release(); }

private:
    void elementImagesetStart(const XMLAttributes& attributes);
    void elementImageStart(const XMLAttributes& attributes);

    std::unique_ptr<Imageset> d_imageset;
};
} // namespace CEGUI
