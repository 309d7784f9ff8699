#pragma once

// What the whole-program tests look for in a frame of the sample map: the colours the sample
// tool wrote (under the scene's light only their hue is kept), and the sample's text window with
// its text, measured against FreeType's own rendering of the same string.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstdint>
#include <string>

#include "tools/TSampleGameData.h"

// True when the pixel shows colour `rgb` under some light: the same share of each channel in
// the sum, and not too dark to tell.
inline bool TLitAs(int r, int g, int b, uint32_t rgb)
{
    const double want[3] = {double((rgb >> 16) & 0xFF), double((rgb >> 8) & 0xFF),
                            double(rgb & 0xFF)};
    const double have[3] = {double(r), double(g), double(b)};
    const double haveSum = have[0] + have[1] + have[2];
    const double wantSum = want[0] + want[1] + want[2];
    if (haveSum < 60 || wantSum <= 0)
        return false;
    for (int i = 0; i < 3; ++i)
        if (std::abs(have[i] / haveSum - want[i] / wantSum) > 0.07)
            return false;
    return true;
}

// True when the pixel is the sample's text colour (as light as the glyph's middle draws it).
inline bool TIsSampleText(int r, int g, int b)
{
    const uint32_t text = TSampleGameData::TEXT_ARGB;
    return std::abs(r - int((text >> 16) & 0xFF)) < 48 &&
           std::abs(g - int((text >> 8) & 0xFF)) < 48 && std::abs(b - int(text & 0xFF)) < 48;
}

// True when the pixel is the text window's panel.
inline bool TIsSamplePanel(int r, int g, int b)
{
    const uint32_t panel = TSampleGameData::PANEL_RGB;
    return std::abs(r - int((panel >> 16) & 0xFF)) < 12 &&
           std::abs(g - int((panel >> 8) & 0xFF)) < 12 && std::abs(b - int(panel & 0xFF)) < 12;
}

// The text window's place on the sample's 1024 x 768 screen (its look's area).
constexpr int SAMPLE_TEXT_LEFT = 32;
constexpr int SAMPLE_TEXT_TOP = 32;
constexpr int SAMPLE_TEXT_RIGHT = 992;
constexpr int SAMPLE_TEXT_BOTTOM = 96;

// The pixels FreeType covers at least half when it renders `text` with the font at `path` in
// `size` points at 96 dots per inch, times the UI's `scale` (as the UI's fonts render); 0 when
// the font cannot be read.
inline int TReferenceTextPixels(const std::string& path, const std::string& text, unsigned size,
                                float scale)
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return 0;
    int covered = 0;
    if (FT_New_Face(library, path.c_str(), 0, &face) == 0 &&
        FT_Set_Char_Size(face, FT_F26Dot6(size * scale * 64.0f), FT_F26Dot6(size * scale * 64.0f),
                         96, 96) == 0)
    {
        for (unsigned char c : text)
        {
            if (FT_Load_Char(face, c, FT_LOAD_RENDER) != 0)
                continue;
            const FT_Bitmap& bitmap = face->glyph->bitmap;
            for (unsigned y = 0; y < bitmap.rows; ++y)
                for (unsigned x = 0; x < bitmap.width; ++x)
                    covered += bitmap.buffer[y * bitmap.pitch + x] >= 128 ? 1 : 0;
        }
    }
    if (face != nullptr)
        FT_Done_Face(face);
    FT_Done_FreeType(library);
    return covered;
}
