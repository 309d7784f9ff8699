/*
 * Opens an SFNT font file with FreeType and serves its raw tables, rendered glyphs and line
 * metrics. CreateWithFile gives each font a FreeType library and face of its own, and the
 * destructor releases both. The reading methods share that one face, so each holds m_mutex for its
 * whole run. RenderGlyph and GetLineMetrics both change the face's pixel size and therefore set
 * the size they need on every call.
 */
#include "platform/font/SPlatformFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cstddef>

SPlatformFont* SPlatformFont::CreateWithFile(const char* path)
{
    if (path == nullptr)
        return nullptr;
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return nullptr;
    FT_Face face = nullptr;
    if (FT_New_Face(library, path, 0, &face) != 0)
    {
        FT_Done_FreeType(library);
        return nullptr;
    }
    // The table functions used below work only on SFNT faces, so other formats that FreeType can
    // open are turned away here.
    if (!FT_IS_SFNT(face))
    {
        FT_Done_Face(face);
        FT_Done_FreeType(library);
        return nullptr;
    }
    return new SPlatformFont(library, face);
}

SPlatformFont::SPlatformFont(FT_LibraryRec_* library, FT_FaceRec_* face)
    : m_library(library), m_face(face)
{
}

SPlatformFont::~SPlatformFont()
{
    // The face belongs to the library, so it has to go first.
    FT_Done_Face(m_face);
    FT_Done_FreeType(m_library);
}

std::vector<uint32_t> SPlatformFont::CopyTableTags() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<uint32_t> tags;
    // With no tag to fill, the first call answers the number of tables.
    FT_ULong count = 0;
    if (FT_Sfnt_Table_Info(m_face, 0, nullptr, &count) != 0)
        return tags;
    tags.reserve(count);
    for (FT_UInt index = 0; index < count; ++index)
    {
        FT_ULong tag = 0;
        FT_ULong length = 0;
        // A failure part way keeps the tags read so far.
        if (FT_Sfnt_Table_Info(m_face, index, &tag, &length) != 0)
            break;
        tags.push_back(static_cast<uint32_t>(tag));
    }
    return tags;
}

bool SPlatformFont::CopyTable(uint32_t tag, std::vector<uint8_t>& data) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    data.clear();
    FT_ULong length = 0;
    // With no buffer and a length of 0, FreeType only reports the table's size.
    if (FT_Load_Sfnt_Table(m_face, tag, 0, nullptr, &length) != 0)
        return false;
    data.resize(length);
    // A table of zero length still counts as present; a second call with length 0 would only ask
    // for the size again.
    if (length == 0)
        return true;
    if (FT_Load_Sfnt_Table(m_face, tag, 0, data.data(), &length) != 0 || length != data.size())
    {
        data.clear();
        return false;
    }
    return true;
}

bool SPlatformFont::RenderGlyph(uint32_t codepoint, uint32_t pixelSize, SPlatformGlyph& glyph) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Cleared first, so a failure below never leaves an earlier glyph's data behind.
    glyph = SPlatformGlyph();
    if (pixelSize == 0 || pixelSize > 512 || FT_Set_Pixel_Sizes(m_face, 0, pixelSize) != 0)
        return false;
    if (FT_Load_Char(m_face, codepoint, FT_LOAD_RENDER) != 0)
        return false;
    const FT_GlyphSlot slot = m_face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    // An empty bitmap, such as that of a space, passes whatever its pixel mode, because its
    // advance is still needed.
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bitmap.rows != 0 && bitmap.width != 0)
        return false;
    glyph.Width = bitmap.width;
    glyph.Height = bitmap.rows;
    glyph.Left = slot->bitmap_left;
    glyph.Top = slot->bitmap_top;
    // FreeType counts the advance in 64ths of a pixel: 608 gives 9.5.
    glyph.Advance = static_cast<float>(slot->advance.x) / 64.0f;
    glyph.Coverage.resize(static_cast<size_t>(bitmap.width) * bitmap.rows);
    for (uint32_t row = 0; row < bitmap.rows; ++row)
    {
        // The pitch is negative for bitmaps stored bottom row first.
        const unsigned char* source =
            bitmap.buffer + static_cast<ptrdiff_t>(row) * static_cast<ptrdiff_t>(bitmap.pitch);
        // Rows are then counted from the far end: with 3 rows and a pitch of -8, row 0 starts at
        // offset 16 and row 2 at offset 0.
        if (bitmap.pitch < 0)
            source =
                bitmap.buffer + static_cast<ptrdiff_t>(bitmap.rows - 1 - row) * (-bitmap.pitch);
        std::copy(source, source + bitmap.width,
                  glyph.Coverage.begin() + static_cast<ptrdiff_t>(row) * bitmap.width);
    }
    return true;
}

void SPlatformFont::GetLineMetrics(uint32_t pixelSize, float* ascent, float* descent) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    float up = 0.0f;
    float down = 0.0f;
    // A size outside 1 to 512, or one FreeType refuses, leaves both results at 0.
    if (pixelSize != 0 && pixelSize <= 512 && FT_Set_Pixel_Sizes(m_face, 0, pixelSize) == 0)
    {
        up = static_cast<float>(m_face->size->metrics.ascender) / 64.0f;
        // FreeType gives the descender as negative below the baseline, again in 64ths: -320
        // becomes 5.0.
        down = -static_cast<float>(m_face->size->metrics.descender) / 64.0f;
    }
    if (ascent != nullptr)
        *ascent = up;
    if (descent != nullptr)
        *descent = down;
}
