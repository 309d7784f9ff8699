/*
 * Lets Lua scripts walk the toolkit's events, windows, imagesets, images and fonts. A wrapper
 * first takes its self through selfOf, which checks the stack and raises the Lua error itself, and
 * then reads or moves the C++ iterator. Keys leave through the pushKey overload that fits the
 * iterator's key type, while an image leaves as a copy that Lua frees. The getters at the end
 * build an iterator from the begin, the end and the current stamp of the owner's collection.
 */
#include "ui/third/cegui/script/lua/ToluaIteratorBinding.h"

#include "engine/script/SToluaObjectCache.h"
#include "ui/third/cegui/event/EventSet.h"
#include "ui/third/cegui/font/FontManager.h"
#include "ui/third/cegui/image/Imageset.h"
#include "ui/third/cegui/image/ImagesetManager.h"
#include "ui/third/cegui/script/lua/ToluaUIString.h"
#include "ui/third/cegui/window/WindowManager.h"

#include <cstdio>
#include <lua.hpp>
#include <new>
#include <tolua++.h>

namespace
{
// Declared without a body, so using a wrapper with an iterator type that has no specialisation
// below fails to compile. `constant` serves the key wrapper, `plain` the two that move the
// iterator.
template <typename It> struct IteratorName;
template <> struct IteratorName<CEGUI::EventIterator>
{
    static constexpr const char* plain = "CEGUI::EventIterator";
    static constexpr const char* constant = "const CEGUI::EventIterator";
};
template <> struct IteratorName<CEGUI::WindowIterator>
{
    static constexpr const char* plain = "CEGUI::WindowIterator";
    static constexpr const char* constant = "const CEGUI::WindowIterator";
};
template <> struct IteratorName<CEGUI::ImagesetIterator>
{
    static constexpr const char* plain = "CEGUI::ImagesetIterator";
    static constexpr const char* constant = "const CEGUI::ImagesetIterator";
};
template <> struct IteratorName<CEGUI::ImageIterator>
{
    static constexpr const char* plain = "CEGUI::ImageIterator";
    static constexpr const char* constant = "const CEGUI::ImageIterator";
};
template <> struct IteratorName<CEGUI::FontIterator>
{
    static constexpr const char* plain = "CEGUI::FontIterator";
    static constexpr const char* constant = "const CEGUI::FontIterator";
};

void pushKey(lua_State* L, int key)
{
    lua_pushnumber(L, static_cast<lua_Number>(key));
}

// Kept apart from the int overload so that large keys stay positive: 4294967295 reaches Lua as
// that number, not as -1.
void pushKey(lua_State* L, CEGUI::uint32 key)
{
    lua_pushnumber(L, static_cast<lua_Number>(key));
}

// The key goes out as zero-terminated UTF-8 text, so a zero code point inside it would end it
// early.
void pushKey(lua_State* L, const CEGUI::String& key)
{
    tolua_pushuistring(L, key);
}

// The self of a wrapper taking no arguments; raises the mismatch error naming
// `luaName` or the null-self error naming `member` (nothing to destroy here).
template <typename It>
It* selfOf(lua_State* L, const char* typeName, const char* luaName, const char* member)
{
    // The longest text made from the names passed in this file, the one for
    // "__operator_increment", has 49 characters; snprintf would cut a text that did not fit.
    char message[96];
    tolua_Error err;
    // tolua_isnoobj demands that nothing follows the self, so even `it:key(nil)` is an argument
    // error.
    if (!tolua_isusertype(L, 1, typeName, 0, &err) || !tolua_isnoobj(L, 2, &err))
    {
        // The leading "#f" makes tolua_error add the details of the bad argument from `err`. The
        // call leaves through Lua's error jump, so the code below runs only after a passed check.
        std::snprintf(message, sizeof(message), "#ferror in function '%s'.", luaName);
        tolua_error(L, message, &err);
    }
    auto* self = static_cast<It*>(tolua_tousertype(L, 1, nullptr));
    // A value can pass the type check and still hold a null pointer, hence a second test before
    // the callers dereference the result.
    if (self == nullptr)
    {
        std::snprintf(message, sizeof(message), "invalid 'self' in function '%s'", member);
        tolua_error(L, message, nullptr);
    }
    return self;
}

// Lua "returns" self: the same userdata.
int returnSelf(lua_State* L)
{
    // Cuts the stack down to the self, so the one result taken from the top is that userdata.
    lua_settop(L, 1);
    return 1;
}

// A copy of `value` that Lua owns, pushed.
template <typename T> void pushOwnedCopy(lua_State* L, const T& value, const char* typeName)
{
    // A failed allocation becomes nil here instead of an exception passing through Lua's C frames,
    // so nil from `value` can mean either the end or no memory.
    T* copy = new (std::nothrow) T(value);
    if (copy == nullptr)
    {
        lua_pushnil(L);
        return;
    }
    SToluaPushUserType(L, copy, typeName);
    // Has to follow the push, because it takes the stack index of the userdata. From here on Lua's
    // collector deletes the copy.
    tolua_register_gc(L, lua_gettop(L));
}

} // namespace

// Asks for the const type name, which tolua also accepts for a non-const object, so both kinds can
// be read.
template <typename It> int ceguiLua_iteratorKey(lua_State* L)
{
    const It* self = selfOf<const It>(L, IteratorName<It>::constant, "key", "getCurrentKey");
    // The end position has no entry behind it, so it is tested before the key is fetched.
    if (self->isAtEnd())
        lua_pushnil(L);
    else
        pushKey(L, self->getCurrentKey());
    return 1;
}

// Moves the C++ object in place: after `b = a:next()` both variables hold the same, advanced
// iterator. The plain type name keeps a const iterator from being moved.
template <typename It> int ceguiLua_iteratorNext(lua_State* L)
{
    selfOf<It>(L, IteratorName<It>::plain, "next", "__operator_increment")->increment();
    return returnSelf(L);
}

template <typename It> int ceguiLua_iteratorPrevious(lua_State* L)
{
    selfOf<It>(L, IteratorName<It>::plain, "previous", "__operator_decrement")->decrement();
    return returnSelf(L);
}

// Repeated calls at one position make separate Image objects, so a script that needs the image
// more than once does better to keep the first result.
int ceguiLua_ImageIterator_value(lua_State* L)
{
    const auto* self = selfOf<const CEGUI::ImageIterator>(L, "const CEGUI::ImageIterator", "value",
                                                          "getCurrentValue");
    if (self->isAtEnd())
        lua_pushnil(L);
    else
        pushOwnedCopy(L, self->getCurrentValue(), "CEGUI::Image");
    return 1;
}

// The template bodies exist in this file alone and the header declares them extern. A new iterator
// type needs its IteratorName, its lines here and its extern lines there, or the package will not
// link.
template int ceguiLua_iteratorKey<CEGUI::EventIterator>(lua_State*);
template int ceguiLua_iteratorKey<CEGUI::WindowIterator>(lua_State*);
template int ceguiLua_iteratorKey<CEGUI::ImagesetIterator>(lua_State*);
template int ceguiLua_iteratorKey<CEGUI::ImageIterator>(lua_State*);
template int ceguiLua_iteratorKey<CEGUI::FontIterator>(lua_State*);
template int ceguiLua_iteratorNext<CEGUI::EventIterator>(lua_State*);
template int ceguiLua_iteratorNext<CEGUI::WindowIterator>(lua_State*);
template int ceguiLua_iteratorNext<CEGUI::ImagesetIterator>(lua_State*);
template int ceguiLua_iteratorNext<CEGUI::ImageIterator>(lua_State*);
template int ceguiLua_iteratorNext<CEGUI::FontIterator>(lua_State*);
template int ceguiLua_iteratorPrevious<CEGUI::EventIterator>(lua_State*);
template int ceguiLua_iteratorPrevious<CEGUI::WindowIterator>(lua_State*);
template int ceguiLua_iteratorPrevious<CEGUI::ImagesetIterator>(lua_State*);
template int ceguiLua_iteratorPrevious<CEGUI::ImageIterator>(lua_State*);
template int ceguiLua_iteratorPrevious<CEGUI::FontIterator>(lua_State*);

// The begin, the end and the stamp are taken from the same object in one go, so they describe the
// same state of its events.
CEGUI::EventIterator ceguiLua_getEventIterator(const CEGUI::EventSet* self)
{
    const auto& events = self->getEvents();
    return CEGUI::EventIterator(events.begin(), events.end(), self->getEventsStamp().see());
}

CEGUI::WindowIterator ceguiLua_getWindowIterator(const CEGUI::WindowManager* manager)
{
    const auto& windows = manager->getRegistry();
    return CEGUI::WindowIterator(windows.begin(), windows.end(), manager->getRegistryStamp().see());
}

CEGUI::ImagesetIterator ceguiLua_getImagesetIterator(const CEGUI::ImagesetManager* manager)
{
    const auto& imagesets = manager->getObjects();
    return CEGUI::ImagesetIterator(imagesets.begin(), imagesets.end(),
                                   manager->getChangeStamp().see());
}

// Walks the image collection inside one imageset, unlike the manager getters, which walk whole
// registries.
CEGUI::ImageIterator ceguiLua_getImageIterator(const CEGUI::Imageset* imageset)
{
    const auto& images = imageset->getImages();
    return CEGUI::ImageIterator(images.begin(), images.end(), imageset->getImagesStamp().see());
}

CEGUI::FontIterator ceguiLua_getFontIterator(const CEGUI::FontManager* manager)
{
    const auto& fonts = manager->getObjects();
    return CEGUI::FontIterator(fonts.begin(), fonts.end(), manager->getChangeStamp().see());
}
