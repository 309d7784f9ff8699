/*
 * Runs small Lua chunks against live toolkit objects and compares their results or error texts
 * with expected strings. The fixture builds two windows, a tree and a tree item in C++ that the
 * chunks reach as Lua globals, so both sides work on the same objects. One test covers casts,
 * including those on the arguments an event handler receives; the other covers handing objects to
 * Lua's collector. Globals set by one chunk stay for the next, so the order of chunks counts.
 */
#include "engine/script/SToluaObjectCache.h"
#include "tests/ui/third/cegui/script/ToolkitScriptFixture.h"
#include "ui/third/cegui/event/EventIds.h"
#include "ui/third/cegui/event/InputEvent.h"
#include "ui/third/cegui/widgets/ListboxItem.h"
#include "ui/third/cegui/widgets/ProgressBar.h"
#include "ui/third/cegui/widgets/Tree.h"
#include "ui/third/cegui/widgets/TreeItem.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

// Casts and ownership in the project's own script environment over real windows, items and
// event arguments: a cast gives nil unless the object is of the class asked for, and Lua's
// collector takes only what a script made with `new`.
namespace
{
class CastOwnershipTest : public ToolkitScriptFixture
{
protected:
    CastOwnershipTest() : ToolkitScriptFixture(true)
    {
        plain = Make("plain", sheet);
        bar = Make("bar", sheet, "CEGUI/ProgressBar");
        // The static_cast is unchecked, so the widget type named here must really build a Tree.
        tree = static_cast<CEGUI::Tree*>(Make("tree", sheet, "CEGUI/Tree", "CEGUI::Tree"));
        item = new CEGUI::TreeItem("item");
        tree->addItem(item);
        // The item does not come from Make, so it is pushed under its class name by hand;
        // lua_setglobal then takes it off the stack.
        SToluaPushUserType(L, item, "CEGUI::TreeItem");
        lua_setglobal(L, "item");
    }

    // EXPECT rather than ASSERT lets the table run to its end after a mismatch, with the chunk
    // itself as the failure message.
    void ExpectResults(const std::pair<std::string, std::string>* cases, size_t count)
    {
        for (size_t i = 0; i < count; ++i)
            EXPECT_EQ(Eval(cases[i].first), cases[i].second) << cases[i].first;
    }

    CEGUI::Window* plain = nullptr;
    CEGUI::Window* bar = nullptr;
    CEGUI::Tree* tree = nullptr;
    CEGUI::TreeItem* item = nullptr;
};

TEST_F(CastOwnershipTest, CastsGiveNilUnlessTheObjectIsOfThatClass)
{
    // User data comes back as a bare pointer without a class, so casting it to a window gives nil
    // even though a window was stored. A cast to a base or to the const form leaves the reported
    // type as it was: the item cast to TreeData still says TreeItem.
    const std::pair<std::string, std::string> cases[] = {
        {"CEGUI.toProgressBar(plain)", "nil"},
        {"plain:toPushButton()", "nil"},
        {"tolua.cast(sheet, 'CEGUI::PushButton')", "nil"},
        {"tolua.cast(item, 'CEGUI::Window')", "nil"},
        {"tolua.cast(plain, 'CEGUI::TreeItem')", "nil"},
        {"(function() item:setUserData(plain) return tolua.cast(item:getUserData(), "
         "'CEGUI::Window') end)()",
         "nil"},
        {"tolua.cast(plain, 'CEGUI::Vector2')", "nil"},
        // What the object is, it casts to; and back to its bases, as the same handle.
        {"tolua.type(CEGUI.toProgressBar(bar))", "CEGUI::ProgressBar"},
        {"rawequal(CEGUI.toProgressBar(bar), bar)", "true"},
        {"rawequal(tolua.cast(bar, 'CEGUI::Window'), bar)", "true"},
        {"tolua.type(tree:toTree())", "CEGUI::Tree"},
        {"tolua.type(tolua.cast(item, 'CEGUI::TreeData'))", "CEGUI::TreeItem"},
        {"tolua.type(tolua.cast(CEGUI.Vector2(1, 2), 'const CEGUI::Vector2'))", "CEGUI::Vector2"},
    };
    ExpectResults(cases, std::size(cases));
    EXPECT_EQ(ErrorOf("CEGUI.toProgressBar(plain):setStepSize(0.5)"),
              "run:1: attempt to index a nil value");
    EXPECT_EQ(ErrorOf("CEGUI.toProgressBar(bar):setStepSize(0.5)"), "(no error)");
    // 0.5 has an exact float form, so plain equality holds after the trip through Lua's number
    // type.
    EXPECT_EQ(static_cast<CEGUI::ProgressBar*>(bar)->getStep(), 0.5f);

    // Event arguments cast to the class they were fired with, and to no other.
    ASSERT_TRUE(Run("plain:subscribeEvent(CEGUI.EventKeyDown, function(e) "
                    "got = tostring(CEGUI.toMouseEventArgs(e)) .. ' ' .. "
                    "CEGUI.toKeyEventArgs(e).scancode .. ' ' .. e:toWindowEventArgs().window:"
                    "getName() end)")
                    .ok);
    // The arguments live on this stack frame, so the handler keeps only a string built from them,
    // not the handle `e`.
    CEGUI::KeyEventArgs key(plain);
    key.scancode = 30;
    plain->fireEvent(CEGUI::EventKeyDown, key);
    EXPECT_EQ(Eval("got"), "nil 30 plain");
}

TEST_F(CastOwnershipTest, LuasCollectorTakesOnlyWhatAScriptMade)
{
    // `li` comes from a factory function, not from `new`, so it is refused like the windows; `min`
    // lies inside the area that holds it and gets its own message. Only the last row succeeds.
    const std::pair<std::string, std::string> cases[] = {
        {"tolua.takeownership(plain)",
         "run:1: tolua.takeownership: the program owns this CEGUI::Window; only what a script "
         "made with new can be handed to Lua"},
        {"tolua.takeownership(item)",
         "run:1: tolua.takeownership: the program owns this CEGUI::TreeItem; only what a "
         "script made with new can be handed to Lua"},
        {"li = CEGUI.createListboxTextItem('i') tolua.takeownership(li)",
         "run:1: tolua.takeownership: the program owns this CEGUI::ListboxTextItem; only what "
         "a script made with new can be handed to Lua"},
        {"tolua.takeownership(sheet:getArea().min)",
         "run:1: tolua.takeownership: this CEGUI::UVector2 is part of another object"},
        {"v = CEGUI.Vector2:new(1, 2) s = CEGUI.String:new() "
         "assert(tolua.takeownership(v) and tolua.takeownership(s))",
         "(no error)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ErrorOf(c.first), c.second) << c.first;
    lua_gc(L, LUA_GCCOLLECT, 0);
    // Reads one string through each of three refused objects: "plain", "item" and "i" join to
    // "plainitemi".
    EXPECT_EQ(Eval("plain:getName() .. item:getText():c_str() .. li:getAnsiText()"), "plainitemi")
        << "what the toolkit owns lives on";
    // Lua refused `li` and no list holds it, so the test deletes it itself, after its last use in
    // a chunk.
    lua_getglobal(L, "li");
    delete static_cast<CEGUI::ListboxItem*>(tolua_tousertype(L, -1, nullptr));
    lua_pop(L, 1);

    // A handler cannot give its arguments to the collector either.
    ASSERT_TRUE(Run("plain:subscribeEvent(CEGUI.EventMouseClick, function(e) "
                    "ok, why = pcall(tolua.takeownership, e) end)")
                    .ok);
    CEGUI::MouseEventArgs args(plain);
    plain->fireEvent(CEGUI::EventMouseClick, args);
    // pcall calls takeownership directly, so no "run:1:" position precedes the message. The
    // handler sees the mouse arguments under their const base class.
    EXPECT_EQ(Eval("tostring(ok) .. ': ' .. why"),
              "false: tolua.takeownership: the program owns this const CEGUI::EventArgs; only "
              "what a script made with new can be handed to Lua");
}
} // namespace
