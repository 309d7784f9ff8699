/*
 * Destroys toolkit objects from Lua or C++ while scripts still hold handles to them, then uses
 * those handles and compares the exact error text, a nil result or the log. Chunks within a test
 * share one Lua state, so a global left by one chunk is read by later chunks and checks.
 * Destroying a window and freeing it are separate steps: destroyWindow makes the handle dead,
 * while cleanDeadPool or a drawn frame frees the memory.
 */
#include "tests/ui/third/cegui/script/ToolkitScriptFixture.h"
#include "ui/third/cegui/event/EventIds.h"
#include "ui/third/cegui/event/InputEvent.h"
#include "ui/third/cegui/image/ImagesetManager.h"
#include "ui/third/cegui/widgets/ComboDropList.h"
#include "ui/third/cegui/widgets/Combobox.h"
#include "ui/third/cegui/widgets/Editbox.h"
#include "ui/third/cegui/widgets/Listbox.h"
#include "ui/third/cegui/widgets/ListboxTextItem.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

// What a script does with the handles of windows, items, tooltips, imagesets, images, textures,
// iterators and event arguments once the toolkit has destroyed their objects, run in the
// project's own script environment over real windows: each use gives a Lua error (or nil) that
// names the object, and nothing reads freed memory.
namespace
{
class DeadHandleTest : public ToolkitScriptFixture
{
protected:
    DeadHandleTest() : ToolkitScriptFixture(true)
    {
        renderer.fileTextureSize = CEGUI::Size(16.0f, 16.0f);
        Run("ism = CEGUI.ImagesetManager:getSingleton() "
            "pic = ism:createFromImageFile('Pic', 'pic.png', true)");
        // Tests below compare the log by count or as a whole, so lines written while the imageset
        // loads must not be in it.
        log.lines.clear();
    }

    /// Runs each chunk of `cases` and expects its error (or, for "(no error)", none).
    void ExpectErrors(const std::pair<std::string, std::string>* cases, size_t count)
    {
        // The chunks run in array order and may depend on it, as when one uses a global that an
        // earlier one set. A mismatch prints its chunk and the loop goes on.
        for (size_t i = 0; i < count; ++i)
            EXPECT_EQ(ErrorOf(cases[i].first), cases[i].second) << cases[i].first;
    }
};

// A handle dies in destroyWindow itself, so the cases with and without a cleaned pool give the
// same kind of error. The error names the class the handle was given as, which is why a push
// button made by createWindow is reported as CEGUI::Window.
TEST_F(DeadHandleTest, AWindowIsDeadToScriptsFromItsDestruction)
{
    // In the last case arguments are counted from self, so the window is #2. It fails as an
    // argument and not as the object being called, hence the different wording without its name.
    const std::pair<std::string, std::string> cases[] = {
        {"local w = wm:createWindow('DefaultWindow', 'd') wm:destroyWindow(w) "
         "wm:cleanDeadPool() w:getName()",
         "run:1: attempt to use the destroyed CEGUI::Window 'd' (field 'getName')"},
        // Through a frame, which cleans the dead pool.
        {"local w = wm:createWindow('DefaultWindow', 'f') wm:destroyWindow(w) sys:renderGUI() "
         "w:setText('x')",
         "run:1: attempt to use the destroyed CEGUI::Window 'f' (field 'setText')"},
        // Dead at once, before any frame.
        {"local w = wm:createWindow('CEGUI/PushButton', 'b') wm:destroyWindow(w) "
         "w:getParent()",
         "run:1: attempt to use the destroyed CEGUI::Window 'b' (field 'getParent')"},
        // Through its destroyed parent.
        {"local p = wm:createWindow('DefaultWindow', 'p') "
         "local c = wm:createWindow('DefaultWindow', 'c') p:addChildWindow(c) "
         "wm:destroyWindow(p) wm:cleanDeadPool() c:getName()",
         "run:1: attempt to use the destroyed CEGUI::Window 'c' (field 'getName')"},
        // Attached to the sheet again: refused before the window is touched.
        {"local w = wm:createWindow('DefaultWindow', 's') wm:destroyWindow(w) "
         "sheet:addChildWindow(w)",
         "run:1: error in function 'addChildWindow'.\n     argument #2 is 'destroyed "
         "object'; 'string' expected.\n"},
    };
    ExpectErrors(cases, std::size(cases));
    EXPECT_EQ(sheet->getChildCount(), 0u);
    Draw();
    EXPECT_EQ(Eval("tostring(wm:getWindow('d'))"), "nil");
}

// The same rule for C++ callers, who have no handle check in front of them. The destroyed window
// is tried as a child, as a front child and as the parent of a live window.
TEST_F(DeadHandleTest, TheToolkitNeverAttachesADestroyedWindow)
{
    CEGUI::Window* gone = CEGUI::WindowManager::getSingleton().createWindow("DefaultWindow", "g");
    CEGUI::Window* other = CEGUI::WindowManager::getSingleton().createWindow("DefaultWindow", "o");
    // Destroyed but still in the dead pool, so the pointer stays usable for the three calls below.
    // Cleaning the pool any earlier would make them read freed memory.
    CEGUI::WindowManager::getSingleton().destroyWindow(gone);
    sheet->addChildWindow(gone);
    sheet->addChildWindowToFront(gone);
    gone->addChildWindow(other);
    EXPECT_EQ(sheet->getChildCount(), 0u);
    EXPECT_EQ(other->getParent(), nullptr);
    CEGUI::WindowManager::getSingleton().cleanDeadPool();
    Draw();
}

// Both ways to empty the pool, an explicit clean and a whole frame, are tried inside the handler,
// and kept records whether windows were still waiting afterwards. Destroying p takes its child c
// with it, while c's setSize is still running.
TEST_F(DeadHandleTest, AHandlerMayDestroyTheWindowWhoseCodeFiredItsEvent)
{
    // The parent goes from the child's own sized handler: the child's code that fired the
    // event goes on after it, so the dead pool keeps the windows until the delivery is over.
    ASSERT_TRUE(Run("p = wm:createWindow('DefaultWindow', 'p') sheet:addChildWindow(p) "
                    "c = wm:createWindow('DefaultWindow', 'c') p:addChildWindow(c) "
                    "c:subscribeEvent(CEGUI.EventSized, function(e) wm:destroyWindow(p) "
                    "wm:cleanDeadPool() sys:renderGUI() kept = wm:isDeadPoolEmpty() end) "
                    "c:setSize(CEGUI.UVector2(CEGUI.UDim(0, 10), CEGUI.UDim(0, 10)))")
                    .ok);
    EXPECT_EQ(Eval("kept"), "false");
    EXPECT_EQ(ErrorOf("c:getName()"),
              "run:1: attempt to use the destroyed CEGUI::Window 'c' (field 'getName')");
    ASSERT_TRUE(Run("wm:cleanDeadPool()").ok);
    EXPECT_EQ(Eval("wm:isDeadPoolEmpty()"), "true") << "freed once the delivery is over";
}

// The window is changed, destroyed and freed after its values were read. Getters that returned
// references into it would leave a, p, x and r pointing at freed memory.
TEST_F(DeadHandleTest, GettersHandOutCopiesThatOutliveTheWindow)
{
    ASSERT_TRUE(Run("w = wm:createWindow('DefaultWindow', 'w') "
                    "w:setArea(CEGUI.URect(CEGUI.UDim(0, 1), CEGUI.UDim(0, 2), CEGUI.UDim(0, 3), "
                    "CEGUI.UDim(0, 4))) w:setRotation(CEGUI.Vector3(5, 6, 7)) "
                    "a, p, x, r = w:getArea(), w:getPosition(), w:getXPosition(), w:getRotation() "
                    "w:setXPosition(CEGUI.UDim(0, 9)) wm:destroyWindow(w) wm:cleanDeadPool() "
                    "collectgarbage()")
                    .ok);
    // The area runs from (1, 2) to (3, 4), so min.x is 1, max.y is 4 and the position's y is 2. x
    // stays 1 although the window's x was set to 9 after the read, and r.z is the third rotation
    // value, 7.
    EXPECT_EQ(Eval("a.min.x.offset .. ' ' .. a.max.y.offset .. ' ' .. p.y.offset .. ' ' .. "
                   "x.offset .. ' ' .. r.z"),
              "1 4 2 1 7")
        << "copies of the values when they were asked for";
    EXPECT_EQ(Eval("tolua.type(a) .. ' ' .. tolua.type(r)"), "CEGUI::URect CEGUI::Vector3");
}

// A list deletes its items on removal or reset unless an item was made with automatic deletion
// off. An item may be in one list only, since two lists would both delete it.
TEST_F(DeadHandleTest, ListItemsAreDeadOnceTheListDeletesThem)
{
    Make("lb", sheet, "CEGUI/Listbox", "CEGUI::Listbox");
    Make("lb2", sheet, "CEGUI/Listbox", "CEGUI::Listbox");
    const std::pair<std::string, std::string> cases[] = {
        {"local a = CEGUI.createListboxTextItem('a') lb:addItem(a) lb:removeItem(a) "
         "a:getAnsiText()",
         "run:1: attempt to use the destroyed CEGUI::ListboxTextItem (field 'getAnsiText')"},
        {"local b = CEGUI.createListboxTextItem('b') lb:addItem(b) lb:resetList() b:setID(1)",
         "run:1: attempt to use the destroyed CEGUI::ListboxTextItem (field 'setID')"},
        {"local c = CEGUI.createListboxTextItem('c') lb:addItem(c) lb2:addItem(c) lb:addItem(c) "
         "lb:insertItem(c, nil) lb2:insertItem(c, nil) n = lb:getItemCount() .. "
         "lb2:getItemCount() lb:resetList() lb2:resetList() c:getID()",
         "run:1: attempt to use the destroyed CEGUI::ListboxTextItem (field 'getID')"},
    };
    ExpectErrors(cases, std::size(cases));
    // lb counts 1 item and lb2 counts 0, joined as '10'. Resetting lb deletes the item, and
    // resetting lb2 afterwards must not delete it again.
    EXPECT_EQ(Eval("n"), "10") << "one list at a time, once";
    // Four refusals: lb2:addItem, the repeated lb:addItem, then insertItem on lb and on lb2.
    // Entries 0 and 2 are thus the first refusal of each method.
    EXPECT_EQ(log.lines.size(), 4u);
    EXPECT_EQ(log.lines.at(0),
              "Tolvek GameUI Listbox::addItem - the item already belongs to a list box.");
    EXPECT_EQ(log.lines.at(2),
              "Tolvek GameUI Listbox::insertItem - the item already belongs to a list box.");

    // An owner and a brush that go leave the item, which lives on.
    ASSERT_TRUE(Run("o = wm:createWindow('DefaultWindow', 'owner') "
                    "i = CEGUI.createListboxTextItem('i', 0, nil, false, false) "
                    "i:setOwnerWindow(o) i:setSelectionBrushImage('Pic', 'full_image') "
                    "lb:addItem(i) i:setOwnerWindow(o) i:setSelected(true) "
                    "wm:destroyWindow(o) ism:destroy('Pic')")
                    .ok);
    // Both getters give nil instead of a pointer to something destroyed. The item is selected, so
    // the draw below passes through the code that would use its brush.
    EXPECT_EQ(Eval("tostring(i:getOwnerWindow()) .. tostring(i:getSelectionBrushImage())"),
              "nilnil");
    Draw();
    // The last false at creation turned automatic deletion off, so removal leaves the item alive
    // and the test deletes it in C++. It has to leave the list first, or the list would keep a
    // pointer to freed memory.
    ASSERT_TRUE(Run("lb:removeItem(i)").ok);
    lua_getglobal(L, "i");
    delete static_cast<CEGUI::ListboxItem*>(tolua_tousertype(L, -1, nullptr));
    lua_pop(L, 1);
    EXPECT_EQ(ErrorOf("i:getID()"),
              "run:1: attempt to use the destroyed CEGUI::ListboxTextItem (field 'getID')");
}

TEST_F(DeadHandleTest, ATooltipBelongsToOneWindowAndLeavesEveryUserWhenItGoes)
{
    // The window 'other' is made and destroyed after the default tooltip is gone, so that a stale
    // pointer to the tooltip in the system would be noticed.
    ASSERT_TRUE(Run("t = CEGUI.toTooltip(wm:createWindow('CEGUI/Tooltip', 'tip')) "
                    "sys:setDefaultTooltip(t) "
                    "wm:destroyWindow(t) wm:cleanDeadPool() "
                    "o = wm:createWindow('DefaultWindow', 'other') wm:destroyWindow(o)")
                    .ok);
    EXPECT_EQ(Eval("tostring(sys:getDefaultTooltip())"), "nil");

    ASSERT_TRUE(Run("a = wm:createWindow('DefaultWindow', 'a') b = wm:createWindow("
                    "'DefaultWindow', 'b') t2 = CEGUI.toTooltip(wm:createWindow('CEGUI/Tooltip', "
                    "'tip2')) a:setTooltip(t2) b:setTooltip(t2) t2:setTooltip(t2)")
                    .ok);
    EXPECT_EQ(Eval("rawequal(a:getTooltip(), t2) and b:getTooltip() == nil"), "true");
    // One line for b, as t2 already belongs to a, and one for t2 as its own tooltip. The accepted
    // call on a logs nothing.
    EXPECT_EQ(log.lines,
              (std::vector<std::string>{
                  "Tolvek GameUI Window::setTooltip - the window 'tip2' cannot become the "
                  "tooltip of window 'b'.",
                  "Tolvek GameUI Window::setTooltip - the window 'tip2' cannot become the "
                  "tooltip of window 'tip2'."}));
    ASSERT_TRUE(Run("wm:destroyWindow(t2) wm:cleanDeadPool()").ok);
    EXPECT_EQ(Eval("tostring(a:getTooltip()) .. a:getTooltipType()"), "nil");
    ASSERT_TRUE(Run("b:setTooltip(CEGUI.toTooltip(wm:createWindow('CEGUI/Tooltip', 'tip3'))) "
                    "wm:destroyWindow(b) wm:destroyWindow(a) wm:cleanDeadPool()")
                    .ok);
    EXPECT_EQ(Eval("wm:isWindowPresent('tip3')"), "false") << "destroyed with its owner";
}

// An image can go with its whole imageset, or alone when it is undefined while the imageset lives
// on. Both ways must clear the pointers its users hold.
TEST_F(DeadHandleTest, ImagesetsImagesAndTexturesInUseLeaveTheirUsersFirst)
{
    // Cursors, brushes and icons let go of an image that goes; the scripts' handles die.
    const std::pair<std::string, std::string> cases[] = {
        {"w = wm:createWindow('DefaultWindow', 'w') w:setMouseCursor('Pic', 'full_image') "
         "img, tex = pic:getImage('full_image'), pic:getTexture() ism:destroy('Pic') "
         "w:getMouseCursor():getName()",
         "run:1: attempt to index a nil value"},
        {"img:getName()", "run:1: attempt to use the destroyed const CEGUI::Image "
                          "'full_image' (field 'getName')"},
        {"tex:getSize()", "run:1: attempt to use the destroyed CEGUI::Texture (field 'getSize')"},
        {"pic:getName()", "run:1: attempt to use the destroyed CEGUI::Imageset 'Pic' (field "
                          "'getName')"},
        {"ism:destroy(pic)", "run:1: error in function 'destroy'.\n     argument #2 is "
                             "'destroyed object'; 'CEGUI::Imageset' expected.\n"},
    };
    // The first chunk has to run first: it sets img and tex and destroys 'Pic', and the others use
    // the dead handles. Its own error comes from getMouseCursor returning nil, which cannot be
    // indexed for getName.
    ExpectErrors(cases, std::size(cases));

    ASSERT_TRUE(Run("pic = ism:createFromImageFile('Pic', 'pic.png', true) "
                    "pic:defineImage('icon', 0, 0, 4, 4) w:setMouseCursor('Pic', 'icon') "
                    "tree = wm:createWindow('CEGUI/Tree', 'tree') "
                    "item = CEGUI.createListboxTextItem('i') "
                    "item:setSelectionBrushImage(pic:getImage('icon')) "
                    "pic:undefineImage('icon')")
                    .ok);
    EXPECT_EQ(Eval("tostring(w:getMouseCursor()) .. tostring(item:getSelectionBrushImage())"),
              "nilnil");
    EXPECT_EQ(Eval("pic:isImageDefined('icon')"), "false");
    // This item never joined a list, so no list will delete it and the test has to.
    lua_getglobal(L, "item");
    delete static_cast<CEGUI::ListboxItem*>(tolua_tousertype(L, -1, nullptr));
    lua_pop(L, 1);
}

// An iterator whose registry has changed stands at its end instead of sliding to a neighbour. It
// answers nil for key and value, and moving it raises no error.
TEST_F(DeadHandleTest, IteratorsEndWhenTheirRegistryChanges)
{
    // 'events' from the third chunk is not destroyed, so the walk in the last chunk has a window
    // to start with.
    const std::pair<std::string, std::string> cases[] = {
        // The current window goes.
        {"local it = wm:getIterator() local w = it:value() wm:destroyWindow(w) "
         "wm:cleanDeadPool() n = tostring(it:key()) .. tostring(it:value()) .. "
         "tostring(it:isAtEnd()) .. tostring(it:isAtStart()) it:next() it:previous() "
         "it:toStart()",
         "(no error)"},
        // The current imageset goes.
        {"ism:createFromImageFile('Other', 'o.png', true) local it = ism:getIterator() "
         "ism:destroy(it:value()) s = tostring(it:value()) .. tostring(it:isAtEnd())",
         "(no error)"},
        // The current event goes.
        {"local ev = wm:createWindow('DefaultWindow', 'events') ev:addEvent(500) "
         "ev:addEvent(501) local it = ev:getEventIterator() ev:removeEvent(it:key()) "
         "e = tostring(it:value()) .. tostring(it:key())",
         "(no error)"},
        // A walk in progress meets a window made meanwhile.
        {"k = 0 for name, w in wm:getIterator():iterator() do k = k + 1 "
         "wm:createWindow('DefaultWindow', 'made' .. k) end",
         "(no error)"},
    };
    ExpectErrors(cases, std::size(cases));
    EXPECT_EQ(Eval("n"), "nilniltruefalse");
    EXPECT_EQ(Eval("s"), "niltrue");
    EXPECT_EQ(Eval("e"), "nilnil");
    // The first pass makes 'made1' and that ends the walk. Had it gone on, each pass would have
    // added another window to the registry being walked.
    EXPECT_EQ(Eval("k"), "1") << "the walk ends at the first change";
}

TEST_F(DeadHandleTest, EventArgumentsLiveAsLongAsTheirEvent)
{
    CEGUI::Window* w = Make("w", sheet);
    ASSERT_TRUE(Run("w:subscribeEvent(CEGUI.EventMouseClick, function(e) saved = e "
                    "local m = CEGUI.toMouseEventArgs(e) pos = m.position "
                    "seen = m.position.x .. ' ' .. tostring(CEGUI.toKeyEventArgs(e)) end)")
                    .ok);
    // These arguments stay alive on the C++ stack until the test ends, so the errors below come
    // from the end of the delivery, not from the object's destruction.
    CEGUI::MouseEventArgs args(w);
    args.position = CEGUI::Vector2(3.0f, 4.0f);
    w->fireEvent(CEGUI::EventMouseClick, args);
    EXPECT_EQ(Eval("seen"), "3 nil");
    EXPECT_EQ(ErrorOf("return saved.handled"),
              "run:1: attempt to use the destroyed const CEGUI::MouseEventArgs (field "
              "'handled')");
    EXPECT_EQ(ErrorOf("return pos.x"),
              "run:1: attempt to use the destroyed CEGUI::Vector2 inside the const "
              "CEGUI::MouseEventArgs (field 'x')");

    // Arguments a script made and fired itself stay its own.
    ASSERT_TRUE(Run("mine = CEGUI.MouseEventArgs(w) mine.button = CEGUI.RightButton "
                    "w:fireEvent(CEGUI.EventMouseClick, mine)")
                    .ok);
    // The same handler ran again and stored its e in saved. That is the very userdata the script
    // made, not a temporary handle, so it stays readable.
    EXPECT_EQ(Eval("rawequal(saved, mine) and mine.button == CEGUI.RightButton"), "true");
}

TEST_F(DeadHandleTest, AnEventReachesItsSubscribersOnlyWithTheArgumentsItCarries)
{
    auto* combo =
        static_cast<CEGUI::Combobox*>(Make("combo", sheet, "CEGUI/Combobox", "CEGUI::Combobox"));
    // The parts must exist under these names before initialiseComponents, which looks them up by
    // the combo box's name plus a fixed suffix.
    CEGUI::Window* editbox = Make("combo__auto_editbox__", combo, "CEGUI/Editbox");
    Make("combo__auto_droplist__", combo, "CEGUI/ComboDropList");
    Make("combo__auto_button__", combo, "CEGUI/PushButton");
    combo->initialiseComponents();
    // A left press in the edit box opens the list only while the box is read-only, and the last
    // script check relies on that.
    static_cast<CEGUI::Editbox*>(editbox)->setReadOnly(true);
    // Arguments of another class reach the subscribers as the class the event carries, made
    // from them; their counts come back.
    ASSERT_TRUE(
        Run("eb = combo__auto_editbox__ eb:subscribeEvent(CEGUI.EventMouseButtonDown, function(e) "
            "local m = CEGUI.toMouseEventArgs(e) "
            "seen = m.window:getName() .. ' ' .. m.button .. ' ' .. tostring(m.bUser) end) "
            "plain = CEGUI.EventArgs() plain.bUser = false "
            "eb:fireEvent(CEGUI.EventMouseButtonDown, plain)")
            .ok);
    // The window is the one that fired, the button is the neutral NoButton, and bUser is the false
    // set on plain.
    EXPECT_EQ(Eval("seen"), "combo__auto_editbox__ " + std::to_string(CEGUI::NoButton) + " false");
    // The script's handler returns nothing and so counts 1; the combo box's own handler adds
    // nothing without a left press.
    EXPECT_EQ(Eval("plain.handled"), "1");
    EXPECT_EQ(Eval("combo:isDropDownListVisible()"), "false") << "no left press";
    ASSERT_TRUE(Run("eb:fireEvent(CEGUI.EventTextChanged, CEGUI.EventArgs()) "
                    "eb:fireEvent(CEGUI.EventTextChanged, CEGUI.WindowEventArgs(nil)) "
                    "sys:fireEvent(CEGUI.EventDisplaySizeChanged, CEGUI.EventArgs()) "
                    "sys:fireEvent(5000, CEGUI.EventArgs())")
                    .ok);
    ASSERT_TRUE(Run("local m = CEGUI.MouseEventArgs(eb) m.button = CEGUI.LeftButton "
                    "eb:fireEvent(CEGUI.EventMouseButtonDown, m)")
                    .ok);
    EXPECT_EQ(Eval("combo:isDropDownListVisible()"), "true") << "a left press opens the list";

    // The toolkit's own subscribers read only arguments of the class they expect.
    CEGUI::EventArgs plain;
    // Fired from C++, with no script binding in between. There is no result to compare: a handler
    // that cast plain to its expected class unchecked would read past the end of the object.
    editbox->fireEvent(CEGUI::EventMouseButtonDown, plain);
    editbox->fireEvent(CEGUI::EventTextChanged, plain);
    combo->getDropList()->fireEvent(CEGUI::EventListSelectionAccepted, plain);
}
} // namespace
