/*
 * Draws characters from font files with FreeType into cells of a shared glyph texture and answers
 * the line metrics of each size. Construction loads the file bytes and opens a face per file;
 * faces of other sizes follow on demand. rasterise takes the first file that has the character,
 * records its advance, finds a cell and lets renderGlyphToCell draw into memory and upload. A face
 * holds just the glyph loaded last, so loading, emboldening, measuring and rendering must follow
 * in that order. File bytes must outlive their faces, and faces must be closed before the library.
 */
#include "ui/third/cegui/font/FreeTypeFont.h"

#include "ui/third/cegui/base/LogRoute.h"
#include "ui/third/cegui/base/PropertyHelper.h"
#include "ui/third/cegui/font/FontProperties.h"
#include "ui/third/cegui/font/GlyphTextureCache.h"
#include "ui/third/cegui/image/Image.h"
#include "ui/third/cegui/image/Imageset.h"
#include "ui/third/cegui/render/Renderer.h"
#include "ui/third/cegui/render/Texture.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/xml/XMLSerializer.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_FONT_FORMATS_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace CEGUI
{
namespace
{
// The one FreeType library of all FreeType fonts: the first font opens it, the last closes it.
FT_Library g_library = nullptr;
// A plain counter without a lock: fonts must be created and destroyed on one thread.
uint g_libraryReferences = 0;

void retainLibrary()
{
    // The count rises even when opening fails, so that each retain still pairs with one release.
    // g_library is then null, and createFaces reports an invalid library handle instead of calling
    // FreeType.
    if (g_libraryReferences++ == 0 && FT_Init_FreeType(&g_library) != 0)
        g_library = nullptr;
}

void releaseLibrary()
{
    // The zero test keeps the unsigned count from wrapping. With two fonts the first release goes
    // from 2 to 1 and returns, the second reaches 0 and closes the library.
    if (g_libraryReferences == 0 || --g_libraryReferences != 0)
        return;
    if (g_library)
        FT_Done_FreeType(g_library);
    g_library = nullptr;
}

// Anti-aliased: no embedded bitmaps, autohinted; otherwise hinted for one-bit rendering.
constexpr FT_Int32 LOAD_FLAGS_ANTIALIASED = FT_LOAD_NO_BITMAP | FT_LOAD_FORCE_AUTOHINT;
constexpr FT_Int32 LOAD_FLAGS_MONO = FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_MONO;
constexpr float DEFAULT_DPI = 96.0f;
// The outline of bordered glyphs: one pixel on every side.
constexpr uint BORDER = 2;
// For full coverage one ring stamp adds (127 * 255) >> 8 = 126 to alpha, so a texel under three
// overlapping stamps is already opaque (378, clamped to 255). The glyph stamp adds (255 * 255) >>
// 8 = 254 by itself.
constexpr int RING_LUMINANCE = 64;
constexpr int RING_ALPHA_FACTOR = 127;
constexpr int GLYPH_LUMINANCE = 255;
constexpr int GLYPH_ALPHA_FACTOR = 255;
constexpr uchar FULL = 255;
// The ring pass stamps the glyph at these offsets around the centre (1, 1).
constexpr uint RING_OFFSETS[8][2] = {{0, 0}, {1, 0}, {2, 0}, {0, 1},
                                     {2, 1}, {0, 2}, {1, 2}, {2, 2}};
constexpr uchar LINE_FEED = 10;
constexpr float FIXED_SIZE_START_DISTANCE = 99999.0f;
// CFF fonts get a taller ascender and a line spacing halfway to their line height, when their
// own line gap is large.
constexpr float CFF_LINE_GAP_LIMIT = 5.0f;
constexpr float CFF_ASCENDER_EXTRA = 3.0f;
constexpr float BORDERED_METRIC_EXTRA = 2.0f;
constexpr size_t FREETYPE_FONT_BYTES = 120;

FontProperties::PointSize s_freeTypePointSize;
FontProperties::Antialiased s_freeTypeAntialiased;

// FreeType's own words for its errors: the library as packaged keeps no error strings
// (FT_Error_String answers null), its header lists them.
struct FreeTypeErrorText
{
    int code;
    const char* text;
};
// clang-format off
#undef FTERRORS_H_
// Each error entry of the FreeType header expands to one row of the table when the header is
// included as its initialiser. The guard has to be undefined first, or this second include would
// expand to nothing. The closing row has a null text, which the lookup skips.
#define FT_ERRORDEF(e, v, s) {v, s},
#define FT_ERROR_START_LIST {
#define FT_ERROR_END_LIST {0, nullptr}}
const FreeTypeErrorText FREETYPE_ERROR_TEXTS[] =
#include FT_ERRORS_H
;
// clang-format on

String freeTypeErrorText(FT_Error error, const char* unknown)
{
    // The library's own words come first, then the table, and the caller's text only when neither
    // knows the code.
    if (const char* text = FT_Error_String(error))
        return String(text);
    for (const FreeTypeErrorText& entry : FREETYPE_ERROR_TEXTS)
        if (entry.text != nullptr && entry.code == error)
            return String(entry.text);
    return String(unknown);
}

// The bytes are widened before shifting, because a first byte of 0x80 or more would otherwise be
// shifted into the sign bit of an int.
uint32 bigEndian32(const uchar* bytes)
{
    return (static_cast<uint32>(bytes[0]) << 24) | (static_cast<uint32>(bytes[1]) << 16) |
           (static_cast<uint32>(bytes[2]) << 8) | static_cast<uint32>(bytes[3]);
}

// What is wrong with the table directory of a TrueType or OpenType file, or "" (also for
// other formats, which FreeType judges alone). FreeType takes a table that claims more bytes
// than the file has for one it lacks and draws nothing from it, without an error.
std::string sfntTableFault(const uchar* data, size_t size)
{
    constexpr size_t HEADER = 12;
    constexpr size_t RECORD = 16;
    if (data == nullptr || size < HEADER)
        return "";
    const uint32 version = bigEndian32(data);
    // Files with another signature, font collections among them, are left to FreeType unexamined.
    if (version != 0x00010000u && version != 0x74727565u /* true */ &&
        version != 0x4F54544Fu /* OTTO */)
        return "";
    const size_t count = (static_cast<size_t>(data[4]) << 8) | data[5];
    // Checked before any record is read, so the loop below stays inside the data: 20 tables need
    // 12 + 20 * 16 = 332 bytes.
    if (HEADER + count * RECORD > size)
        return "its table directory of " + std::to_string(count) +
               " tables runs past the end of the file (" + std::to_string(size) + " bytes)";
    for (size_t i = 0; i < count; ++i)
    {
        const uchar* record = data + HEADER + i * RECORD;
        // Added in 64 bits: offset 0xFFFFFFF0 with length 0x20 would wrap to 0x10 in 32 bits and
        // seem to fit.
        const std::uint64_t offset = bigEndian32(record + 8);
        const std::uint64_t length = bigEndian32(record + 12);
        if (offset + length <= size)
            continue;
        std::string tag;
        // Tag bytes that are not printable ASCII become '?', so a damaged file cannot put control
        // characters into the log.
        for (size_t k = 0; k < 4; ++k)
            tag.push_back(record[k] >= 0x20 && record[k] < 0x7F ? static_cast<char>(record[k])
                                                                : '?');
        return "its table '" + tag + "' of " + std::to_string(length) + " bytes at byte " +
               std::to_string(offset) + " runs past the end of the file (" + std::to_string(size) +
               " bytes)";
    }
    return "";
}

uint ceilPixels(FT_Pos value)
{
    // FreeType measures in 1/64 pixel: 64 gives 1 pixel and 65 gives 2. Zero and negative values
    // give 0, which also avoids casting a negative number to unsigned.
    return value > 0 ? static_cast<uint>(std::ceil(static_cast<double>(value) / 64.0)) : 0;
}

// v >> 8 for a value that may be negative, rounding down as an arithmetic shift does.
int shiftDown8(int value)
{
    // The negative case shifts a positive number and negates it: -1 gives -(256 >> 8) = -1, -256
    // gives -(511 >> 8) = -1 and -257 gives -(512 >> 8) = -2.
    return value >= 0 ? value >> 8 : -((-value + 255) >> 8);
}

uchar clampByte(int value)
{
    return static_cast<uchar>(std::min(255, std::max(0, value)));
}

// The coverage of bitmap pixel (x, y): 0-255 for grey bitmaps, 0 or 255 for one-bit ones.
int coverage(const FT_Bitmap& bitmap, uint x, uint y)
{
    // The pitch is signed and may be negative. Both factors are cast so that the product stays
    // signed; with the unsigned y a negative pitch would turn into a huge offset.
    const unsigned char* row =
        bitmap.buffer + static_cast<std::ptrdiff_t>(y) * static_cast<std::ptrdiff_t>(bitmap.pitch);
    // Eight pixels share a byte, the leftmost in the highest bit: x = 10 reads byte 1 with mask
    // 0x80 >> 2 = 0x20.
    if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO)
        return (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
    return row[x];
}
} // namespace

// Font_xmlHandler compares the "Type" attribute with this text, so existing font files depend on
// its spelling.
const char* const FreeTypeFont::TypeName = "FreeType";

FreeTypeFont::FreeTypeFont(const String& name, bool antiAliased, const String& filename,
                           const std::vector<String>& extraFilenames, const String& resourceGroup,
                           bool autoScaled, float glyphScale, float nativeHorzRes,
                           float nativeVertRes)
    : PropertyChain(name, TypeName, filename, resourceGroup, autoScaled, nativeHorzRes,
                    nativeVertRes),
      d_antiAliased(antiAliased), d_glyphScale(glyphScale)
{
    // The main file stays first: rasterise asks the files in this order, so an extra file serves a
    // character only when those before it do not, and line metrics come from the first entry
    // alone.
    d_fontFiles.push_back(filename);
    d_fontFiles.insert(d_fontFiles.end(), extraFilenames.begin(), extraFilenames.end());
    retainLibrary();
    loadFontFiles();
    // An index equal to the number of files means all of them, so a broken file is already logged
    // while the font is being built.
    createFaces(INITIAL_FACE_SIZE, d_fontFaces.size());
    // Bold types share the functions of the plain ones because computeCellEdge has already
    // thickened the glyph itself. For a type without an entry renderGlyphToCell would draw nothing
    // into the cell.
    d_drawFunctions[GT_Normal] = &FreeTypeFont::drawGlyphNormal;
    d_drawFunctions[GT_BoldNormal] = &FreeTypeFont::drawGlyphNormal;
    d_drawFunctions[GT_Bordered] = &FreeTypeFont::drawGlyphBordered;
    d_drawFunctions[GT_BoldBordered] = &FreeTypeFont::drawGlyphBordered;
}

FreeTypeFont::~FreeTypeFont()
{
    System* system = System::getSingletonPtr();
    ResourceProvider* provider = system ? system->getResourceProvider() : nullptr;
    for (auto& desc : d_fontFaces)
    {
        // A memory face keeps reading the file bytes it was opened on, so the faces are closed
        // before the data is unloaded. The library goes last, since closing it also destroys any
        // faces still open.
        for (auto& face : desc->faces)
            FT_Done_Face(face.second);
        desc->faces.clear();
        if (provider)
            provider->unloadRawDataContainer(desc->data);
    }
    d_fontFaces.clear();
    releaseLibrary();
}

void FreeTypeFont::loadFontFiles()
{
    System* system = System::getSingletonPtr();
    ResourceProvider* provider = system ? system->getResourceProvider() : nullptr;
    // Filled in step with d_fontFaces, so that after the swap d_fontFiles[i] names the file behind
    // d_fontFaces[i]; createFaces relies on this in its log message.
    std::vector<String> kept;
    for (const String& file : d_fontFiles)
    {
        // The definition names its files (a script may load it): one outside the folders a
        // font may come from is left out as a missing one is, named in the log.
        if (provider &&
            provider->skipOutsideFontFolders("FreeTypeFont::loadFontFiles", file, String()))
            continue;
        auto desc = std::make_unique<FontFaceDesc>();
        if (provider)
            provider->loadRawDataContainer(file, desc->data, String());
        // No data at all drops the file. A file that exists but is empty stays in the list under
        // its own name and gets the bytes of an alternative font, if one has any.
        if (!desc->data.getDataPtr())
            continue;
        if (desc->data.getSize() == 0)
            loadAlternativeFont(desc->data);
        kept.push_back(file);
        d_fontFaces.push_back(std::move(desc));
    }
    d_fontFiles.swap(kept);
}

void FreeTypeFont::loadAlternativeFont(RawDataContainer& data)
{
    System* system = System::getSingletonPtr();
    ResourceProvider* provider = system ? system->getResourceProvider() : nullptr;
    if (!provider)
        return;
    for (const String& path : system->getAlternativeFontPaths())
    {
        // Tested before the unload, so a refused path leaves the container as it was. The first
        // path with content ends the search.
        if (provider->skipOutsideFontFolders("FreeTypeFont::loadAlternativeFont", path, String()))
            continue;
        provider->unloadRawDataContainer(data);
        provider->loadRawDataContainer(path, data, String());
        if (data.getDataPtr() && data.getSize() != 0)
            return;
    }
}

// Opens the faces of one size, for one file or, with an index past the last, for all files. It
// returns the face of the first file that has one, whether found or newly made, or null. Only
// faces with a charmap are stored.
FreeTypeFont::FaceHandle FreeTypeFont::createFaces(uchar fontSize, size_t fileIndex)
{
    const bool all = fileIndex >= d_fontFaces.size();
    FaceHandle result = nullptr;
    for (size_t i = 0; i < d_fontFaces.size(); ++i)
    {
        if (!all && i != fileIndex)
            continue;
        FontFaceDesc& desc = *d_fontFaces[i];
        const auto existing = desc.faces.find(fontSize);
        if (existing != desc.faces.end())
        {
            // Only the first face becomes the result, but the loop goes on so that the remaining
            // files get their faces too.
            if (!result)
                result = existing->second;
            continue;
        }
        // A file that gave no face is not tried again for every size and glyph.
        if (desc.failed)
            continue;
        FaceHandle face = nullptr;
        String fault;
        if (desc.data.getSize() == 0)
            fault = "the file is empty";
        else
            fault = String(sfntTableFault(desc.data.getDataPtr(), desc.data.getSize()));
        // A fault found beforehand skips FreeType, which could accept such a file and then draw
        // nothing. The fault text then replaces FreeType's general error text in the log.
        const FT_Error error =
            !fault.empty() ? FT_Err_Invalid_File_Format
            : g_library    ? FT_New_Memory_Face(g_library, desc.data.getDataPtr(),
                                                static_cast<FT_Long>(desc.data.getSize()), 0, &face)
                           : FT_Err_Invalid_Library_Handle;
        if (error != 0)
        {
            // The flag belongs to the file, not the size, so one failure at any size rules out new
            // faces of this file for the life of the font.
            desc.failed = true;
            logThroughRoute("FreeTypeFont::updateFont: Failed to create face from font file '" +
                            d_fontFiles[i] + "'error was: " +
                            (fault.empty() ? freeTypeErrorText(error, "unknow error") : fault));
            continue;
        }
        // FreeType selects a Unicode charmap by itself on opening. Without any charmap each
        // character lookup would answer 0, so the face is closed here, as nothing else would own
        // it.
        if (!face->charmap)
        {
            FT_Done_Face(face);
            logThroughRoute("FreeTypeFont::updateFont: The font '" + d_name +
                            "' does not have a Unicode charmap, and cannot be used.");
            continue;
        }
        setFaceSize(face, fontSize);
        desc.faces[fontSize] = face;
        if (!result)
            result = face;
    }
    return result;
}

FreeTypeFont::FaceHandle FreeTypeFont::getFace(uchar fontSize, size_t fileIndex)
{
    if (d_fontFaces.empty())
        return nullptr;
    // The clamp makes a too large index mean the last file. Passed on unclamped, it would make
    // createFaces open every file.
    const size_t file = std::min(fileIndex, d_fontFaces.size() - 1);
    const auto& faces = d_fontFaces[file]->faces;
    const auto existing = faces.find(fontSize);
    if (existing != faces.end())
        return existing->second;
    return createFaces(fontSize, file);
}

bool FreeTypeFont::setFaceSize(FaceHandle face, uchar fontSize)
{
    const System* system = System::getSingletonPtr();
    const Renderer* renderer = system ? system->getRenderer() : nullptr;
    const Vector2 dpi = renderer ? renderer->getDisplayDPI() : Vector2(DEFAULT_DPI, DEFAULT_DPI);
    // Negative resolutions become 0 before the cast to unsigned; FreeType replaces a zero by the
    // other axis, or by 72 when both are zero.
    const FT_UInt dpiX = dpi.d_x > 0.0f ? static_cast<FT_UInt>(dpi.d_x) : 0;
    const FT_UInt dpiY = dpi.d_y > 0.0f ? static_cast<FT_UInt>(dpi.d_y) : 0;
    // Sizes are passed in 1/64 point: 12 points are 768, which at 96 dpi is an em of 12 * 96 / 72
    // = 16 pixels.
    float horz = static_cast<float>(fontSize) * 64.0f;
    float vert = horz;
    if (d_autoScale)
    {
        horz *= d_horzScaling;
        vert *= d_vertScaling;
    }
    if (FT_Set_Char_Size(face, static_cast<FT_F26Dot6>(horz), static_cast<FT_F26Dot6>(vert), dpiX,
                         dpiY) == 0)
        return true;
    // A face of fixed sizes only: the one nearest to the asked size.
    if (FT_HAS_FIXED_SIZES(face) && dpiY != 0)
    {
        const float wanted = static_cast<float>(fontSize) * 72.0f / static_cast<float>(dpiY);
        // The start value lets the first fixed size win. Later ones must be strictly nearer, so on
        // a tie the earlier one stays.
        float best = FIXED_SIZE_START_DISTANCE;
        FT_Pos bestSize = 0;
        for (FT_Int i = 0; i < face->num_fixed_sizes; ++i)
        {
            const float size = static_cast<float>(face->available_sizes[i].size) / 64.0f;
            const float distance = std::fabs(size - wanted);
            if (distance < best)
            {
                best = distance;
                bestSize = face->available_sizes[i].size;
            }
        }
        // With both resolutions 0 FreeType assumes 72 dpi, where a point is a pixel, so the fixed
        // size, already in pixels, is not scaled again. A width of 0 means the same as the height.
        if (bestSize > 0 && FT_Set_Char_Size(face, 0, bestSize, 0, 0) == 0)
            return true;
    }
    logThroughRoute("FreeTypeFont::load - The font '" + d_name +
                    "' cannot be rasterised at a size of " +
                    PropertyHelper::uintToString(fontSize) + " points, and cannot be used.");
    return false;
}

// Makes one glyph of one size and type ready to draw, and returns true once it has an image. Its
// advance is recorded even when no image can be made, so text can still be laid out. The steps
// depend on the glyph that FT_Load_Glyph leaves in the face: no other load on that face may come
// between them.
bool FreeTypeFont::rasterise(uint32 codepoint, uchar fontSize, uint glyphType)
{
    // Tested before any glyph set is touched, because the code point selects the set to look up or
    // create.
    if (codepoint >= GLYPH_TABLE_SIZE)
    {
        logBadCodepoint(codepoint);
        return false;
    }
    // A type without a glyph slot would take a cell that no glyph could ever hold.
    if (d_fontFaces.empty() || glyphType >= GT_Count)
        return false;
    FaceHandle face = nullptr;
    FT_Error loadError = 0;
    // The hinting chosen here has to match the render mode in renderGlyphToCell; both follow
    // d_antiAliased.
    const FT_Int32 flags = d_antiAliased ? LOAD_FLAGS_ANTIALIASED : LOAD_FLAGS_MONO;
    for (size_t i = 0; i < d_fontFaces.size() && !face; ++i)
    {
        FaceHandle candidate = getFace(fontSize, i);
        if (!candidate)
            continue;
        const FT_UInt index = FT_Get_Char_Index(candidate, codepoint);
        // Index 0 is the font's missing-glyph shape. Skipping it gives the next file a chance
        // instead of drawing a box.
        if (index == 0)
            continue;
        loadError = FT_Load_Glyph(candidate, index, flags);
        if (loadError == 0)
            face = candidate;
    }
    if (!face)
    {
        // An error from an earlier file survives later files that simply lack the character, so it
        // is still reported here.
        if (loadError != 0)
            logThroughRoute("Failed to load freetype char. Error was: " +
                            freeTypeErrorText(loadError, "unknown error") +
                            ". Error codepoint was: " + PropertyHelper::uintToString(codepoint));
        // No file has the character: the glyph stays absent.
        return false;
    }
    const GlyphSet* set = findGlyphSet(codepoint, fontSize);
    const FontGlyph* known = set ? &set->d_glyphs[glyphType] : nullptr;
    // No advance and no image of either kind means the glyph was never recorded. A known glyph
    // must not be registered here, since registerGlyph clears both image pointers and would lose
    // the released cell tried below.
    if (!known || (known->d_advance == 0.0f && !known->d_image && !known->d_releasedImage))
        registerGlyph(face, fontSize, glyphType, codepoint);
    // This emboldens bold glyphs in place, so it may run only once per load; a second call would
    // thicken them again.
    const uint edge = computeCellEdge(face, glyphType);
    FontGlyph& glyph = glyphSetFor(codepoint, fontSize).d_glyphs[glyphType];
    if (glyph.d_image)
        return true;
    GlyphTextureCache* cache = GlyphTextureCache::getSingletonPtr();
    if (glyph.d_releasedImage && cache)
    {
        // When the cache gives the old cell back, the glyph is used again without being drawn or
        // uploaded.
        if (const Image* image = cache->reclaimCell(glyph.d_releasedImage, edge))
        {
            glyph.d_image = image;
            glyph.d_releasedImage = nullptr;
            glyphsChanged();
            return true;
        }
    }
    // Its advance now includes any emboldening.
    registerGlyph(face, fontSize, glyphType, codepoint);
    const uint textureEdge = fontTextureEdge();
    const FT_Glyph_Metrics& metrics = face->glyph->metrics;
    // A glyph larger than the whole font texture gets no image. Without a renderer the edge is 0,
    // so only glyphs without extent, such as a space, get past this.
    if (ceilPixels(metrics.width) > textureEdge || ceilPixels(metrics.height) > textureEdge)
        return false;
    // A missing cache gives a null cell, which renderGlyphToCell logs and refuses.
    Image* cell =
        cache ? cache->allocateCell(d_name, edge, codepoint, glyphType, fontSize, d_glyphScale)
              : nullptr;
    return renderGlyphToCell(face, cell, codepoint, edge, fontSize, glyphType);
}

// Records the advance of the glyph currently loaded in the face and forgets its images, so callers
// must be done with the old cells. The loaded glyph has to be the one for this code point and
// type.
void FreeTypeFont::registerGlyph(FaceHandle face, uchar fontSize, uint glyphType, uint32 codepoint)
{
    if (codepoint >= GLYPH_TABLE_SIZE)
    {
        logBadCodepoint(codepoint);
        return;
    }
    d_maxCodepoint = std::max(d_maxCodepoint, codepoint);
    // The advance is in 1/64 pixel: 640 is 10 pixels. The extra advance is added before the glyph
    // scale, so it is scaled as well.
    float advance = static_cast<float>(face->glyph->advance.x) / 64.0f;
    if (glyphType != GT_BoldNormal)
        advance += EXTRA_ADVANCE;
    FontGlyph& glyph = glyphSetFor(codepoint, fontSize).d_glyphs[glyphType];
    glyph.d_image = nullptr;
    glyph.d_releasedImage = nullptr;
    glyph.d_advance = advance * d_glyphScale;
    glyphsChanged();
}

uint FreeTypeFont::fontTextureEdge() const
{
    const System* system = System::getSingletonPtr();
    const Renderer* renderer = system ? system->getRenderer() : nullptr;
    return renderer ? renderer->getFontTextureSize() : 0;
}

// Gives the side of the square cell the glyph needs. It also changes the loaded glyph: a bold type
// is thickened first, so that the metrics read afterwards, here and in the callers, are those of
// the bold shape.
uint FreeTypeFont::computeCellEdge(FaceHandle face, uint glyphType) const
{
    if (isBoldGlyphType(glyphType))
        FT_GlyphSlot_Embolden(face->glyph);
    const uint border = isBorderedGlyphType(glyphType) ? BORDER : 0;
    const uint width = ceilPixels(face->glyph->metrics.width) + border;
    const uint height = ceilPixels(face->glyph->metrics.height) + border;
    uint edge = GlyphTextureCache::SMALL_CELL_EDGE;
    const uint textureEdge = fontTextureEdge();
    if (textureEdge <= edge)
        return edge;
    // Cells grow by doubling: a glyph one pixel too big for the smallest cell gets one of twice
    // that edge. The loop ends once the texture edge is reached, even if the glyph is bigger
    // still; rasterise turns such glyphs away.
    while ((width > edge || height > edge) && edge < textureEdge)
        edge *= 2;
    return edge;
}

// Renders the loaded glyph, draws it into a square buffer and uploads that to the cell, then ties
// cell and glyph together. The glyph gets its image only after the upload has succeeded, so a
// failure leaves it without one.
bool FreeTypeFont::renderGlyphToCell(FaceHandle face, Image* cell, uint32 codepoint, uint edge,
                                     uchar fontSize, uint glyphType)
{
    if (!cell)
    {
        logThroughRoute("Null point of glyph image. ");
        return false;
    }
    // Turns the outline into a bitmap; the draw functions and the width and rows used below need
    // it.
    FT_Render_Glyph(face->glyph, d_antiAliased ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO);
    const bool bordered = isBorderedGlyphType(glyphType);
    std::vector<Pixel> texels(size_t{edge} * edge);
    // Plain glyphs start white everywhere and take their shape from alpha alone, so filtering at
    // their edges does not mix in dark texels. Bordered ones start black, because their stamps
    // blend towards the ring and glyph brightness.
    for (Pixel& texel : texels)
        texel.luminance = bordered ? 0 : FULL;
    const auto draw = d_drawFunctions.find(glyphType);
    if (draw != d_drawFunctions.end())
        (this->*(draw->second))(face, texels.data(), edge);

    const FT_GlyphSlot slot = face->glyph;
    const uint border = bordered ? BORDER : 0;
    const Rect& cellArea = cell->getSourceTextureArea();
    const float width = static_cast<float>(slot->bitmap.width + border);
    const float height = static_cast<float>(slot->bitmap.rows + border);
    // The area shrinks from the full cell to the bitmap and its border. Left and top keep their
    // values, which the upload below still uses. The bearing counts upwards from the baseline
    // while screen y grows downwards, hence the minus: 640 puts the image 10 pixels above it.
    cell->setSourceArea(
        Rect(cellArea.d_left, cellArea.d_top, cellArea.d_left + width, cellArea.d_top + height),
        Point(static_cast<float>(slot->metrics.horiBearingX) / 64.0f,
              -static_cast<float>(slot->metrics.horiBearingY) / 64.0f));
    // A line feed has nothing to show, so its cell is not uploaded, yet it still becomes the
    // glyph's image and the glyph counts as done.
    if (codepoint != LINE_FEED)
    {
        const Imageset* imageset = cell->getImageset();
        Texture* texture = imageset ? imageset->getTexture() : nullptr;
        // The whole square is sent, not just the glyph, so texels left by an earlier user of the
        // cell are overwritten.
        const bool uploaded =
            texture && texture->drawGlyph(texels.data(), static_cast<uint>(cellArea.d_left),
                                          static_cast<uint>(cellArea.d_top), edge, edge,
                                          Texture::GLYPH_FORMAT_LUMINANCE_ALPHA);
        if (!uploaded)
        {
            logThroughRoute("Can't load font from memory! Codepoint is: " +
                            PropertyHelper::uintToString(codepoint) +
                            ", font size is: " + PropertyHelper::uintToString(fontSize) +
                            ", glyph type is: " + PropertyHelper::uintToString(glyphType));
            // The cell goes back with the edge it was allocated with, as no glyph refers to it
            // yet.
            if (GlyphTextureCache* cache = GlyphTextureCache::getSingletonPtr())
                cache->releaseCell(cell, edge);
            return false;
        }
    }
    cell->setGlyph(codepoint, static_cast<int>(glyphType), fontSize);
    FontGlyph& glyph = glyphSetFor(codepoint, fontSize).d_glyphs[glyphType];
    glyph.d_releasedImage = glyph.d_image;
    glyph.d_image = cell;
    glyphsChanged();
    return true;
}

void FreeTypeFont::drawGlyphNormal(FaceHandle face, Pixel* buffer, uint edge) const
{
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    const bool mono = bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
    // Clipping to the cell keeps a bitmap larger than the buffer from writing past its end.
    const uint rows = std::min<uint>(bitmap.rows, edge);
    const uint columns = std::min<uint>(bitmap.width, edge);
    for (uint y = 0; y < rows; ++y)
    {
        for (uint x = 0; x < columns; ++x)
        {
            const int v = coverage(bitmap, x, y);
            if (v <= 0)
                continue;
            Pixel& texel = buffer[size_t{y} * edge + x];
            if (mono)
            {
                texel.luminance = FULL;
                texel.alpha = FULL;
                continue;
            }
            // Coverage is strengthened by half: 100 becomes 150, and from 170 on (170 + 85) the
            // texel is opaque. The luminance started at 255 and stays there.
            texel.alpha = clampByte(texel.alpha + v + v / 2);
            texel.luminance = clampByte(texel.luminance + (255 - texel.luminance) * v / 256);
        }
    }
}

void FreeTypeFont::drawGlyphBordered(FaceHandle face, Pixel* buffer, uint edge) const
{
    // The ring goes first so that the glyph at the centre covers it. Offsets 0 to 2 make the
    // result two texels wider and higher than the bitmap, which is what BORDER reserves.
    for (const auto& offset : RING_OFFSETS)
        stampGlyph(face, buffer, edge, offset[0], offset[1], RING_LUMINANCE, RING_ALPHA_FACTOR);
    stampGlyph(face, buffer, edge, 1, 1, GLYPH_LUMINANCE, GLYPH_ALPHA_FACTOR);
}

void FreeTypeFont::stampGlyph(FaceHandle face, Pixel* buffer, uint edge, uint x, uint y,
                              int luminance, int alphaFactor) const
{
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    const bool mono = bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
    for (uint row = 0; row < bitmap.rows; ++row)
    {
        const uint ty = row + y;
        // Offsets only move the glyph right and down, so testing the far edges is enough to stay
        // inside the buffer.
        if (ty >= edge)
            break;
        for (uint column = 0; column < bitmap.width; ++column)
        {
            const uint tx = column + x;
            if (tx >= edge)
                break;
            const int v = coverage(bitmap, column, row);
            Pixel& texel = buffer[size_t{ty} * edge + tx];
            if (mono)
            {
                if (v != 0)
                {
                    texel.luminance = clampByte(luminance);
                    texel.alpha = FULL;
                }
                continue;
            }
            // h is the strength of this stamp out of 256. One full ring stamp on black has h = 126
            // and raises the luminance by (126 * 64) >> 8 = 31; a full glyph stamp over that adds
            // (254 * 224) >> 8 = 222, giving 253.
            const int h = (alphaFactor * v) >> 8;
            texel.alpha = clampByte(texel.alpha + h);
            texel.luminance =
                clampByte(texel.luminance + shiftDown8(h * (luminance - texel.luminance)));
        }
    }
}

// Returns the metrics of one size and type, computed on first use and kept. They are in pixels
// without any scale, so one entry serves callers of every scale.
const FontGlyphParams::Entry& FreeTypeFont::getFontParam(uchar fontSize, uint glyphType)
{
    // An unknown type is answered with the normal metrics, which keeps the array index below in
    // range.
    if (glyphType >= GT_Count)
    {
        logThroughRoute("FreeTypeFont::getFontParam");
        glyphType = GT_Normal;
    }
    // The metrics of the size met last, without a search: entries stay where they are and are
    // never dropped.
    if (d_lastParams && d_lastParamsSize == fontSize && d_lastParams->d_entries[glyphType].valid)
        return d_lastParams->d_entries[glyphType];
    FontGlyphParams& params = d_glyphParams[fontSize];
    // Remembered before the entry is known to be filled; the shortcut above therefore also tests
    // valid for the type asked.
    d_lastParams = &params;
    d_lastParamsSize = fontSize;
    FontGlyphParams::Entry& entry = params.d_entries[glyphType];
    if (entry.valid)
        return entry;
    // Only the first file counts for line metrics. Without a face the entry stays invalid and is
    // returned as it is, and the next call tries again.
    if (FaceHandle face = getFace(fontSize, 0))
    {
        computeFontParam(face, glyphType, entry);
        entry.valid = true;
    }
    return entry;
}

void FreeTypeFont::computeFontParam(FaceHandle face, uint glyphType,
                                    FontGlyphParams::Entry& entry) const
{
    // Fixed-size fonts have no design units to scale, so the metrics of the selected size are
    // used, in 1/64 pixel.
    if (!FT_IS_SCALABLE(face))
    {
        entry.ascender = static_cast<float>(face->size->metrics.ascender) / 64.0f;
        entry.descender = static_cast<float>(face->size->metrics.descender) / 64.0f;
        entry.lineSpacing = static_cast<float>(face->size->metrics.height) / 64.0f;
        entry.underlinePosition = 0.0f;
        return;
    }
    // Pixels per font unit: y_scale is 16.16 fixed point and leads to 1/64 pixels. An em of 2048
    // units at 16 pixels has y_scale 32768, so y is 0.0078125 and an ascender of 1900 units is
    // about 14.8 pixels.
    const float y = static_cast<float>(face->size->metrics.y_scale) / 64.0f / 65536.0f;
    entry.ascender = static_cast<float>(face->ascender) * y;
    entry.descender = static_cast<float>(face->descender) * y;
    entry.lineSpacing = static_cast<float>(face->height) * y;
    // FreeType places the underline below the baseline with a negative number; the sign is turned
    // so that down is positive. At the scale above -200 gives 1.5625 + 1 = 2.5625.
    entry.underlinePosition = -static_cast<float>(face->underline_position) * y + 1.0f;
    // The CFF driver's fonts: FreeType names their format "CFF".
    const char* format = FT_Get_Font_Format(face);
    if (format && std::strcmp(format, "CFF") == 0 &&
        entry.lineSpacing > entry.ascender - entry.descender + CFF_LINE_GAP_LIMIT)
    {
        // The ascender is raised first and enters the new spacing. Ascender 12, descender -4 and
        // spacing 24 exceed the limit of 21, so the ascender becomes 15 and the spacing (15 + 24 +
        // 4) / 2 = 21.5.
        entry.ascender += CFF_ASCENDER_EXTRA;
        entry.lineSpacing = (entry.ascender + entry.lineSpacing - entry.descender) * 0.5f;
    }
    if (isBorderedGlyphType(glyphType))
    {
        // Makes room for the border that bordered glyphs carry above and below.
        entry.lineSpacing += BORDERED_METRIC_EXTRA;
        entry.underlinePosition += BORDERED_METRIC_EXTRA;
    }
}

const FontGlyphParams::Entry& FreeTypeFont::fontParam(uchar fontSize, uint glyphType) const
{
    // Faces and metrics are caches made on first need, also when a metric is only read.
    return const_cast<FreeTypeFont*>(this)->getFontParam(fontSize, glyphType);
}

float FreeTypeFont::getLineSpacing(uchar fontSize, uint glyphType, float scale) const
{
    // The glyph scale is applied here as it is to the advances in registerGlyph, so line height
    // and text width stay in proportion.
    return fontParam(fontSize, glyphType).lineSpacing * scale * d_glyphScale;
}

float FreeTypeFont::getFontHeight(uchar fontSize, uint glyphType, float scale) const
{
    const FontGlyphParams::Entry& entry = fontParam(fontSize, glyphType);
    // The descender is negative below the baseline, so subtracting it adds: 12 - (-4) = 16.
    return (entry.ascender - entry.descender) * scale * d_glyphScale;
}

float FreeTypeFont::getBaseline(uchar fontSize, uint glyphType, float scale) const
{
    return fontParam(fontSize, glyphType).ascender * scale * d_glyphScale;
}

float FreeTypeFont::getUnderlinePosition(uchar fontSize, uint glyphType, float scale) const
{
    return fontParam(fontSize, glyphType).underlinePosition * scale * d_glyphScale;
}

size_t FreeTypeFont::GetUsedBytes() const
{
    // The font files count because their bytes stay loaded as long as the font lives; faces and
    // glyph cells are not included.
    size_t bytes = Font::GetUsedBytes() + FREETYPE_FONT_BYTES;
    for (const auto& desc : d_fontFaces)
        bytes += desc->data.getSize();
    return bytes;
}

void FreeTypeFont::writeXMLToStream_impl(XMLSerializer& xml_stream) const
{
    // Written only when off: Font_xmlHandler reads a missing "AntiAlias" as true, so the setting
    // survives saving and loading.
    if (!d_antiAliased)
        xml_stream.attribute("AntiAlias", "False");
}

// Defined after the two property objects, since statics of one source file are initialised in the
// order of their definitions.
PropertyInitializer FreeTypeFont::d_propertyInitializer({&s_freeTypePointSize,
                                                         &s_freeTypeAntialiased});
} // namespace CEGUI
