#pragma once

#include "ui/third/cegui/font/GlyphType.h"

namespace CEGUI
{
class Image;

/// One glyph of a font at one size and type.
struct FontGlyph
{
    /// The glyph's cell image, or null while it has none.
    const Image* d_image = nullptr;
    /// The image the glyph had when the glyph cache freed its cell, or null.
    const Image* d_releasedImage = nullptr;
    /// Horizontal advance in pixels, glyph scale applied.
    float d_advance = 0.0f;
};

/// The glyphs of one code point and size, by glyph type.
struct GlyphSet
{
    FontGlyph d_glyphs[GT_Count];
};

/// The line metrics of one font size, by glyph type; computed on first need.
struct FontGlyphParams
{
    struct Entry
    {
        float ascender = 0.0f;
        float descender = 0.0f;
        float lineSpacing = 0.0f;
        /// Distance from the baseline down to the underline.
        float underlinePosition = 0.0f;
        bool valid = false;
    };
    Entry d_entries[GT_Count];
};
} // namespace CEGUI
