/*
 * Checks how C++ container iterators behave once Lua holds them: their method tables, the order of
 * a walk, both ends, copying, comparison and error texts. The fixture lends its event sets to Lua
 * but hands over the image iterator, which Lua then frees. Most checks evaluate one Lua expression
 * to a string, so longer scripts are wrapped in a function that is called on the spot. The
 * iterators refer to containers owned by the fixture, which makes the order of teardown matter.
 */
#include "engine/script/SToluaObjectCache.h"
#include "tests/ui/third/cegui/render/FakeTexture.h"
#include "tests/ui/third/cegui/script/UiScriptFixture.h"
#include "ui/third/cegui/event/EventIds.h"
#include "ui/third/cegui/event/EventSet.h"
#include "ui/third/cegui/image/Imageset.h"
#include "ui/third/cegui/script/lua/ToluaIteratorBinding.h"

#include <tolua++.h>

#include <string>

namespace
{
// The iterator family from Lua: an event set `set` with events 132 and 7, an
// empty set `empty`, and `images`, an ImageIterator over an imageset with
// "full_image" and "Arrow", all handed to the scripts as globals.
class IteratorBindingTest : public UiScriptFixture
{
protected:
    IteratorBindingTest() : texture(CEGUI::Size(16.0f, 16.0f)), imageset("Icons", texture)
    {
        // The higher ID is added first, so a walk giving 7 before 132 cannot merely be following
        // the order of insertion.
        set.addEvent(132);
        set.addEvent(7);
        imageset.defineFullImage();
        imageset.defineImage("Arrow", CEGUI::Rect(4.0f, 4.0f, 12.0f, 12.0f),
                             CEGUI::Point(1.0f, 2.0f));
        SToluaPushUserType(L, &set, "CEGUI::EventSet");
        lua_setglobal(L, "set");
        SToluaPushUserType(L, &empty, "CEGUI::EventSet");
        lua_setglobal(L, "empty");
        // Allocated on the heap because tolua_register_gc makes Lua the owner. It takes the stack
        // index of the value just pushed, so it has to run before lua_setglobal pops that value.
        // The two event sets are not registered, as they are members of the fixture.
        auto* images = new CEGUI::ImageIterator(ceguiLua_getImageIterator(&imageset));
        SToluaPushUserType(L, images, "CEGUI::ImageIterator");
        tolua_register_gc(L, lua_gettop(L));
        lua_setglobal(L, "images");
    }

    // This body runs before the members are destroyed, so iterators the scripts have dropped are
    // collected while their containers still exist.
    ~IteratorBindingTest() override { lua_gc(L, LUA_GCCOLLECT, 0); }

    CEGUI::EventSet set;
    CEGUI::EventSet empty;
    // Members are built in the order of declaration and destroyed in reverse, so the texture has
    // to stay above the imageset that is constructed from it.
    FakeTexture texture;
    CEGUI::Imageset imageset;
};

TEST_F(IteratorBindingTest, ClassesHoldTheirRows)
{
    for (const char* cls :
         {"EventIterator", "WindowIterator", "ImagesetIterator", "ImageIterator", "FontIterator"})
    {
        const std::string path = std::string("CEGUI.") + cls;
        EXPECT_EQ(Functions(path), ".call .eq isAtEnd isAtStart iterator key new new_local next "
                                   "previous toEnd toStart value")
            << cls;
        // The list above does not show the collector, so it is looked up separately; rawget
        // ignores one that is merely inherited.
        EXPECT_EQ(Eval("type(rawget(" + path + ", '.collector'))"), "function") << cls;
    }
    EXPECT_EQ(Eval("type(rawget(CEGUI.EventSet, 'getEventIterator'))"), "function");
}

TEST_F(IteratorBindingTest, EventIteratorsWalkByAscendingId)
{
    EXPECT_EQ(Eval("(function() local out = {} for k, v in set:getEventIterator():iterator() do "
                   "out[#out + 1] = k .. ':' .. v:getId() end return table.concat(out, ' ') "
                   "end)()"),
              "7:7 132:132");
    EXPECT_EQ(Eval("(function() local it = set:getEventIterator() it:next() "
                   "return it:key() end)()"),
              "132");
    // At the end key and value are nil; next there and previous at the start do nothing.
    EXPECT_EQ(Eval("(function() local it = set:getEventIterator() it:toEnd() it:next() "
                   "local k, v = it:key(), it:value() it:toStart() it:previous() "
                   "return tostring(k) .. tostring(v) .. it:key() .. tostring(it:isAtStart()) "
                   "end)()"),
              "nilnil7true");
    EXPECT_EQ(Eval("(function() local it = empty:getEventIterator() local steps = 0 "
                   "for k in it:iterator() do steps = steps + 1 end "
                   "return tostring(it:isAtStart()) .. tostring(it:isAtEnd()) .. steps end)()"),
              "truetrue0");
}

TEST_F(IteratorBindingTest, CopiesCompareByCurrentPosition)
{
    // The copy is a separate object, so equality comes from the position: equal at first, unequal
    // once only the copy has moved to 132, equal again when both stand at the end.
    EXPECT_EQ(
        Eval("(function() local it = set:getEventIterator() local c = CEGUI.EventIterator(it) "
             "local same = c == it c:next() local after = c == it "
             "it:toEnd() c:toEnd() return tostring(same) .. tostring(after) .. "
             "tostring(c == it) end)()"),
        "truefalsetrue");
    // next gives the same object: two chained calls advance twice.
    EXPECT_EQ(Eval("(function() local it = set:getEventIterator() "
                   "return tostring(it:next() == it) .. tostring(it:next():next():isAtEnd()) "
                   "end)()"),
              "truetrue");
    EXPECT_EQ(Eval("rawequal(CEGUI.EventIterator.next(set:getEventIterator()), nil)"), "false");
    // The class table is argument 1 of the constructor call, so the nil is reported as argument 2.
    EXPECT_EQ(ErrorOf("CEGUI.EventIterator(nil)"),
              "error in function 'new'.\n     argument #2 is 'nil'; 'value' expected.\n");
    // Comparing iterators of different classes must not raise; the result of the comparison is not
    // checked.
    EXPECT_EQ(ErrorOf("local it = set:getEventIterator() return it == images"), "(no error)");
}

TEST_F(IteratorBindingTest, ImageIteratorsGiveHashesAndOwnedCopies)
{
    // An image's key is a number rather than its name, so the loop finds the image by name and
    // returns the key that goes with it.
    EXPECT_EQ(Eval("(function() for k, v in images:iterator() do "
                   "if v:getName() == 'full_image' then return k end end end)()"),
              "3837839275");
    // toStart makes this independent of where the walk above left the shared iterator. Each value
    // call gives a new userdata, and the collector on CEGUI.Image is what lets Lua free such
    // copies.
    EXPECT_EQ(Eval("(function() images:toStart() local a, b = images:value(), images:value() "
                   "return tostring(rawequal(a, b)) .. ' ' .. tostring(a:getName() == "
                   "b:getName()) .. ' ' .. type(rawget(CEGUI.Image, '.collector')) end)()"),
              "false true function");
}

TEST_F(IteratorBindingTest, SelfAndArgumentErrorsNameTheirFunctions)
{
    // The texts use two sets of names. A nil self is reported under an inner name such as
    // 'getCurrentKey' or '__operator_increment', while a wrong or surplus argument is reported
    // under the Lua name, 'key' or 'next'.
    const struct
    {
        const char* chunk;
        const char* error;
    } cases[] = {
        {"CEGUI.EventIterator.key(nil)", "run:1: invalid 'self' in function 'getCurrentKey'"},
        {"CEGUI.EventIterator.value(nil)", "run:1: invalid 'self' in function 'getCurrentValue'"},
        {"CEGUI.EventIterator.next(nil)",
         "run:1: invalid 'self' in function '__operator_increment'"},
        {"CEGUI.ImageIterator.previous(nil)",
         "run:1: invalid 'self' in function '__operator_decrement'"},
        {"CEGUI.ImageIterator.value(nil)", "run:1: invalid 'self' in function 'getCurrentValue'"},
        {"CEGUI.EventSet.getEventIterator(nil)",
         "run:1: invalid 'self' in function 'ceguiLua_getEventIterator'"},
        {"CEGUI.EventIterator.key(set:getEventIterator(), 1)",
         "run:1: error in function 'key'.\n     argument #2 is 'number'; '[no object]' "
         "expected.\n"},
        {"CEGUI.EventIterator.next(5)",
         "run:1: error in function 'next'.\n     argument #1 is 'number'; "
         "'CEGUI::EventIterator' expected.\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ErrorOf(c.chunk), c.error) << c.chunk;
}
} // namespace
