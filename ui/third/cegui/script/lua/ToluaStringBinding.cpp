/*
 * Carries the String functions that scripts call: indexed reads and writes working directly on the
 * Lua stack, and helpers that resize or convert text. Both index wrappers check their arguments
 * and compare the index with the length before touching the text. The write runs inside a growth
 * scope and turns a failed allocation into a Lua error.
 */
#include "ui/third/cegui/script/lua/ToluaStringBinding.h"

#include "engine/script/SScriptGrowth.h"
#include "engine/script/SToluaSupport.h"

#include <tolua++.h>

#include <new>

int ceguiLua_String_geti(lua_State* L)
{
    tolua_Error err;
    if (!tolua_isusertype(L, 1, "CEGUI::String", 0, &err) || !tolua_isnumber(L, 2, 0, &err) ||
        !tolua_isnoobj(L, 3, &err))
    {
        tolua_error(L, "#ferror in function '.geti'.", &err);
        return 0;
    }
    const auto* self = static_cast<const CEGUI::String*>(tolua_tousertype(L, 1, nullptr));
    if (self == nullptr)
        tolua_error(L, "invalid 'self' in function 'operator[]'", nullptr);
    // Indices count from 0, unlike Lua's own: in "abc" index 2 reads 99, the code of c, while
    // index 3 fails the bound and reads 0.
    const uint64_t idx = SToluaToUInt64(tolua_tonumber(L, 2, 0));
    // Read through the const text: a read must not unshare it.
    const CEGUI::utf32 codePoint = idx < self->length() ? self->ptr()[idx] : 0;
    lua_pushnumber(L, static_cast<lua_Number>(codePoint));
    return 1;
}

int ceguiLua_String_seti(lua_State* L)
{
    tolua_Error err;
    if (!tolua_isusertype(L, 1, "CEGUI::String", 0, &err) || !tolua_isnumber(L, 2, 0, &err) ||
        !tolua_isnumber(L, 3, 0, &err) || !tolua_isnoobj(L, 4, &err))
    {
        tolua_error(L, "#ferror in function '.seti'.", &err);
        return 0;
    }
    auto* self = static_cast<CEGUI::String*>(tolua_tousertype(L, 1, nullptr));
    if (self == nullptr)
        tolua_error(L, "invalid 'self' in function 'operator&[]'", nullptr);
    const uint64_t idx = SToluaToUInt64(tolua_tonumber(L, 2, 0));
    const uint64_t codePoint = SToluaToUInt64(tolua_tonumber(L, 3, 0));
    // Writing at the length does not append: `s[3] = 100` leaves "abc" as it is.
    if (idx >= self->length())
        return 0;
    // A shared text is copied first: the copy counts against the state, as every String a
    // script grows does.
    bool refused = false;
    {
        SScriptGrowth growth(L);
        try
        {
            (*self)[idx] = static_cast<CEGUI::utf32>(codePoint);
        }
        catch (const std::bad_alloc&)
        {
            // Only noted here, because lua_error leaves by a jump: it is raised once the handler
            // and the growth scope have ended.
            refused = true;
        }
    }
    if (refused)
    {
        // Lua keeps this text for its own memory errors: pushing it takes no memory.
        lua_pushliteral(L, "not enough memory"); // message
        return lua_error(L);
    }
    return 0;
}

CEGUI::String ceguiLua_c_str(const CEGUI::String* self)
{
    // The length is given in bytes of UTF-8, so a lone U+00E9, stored as C3 A9, comes back as two
    // code points, 0xC3 and 0xA9.
    return CEGUI::String(self->c_str(), self->utf8_stream_len());
}

void ceguiLua_resizebyint(CEGUI::String* self, unsigned int num)
{
    if (num != 0)
        self->resize(num, 0);
}

const char* ceguiLua_ansiToUtf8(const char* text)
{
    return CEGUI::String::ansiToUtf8(text);
}

const char* ceguiLua_utf8ToAnsi(const CEGUI::String& str)
{
    return CEGUI::String::utf8ToAnsi(str);
}
