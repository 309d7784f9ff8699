#pragma once

#include "ui/third/cegui/font/FontManager.h"
#include "ui/third/cegui/font/PixmapFont.h"
#include "ui/third/cegui/image/Imageset.h"
#include "ui/third/cegui/image/ImagesetManager.h"
#include "ui/third/cegui/render/Renderer.h"

#include <cstdio>

// A pixmap font "TextFont" over an imageset "TextGlyphs" of the renderer: every printable ASCII
// character a glyph 10 high on the baseline, 4 to 10 wide by its code point, advancing one
// pixel more than its width (the space has no image). Needs a System over `renderer`; the font
// becomes the System's default when it is the first.
inline CEGUI::PixmapFont& MakePixmapTextFont(CEGUI::Renderer& renderer)
{
    CEGUI::Texture& texture = renderer.createTexture(CEGUI::Size(1024, 16));
    CEGUI::Imageset& glyphs = CEGUI::ImagesetManager::getSingleton().create("TextGlyphs", texture);
    auto& font =
        static_cast<CEGUI::PixmapFont&>(CEGUI::FontManager::getSingleton().createPixmapFont(
            "TextFont", "TextGlyphs", CEGUI::PixmapFont::LoadedImagesetGroup));
    float x = 0.0f;
    for (unsigned code = 33; code < 127; ++code)
    {
        char name[8];
        std::snprintf(name, sizeof name, "c%u", code);
        const float width = 4.0f + static_cast<float>(code % 7);
        glyphs.defineImage(name, CEGUI::Rect(x, 0.0f, x + width, 10.0f), CEGUI::Point(0, -10));
        font.defineMapping(code, name, width + 1.0f);
        x += width;
    }
    glyphs.defineImage("space", CEGUI::Rect(0.0f, 0.0f, 0.0f, 0.0f), CEGUI::Point(0, 0));
    font.defineMapping(' ', "space", 5.0f);
    return font;
}
