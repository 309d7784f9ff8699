#pragma once

#include "ui/third/cegui/base/String.h"
#include "ui/third/cegui/xml/XMLHandler.h"

#include <memory>

namespace CEGUI
{
class Font;
class XMLAttributes;

/// Reads a font file ("Font" with "Mapping" elements) through the System's XML parser: a
/// "FreeType" font with its extra files ("ExtFontFileNum" attributes "ExtFileName0", ...) and
/// the System scale as its glyph scale, or a "Pixmap" font with its mappings. Failures are
/// logged and the element skipped. UI thread only.
class Font_xmlHandler : public XMLHandler
{
public:
    /// Parses `filename` of `resourceGroup` (the Font default group when empty); throws what
    /// the parser throws, and InvalidRequestException without a System.
    Font_xmlHandler(const String& filename, const String& resourceGroup);
    ~Font_xmlHandler() override;

    void elementStart(const String& element, const XMLAttributes& attributes) override;
    /// The font read (owned by the caller), or null when the file held none.
    Font* releaseObject() { return d_font.release(); }

private:
    void elementFontStart(const XMLAttributes& attributes);
    void createFreeTypeFont(const XMLAttributes& attributes);
    void createPixmapFont(const XMLAttributes& attributes);
    void elementMappingStart(const XMLAttributes& attributes);

    std::unique_ptr<Font> d_font;
};
} // namespace CEGUI
