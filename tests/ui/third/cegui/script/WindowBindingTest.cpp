/*
 * These tests drive the Lua binding of the window class through a live toolkit and compare what
 * scripts see with the state of the C++ objects. A test usually builds a small window tree with
 * the fixture's Make, runs one-line scripts through Run, Eval or ErrorOf, then checks the returned
 * text, the window itself or the captured log lines. Windows made by Make can be reached in Lua
 * under their own names, so the name given in C++ is also the global used in the script. The log
 * is shared within a test, and exact comparisons of it count on earlier steps having logged
 * nothing or on a clear just before. The text tests use a derived fixture that adds a font and a
 * code page and puts the previous code page back afterwards.
 */
#include "engine/script/SToluaObjectCache.h"
#include "engine/script/SToluaSupport.h"
#include "platform/font/SPlatformFont.h"
#include "tests/engine/base/support/TTempDir.h"
#include "tests/ui/third/cegui/render/FakeRenderer.h"
#include "tests/ui/third/cegui/script/WindowScriptFixture.h"
#include "ui/third/cegui/base/CodePage.h"
#include "ui/third/cegui/event/EventArgs.h"
#include "ui/third/cegui/event/EventIds.h"
#include "ui/third/cegui/event/InputEvent.h"
#include "ui/third/cegui/font/FontManager.h"
#include "ui/third/cegui/font/GlyphTextureCache.h"
#include "ui/third/cegui/window/Window.h"
#include "ui/third/cegui/window/WindowManager.h"

#include <tolua++.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using CEGUI::String;

// Runs a test body with another folder as the current directory.
class TCurrentDir
{
public:
    // Remembers the present directory before changing it. The current directory belongs to the
    // whole process, so the object must live just as long as the code that relies on relative
    // paths.
    explicit TCurrentDir(const std::string& path)
    {
        // getcwd returns null when the path does not fit in the buffer or cannot be read.
        // m_previous then stays empty, which the destructor takes as nothing to restore.
        char buffer[4096];
        if (getcwd(buffer, sizeof(buffer)))
            m_previous = buffer;
        EXPECT_EQ(chdir(path.c_str()), 0);
    }
    // Goes back to the remembered directory. Declare this object after the temporary folder it
    // enters: locals are destroyed in reverse order, so the process leaves the folder before the
    // folder object goes away.
    ~TCurrentDir()
    {
        if (!m_previous.empty())
        {
            EXPECT_EQ(chdir(m_previous.c_str()), 0);
        }
    }
    // A copy would restore the directory a second time, at whatever moment the copy died, so
    // copying is ruled out.
    TCurrentDir(const TCurrentDir&) = delete;
    TCurrentDir& operator=(const TCurrentDir&) = delete;

private:
    // Directory to return to, or empty if it could not be read.
    std::string m_previous;
};

// Returns the whole file as bytes. Binary mode keeps line ends as written, so an exact comparison
// with "\n" holds. A file that cannot be opened gives an empty string, which shows up as a failed
// comparison in the caller.
std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Adds nothing to the fixture. It gives these tests a suite name of their own and serves as the
// base of the text fixture below.
class WindowBindingTest : public WindowScriptFixture
{
};

TEST_F(WindowBindingTest, TheClassTableHoldsTheRowsWithoutConstructorsOrCollector)
{
    // The whole list is compared as one string, so a function added, removed or renamed in the
    // binding must be changed here too. Names stand in byte order, capitals before small letters,
    // which is why the two names starting with G come first.
    EXPECT_EQ(Functions("CEGUI.Window"),
              "GetChildWndCount GetWindowTree activate addChildWindow addChildWindowToFront "
              "addEvent addPlayOneceEffect addToTabOrder appendText beginInitialisation blowUp "
              "cancelAutoArea cancelAutoMoving cancelAutoResize captureInput deactivate disable "
              "distributesCapturedInputs enable endInitialisation fireEvent getAbsoluteHeight "
              "getAbsolutePivotX getAbsolutePivotY getAbsolutePosition getAbsoluteScreenXPosition "
              "getAbsoluteScreenYPosition getAbsoluteSize getAbsoluteWidth getAbsoluteXPosition "
              "getAbsoluteYPosition getActiveChild getActiveSibling getAlpha getAnsiText getArea "
              "getAutoMovingTime getAutoRepeatDelay getAutoRepeatRate getCaptureWindow getChild "
              "getChildAtIdx getChildAtPosition getChildByID getChildCount getChildRecursive "
              "getClassType getClipRect getEffectiveAlpha getEventIterator getFont getFontSize "
              "getGlyphType getHeight getHitTestRect getHorizontalAlignment getID "
              "getInnerRectClipper getLookNFeel getModalState getMouseCursor getName "
              "getOuterRectClipper getParent getParentPixelHeight getParentPixelSize "
              "getParentPixelWidth getPixelSize getPosition getProperty getPropertyDefault "
              "getPropertyHelp getRootWindow getRotation getScale getScalingSpeed getSize "
              "getTargetChildAtPosition getTooltip getTooltipText getTooltipType "
              "getTransformScaleY getTransfromScale getTransfromScaleX getType "
              "getUnclippedInnerRect getUnclippedOuterRect getUnclippedRect getUnprojectedPosition "
              "getUserString getUserUInt getVerticalAlignment getWidth getWindowRendererName "
              "getXPosition getYPosition hide inheritsAlpha inheritsTooltipText insertText "
              "invalidate invalidateRenderingSurface isActive isAlphaFading isAlwaysOnTop "
              "isAncestor isAutoAreaing isAutoMoving isAutoWindow isBlowing isCapturedByAncestor "
              "isCapturedByChild isCapturedByThis isChild isChildRecursive isClippedByParent "
              "isDestroyedByParent isDisableClickable isDisabled isDragDropTarget isEventPresent "
              "isHit isMouseAutoRepeatEnabled isMousePassThroughEnabled isMuted isNonClientWindow "
              "isPropertyDefault isPropertyPresent isRiseOnClickEnabled isTextParsingEnabled "
              "isTimerPresent isTransformScaling isUserStringDefined isUsingAutoRenderingSurface "
              "isUsingDefaultTooltip isVisible isWritingXMLAllowed isZOrderingEnabled moveToBack "
              "moveToFront notifyDragDropItemDropped notifyDragDropItemEnters "
              "notifyDragDropItemLeaves releaseInput removeAllChildWindow removeAllEvents "
              "removeAllTimer removeChildWindow removeChildWindowByID removeChildWindowByName "
              "removeEvent removeFromTabOrder removeFromTabOrderByIdx removeTimer rename "
              "restoresOldCapture setAbsoluteHeight setAbsolutePosition setAbsoluteWidth "
              "setAbsoluteXPosition setAbsoluteYPosition setAlpha setAlwaysOnTop setAnsiText "
              "setAnsiTooltipText setArea setAutoMovingTime setAutoRepeatDelay setAutoRepeatRate "
              "setBlowUpScale setClickedSound setClippedByParent setConstantMove "
              "setDestroyedByParent setDisableClickable setDistributesCapturedInputs "
              "setDragDropTarget setEnabled setFont setFontSize setGlyphType setHeight "
              "setHidenSoundEffect setHorizontalAlignment setID setInheritsAlpha "
              "setInheritsTooltipText setLookNFeel setModalState setMouseAutoRepeatEnabled "
              "setMouseCursor setMousePassThroughEnabled setMutedState setNoRedraw "
              "setNonClientWindow setPlayUIEffect setPlayUIEffectOnce setPosition setProperty "
              "setRestoreCapture setRiseOnClickEnabled setRotation setScale setScalePivot "
              "setScalingSpeed setShownSoundEffect setSize setStrikeout setTextParsingEnabled "
              "setTimer setTooltip setTooltipType setTransformPivot setTransformRotation "
              "setTransformScale setTransformXRotation setTransformYRotation setTransformZRotation "
              "setUIEffect setUIEffectNumber setUIEffectPosition setUIEffectScale setUnderLine "
              "setUserString setUserUInt setUsingAutoRenderingSurface setVerticalAlignment "
              "setVisible setWantsMultiClickEvents setWidth setWindowRenderer setWritingXMLAllowed "
              "setXPosition setXRotation setYPosition setYRotation setZOrderingEnabled "
              "setZRotation show startAlphaFading startAutoArea startAutoAreaX startAutoFadeInOut "
              "startAutoMoving startAutoResize startAutoShake startAutoToAndFro startAutoXMoving "
              "startAutoYMoving startAutozXRotation startAutozYRotation startAutozZRotation "
              "startScaling startTransformDeltaScale startTransformRotation startTransformScaling "
              "startTransformScalingX startTransformScalingY startXAutoResize startYAutoResize "
              "stopAllUIEffect stopAlphaFading stopAutoArea stopAutoMoving stopAutoToAndFro "
              "stopScaling stopTransformRotation stopTransformScaling stopUIEffect subscribeEvent "
              "testClassName toButtonBase toCheckbox toComboDropList toCombobox toDragContainer "
              "toEditbox toFrameWindow toGUISheet toItemEntry toItemListBase toItemListbox "
              "toListHeader toListHeaderSegment toListbox toMenuBase toMenuItem toMenubar "
              "toMultiColumnList toMultiLineEditbox toPopupMenu toProgressBar toPushButton "
              "toRadioButton toScrollablePane toScrollbar toScrolledContainer "
              "toScrolledItemListBase toSlider toSpinner toTabButton toTabControl toTabPane "
              "toThumb toTooltip toTree wantsMultiClickEvents");
    // Scripts reach window state through methods alone; a bound member variable would appear here.
    EXPECT_EQ(Variables("CEGUI.Window"), "");
    // Lua never owns a window: no collector, and nothing deletes one from a script.
    EXPECT_EQ(SToluaHasCollector(L, "CEGUI::Window"), 0);
    EXPECT_EQ(SToluaHasCollector(L, "const CEGUI::Window"), 0);
    // The metatable of a class's registry table points at its base. Here it is the table common to
    // classes without one, so no methods are inherited from another bound class.
    EXPECT_EQ(Eval("getmetatable(debug.getregistry()['CEGUI::Window']) == "
                   "debug.getregistry()['tolua_commonclass']"),
              "true")
        << "no base";
    // Both tables hold the very same function value, so the cast called as a method cannot behave
    // differently from the cast called through the module.
    EXPECT_EQ(Eval("CEGUI.Window.toItemListbox == CEGUI.toItemListbox"), "true");
    EXPECT_EQ(Eval("sheet == sheet:getRootWindow()"), "true") << "one Lua value per window";
}

// The list of casts is taken from the live module rather than written out, so a new cast is tested
// without touching the loop. Each one gets an object it must refuse and, if its class is
// registered, an object it must accept.
TEST_F(WindowBindingTest, EveryCastGivesItsClassForAnObjectOfItAndNilForAnyOther)
{
    // The casts as the package defines them, read from the module table: a window cast names
    // CEGUI::<X>, an event-argument cast const CEGUI::<X>EventArgs. An object of that class (a
    // window of the widget's type, arguments of the class) casts to it; a plain window or plain
    // arguments cast to nothing they are not, and a class no package registered to nothing.
    const Result names = Run("local n = {} for k, v in pairs(CEGUI) do "
                             "if type(v) == 'function' and k:match('^to%u') then n[#n + 1] = k "
                             "end end table.sort(n) return unpack(n)");
    // The rest of the test walks names.values, so a failed script ends the test here. The script
    // sorts the names because pairs gives no fixed order, and its pattern wants a capital after
    // "to".
    ASSERT_TRUE(names.ok) << names.error;
    using MakeArgs = std::function<std::unique_ptr<CEGUI::EventArgs>()>;
    // Maps the middle part of an event cast's name to a factory, so "toMouseEventArgs" finds
    // "Mouse". The windows passed are null because only the class of the object matters to the
    // cast.
    const std::map<std::string, MakeArgs> argsOf = {
        {"MouseCursor", [] { return std::make_unique<CEGUI::MouseCursorEventArgs>(nullptr); }},
        {"Window", [] { return std::make_unique<CEGUI::WindowEventArgs>(nullptr); }},
        {"Activation", [] { return std::make_unique<CEGUI::ActivationEventArgs>(nullptr); }},
        {"HeaderSequence",
         [] { return std::make_unique<CEGUI::HeaderSequenceEventArgs>(nullptr, 0u, 0u); }},
        {"Mouse", [] { return std::make_unique<CEGUI::MouseEventArgs>(nullptr); }},
        {"Key", [] { return std::make_unique<CEGUI::KeyEventArgs>(nullptr); }},
        {"DragDrop", [] { return std::make_unique<CEGUI::DragDropEventArgs>(nullptr); }},
        {"Tree", [] { return std::make_unique<CEGUI::TreeEventArgs>(nullptr); }},
        {"Timer", [] { return std::make_unique<CEGUI::TimerEventArgs>(nullptr, 0u, 0.0f); }},
        {"Joystick", [] { return std::make_unique<CEGUI::JoystickEventArgs>(nullptr); }},
        {"JoystickPOVDirection",
         [] { return std::make_unique<CEGUI::JoystickPOVDirectionEventArgs>(nullptr); }},
        {"JoystickAxis", [] { return std::make_unique<CEGUI::JoystickAxisEventArgs>(nullptr); }},
        {"Touch", [] { return std::make_unique<CEGUI::TouchEventArgs>(nullptr); }},
        {"Device", [] { return std::make_unique<CEGUI::DeviceEventArgs>(); }},
    };
    // The window type whose windows are of each registered widget class.
    const std::map<std::string, std::string> windowOf = {
        {"ButtonBase", "CEGUI/PushButton"},
        {"DragContainer", "DragContainer"},
        {"GUISheet", "DefaultWindow"},
    };
    // Owns the argument objects until the test ends. Lua receives bare pointers to them, so
    // freeing one earlier would leave a Lua value pointing at dead memory, and a later object
    // could turn up at the same address.
    std::vector<std::unique_ptr<CEGUI::EventArgs>> kept;
    // Counts the casts that reach the second half of the loop; the check after the loop depends on
    // it.
    int registeredCount = 0;
    for (size_t i = 0; i < names.values.size(); ++i)
    {
        const std::string& cast = names.values[i];
        // "EventArgs" has 9 characters. The size test comes first so that the subtraction cannot
        // wrap around on a shorter name.
        const bool eventCast =
            cast.size() > 9 && cast.compare(cast.size() - 9, 9, "EventArgs") == 0;
        // Strips the 2 characters of "to" and, for event casts, the 9 of the suffix.
        // "toMouseEventArgs" has 16 characters, so 16 - 11 = 5 are taken from index 2, giving
        // "Mouse". "toSlider" takes everything after "to" and gives "Slider".
        const std::string name = cast.substr(2, eventCast ? cast.size() - 11 : std::string::npos);
        // The full Lua type name: "toMouseEventArgs" gives "const CEGUI::MouseEventArgs" and
        // "toSlider" gives "CEGUI::Slider". Event arguments are bound as const, hence the prefix.
        const std::string type = eventCast ? "const CEGUI::" + cast.substr(2) : "CEGUI::" + name;
        // A class is registered when the registry holds a table under its type name. A missing
        // name pushes nil instead, so one value has to be popped in either case to keep the Lua
        // stack level across the loop.
        luaL_getmetatable(L, type.c_str());
        const bool registered = lua_istable(L, -1);
        lua_pop(L, 1);

        // A plain object of the base.
        kept.push_back(std::make_unique<CEGUI::EventArgs>());
        // The object is pushed under the base type, so a cast that merely relabelled its argument
        // would be caught. The cast's name is part of the window name, which keeps the names
        // distinct from one round to the next.
        if (eventCast)
            SToluaPushUserType(L, kept.back().get(), "const CEGUI::EventArgs");
        else
            SToluaPushUserType(L, Make("plain" + cast, sheet), "CEGUI::Window");
        // Takes the value off the stack and makes it reachable from the script; each push replaces
        // the previous global.
        lua_setglobal(L, "object");
        // A plain window is of type DefaultWindow, whose class is GUISheet, so this one cast
        // rightly succeeds on it.
        const std::string plain = name == "GUISheet" ? "CEGUI::GUISheet" : "nil";
        // The script asks for the type only if the cast gave something. A refused cast makes the
        // expression nil and the text "nil"; an accepted one yields the class name, which makes a
        // failure easy to read.
        EXPECT_EQ(
            Eval("tostring(CEGUI." + cast + "(object) and tolua.type(CEGUI." + cast + "(object)))"),
            plain)
            << cast << " of a plain object";
        // For a class that is not registered, the nil checked above is the whole expectation.
        if (!registered)
            continue;
        ++registeredCount;

        // An object of the class.
        if (eventCast)
        {
            // An event class added to the package without a factory in argsOf stops here with its
            // name, before at() could throw.
            ASSERT_EQ(argsOf.count(name), 1u) << name;
            // Again pushed as the base type, so the cast has to find the real class from the
            // object itself.
            kept.push_back(argsOf.at(name)());
            SToluaPushUserType(L, kept.back().get(), "const CEGUI::EventArgs");
        }
        else
        {
            // Most window types follow the class name, so "Slider" becomes "CEGUI/Slider". The
            // exceptions are listed in windowOf: ButtonBase, for example, is tested with a push
            // button, and the result must still be typed CEGUI::ButtonBase, the class that was
            // asked for.
            const auto widget = windowOf.find(name);
            const std::string windowType =
                widget != windowOf.end() ? widget->second : "CEGUI/" + name;
            CEGUI::Window* window = CEGUI::WindowManager::getSingleton().createWindow(
                windowType, ("of" + cast).c_str());
            ASSERT_NE(window, nullptr) << windowType;
            SToluaPushUserType(L, window, "CEGUI::Window");
        }
        // Both branches leave exactly one value on the stack for this line to take.
        lua_setglobal(L, "object");
        EXPECT_EQ(Eval("tolua.type(CEGUI." + cast + "(object))"), type) << cast;
    }
    // Without this count, a class that lost its registration would be skipped by the continue
    // above and the test would still pass. Change the numbers when the package gains or loses a
    // class.
    EXPECT_EQ(registeredCount, 14 + 14) << "the window casts and the event casts of the package";
    EXPECT_EQ(Eval("sheet:toFrameWindow()"), "nil") << "the same casts as methods";
    EXPECT_EQ(Eval("sheet:getName()"), "sheet") << "the state still works";
}

// Several of the names used here really are registry keys, put there by the Lua libraries or the
// binding runtime, so finding an entry is not enough for a cast to succeed. io.stdout and
// newproxy() supply userdata that never came from the binding.
TEST_F(WindowBindingTest, TheRuntimeCastRefusesWhatNoBoundClassNames)
{
    // Registry entries that are not bound classes, unknown names, objects the runtime did not
    // make and classes the window is not of: each gives nil. Its own class still casts.
    const std::pair<const char*, const char*> cases[] = {
        {"tolua.cast(sheet, 'CEGUI::NoSuchWindow')", "nil"},
        {"tolua.cast(sheet, 'FILE*')", "nil"},
        {"tolua.cast(sheet, 'tolua_ubox')", "nil"},
        {"tolua.cast(sheet, '_LOADED')", "nil"},
        {"tolua.cast(sheet, '')", "nil"},
        {"tolua.cast(io.stdout, 'CEGUI::Window')", "nil"},
        {"tolua.cast(newproxy(), 'CEGUI::Window')", "nil"},
        {"tolua.cast(sheet, 'CEGUI::PushButton')", "nil"},
        {"tolua.cast(tolua.cast(sheet, 'CEGUI::GUISheet'), 'CEGUI::Window') == sheet", "true"},
        {"tolua.cast(nil, 'CEGUI::Window')", "nil"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Eval(c.first), c.second) << c.first;
    // The refused casts must not have altered the value they were given, so a method call on it
    // still works.
    EXPECT_EQ(Eval("sheet:getName()"), "sheet");
}
// The order matters because Lua converts numbers to strings freely. A number given to an
// overloaded function is taken by the string form before the number form gets a turn.
TEST_F(WindowBindingTest, OverloadsAreTriedWindowFirstThenStringThenNumber)
{
    CEGUI::Window* a = Make("a", sheet);
    // With ID 5 on a, the number form of isChild would answer true. The expected false therefore
    // shows that the name form took the call, while isChildRecursive(5), which goes by ID, finds
    // a.
    a->setID(5);
    // b exists in the window manager but has no parent, so the false answers for it are about
    // attachment and not about an unknown name.
    Make("b");
    // A number passes the string test, so isChild(5) is the name form and looks for "5".
    const std::pair<const char*, const char*> cases[] = {
        {"sheet:isChild(a)", "true"},           {"sheet:isChild(b)", "false"},
        {"sheet:isChild('a')", "true"},         {"sheet:isChild('b')", "false"},
        {"sheet:isChild(5)", "false"},          {"sheet:isChild(nil)", "false"},
        {"a:isAncestor(sheet)", "true"},        {"a:isAncestor('sheet')", "true"},
        {"sheet:isAncestor('sheet')", "false"}, {"sheet:isChildRecursive(5)", "true"},
        {"sheet:isChildRecursive(6)", "false"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Eval(c.first), c.second) << c.first;
    // Once a child is really called "5", the call that gave false above gives true, which confirms
    // that the number was read as a name.
    Make("n5", sheet)->rename("5");
    EXPECT_EQ(Eval("sheet:isChild(5)"), "true");
    // A table fits none of the forms. The error comes from the form tried last, which is why it
    // asks for a number and mentions neither window nor string.
    EXPECT_EQ(ErrorOf("sheet:isChild({})"), "run:1: error in function 'isChild'.\n"
                                            "     argument #2 is 'table'; 'number' expected.\n");
}

TEST_F(WindowBindingTest, TheTreeIsWalkedAndChangedFromLua)
{
    CEGUI::Window* a = Make("a", sheet);
    CEGUI::Window* b = Make("b", sheet);
    Make("c", a)->setID(7);
    Make("d", a);
    Make("e", a);
    // Counts every descendant: a and b under the sheet plus c, d and e under a make 5.
    // getChildCount below counts direct children only and gives 2.
    EXPECT_EQ(Eval("sheet:GetChildWndCount()"), "5");
    EXPECT_EQ(Eval("sheet:getChildCount()"), "2");
    EXPECT_EQ(Eval("sheet:getChildAtIdx(1) == b"), "true");
    // Indexes start at 0, so the count itself is the first index past the end, and it gives nil
    // instead of an error.
    EXPECT_EQ(Eval("sheet:getChildAtIdx(sheet:getChildCount())"), "nil");
    EXPECT_EQ(Eval("sheet:getParent()"), "nil");
    EXPECT_EQ(Eval("sheet:getRootWindow() == sheet"), "true");
    EXPECT_EQ(Eval("c:getRootWindow() == sheet"), "true");
    EXPECT_EQ(Eval("c:getParent() == a"), "true");
    EXPECT_EQ(Eval("sheet:getChildRecursive('e') == e"), "true");
    // As with isChild, a number reaches the name form: no descendant is named "7".
    EXPECT_EQ(Eval("sheet:getChildRecursive(7)"), "nil");
    // This function goes by ID, and c carries ID 7, so the same number that getChildRecursive
    // missed is found here.
    EXPECT_EQ(Eval("sheet:isChildRecursive(7)"), "true");
    EXPECT_EQ(Eval("sheet:getChildRecursive('nope')"), "nil");
    EXPECT_EQ(Eval("sheet:getChild('a') == a"), "true");
    EXPECT_EQ(Eval("a:getChildByID(7) == c"), "true");

    // Tab order: the name form looks the child up and gives its argument back.
    EXPECT_TRUE(Run("sheet:addToTabOrder(a) sheet:addToTabOrder(b)").ok);
    EXPECT_EQ(sheet->getTabOrder().size(), 2u);
    // The result is the string that was passed in, not the window it named. A script cannot use it
    // as a window.
    EXPECT_EQ(Eval("sheet:removeFromTabOrder('a')"), "a");
    EXPECT_EQ(sheet->getTabOrder(), CEGUI::Window::ChildList{b});
    EXPECT_TRUE(Run("sheet:removeFromTabOrderByIdx(1) sheet:removeFromTabOrder(b)").ok);
    EXPECT_TRUE(sheet->getTabOrder().empty());

    // Children by manager name, to the front, and removed by ID, name and window.
    Make("f");
    // 'f' is looked up in the window manager because it has no parent yet. The nil and the sheet
    // itself add nothing and raise no error, so the sheet ends with a, b and f, which is the 3
    // expected below.
    EXPECT_TRUE(Run("sheet:addChildWindow('f') sheet:addChildWindowToFront(nil) "
                    "sheet:addChildWindowToFront(sheet)")
                    .ok);
    EXPECT_EQ(Eval("sheet:getChildCount()"), "3");
    // One removal by each route: c by its ID, d by name and e as a window. All three children of a
    // must be gone afterwards.
    EXPECT_TRUE(Run("a:removeChildWindowByID(7) a:removeChildWindowByName('d') "
                    "a:removeChildWindow(e)")
                    .ok);
    EXPECT_EQ(a->getChildCount(), 0u);
    Make("g");
    EXPECT_TRUE(Run("sheet:addChildWindowToFront(g)").ok);
    // Adding to the front puts the window at index 0 of the child list, ahead of those added
    // before it.
    EXPECT_EQ(sheet->getChildAtIdx(0)->getName(), String("g"));

    // Detached children live on with their own children.
    a->addChildWindow(CEGUI::WindowManager::getSingleton().getWindow("c"));
    // a has just been given c back. Removing the sheet's children cuts only the link between sheet
    // and a, so a stays alive, has no parent and still holds c.
    EXPECT_TRUE(Run("sheet:removeAllChildWindow()").ok);
    EXPECT_EQ(sheet->getChildCount(), 0u);
    EXPECT_EQ(Eval("a:getParent()"), "nil");
    EXPECT_EQ(Eval("a:getChildAtIdx(0) == c"), "true");
    // Nothing above may log, not even the missed recursive lookups. The message after the check is
    // evaluated only when the check fails, so front() is not reached on an empty list.
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
}

TEST_F(WindowBindingTest, IdentityFlagsAndTheLook)
{
    CEGUI::Window* a = Make("a", sheet);
    EXPECT_EQ(Eval("a:getType()"), "DefaultWindow");
    EXPECT_EQ(Eval("a:getClassType()"), "DefaultWindow");
    EXPECT_EQ(Eval("a:getName()"), "a");
    EXPECT_EQ(Eval("a:testClassName('Window')"), "true");
    EXPECT_EQ(Eval("a:testClassName('PushButton')"), "false");
    // IDs are unsigned integers in C++, so the fraction is cut off and 9.9 is stored as 9, not
    // rounded to 10.
    EXPECT_TRUE(Run("a:setID(9.9) a:setAlwaysOnTop(true) a:setDestroyedByParent(false)").ok);
    EXPECT_EQ(a->getID(), 9u);
    EXPECT_EQ(Eval("a:getID()"), "9");
    EXPECT_EQ(Eval("a:isAlwaysOnTop()"), "true");
    EXPECT_EQ(Eval("a:isDestroyedByParent()"), "false");
    EXPECT_EQ(Eval("a:isAutoWindow()"), "false");
    EXPECT_TRUE(Run("a:setWritingXMLAllowed(true) a:setNonClientWindow(true)").ok);
    // The expected value is false although the script has just passed true. The non-client flag
    // set in the same script does read back as set.
    EXPECT_EQ(Eval("a:isWritingXMLAllowed()"), "false");
    EXPECT_EQ(Eval("a:isNonClientWindow()"), "true");
    EXPECT_EQ(Eval("a:getWindowRendererName()"), "");
    EXPECT_EQ(Eval("a:getLookNFeel()"), "");

    // The window has no renderer, as the empty renderer name above shows. The call is refused for
    // that reason and logged, the log does not speak of an unknown look, and the script carries on
    // without an error.
    EXPECT_TRUE(Run("a:setLookNFeel('Nope')").ok);
    EXPECT_EQ(log.lines,
              (std::vector<std::string>{
                  "Tolvek GameUI Window::setLookNFeel: There must be a window renderer assigned to "
                  "the window 'a' to set its look'n'feel"}));
}

TEST_F(WindowBindingTest, ZOrderActivationAndInitialisation)
{
    CEGUI::Window* a = Make("a", sheet);
    CEGUI::Window* b = Make("b", sheet);
    // Switching off rise-on-click affects only calls that say they come from a click, which is
    // what the true argument to moveToFront means below.
    EXPECT_TRUE(Run("a:setZOrderingEnabled(true) a:setRiseOnClickEnabled(false)").ok);
    EXPECT_EQ(Eval("a:isZOrderingEnabled()"), "true");
    EXPECT_EQ(Eval("a:isRiseOnClickEnabled()"), "false");
    // A click on a window without rise-on-click leaves the order; a plain call raises it.
    EXPECT_TRUE(Run("b:moveToFront() a:moveToFront(true)").ok);
    // The draw list runs from back to front, so its last entry is the topmost window. b is still
    // there because a's click was ignored.
    EXPECT_EQ(sheet->getDrawList().back(), b);
    EXPECT_TRUE(Run("a:moveToFront()").ok);
    EXPECT_EQ(sheet->getDrawList().back(), a);
    // Raising a also made it the active child. b finds it as its active sibling through the parent
    // they share.
    EXPECT_EQ(Eval("sheet:getActiveChild() == a"), "true");
    EXPECT_EQ(Eval("b:getActiveSibling() == a"), "true");
    EXPECT_TRUE(Run("a:moveToBack()").ok);
    // The first entry is drawn first and so lies beneath its siblings.
    EXPECT_EQ(sheet->getDrawList().front(), a);

    EXPECT_TRUE(Run("b:beginInitialisation()").ok);
    EXPECT_TRUE(b->isInitializing());
    EXPECT_TRUE(Run("b:endInitialisation()").ok);
    EXPECT_FALSE(b->isInitializing());
}

TEST_F(WindowBindingTest, MissesAreNilAndRefusalsAreLogged)
{
    Make("a", sheet);
    Make("b", sheet);
    EXPECT_EQ(Eval("sheet:getChild('nope')"), "nil");
    EXPECT_EQ(log.lines,
              (std::vector<std::string>{"Tolvek GameUI Window::getChild - The Window object named "
                                        "'nope' is not attached to Window 'sheet'."}));
    // Counts the results of the call. The miss must return one explicit nil, since a call
    // returning no value at all would count 0 and behave differently inside an argument list.
    EXPECT_EQ(Eval("select('#', sheet:getChildByID(3))"), "1");
    EXPECT_EQ(Eval("sheet:getChildByID(3)"), "nil");

    // Drops the line logged by getChild so that the size check below counts only what rename
    // writes.
    log.lines.clear();
    // Renaming to a name already in use is no Lua error. The window keeps its old name and the
    // refusal goes to the log, so a script has to read the name back to notice it.
    EXPECT_EQ(ErrorOf("a:rename('b')"), "(no error)");
    EXPECT_EQ(Eval("a:getName()"), "a");
    // Must hold before lines[0] is read, so it ends the test on failure.
    ASSERT_EQ(log.lines.size(), 1u);
    // rfind with position 0 can match only at the start, which makes this a prefix test. The rest
    // of the message is left open.
    EXPECT_EQ(log.lines[0].rfind("Tolvek GameUI Window::rename - Failed to rename Window: a", 0),
              0u)
        << log.lines[0];
    EXPECT_TRUE(Run("a:rename('z')").ok);
    // The parent finds the child under its new name, so lookups follow a rename.
    EXPECT_EQ(Eval("sheet:getChild('z') == a"), "true");
}

// A nil self is reported under the C++ method name, a bad argument under the Lua name. The two
// differ where several Lua functions share one C++ method: removeChildWindowByID and
// removeChildWindowByName both report removeChildWindow for a nil self. Arguments are counted with
// self as #1, so the first one written in a method call is #2, and a surplus argument is refused
// too.
TEST_F(WindowBindingTest, ErrorsNameTheNativeSelfAndTheLuaArgumentFunction)
{
    Make("a", sheet);
    const std::pair<const char*, const char*> cases[] = {
        {"CEGUI.Window.removeChildWindowByID(nil, 1)",
         "run:1: invalid 'self' in function 'removeChildWindow'"},
        {"CEGUI.Window.removeChildWindowByName(nil, 'a')",
         "run:1: invalid 'self' in function 'removeChildWindow'"},
        {"CEGUI.Window.getChildByID(nil, 1)", "run:1: invalid 'self' in function 'getChild'"},
        {"CEGUI.Window.getName(nil)", "run:1: invalid 'self' in function 'getName'"},
        {"sheet:removeChildWindowByID('x')", "run:1: error in function 'removeChildWindowByID'.\n"
                                             "     argument #2 is 'string'; 'number' expected.\n"},
        {"sheet:getChildByID({})", "run:1: error in function 'getChildByID'.\n"
                                   "     argument #2 is 'table'; 'number' expected.\n"},
        {"sheet:getName(1)", "run:1: error in function 'getName'.\n"
                             "     argument #2 is 'number'; '[no object]' expected.\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ErrorOf(c.first), c.second) << c.first;
}

// The C++ methods take these objects by reference, which cannot stand for a missing object, so nil
// has to be turned into a Lua error before the native call.
TEST_F(WindowBindingTest, NilIsRefusedForObjectsTakenByReference)
{
    Make("a", sheet);
    // Each call names the Lua function and the position of the nil.
    const std::pair<const char*, const char*> cases[] = {
        {"a:setWidth(nil)", "setWidth' .2"},
        {"a:setXPosition(nil)", "setXPosition' .2"},
        {"a:setPosition(nil)", "setPosition' .2"},
        {"a:setSize(nil)", "setSize' .2"},
        {"a:setArea(nil)", "setArea' .2"},
        {"a:setArea(CEGUI.UDim(), CEGUI.UDim(), nil, CEGUI.UDim())", "setArea' .4"},
        {"a:setRotation(nil)", "setRotation' .2"},
        {"a:isHit(nil)", "isHit' .2"},
        {"a:getChildAtPosition(nil)", "getChildAtPosition' .2"},
        {"a:getTargetChildAtPosition(nil)", "getTargetChildAtPosition' .2"},
        {"a:getUnprojectedPosition(nil)", "getUnprojectedPosition' .2"},
    };
    for (const auto& c : cases)
    {
        // The table keeps the two parts that vary in one short text: the function name up to the
        // quote and the position as the last character. "setArea' .4" gives "setArea" and "4": the
        // nil is the third value in that call, and self counts as the first. Only positions of one
        // digit fit this scheme.
        const std::string expected(c.second);
        const std::string name = expected.substr(0, expected.find('\''));
        const std::string position = expected.substr(expected.size() - 1);
        EXPECT_EQ(ErrorOf(c.first), "run:1: error in function '" + name + "'.\n     argument #" +
                                        position + " is 'nil'; 'value' expected.\n")
            << c.first;
    }
}

// The dump goes to WindowTree.xml in the current directory, so the test moves into a temporary
// folder first.
TEST_F(WindowBindingTest, TheWindowTreeDumpGoesThroughTheToolkit)
{
    TTempDir dir;
    // Comes after dir on purpose, so that it is destroyed first and the process is out of the
    // folder by then.
    TCurrentDir cwd(dir.Path());
    CEGUI::Window* a = Make("a", sheet);
    Make("b", a);
    const std::string sheetDump =
        "<Window Name=\"sheet\" Type=\"DefaultWindow\" ChildCount=\"2\">\n"
        "\t<Window Name=\"a\" Type=\"DefaultWindow\" ChildCount=\"1\">\n"
        "\t\t<Window Name=\"b\" Type=\"DefaultWindow\" ChildCount=\"0\" />\n"
        "\t</Window>\n"
        "</Window>\n";
    // Two calls at level 0 leave a single dump, so level 0 starts the file afresh.
    EXPECT_TRUE(Run("sheet:GetWindowTree(0) sheet:GetWindowTree(0)").ok);
    EXPECT_EQ(ReadFile(dir / "WindowTree.xml"), sheetDump);
    // Level 2 appends to what is there and indents by two tabs, so two calls add the same line
    // twice after the sheet's dump.
    EXPECT_TRUE(Run("b:GetWindowTree(2) b:GetWindowTree(2)").ok);
    const std::string bLine = "\t\t<Window Name=\"b\" Type=\"DefaultWindow\" ChildCount=\"0\" />\n";
    EXPECT_EQ(ReadFile(dir / "WindowTree.xml"), sheetDump + bLine + bLine);
}

// The parent p is 300 - 100 = 200 wide and 140 - 40 = 100 high, with its corner at 100, 40 on the
// screen. The numbers expected for w follow from these, so changing p's area changes nearly all of
// them.
TEST_F(WindowBindingTest, NumberFormsAndAbsoluteMembersMeasureAgainstTheParent)
{
    CEGUI::Window* p = Make("p", sheet);
    CEGUI::Window* w = Make("w", p);
    p->setArea(CEGUI::URect(CEGUI::UDim(0, 100), CEGUI::UDim(0, 40), CEGUI::UDim(0, 300),
                            CEGUI::UDim(0, 140)));
    // The two numbers are a share of the parent's width and an offset in pixels: 0.5 * 200 + 10 =
    // 110.
    EXPECT_TRUE(Run("w:setWidth(0.5, 10)").ok);
    EXPECT_EQ(Eval("w:getAbsoluteWidth()"), "110");
    EXPECT_TRUE(Run("w:setAbsoluteWidth(50)").ok);
    // Setting a pixel width keeps the scale and moves only the offset: 50 - 0.5 * 200 = -50. The
    // window therefore still grows and shrinks with its parent.
    EXPECT_EQ(Eval("w:getWidth().scale .. ' ' .. w:getWidth().offset"), "0.5 -50");
    EXPECT_EQ(Eval("w:getAbsoluteWidth()"), "50");

    EXPECT_TRUE(Run("w:setPosition(0.25, 0, 0, 20) w:setHeight(0, 30)").ok);
    // 0.25 * 200 = 50 across and 20 down inside p. On the screen p's corner is added, giving 100 +
    // 50 = 150 and 40 + 20 = 60.
    EXPECT_EQ(Eval("w:getAbsoluteXPosition() .. ' ' .. w:getAbsoluteYPosition()"), "50 20");
    EXPECT_EQ(Eval("w:getAbsoluteScreenXPosition() .. ' ' .. w:getAbsoluteScreenYPosition()"),
              "150 60");
    EXPECT_EQ(Eval("w:getAbsoluteWidth()"), "50") << "a position change keeps the size";
    EXPECT_TRUE(Run("w:setAbsolutePosition(30, 5)").ok);
    // As with the width, the scale stays: 30 - 0.25 * 200 = -20.
    EXPECT_EQ(Eval("w:getXPosition().scale .. ' ' .. w:getXPosition().offset"), "0.25 -20");
    EXPECT_EQ(Eval("w:getPosition().y.offset"), "5");
    // One number does not match the form with four numbers, so the error comes from the form that
    // takes a vector object.
    EXPECT_EQ(ErrorOf("w:setPosition(1)"), "run:1: error in function 'setPosition'.\n"
                                           "     argument #2 is 'number'; "
                                           "'const CEGUI::UVector2' expected.\n");

    // Every class result is a copy: later changes leave it as it was.
    EXPECT_EQ(Eval("tolua.type(w:getAbsoluteSize())"), "CEGUI::Vector2");
    EXPECT_EQ(Eval("w:getAbsoluteSize().x .. ' ' .. w:getAbsoluteSize().y"), "50 30");
    EXPECT_EQ(Eval("tolua.type(w:getPixelSize()) .. ' ' .. tolua.type(w:getArea())"),
              "CEGUI::Size CEGUI::URect");
    // Takes the area, size and x position, changes the width and x, then reads old and new
    // together. The three held values keep -50, -50 and -20, while fresh reads give 70 and 3. A
    // result that pointed into the window would show the new numbers in the first three places.
    EXPECT_EQ(Eval("(function() local a, s, x = w:getArea(), w:getSize(), w:getXPosition() "
                   "w:setWidth(0, 70) w:setXPosition(0, 3) "
                   "return a:getWidth().offset .. ' ' .. s.x.offset .. ' ' .. x.offset .. ' ' .. "
                   "w:getArea():getWidth().offset .. ' ' .. w:getXPosition().offset end)()"),
              "-50 -50 -20 70 3");
    EXPECT_EQ(Eval("(function() local r = w:getRotation() w:setZRotation(30) "
                   "return r.z .. ' ' .. w:getRotation().z end)()"),
              "0 30");
    EXPECT_TRUE(Run("w:setRotation(CEGUI.Vector3(1, 2, 3))").ok);
    EXPECT_EQ(w->getRotation(), CEGUI::Vector3(1, 2, 3));

    EXPECT_TRUE(Run("w:setArea(CEGUI.URect(CEGUI.UDim(0, 0), CEGUI.UDim(0, 0), "
                    "CEGUI.UDim(0, 100), CEGUI.UDim(0, 60)))")
                    .ok);
    // w is now 100 by 60, so the pivot lies at its middle, 50 and 30.
    EXPECT_EQ(Eval("w:getAbsolutePivotX() .. ' ' .. w:getAbsolutePivotY()"), "50 30");
    EXPECT_EQ(Eval("w:getParentPixelWidth() .. ' ' .. w:getParentPixelHeight()"), "200 100");
    EXPECT_EQ(Eval("p:getUnclippedOuterRect():getWidth()"), "200");
    // With w at offset 0, 0 inside p, its screen corner is p's own corner.
    EXPECT_EQ(Eval("w:getUnclippedOuterRect().left .. ' ' .. w:getUnclippedOuterRect().top"),
              "100 40");
    // On the screen w starts at x = 100, so a point at 99 misses it by one pixel while 150, 60
    // lies inside.
    EXPECT_EQ(Eval("w:isHit(CEGUI.Vector2(150, 60)) and not w:isHit(CEGUI.Vector2(99, 60))"),
              "true");
    // The toolkit's answers reach Lua as the same windows.
    const CEGUI::Window* hit = sheet->getChildAtPosition(CEGUI::Vector2(150, 60));
    ASSERT_NE(hit, nullptr);
    // Pushing a window under the same type gives the Lua value already in use for it, so the
    // comparisons below test for the same window. The cast drops the const of the C++ lookup,
    // because scripts know windows only as non-const.
    SToluaPushUserType(L, const_cast<CEGUI::Window*>(hit), "CEGUI::Window");
    lua_setglobal(L, "hit");
    EXPECT_EQ(Eval("sheet:getChildAtPosition(CEGUI.Vector2(150, 60)) == hit"), "true");
    EXPECT_EQ(Eval("sheet:getTargetChildAtPosition(CEGUI.Vector2(150, 60)) == hit"), "true");
    // The point is outside p, which covers 100 to 300 by 40 to 140. No child is hit, and the sheet
    // does not return itself.
    EXPECT_EQ(Eval("sheet:getChildAtPosition(CEGUI.Vector2(1000, 700))"), "nil");

    // A window without parent measures against the display.
    CEGUI::Window* free = Make("free");
    free->setArea(CEGUI::URect(CEGUI::UDim(0, 0), CEGUI::UDim(0, 0), CEGUI::UDim(0.5f, 0),
                               CEGUI::UDim(0.5f, 0)));
    // Half of the 1024 by 768 display. Screen coordinates start at 0 because there is no parent
    // corner to add.
    EXPECT_EQ(Eval("free:getAbsoluteWidth() .. ' ' .. free:getAbsoluteHeight()"), "512 384");
    EXPECT_EQ(Eval("free:getParentPixelSize().width"), "1024");
    EXPECT_EQ(Eval("free:getAbsoluteScreenXPosition()"), "0");
}

TEST_F(WindowBindingTest, AlignmentsTakeOnlyTheirValues)
{
    CEGUI::Window* a = Make("a", sheet);
    // A named constant and a plain number are both accepted, since the constants are numbers in
    // Lua.
    EXPECT_TRUE(Run("a:setVerticalAlignment(CEGUI.VA_BOTTOM) a:setHorizontalAlignment(1)").ok);
    EXPECT_EQ(Eval("a:getVerticalAlignment() .. ' ' .. a:getHorizontalAlignment()"), "2 1");
    // 3 and -1 lie just outside the valid values. They are ignored without an error and the
    // earlier settings stay, unlike the glyph type, which is reset when out of range.
    EXPECT_TRUE(Run("a:setVerticalAlignment(3) a:setHorizontalAlignment(-1)").ok);
    EXPECT_EQ(a->getVerticalAlignment(), CEGUI::VA_BOTTOM);
    EXPECT_EQ(a->getHorizontalAlignment(), CEGUI::HA_CENTRE);
}

// The text members over a real font: DejaVu Sans as "Sans" and the code page GBK.
class WindowTextBindingTest : public WindowBindingTest
{
protected:
    // The body already uses the provider, the log and the toolkit's system object, so the base
    // fixture has to build them in its constructor; SetUp would run too late.
    WindowTextBindingTest()
    {
        const std::filesystem::path system(PLATFORM_SYSTEM_FONT_PATH);
        std::error_code ignored;
        // Links the system font into the temporary folder under the plain name used to load it.
        // The error_code overload keeps a failed link from throwing at this point.
        std::filesystem::create_symlink(system, dir / "DejaVuSans.ttf", ignored);
        // The resource group has to point at the folder before the font is created, because the
        // font file is given by bare name and looked up through the group.
        provider.setResourceGroupDirectory("files", dir.Path().c_str());
        provider.setDefaultResourceGroup("files");
        new CEGUI::GlyphTextureCache("files");
        font = &CEGUI::FontManager::getSingleton().createFreeTypeFont("Sans", true,
                                                                      "DejaVuSans.ttf", {});
        // Read before the next line replaces it. The code page is global to the toolkit and would
        // otherwise carry over into tests that run later.
        m_codePage = CEGUI::getCodePageName();
        CEGUI::System::getSingleton().setCodePage("gbk");
        // Building the font and switching the code page may log, and the tests compare whole log
        // contents, so they start from an empty list.
        log.lines.clear();
    }
    // Runs before the base fixture is torn down.
    ~WindowTextBindingTest() override { CEGUI::setCodePageName(m_codePage); }

    TTempDir dir;
    // The font named "Sans". The font manager made it, and the fixture only refers to it.
    CEGUI::Font* font = nullptr;

private:
    // Code page in force before the test, put back by the destructor.
    String m_codePage;
};

TEST_F(WindowTextBindingTest, FontsByNameOrObject)
{
    CEGUI::Window* a = Make("a", sheet);
    // The cast selects the overload that takes a font pointer and leaves the toolkit without a
    // default font.
    CEGUI::System::getSingleton().setDefaultFont(static_cast<CEGUI::Font*>(nullptr));
    EXPECT_EQ(Eval("a:getFont()"), "nil") << "no font of its own and no default";
    EXPECT_TRUE(Run("a:setFont('Sans')").ok);
    EXPECT_EQ(a->getFont(), font);
    EXPECT_EQ(Eval("tolua.type(a:getFont())"), "CEGUI::Font");
    EXPECT_TRUE(Run("a:setFont(nil)").ok) << "the font form, with none";
    EXPECT_EQ(a->getFont(), nullptr);
    CEGUI::System::getSingleton().setDefaultFont(font);
    // Lua's getFont falls back to the default font. The window's own font, checked in C++ on the
    // next line, is still null, so the fallback is not stored.
    EXPECT_EQ(Eval("a:getFont() ~= nil"), "true") << "the default font";
    EXPECT_EQ(a->getFont(), nullptr);

    // The C++ exception is turned into a Lua error that carries its type, the bound function and
    // the message. It must not escape through the Lua call.
    EXPECT_EQ(ErrorOf("a:setFont('Missing')"),
              "Exception of type 'CEGUI::UnknownObjectException' was thrown by function "
              "'setFont'\nMessage: NamedXMLResourceManager::get: No object of type 'Font' named "
              "'Missing' is present in the collection.");
    // The failed lookup leaves the window's font as it was.
    EXPECT_EQ(a->getFont(), nullptr);

    EXPECT_EQ(Eval("a:getFontSize()"), "10");
    EXPECT_TRUE(Run("a:setFontSize(24)").ok);
    EXPECT_EQ(Eval("a:getFontSize()"), "24");
}

TEST_F(WindowTextBindingTest, GlyphTypesOutsideTheRangeAreLoggedAndCleared)
{
    CEGUI::Window* a = Make("a", sheet);
    // 4 is outside the range. It resets the type to 0 and logs a line, but the script sees no
    // error.
    EXPECT_TRUE(Run("a:setGlyphType(4)").ok);
    EXPECT_EQ(Eval("a:getGlyphType()"), "0");
    // The toolkit names the window type in this line.
    EXPECT_EQ(log.lines,
              (std::vector<std::string>{"Tolvek GameUI Window::setGlyphType: DefaultWindow"}));
    // A change lays the text out again; the same type again changes nothing.
    EXPECT_TRUE(Run("a:setGlyphType(CEGUI.GT_Bordered)").ok);
    EXPECT_FALSE(a->isRenderedStringValid());
    // Lays the text out and so makes the cached result valid again. Without this step the check
    // after the next script could not tell whether setting the same type had discarded it.
    a->getRenderedString();
    // 2 is the value of GT_Bordered, so this repeats the current type as a number.
    EXPECT_TRUE(Run("a:setGlyphType(2)").ok);
    EXPECT_TRUE(a->isRenderedStringValid());
    EXPECT_EQ(Eval("a:getGlyphType()"), "2");
    EXPECT_TRUE(Run("a:setUnderLine(true) a:setStrikeout(true) a:setTextParsingEnabled(false)").ok);
    EXPECT_TRUE(a->isUnderLine());
    EXPECT_TRUE(a->isStrikeout());
    EXPECT_EQ(Eval("a:isTextParsingEnabled()"), "false");
}

TEST_F(WindowTextBindingTest, TextsInUtf8AndInTheCodePage)
{
    CEGUI::Window* a = Make("a", sheet);
    // 中 is D6 D0 in GBK and E4 B8 AD in UTF-8.
    EXPECT_TRUE(Run("a:setAnsiText('\\214\\208')").ok);
    // One character, not two: the pair of bytes was decoded through the code page into a single
    // code point.
    EXPECT_EQ(a->getText(), String(1, 0x4E2D));
    // Reading back encodes through the code page again and must return the two original bytes.
    EXPECT_EQ(Eval("a:getAnsiText() == '\\214\\208'"), "true");
    EXPECT_TRUE(Run("a:setAnsiText(nil)").ok);
    EXPECT_EQ(a->getText(), String(1, 0x4E2D)) << "nil does nothing";
    // FF FF is no character in GBK. The conversion fails as a whole and empties the text, whereas
    // nil above left it alone.
    EXPECT_TRUE(Run("a:setAnsiText('\\255\\255')").ok);
    EXPECT_TRUE(a->getText().empty()) << "bytes outside the code page";

    // insertText and appendText take UTF-8, unlike setAnsiText. The text goes from "Hello" to
    // "Hello!", then the character goes in after the H, since positions count characters from 0.
    // Position 99 lies past the end, so ">" is added at the end.
    EXPECT_TRUE(Run("a:setAnsiText('Hello') a:appendText('!') "
                    "a:insertText('\\228\\184\\173', 1) a:insertText('>', 99)")
                    .ok);
    String expected("H");
    expected += String(1, 0x4E2D);
    expected += "ello!>";
    EXPECT_EQ(a->getText(), expected);
    EXPECT_TRUE(Run("a:setAnsiText('plain')").ok);
    EXPECT_EQ(a->getText(), String("plain"));
}

TEST_F(WindowTextBindingTest, TooltipsAreInheritedCreatedAndKept)
{
    CEGUI::Window* p = Make("p", sheet);
    CEGUI::Window* c = Make("c", p);
    // nil leaves the text set just before it, so p still says 'tip'. c has no text of its own and
    // takes its parent's.
    EXPECT_TRUE(Run("p:setAnsiTooltipText('tip') p:setAnsiTooltipText(nil)").ok);
    EXPECT_EQ(Eval("c:getTooltipText()"), "tip");
    EXPECT_EQ(Eval("c:inheritsTooltipText()"), "true");
    EXPECT_TRUE(Run("c:setInheritsTooltipText(false)").ok);
    EXPECT_EQ(Eval("c:getTooltipText()"), "");

    EXPECT_EQ(Eval("c:isUsingDefaultTooltip()"), "true");
    EXPECT_EQ(Eval("c:getTooltip()"), "nil") << "no default tooltip either";
    // Any window type is accepted and remembered as a name. getTooltip then checks the class of
    // the window and gives nil if it is no tooltip.
    EXPECT_TRUE(Run("c:setTooltipType('DefaultWindow')").ok);
    EXPECT_EQ(Eval("c:getTooltipType()"), "DefaultWindow");
    EXPECT_EQ(Eval("c:getTooltip()"), "nil") << "a window of another kind is no tooltip";
    EXPECT_TRUE(Run("c:setTooltipType('CEGUI/Tooltip')").ok);
    // The tooltip made for c takes its owner's name plus a fixed suffix, so "c" leads to
    // "c__auto_tooltip__".
    EXPECT_EQ(Eval("tolua.type(c:getTooltip()) .. ' ' .. c:getTooltip():getName()"),
              "CEGUI::Tooltip c__auto_tooltip__");
    EXPECT_TRUE(Run("c:setTooltip(nil)").ok);
    EXPECT_EQ(Eval("c:getTooltip():getName()"), "c__auto_tooltip__") << "nil keeps it";
    EXPECT_TRUE(Run("c:setTooltipType('')").ok);
    EXPECT_EQ(Eval("c:isUsingDefaultTooltip()"), "true");
    // Going back to the default tooltip also destroys the one made for c, so its name is no longer
    // known to the window manager.
    EXPECT_FALSE(CEGUI::WindowManager::getSingleton().isWindowPresent("c__auto_tooltip__"));
    (void)c;
}
} // namespace
