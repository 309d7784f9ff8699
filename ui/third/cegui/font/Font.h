#pragma once

#include "ui/third/cegui/base/Base.h"
#include "ui/third/cegui/base/Size.h"
#include "ui/third/cegui/base/String.h"
#include "ui/third/cegui/font/FontGlyph.h"
#include "ui/third/cegui/property/PropertyChain.h"

#include <map>
#include <memory>
#include <vector>

namespace CEGUI
{
/// A font whose glyphs are addressed by code point, font size (0-255) and glyph type. Glyphs
/// are made on first use (`rasterise`) and kept in a table of 65535 code points, each with its
/// glyph sets by size; line metrics are per size and type. Failures are logged and answered
/// with no glyph. UI thread only.
class Font : public PropertyChainRoot<Font>
{
public:
    /// Code points 0 to 65534 have a glyph table entry.
    static constexpr uint32 GLYPH_TABLE_SIZE = 65535;
    /// Code points below this have no glyph.
    static constexpr uint32 FIRST_GLYPH_CODEPOINT = 32;

    ~Font() override;
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const String& getName() const { return d_name; }
    const String& getTypeName() const { return d_type; }
    const String& getFileName() const { return d_filename; }
    const String& getResourceGroup() const { return d_resourceGroup; }

    /// An estimate of the bytes the font holds.
    size_t GetUsedBytes() const override;

    /// The glyph of (code point, size, type), made on first use; null below 32, at 65535 and
    /// above (logged), for a type above 3, or when the glyph cannot be made.
    const FontGlyph* getGlyphData(uint32 codepoint, uchar fontSize, uint glyphType);
    /// The glyph cache took the glyph's cell: its image becomes the released image.
    void releaseGlyphImage(uint32 codepoint, uchar fontSize, uint glyphType);
    /// Stores the native resolution, then takes the renderer's display size.
    void setNativeResolution(const Size& size);
    const Size getNativeResolution() const { return Size(d_nativeHorzRes, d_nativeVertRes); }
    bool isAutoScaled() const { return d_autoScale; }
    /// Both scalings back to 1; an auto-scaled font updates itself. The size is not used.
    virtual void notifyDisplaySizeChanged(const Size& size);
    float getHorzScaling() const { return d_horzScaling; }
    float getVertScaling() const { return d_vertScaling; }
    uint32 getMaxCodepoint() const { return d_maxCodepoint; }

    virtual float getLineSpacing(uchar fontSize, uint glyphType, float scale = 1.0f) const = 0;
    /// Ascender minus descender.
    virtual float getFontHeight(uchar fontSize, uint glyphType, float scale = 1.0f) const = 0;
    /// Ascender: the distance from the top of a line to its baseline.
    virtual float getBaseline(uchar fontSize, uint glyphType, float scale = 1.0f) const = 0;
    /// Distance from the baseline down to the underline.
    virtual float getUnderlinePosition(uchar fontSize, uint glyphType,
                                       float scale = 1.0f) const = 0;

    /// The class table of font properties (the root of the font classes' chain).
    static PropertyInitializer d_propertyInitializer;

protected:
    Font(const String& name, const String& typeName, const String& filename,
         const String& resourceGroup, bool autoScaled, float nativeHorzRes, float nativeVertRes);

    /// Makes the glyph of (code point, size, type); false when there is none. The base has no
    /// glyphs.
    virtual bool rasterise(uint32 codepoint, uchar fontSize, uint glyphType);
    /// Recomputes what depends on the scaling.
    virtual void updateFont() = 0;

    /// The glyph set of (code point, size), or null.
    GlyphSet* findGlyphSet(uint32 codepoint, uchar fontSize);
    /// The glyph set of (code point, size), made (all zero) when absent; the code point must be
    /// below 65535.
    GlyphSet& glyphSetFor(uint32 codepoint, uchar fontSize);
    /// Logs "Failed to get glyph data. The codepoint is: " + `codepoint`.
    static void logBadCodepoint(uint32 codepoint);

    String d_name;
    String d_type;
    String d_filename;
    String d_resourceGroup;
    std::map<uchar, FontGlyphParams> d_glyphParams;
    bool d_autoScale;
    float d_nativeHorzRes;
    float d_nativeVertRes;
    float d_horzScaling = 1.0f;
    float d_vertScaling = 1.0f;
    uint32 d_maxCodepoint = 0;

private:
    std::vector<std::unique_ptr<std::map<uchar, GlyphSet>>> d_glyphTable;
};
} // namespace CEGUI
