/*
 * Adapts script calls to the toolkit's Font and Image: plain int arguments are narrowed or cast
 * here, then passed on in the order the members expect.
 */
#include "ui/third/cegui/script/lua/ToluaFontBinding.h"

#include "engine/script/SToluaClassGuards.h"
#include "ui/third/cegui/font/Font.h"
#include "ui/third/cegui/image/Image.h"

#include <tolua++.h>

namespace
{
CEGUI::uchar SizeOf(int fontSize)
{
    // Going through unsigned makes negative sizes wrap predictably: -1 gives 255, and 256 gives 0.
    return static_cast<CEGUI::uchar>(static_cast<unsigned int>(fontSize) & 0xFFu);
}
} // namespace

float ceguiLua_getAnsiTextExtent(const CEGUI::Font* self, const char* text, int fontSize,
                                 int glyphType, float xScale)
{
    return const_cast<CEGUI::Font*>(self)->getAnsiTextExtent(
        text, SizeOf(fontSize), static_cast<CEGUI::uint>(glyphType), xScale);
}

unsigned long ceguiLua_getCharAtPixel(CEGUI::Font* self, const CEGUI::String& text,
                                      unsigned long start, float pixel, int fontSize, int glyphType,
                                      float xScale)
{
    // The member takes the pixel after size and glyph type, while scripts give it right after the
    // start index.
    return self->getCharAtPixel(text, start, SizeOf(fontSize), static_cast<CEGUI::uint>(glyphType),
                                pixel, xScale);
}

unsigned long ceguiLua_getCharAtPixel(CEGUI::Font* self, const CEGUI::String& text, float pixel,
                                      int fontSize, int glyphType, float xScale)
{
    return ceguiLua_getCharAtPixel(self, text, 0, pixel, fontSize, glyphType, xScale);
}

int ceguiLua_collectImage(lua_State* L)
{
    // Deleting null does nothing, so a null self needs no test.
    delete static_cast<CEGUI::Image*>(SToluaCollectSelf(L, "CEGUI::Image"));
    return 0;
}
