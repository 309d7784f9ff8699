/*
 * Builds one imageset while its file is being parsed. The constructor runs the whole parse, during
 * which the parser calls elementStart for the elements it meets. The "Imageset" element creates
 * the texture and the imageset, and the "Image" elements after it add their areas to that same
 * object. The result waits in d_imageset until releaseObject hands it over; if nobody takes it, it
 * is destroyed with the handler.
 */
#include "ui/third/cegui/image/Imageset_xmlHandler.h"

#include "ui/third/cegui/base/Exceptions.h"
#include "ui/third/cegui/base/LogRoute.h"
#include "ui/third/cegui/image/Imageset.h"
#include "ui/third/cegui/render/Renderer.h"
#include "ui/third/cegui/render/Texture.h"
#include "ui/third/cegui/resource/DefaultResourceGroups.h"
#include "ui/third/cegui/resource/ResourceProvider.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/xml/XMLAttributes.h"
#include "ui/third/cegui/xml/XMLParser.h"

namespace CEGUI
{
namespace
{
constexpr int DEFAULT_ALPHA_TEST_VALUE = 60;
constexpr int MAX_ALPHA_TEST_VALUE = 255;

// Limits the value to 0 to 255: -5 gives 0, 60 stays 60 and 300 gives 255. Negative values are
// caught before the cast, which would turn them into huge unsigned numbers.
uint alphaTestValue(int value)
{
    if (value < 0)
        return 0;
    return static_cast<uint>(value < MAX_ALPHA_TEST_VALUE ? value : MAX_ALPHA_TEST_VALUE);
}
} // namespace

Imageset_xmlHandler::Imageset_xmlHandler(const String& filename, const String& resourceGroup)
{
    // Checked once here because elementImagesetStart uses the System and its renderer without
    // testing them again.
    System* system = System::getSingletonPtr();
    if (!system || !system->getRenderer() || !system->getXMLParser())
        throw InvalidRequestException("Imageset_xmlHandler: an imageset needs the UI system "
                                      "and its renderer.");
    system->getXMLParser()->parseXMLFile(
        *this, filename, "Imageset.xsd",
        DefaultResourceGroups::resolve(DefaultResourceGroups::Imageset, resourceGroup));
}

Imageset_xmlHandler::~Imageset_xmlHandler() = default;

void Imageset_xmlHandler::elementStart(const String& element, const XMLAttributes& attributes)
{
    // The state of d_imageset enforces the order: an "Image" before the "Imageset", or a second
    // "Imageset", ends in the log branch just as an unknown element does, and parsing goes on.
    if (element == "Image" && d_imageset)
        elementImageStart(attributes);
    else if (element == "Imageset" && !d_imageset)
        elementImagesetStart(attributes);
    else
        logThroughRoute(String("Imageset_xmlHandler::elementStart - Unexpected data was found "
                               "while parsing the Imageset file: '") +
                        element + "' is unknown.");
}

void Imageset_xmlHandler::elementImagesetStart(const XMLAttributes& attributes)
{
    System& system = System::getSingleton();
    Renderer& renderer = *system.getRenderer();
    const String name = attributes.getValueAsString("Name");
    const String filename = attributes.getValueAsString("Imagefile");
    const String group = DefaultResourceGroups::resolve(
        DefaultResourceGroups::Imageset, attributes.getValueAsString("ResourceGroup"));
    const String animationName = attributes.getValueAsString("AnimationName");
    // The flag alone is not enough: without an animation name the element falls back to its image
    // file.
    const bool animation = attributes.getValueAsBool("Animation", false) && !animationName.empty();

    // The file names its picture: like it, that comes from the application's folders only.
    if (!animation && system.getResourceProvider())
        system.getResourceProvider()->refuseOutsideApplicationFolders(
            "Imageset_xmlHandler::elementImagesetStart", filename, group);
    Texture& texture =
        animation ? renderer.createAnimationTexture(animationName)
                  : renderer.createTexture(filename, group,
                                           attributes.getValueAsBool("TestTransparent", false));
    // A missing "AlphaBlend" means blending on, and a missing "AlphaTestValue" means 60.
    texture.setBlendValues(
        attributes.getValueAsBool("AlphaBlend", true),
        alphaTestValue(attributes.getValueAsInteger("AlphaTestValue", DEFAULT_ALPHA_TEST_VALUE)));
    d_imageset = std::make_unique<Imageset>(name, texture);
    Imageset& imageset = *d_imageset;
    if (!animation)
        imageset.setTextureFilename(filename);
    // First the whole texture, auto-scaled; then what the file says.
    imageset.setNativeResolution(texture.getSize());
    imageset.setAutoScalingEnabled(true);
    // Defined before the file's own "Image" elements are read, so one of them that uses the same
    // name finds it taken.
    imageset.defineFullImage();
    // This replaces the texture's size even when the file gives no resolution: the defaults then
    // make it 640 x 480.
    imageset.setNativeResolution(Size(static_cast<float>(attributes.getValueAsInteger(
                                          "NativeHorzRes", Imageset::DefaultNativeHorzRes)),
                                      static_cast<float>(attributes.getValueAsInteger(
                                          "NativeVertRes", Imageset::DefaultNativeVertRes))));
    // Ends the auto-scaling turned on above unless the file asks for it.
    imageset.setAutoScalingEnabled(attributes.getValueAsBool("AutoScaled", false));
    imageset.setHitTestSize(attributes.getValueAsFloat("TextureWidth", 0.0f),
                            attributes.getValueAsFloat("TextureHeight", 0.0f));
    imageset.setUIScale(system.getSystemScale());
}

// Needs d_imageset, which elementStart has checked. Position and size are whole texture pixels:
// XPos 10, YPos 20, Width 32 and Height 16 give an area from (10, 20) to (42, 36). Missing offsets
// count as 0.
void Imageset_xmlHandler::elementImageStart(const XMLAttributes& attributes)
{
    const Rect area(Point(static_cast<float>(attributes.getValueAsInteger("XPos")),
                          static_cast<float>(attributes.getValueAsInteger("YPos"))),
                    Size(static_cast<float>(attributes.getValueAsInteger("Width")),
                         static_cast<float>(attributes.getValueAsInteger("Height"))));
    const Point offset(static_cast<float>(attributes.getValueAsInteger("XOffset", 0)),
                       static_cast<float>(attributes.getValueAsInteger("YOffset", 0)));
    d_imageset->defineImage(attributes.getValueAsString("Name"), area, offset);
}
} // namespace CEGUI
