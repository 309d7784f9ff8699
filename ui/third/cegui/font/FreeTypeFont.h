#pragma once

#include "ui/third/cegui/font/Font.h"
#include "ui/third/cegui/resource/RawDataContainer.h"

#include <map>
#include <memory>
#include <vector>

struct FT_FaceRec_;

namespace CEGUI
{
class Image;

/// A 16-bit glyph texel: byte 0 luminance, byte 1 alpha.
struct Pixel
{
    uchar luminance = 0;
    uchar alpha = 0;
};

/// A font of one or more FreeType font files held in memory, without a size of its own: for
/// each font size asked for it makes one face per file, and a character comes from the first
/// file that has it. Each glyph is rendered on first use, per size and type, into a cell of the
/// glyph texture cache (white texels, alpha from coverage; bordered types with a dark outline
/// one pixel wide). All FreeType fonts share one FreeType library. UI thread only.
class FreeTypeFont : public PropertyChain<FreeTypeFont, Font>
{
public:
    /// The type name fonts of this class report.
    static const char* const TypeName;
    /// The size whose faces a font makes at once.
    static constexpr uchar INITIAL_FACE_SIZE = 13;
    /// Extra advance of every glyph type but bold normal.
    static constexpr float EXTRA_ADVANCE = 1.2f;

    /// Reads `filename` and then `extraFilenames` whole through the System's resource provider
    /// (its default group); an unreadable file is dropped. `glyphScale` multiplies advances,
    /// metrics and glyph images (the System scale).
    FreeTypeFont(const String& name, bool antiAliased, const String& filename,
                 const std::vector<String>& extraFilenames, const String& resourceGroup,
                 bool autoScaled, float glyphScale, float nativeHorzRes, float nativeVertRes);
    ~FreeTypeFont() override;

    bool isAntiAliased() const { return d_antiAliased; }
    void setAntiAliased(bool setting) { d_antiAliased = setting; }
    float getGlyphScale() const { return d_glyphScale; }
    /// The files the font holds, "Filename" first.
    const std::vector<String>& getFontFiles() const { return d_fontFiles; }

    size_t GetUsedBytes() const override;

    /// The metrics of (size, type) before any scale; a type above 3 is logged and taken as 0.
    const FontGlyphParams::Entry& getFontParam(uchar fontSize, uint glyphType);

    float getLineSpacing(uchar fontSize, uint glyphType, float scale = 1.0f) const override;
    float getFontHeight(uchar fontSize, uint glyphType, float scale = 1.0f) const override;
    float getBaseline(uchar fontSize, uint glyphType, float scale = 1.0f) const override;
    float getUnderlinePosition(uchar fontSize, uint glyphType, float scale = 1.0f) const override;

    /// The class table of FreeType font properties.
    static PropertyInitializer d_propertyInitializer;

protected:
    bool rasterise(uint32 codepoint, uchar fontSize, uint glyphType) override;
    /// Nothing: faces are sized when they are made.
    void updateFont() override {}
    /// "AntiAlias" "False" when not anti-aliased; no size.
    void writeXMLToStream_impl(XMLSerializer& xml_stream) const override;

private:
    using FaceHandle = FT_FaceRec_*;
    using DrawFunction = void (FreeTypeFont::*)(FaceHandle face, Pixel* buffer, uint edge) const;

    /// One font file: its bytes and its faces by size.
    struct FontFaceDesc
    {
        std::map<uchar, FaceHandle> faces;
        RawDataContainer data;
        bool failed = false; // gave no face once: the file is not tried again
    };

    void loadFontFiles();
    /// Reads the alternative font paths into `data` until one gives bytes.
    static void loadAlternativeFont(RawDataContainer& data);
    /// Makes the faces of `fontSize` for file `fileIndex` (or all files when it is past the
    /// last); the face of that file (or of the first) or null.
    FaceHandle createFaces(uchar fontSize, size_t fileIndex);
    /// The face of file min(`fileIndex`, count - 1) for `fontSize`, made when absent.
    FaceHandle getFace(uchar fontSize, size_t fileIndex);
    /// Sets the face's character size for `fontSize`; false (logged) when no size could be set.
    bool setFaceSize(FaceHandle face, uchar fontSize);
    void registerGlyph(FaceHandle face, uchar fontSize, uint glyphType, uint32 codepoint);
    uint computeCellEdge(FaceHandle face, uint glyphType) const;
    bool renderGlyphToCell(FaceHandle face, Image* cell, uint32 codepoint, uint edge,
                           uchar fontSize, uint glyphType);
    void drawGlyphNormal(FaceHandle face, Pixel* buffer, uint edge) const;
    void drawGlyphBordered(FaceHandle face, Pixel* buffer, uint edge) const;
    /// Adds the glyph's bitmap at (x, y) of the buffer in `luminance` with `alphaFactor`.
    void stampGlyph(FaceHandle face, Pixel* buffer, uint edge, uint x, uint y, int luminance,
                    int alphaFactor) const;
    void computeFontParam(FaceHandle face, uint glyphType, FontGlyphParams::Entry& entry) const;
    /// The metrics of (size, type), computed on first need.
    const FontGlyphParams::Entry& fontParam(uchar fontSize, uint glyphType) const;
    uint fontTextureEdge() const;

    bool d_antiAliased;
    std::vector<std::unique_ptr<FontFaceDesc>> d_fontFaces;
    float d_glyphScale;
    std::map<uint32, DrawFunction> d_drawFunctions;
    std::vector<String> d_fontFiles;
    /// The metrics of the size last asked for (in `d_glyphParams`), or null.
    FontGlyphParams* d_lastParams = nullptr;
    uchar d_lastParamsSize = 0;
};
} // namespace CEGUI
