#pragma once

#include "ui/third/cegui/base/String.h"

struct lua_State;

namespace CEGUI
{
class Font;
}

// Functions of the class tables CEGUI.Font and CEGUI.Image that no member
// gives as scripts call them (tolua_outside functions of font.pkg). Font sizes
// come as int and keep their low 8 bits (268 measures as 12); glyph types come
// as int, and a negative one is a type without glyphs.

/// `Font::getAnsiTextExtent` through a const self: measuring only fills the glyph caches.
float ceguiLua_getAnsiTextExtent(const CEGUI::Font* self, const char* text, int fontSize,
                                 int glyphType, float xScale);

/// `Font::getCharAtPixel` from index `start`, in the order scripts give the arguments.
unsigned long ceguiLua_getCharAtPixel(CEGUI::Font* self, const CEGUI::String& text,
                                      unsigned long start, float pixel, int fontSize, int glyphType,
                                      float xScale);

/// `Font::getCharAtPixel` from index 0.
unsigned long ceguiLua_getCharAtPixel(CEGUI::Font* self, const CEGUI::String& text, float pixel,
                                      int fontSize, int glyphType, float xScale);

/// The collector of CEGUI.Image: deletes an image that Lua owns.
int ceguiLua_collectImage(lua_State* L);
