/*
 * Builds FreeType and pixmap fonts from code and hands each to the inherited registry under its
 * name, with the caller's action settling a name already in use. The addition hook then may make
 * the new font the System's default, and display size changes are passed on to the registered
 * fonts. The System is optional throughout: its absence changes the glyph scale and skips the
 * default.
 */
#include "ui/third/cegui/font/FontManager.h"

#include "ui/third/cegui/font/FreeTypeFont.h"
#include "ui/third/cegui/font/PixmapFont.h"
#include "ui/third/cegui/system/System.h"

#include <memory>

namespace CEGUI
{
FontManager::FontManager() : Singleton<FontManager>(this), NamedXMLResourceManager("Font")
{
}

FontManager::~FontManager()
{
    // The fonts go while the manager is still the singleton they may look for.
    destroyAll();
}

Font& FontManager::createFreeTypeFont(const String& name, bool antiAliased, const String& filename,
                                      const std::vector<String>& extraFilenames,
                                      const String& resourceGroup, bool autoScaled,
                                      float nativeHorzRes, float nativeVertRes,
                                      XMLResourceExistsAction action)
{
    const System* system = System::getSingletonPtr();
    // Read once per font, at creation; without a System the glyphs get a scale of 1.
    const float glyphScale = system ? system->getSystemScale() : 1.0f;
    // The font is built before the name is looked up, so its constructor runs even when the name
    // is taken.
    return doExistingObjectAction(
        name,
        std::make_unique<FreeTypeFont>(name, antiAliased, filename, extraFilenames, resourceGroup,
                                       autoScaled, glyphScale, nativeHorzRes, nativeVertRes),
        action);
}

Font& FontManager::createPixmapFont(const String& name, const String& imagesetFile,
                                    const String& resourceGroup, bool autoScaled,
                                    float nativeHorzRes, float nativeVertRes,
                                    XMLResourceExistsAction action)
{
    return doExistingObjectAction(name,
                                  std::make_unique<PixmapFont>(name, imagesetFile, resourceGroup,
                                                               autoScaled, nativeHorzRes,
                                                               nativeVertRes),
                                  action);
}

void FontManager::notifyDisplaySizeChanged(const Size& size)
{
    for (ObjectIterator font = getIterator(); !font.isAtEnd(); ++font)
        font.getCurrentValue()->notifyDisplaySizeChanged(size);
}

void FontManager::doPostObjectAdditionAction(Font& font)
{
    // The count already includes the new font: a second font sees 2 and leaves the default alone,
    // while a font added after the registry was emptied sees 1 again.
    if (getCount() != 1)
        return;
    // With no System yet, no default is set here, and the next font, seeing a count of 2, does not
    // make up for it.
    if (System* system = System::getSingletonPtr())
        system->setDefaultFont(&font);
}
} // namespace CEGUI
