#pragma once

#include "ui/third/cegui/base/Base.h"
#include "ui/third/cegui/base/ColourRect.h"
#include "ui/third/cegui/base/Rect.h"
#include "ui/third/cegui/base/Revision.h"
#include "ui/third/cegui/base/Size.h"
#include "ui/third/cegui/base/String.h"
#include "ui/third/cegui/font/FontGlyph.h"
#include "ui/third/cegui/font/FontGlyphCache.h"
#include "ui/third/cegui/property/PropertyChain.h"
#include "ui/third/cegui/render/GlyphQuad.h"
#include "ui/third/cegui/render/Vertex.h"

#include <map>
#include <memory>
#include <vector>

namespace CEGUI
{
class GeometryBuffer;
class XMLSerializer;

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
    const FontGlyph* getGlyphData(uint32 codepoint, uchar fontSize, uint glyphType)
    {
        // A glyph met before, as text draws and measures it: one index, one small map search
        // by size and one index by type, without a call.
        if (codepoint >= FIRST_GLYPH_CODEPOINT && codepoint < GLYPH_TABLE_SIZE &&
            glyphType < GT_Count)
        {
            if (const auto& sizes = d_glyphTable[codepoint])
            {
                const auto set = sizes->find(fontSize);
                if (set != sizes->end() && set->second.d_glyphs[glyphType].d_image)
                    return &set->second.d_glyphs[glyphType];
            }
        }
        return findOrMakeGlyph(codepoint, fontSize, glyphType);
    }
    /// The glyph cache took the glyph's cell: its image becomes the released image.
    void releaseGlyphImage(uint32 codepoint, uchar fontSize, uint glyphType);
    /// Stores the native resolution, then takes the renderer's display size.
    void setNativeResolution(const Size& size);
    const Size getNativeResolution() const { return Size(d_nativeHorzRes, d_nativeVertRes); }
    bool isAutoScaled() const { return d_autoScale; }
    /// A changed setting updates the font.
    void setAutoScaled(bool setting);
    /// Both scalings back to 1; an auto-scaled font updates itself. The size is not used.
    virtual void notifyDisplaySizeChanged(const Size& size);
    float getHorzScaling() const { return d_horzScaling; }
    float getVertScaling() const { return d_vertScaling; }
    uint32 getMaxCodepoint() const { return d_maxCodepoint; }
    /// True when the glyph table holds an entry for the code point (made with its first glyph
    /// record); false from 65535 up.
    bool isCodepointAvailable(uint32 codepoint) const;
    /// Moves whenever a glyph is made, changed or loses its image, or the scaling changes.
    uint64_t getRevision() const { return d_revision.value(); }

    /// The class-wide default resource group of fonts.
    static void setDefaultResourceGroup(const String& resourceGroup);
    static const String& getDefaultResourceGroup();

    virtual float getLineSpacing(uchar fontSize, uint glyphType, float scale = 1.0f) const = 0;
    /// Ascender minus descender.
    virtual float getFontHeight(uchar fontSize, uint glyphType, float scale = 1.0f) const = 0;
    /// Ascender: the distance from the top of a line to its baseline.
    virtual float getBaseline(uchar fontSize, uint glyphType, float scale = 1.0f) const = 0;
    /// Distance from the baseline down to the underline.
    virtual float getUnderlinePosition(uchar fontSize, uint glyphType,
                                       float scale = 1.0f) const = 0;

    // Measuring and drawing, with the glyphs of size `fontSize` and type `glyphType` (made when
    // missing). Code points without a glyph are skipped.
    /// The rendered width: the pen's advance or the farthest right edge of a glyph image,
    /// whichever is larger. A missing glyph of code point 128 or above is logged.
    float getTextExtent(const String& text, uchar fontSize, uint glyphType, float xScale = 1.0f);
    /// `getTextExtent`, with `quiet` telling whether measuring the text again, while
    /// `Revision::latest()` stays where it is now, gives the same extent and does nothing else
    /// (nothing logged, no glyph made): every code point below 32 or with a glyph that has its
    /// image.
    float getTextExtent(const String& text, uchar fontSize, uint glyphType, float xScale,
                        bool& quiet);
    /// The same for the `length` code points at `text`: a part of a string, measured where it
    /// lies.
    float getTextExtent(const utf32* text, size_t length, uchar fontSize, uint glyphType,
                        float xScale, bool& quiet);
    /// What `getTextExtentUpTo` measured.
    struct TextExtentUpTo
    {
        /// The extent of the code points measured.
        float extent = 0.0f;
        /// Whether the text was measured to its end.
        bool whole = false;
        /// As `getTextExtent`'s `quiet`, for the code points measured.
        bool quiet = false;
        /// `Revision::latest()` after measuring.
        uint64_t revision = 0;
    };
    /// `getTextExtent` of the text from `start`, code point by code point, stopping once
    /// `offset` plus the extent so far is above `limit`.
    TextExtentUpTo getTextExtentUpTo(const String& text, size_t start, uchar fontSize,
                                     uint glyphType, float offset, float limit);
    /// The same for the `length` code points at `text`.
    TextExtentUpTo getTextExtentUpTo(const utf32* text, size_t length, size_t start, uchar fontSize,
                                     uint glyphType, float offset, float limit);
    /// `getTextExtent` one code point at a time, for callers that stop measuring early: after
    /// the same code points `getExtent` equals `getTextExtent`, and with advances of 0 or more
    /// it never shrinks as code points are added.
    class ExtentMeter
    {
    public:
        ExtentMeter(Font& font, uchar fontSize, uint glyphType, float xScale = 1.0f)
            : d_font(font), d_fontSize(fontSize), d_glyphType(glyphType), d_xScale(xScale)
        {
        }
        /// Adds the code point's glyph; a missing glyph is logged as `getTextExtent` logs it.
        void add(utf32 codepoint)
        {
            if (const FontGlyphCache::Entry* entry =
                    d_font.d_glyphCache.table(d_fontSize, d_glyphType).find(codepoint))
                addKept(*entry);
            else
                addLookedUp(codepoint);
        }
        /// Adds a glyph; null (no glyph) adds nothing.
        void addGlyph(const FontGlyph* glyph);
        float getExtent() const { return d_pen < d_extent ? d_extent : d_pen; }

    private:
        friend class Font;
        /// Adds a kept glyph, as `addGlyph` adds the glyph it was kept from.
        void addKept(const FontGlyphCache::Entry& glyph)
        {
            const float reach = d_pen + glyph.reach * d_xScale;
            d_extent = d_extent < reach ? reach : d_extent;
            d_pen += glyph.advance * d_xScale;
        }
        /// `add` of a code point the font's cache has not kept.
        void addLookedUp(utf32 codepoint);

        Font& d_font;
        uchar d_fontSize;
        uint d_glyphType;
        float d_xScale;
        float d_pen = 0.0f;
        float d_extent = 0.0f;
    };
    /// `getTextExtent` of code-page text; 0 for null.
    float getAnsiTextExtent(const char* text, uchar fontSize, uint glyphType, float xScale = 1.0f);
    /// The index of the character at `pixel` from the start of the text at `start`: `start` for
    /// a pixel at or before 0 or a start past the text, the length past its end.
    size_t getCharAtPixel(const String& text, size_t start, uchar fontSize, uint glyphType,
                          float pixel, float xScale = 1.0f);
    /// Draws the text from `position` (the top of its line): each glyph image at the pen on the
    /// baseline, x and y scale applied to the glyphs, positions multiplied by `drawScale`;
    /// `spaceExtra` after each space. The low byte of `decorations` asks for an underline, the
    /// high byte for a strike-out line.
    void drawText(GeometryBuffer& buffer, const String& text, const Vector2& position,
                  const Rect* clip, const ColourRect& colours, uchar fontSize, uint glyphType,
                  float drawScale = 1.0f, float spaceExtra = 0.0f, float xScale = 1.0f,
                  float yScale = 1.0f, uint decorations = 0);
    /// The same for the `length` code points at `text`.
    void drawText(GeometryBuffer& buffer, const utf32* text, size_t length, const Vector2& position,
                  const Rect* clip, const ColourRect& colours, uchar fontSize, uint glyphType,
                  float drawScale, float spaceExtra, float xScale, float yScale, uint decorations);
    /// Draws each glyph in two halves shaded from `top` through `centre` to `bottom`, without x
    /// or y scale; the decoration lines take the bottom colour.
    void drawTextPolychrome(GeometryBuffer& buffer, const String& text, const Vector2& position,
                            const Rect* clip, const colour& top, const colour& centre,
                            const colour& bottom, float drawScale, float spaceExtra, uchar fontSize,
                            uint glyphType, uint decorations = 0);
    /// The same for the `length` code points at `text`.
    void drawTextPolychrome(GeometryBuffer& buffer, const utf32* text, size_t length,
                            const Vector2& position, const Rect* clip, const colour& top,
                            const colour& centre, const colour& bottom, float drawScale,
                            float spaceExtra, uchar fontSize, uint glyphType, uint decorations);
    /// The widest glyph of the text: the largest advance or image right edge, times `xScale`.
    /// A missing glyph of code point 128 or above is logged as `getTextExtent` logs it.
    float getMaxGlyphExtent(const String& text, uchar fontSize, uint glyphType,
                            float xScale = 1.0f);
    /// The same for the `length` code points at `text`.
    float getMaxGlyphExtent(const utf32* text, size_t length, uchar fontSize, uint glyphType,
                            float xScale);
    /// Draws the text as a column from `position`: before each glyph the pen moves down by the
    /// font height or the glyph's height, whichever is larger (both times `yScale`), and the
    /// glyph's image is drawn there at the column's left edge without its offsets; `spaceExtra`
    /// after each space. Positions are multiplied by `drawScale`. No decoration lines.
    void drawTextVertical(GeometryBuffer& buffer, const String& text, const Vector2& position,
                          const Rect* clip, const ColourRect& colours, uchar fontSize,
                          uint glyphType, float drawScale = 1.0f, float spaceExtra = 0.0f,
                          float xScale = 1.0f, float yScale = 1.0f);
    /// The same for the `length` code points at `text`.
    void drawTextVertical(GeometryBuffer& buffer, const utf32* text, size_t length,
                          const Vector2& position, const Rect* clip, const ColourRect& colours,
                          uchar fontSize, uint glyphType, float drawScale, float spaceExtra,
                          float xScale, float yScale);
    /// One underline or strike-out line at height `y` over `width` from position.x, clamped to
    /// the clip's sides (none when `y` is outside it or the line has no length), behind a black
    /// border for the bordered types; its ends scaled about the buffer's scale pivot.
    void drawTextLine(GeometryBuffer& buffer, const Vector2& position, const ColourRect& colours,
                      const Rect* clip, uint glyphType, float drawScale, float width, float y);

    /// A "Font" element with the font's settings.
    void writeXMLToStream(XMLSerializer& xml_stream) const;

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
    /// The attributes and elements of the font's own kind.
    virtual void writeXMLToStream_impl(XMLSerializer& xml_stream) const = 0;

    /// `getGlyphData` for a glyph without an image, or a code point or type it cannot look up.
    const FontGlyph* findOrMakeGlyph(uint32 codepoint, uchar fontSize, uint glyphType);
    /// The glyph set of (code point, size), or null.
    GlyphSet* findGlyphSet(uint32 codepoint, uchar fontSize);
    /// The glyph set of (code point, size), made (all zero) when absent; the code point must be
    /// below 65535.
    GlyphSet& glyphSetFor(uint32 codepoint, uchar fontSize);
    /// Logs "Failed to get glyph data. The codepoint is: " + `codepoint`.
    static void logBadCodepoint(uint32 codepoint);
    /// A glyph was made or changed (its advance, its image), or lost its image.
    void glyphsChanged() { d_revision.bump(); }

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
    /// Code point -> glyph sets by size (null: none yet).
    std::vector<std::unique_ptr<std::map<uchar, GlyphSet>>> d_glyphTable;

private:
    /// The glyph of the code point; a missing one of code point 128 or above is logged.
    const FontGlyph* measuredGlyph(utf32 codepoint, uchar fontSize, uint glyphType);
    /// The entry of `codepoint` in `table` (of `fontSize` and `glyphType`), kept from
    /// `getGlyphData` (`measuredGlyph` when `logMissing`) when the table has none; null when
    /// the glyph has no image, with `glyph` the glyph found (null: none).
    const FontGlyphCache::Entry* cachedGlyph(FontGlyphCache::Table& table, utf32 codepoint,
                                             uchar fontSize, uint glyphType, bool logMissing,
                                             const FontGlyph*& glyph);
    /// The underline and strike-out lines `decorations` ask for.
    void drawDecorations(GeometryBuffer& buffer, const utf32* text, size_t length,
                         const Vector2& position, const Rect* clip, const ColourRect& colours,
                         uchar fontSize, uint glyphType, float drawScale, uint decorations);

    // Room for the glyph quads and images drawText gathers before handing them to a buffer,
    // made once and kept, so that a draw does not build it again.
    std::vector<GlyphQuad> d_runQuads;
    std::vector<const Image*> d_runImages;
    /// The glyphs met, with their measures and quads.
    FontGlyphCache d_glyphCache;
    Revision d_revision;
};
} // namespace CEGUI
