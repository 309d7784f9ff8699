#pragma once

#include "ui/third/cegui/base/Singleton.h"
#include "ui/third/cegui/base/Size.h"
#include "ui/third/cegui/font/Font.h"
#include "ui/third/cegui/font/Font_xmlHandler.h"
#include "ui/third/cegui/resource/NamedXMLResourceManager.h"

#include <vector>

namespace CEGUI
{
/// The fonts, kept by the hash of their names: read from font files or made directly. The first
/// font added while none exists becomes the System's default font. UI thread only.
class FontManager : public Singleton<FontManager>,
                    public NamedXMLResourceManager<Font, Font_xmlHandler>
{
public:
    FontManager();
    ~FontManager() override;

    using NamedXMLResourceManager::create;
    /// A FreeType font over `filename` and `extraFilenames`, with the System scale as its
    /// glyph scale.
    Font& createFreeTypeFont(const String& name, bool antiAliased, const String& filename,
                             const std::vector<String>& extraFilenames,
                             const String& resourceGroup = String(), bool autoScaled = false,
                             float nativeHorzRes = 640.0f, float nativeVertRes = 480.0f,
                             XMLResourceExistsAction action = XREA_RETURN);
    /// A pixmap font over the imageset of `imagesetFile` (or the loaded one of that name when
    /// `resourceGroup` is "*").
    Font& createPixmapFont(const String& name, const String& imagesetFile,
                           const String& resourceGroup = String(), bool autoScaled = false,
                           float nativeHorzRes = 640.0f, float nativeVertRes = 480.0f,
                           XMLResourceExistsAction action = XREA_RETURN);
    /// Every font is told the new display size.
    void notifyDisplaySizeChanged(const Size& size);

protected:
    void doPostObjectAdditionAction(Font& font) override;
};
} // namespace CEGUI
