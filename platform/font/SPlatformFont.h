#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/SPlatformObject.h"
#include "platform/font/SPlatformFontFolders.h"

struct FT_LibraryRec_;
struct FT_FaceRec_;

/// One rendered glyph: its coverage (one byte a pixel, rows top first), where it sits against
/// the pen (left bearing, and the rows above the baseline) and how far the pen moves on.
struct SPlatformGlyph
{
    std::vector<uint8_t> Coverage;
    uint32_t Width = 0;
    uint32_t Height = 0;
    int32_t Left = 0;
    int32_t Top = 0;
    float Advance = 0.0f;
};

/// A font of the platform, read by FreeType: the tables of an SFNT (TrueType or OpenType) font
/// file. Retain-counted like the other platform objects; one font may be used from any thread.
class SPlatformFont : public SPlatformObject
{
public:
    /// Opens the first face of the font file at `path`, with one retain for the caller; null for
    /// a null path, a file FreeType cannot open, or a font that is not an SFNT font.
    static SPlatformFont* CreateWithFile(const char* path);

    /// The tags of the font's tables, in the order in which the font lists them.
    std::vector<uint32_t> CopyTableTags() const;
    /// The bytes of the table tagged `tag` into `data`; false (and `data` empty) when the font
    /// has no such table or it cannot be read.
    bool CopyTable(uint32_t tag, std::vector<uint8_t>& data) const;
    /// Renders the glyph of `codepoint` at `pixelSize` pixels per em (anti-aliased); false
    /// (and `glyph` empty) for a size outside 1 to 512 or a glyph that cannot be rendered.
    bool RenderGlyph(uint32_t codepoint, uint32_t pixelSize, SPlatformGlyph& glyph) const;
    /// The ascent and the descent (positive, below the baseline) in pixels at `pixelSize`.
    void GetLineMetrics(uint32_t pixelSize, float* ascent, float* descent) const;

private:
    SPlatformFont(FT_LibraryRec_* library, FT_FaceRec_* face);
    ~SPlatformFont() override;

    // A FreeType face and its library are not safe to use from two threads at once.
    mutable std::mutex m_mutex;
    FT_LibraryRec_* m_library;
    FT_FaceRec_* m_face;
};
