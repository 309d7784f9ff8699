#pragma once

#include "ui/third/cegui/font/Font.h"

namespace CEGUI
{
class Imageset;
class XMLSerializer;

/// A font whose glyphs are images of one imageset, mapped to code points. Its glyphs live at
/// font size 0 and type 0 and serve every size and type; its metrics ignore size and type.
/// UI thread only.
class PixmapFont : public PropertyChain<PixmapFont, Font>
{
public:
    /// The type name fonts of this class report.
    static const char* const TypeName;
    /// The resource group that names an imageset already loaded instead of a file.
    static const char* const LoadedImagesetGroup;

    /// A font over the imageset of `imagesetFile` (read from `resourceGroup` and owned), or over
    /// the loaded imageset of that name when the group is "*".
    PixmapFont(const String& name, const String& imagesetFile, const String& resourceGroup,
               bool autoScaled, float nativeHorzRes, float nativeVertRes);
    ~PixmapFont() override;

    /// Maps `codepoint` to the image `imageName` of the font's imageset; an advance of -1 is
    /// the image's width plus its x offset, truncated. A code point of 65535 or more is logged
    /// and nothing is defined.
    void defineMapping(uint32 codepoint, const String& imageName, float horzAdvance);
    /// Takes the imageset anew from the font's file name and group.
    void reinit();
    const Imageset* getImageset() const { return d_glyphImages; }
    /// Uses the loaded imageset named `name` (group "*").
    void setImageset(const String& name);

    float getLineSpacing(uchar fontSize, uint glyphType, float scale = 1.0f) const override;
    float getFontHeight(uchar fontSize, uint glyphType, float scale = 1.0f) const override;
    float getBaseline(uchar fontSize, uint glyphType, float scale = 1.0f) const override;
    float getUnderlinePosition(uchar fontSize, uint glyphType, float scale = 1.0f) const override;

    /// The class table of pixmap font properties.
    static PropertyInitializer d_propertyInitializer;

protected:
    /// The glyph of size 0 and type 0 serves the asked size and type.
    bool rasterise(uint32 codepoint, uchar fontSize, uint glyphType) override;
    /// Rescales the advances to the current scaling and measures the images again.
    void updateFont() override;
    /// One "Mapping" element per mapped code point.
    void writeXMLToStream_impl(XMLSerializer& xml_stream) const override;

private:
    void releaseImageset();
    /// Grows the metrics to cover `image`.
    void coverImage(const Image& image);

    Imageset* d_glyphImages = nullptr;
    float d_origHorzScaling = 1.0f;
    bool d_imagesetOwner = false;
    float d_ascender = 0.0f;
    float d_descender = 0.0f;
    float d_lineSpacing = 0.0f;
    float d_underlinePosition = 0.0f;
};
} // namespace CEGUI
