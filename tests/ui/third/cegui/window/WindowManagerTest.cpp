/*
 * Exercises the window manager from creation to freeing and compares what it leaves behind:
 * registry entries, written layouts, logged messages and the `freed` list. A test registers the
 * window types and renderers it needs through the fixture, acts through the manager or through a
 * window, and then reads that shared state. Destroying a window takes it out of the registry and
 * puts it in the dead pool; it is freed later, by cleanDeadPool or by a rendered frame, so checks
 * on `freed` have to come after that step. A second fixture makes windows that call back as their
 * children leave, which lets tests read and disturb a tear-down while it is under way.
 */
#include "ui/third/cegui/window/WindowManager.h"
#include "tests/ui/third/cegui/factory/TFactoryFixture.h"
#include "ui/third/cegui/base/PropertyHelper.h"
#include "ui/third/cegui/event/EventIds.h"
#include "ui/third/cegui/system/System.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using CEGUI::String;
using CEGUI::UDim;
using CEGUI::Window;

using WindowManagerTest = TFactoryFixture;

// Shared, static: properties a renderer brings must outlive every window they join.
TRendererProperty s_colourProperty("TestColour");

// Returns the whole XML text, so that indentation, attribute order and the final newline take part
// in each comparison. Unless told otherwise, the children are written and the parent's name is
// left out.
std::string Layout(const Window& window, bool writeParent = false, bool writeChildren = true)
{
    std::ostringstream out;
    CEGUI::WindowManager::getSingleton().writeWindowLayoutToStream(window, out, writeParent,
                                                                   writeChildren);
    return out.str();
}

TEST_F(WindowManagerTest, UnnamedWindowsGetGeneratedNamesThatLayoutsLeaveOut)
{
    // Leaving the name out and passing an empty one both ask for a generated name. The exact
    // numbers 0 and 1 depend on the manager having given out no generated name before these two
    // calls.
    AddType("T");
    Window* first = Windows().createWindow("T");
    Window* second = Windows().createWindow("T", "");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->getName(), String("__cewin_uid_0"));
    EXPECT_EQ(second->getName(), String("__cewin_uid_1"));
    EXPECT_EQ(Windows().getWindow("__cewin_uid_1"), second);
    EXPECT_EQ(Layout(*first), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                              "\n"
                              "<GUILayout >\n"
                              "    <Window Type=\"T\" />\n"
                              "</GUILayout>\n");
    EXPECT_TRUE(Messages().empty());
}

TEST_F(WindowManagerTest, LayoutsWriteTheParentOnRequestAndChildrenByFlag)
{
    AddType("T");
    Window* parent = Windows().createWindow("T", "P");
    Window* window = Windows().createWindow("T", "W");
    Window* child = Windows().createWindow("T", "C");
    parent->addChildWindow(window);
    window->addChildWindow(child);
    // 0.5 differs from the default alpha of 1, so it appears as a Property element. The child
    // keeps its defaults and therefore shrinks to a single closed element in the second layout.
    window->setAlpha(0.5f);
    EXPECT_EQ(Layout(*window, true, false), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                            "\n"
                                            "<GUILayout Parent=\"P\" >\n"
                                            "    <Window Type=\"T\" Name=\"W\" >\n"
                                            "        <Property Name=\"Alpha\" Value=\"0.5\" />\n"
                                            "    </Window>\n"
                                            "</GUILayout>\n");
    EXPECT_EQ(Layout(*window, false, true), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                            "\n"
                                            "<GUILayout >\n"
                                            "    <Window Type=\"T\" Name=\"W\" >\n"
                                            "        <Property Name=\"Alpha\" Value=\"0.5\" />\n"
                                            "        <Window Type=\"T\" Name=\"C\" />\n"
                                            "    </Window>\n"
                                            "</GUILayout>\n");
    // By name; a name not registered writes nothing.
    std::ostringstream byName;
    Windows().writeWindowLayoutToStream("C", byName);
    EXPECT_NE(byName.str().find("<Window Type=\"T\" Name=\"C\" />"), std::string::npos);
    std::ostringstream missing;
    Windows().writeWindowLayoutToStream("gone", missing);
    EXPECT_EQ(missing.str(), "");
}

TEST_F(WindowManagerTest, LockedManagerCreatesNothingUntilUnlocked)
{
    AddType("T");
    Windows().lock();
    EXPECT_TRUE(Windows().isLocked());
    // A locked manager answers with null and one logged message instead of throwing, so callers
    // have to check the result.
    EXPECT_EQ(Windows().createWindow("T", "W"), nullptr);
    EXPECT_EQ(Messages(), (std::vector<std::string>{
                              "WindowManager::createWindow - WindowManager is in the locked "
                              "state."}));
    Windows().unlock();
    EXPECT_FALSE(Windows().isLocked());
    EXPECT_NE(Windows().createWindow("T", "W"), nullptr);

    // An unlock at 0 stays at 0: one lock locks again.
    Windows().unlock();
    // Had the count dropped to -1 through the extra unlock, this lock would bring it just to 0 and
    // isLocked would answer false.
    Windows().lock();
    EXPECT_TRUE(Windows().isLocked());
    Windows().unlock();
    EXPECT_FALSE(Windows().isLocked());
}

TEST_F(WindowManagerTest, ATakenNameIsRefused)
{
    AddType("T");
    Window* first = Windows().createWindow("T", "W");
    EXPECT_EQ(Windows().createWindow("T", "W"), nullptr);
    EXPECT_EQ(Messages(), (std::vector<std::string>{
                              "WindowManager::createWindow - A Window object with the name 'W' "
                              "already exists within the system."}));
    // The refused call must not touch the entry that is there: the name still leads to the first
    // window.
    EXPECT_EQ(Windows().getWindow("W"), first);
}

// A factory whose windows make a part of their own through the manager while they are made
// (named after them with a "2"), as a window with automatic parts does.
class TPartMakingFactory : public CEGUI::WindowFactory
{
public:
    TPartMakingFactory() : WindowFactory(String("WithPart")) {}
    Window* createWindow(const String& name) override
    {
        // This runs inside the manager's own createWindow for the outer window, so the registry
        // gains an entry between the start of that call and the moment the outer window is
        // entered. A place in the registry found before the factory was called may no longer be
        // the right one afterwards. Type T has to be registered first.
        CEGUI::WindowManager::getSingleton().createWindow("T", name + "2");
        return new TClassWindow(d_type, name);
    }
    void destroyWindow(Window* window) override { delete window; }
};

// The registry holds every window under its name in its order whatever the order the names
// come in (each right after the one before, as a layout's do, backwards, or around windows
// destroyed, renamed or made while another is made), and refuses every name it holds.
TEST_F(WindowManagerTest, TheRegistryHoldsEachNameOnceWhateverTheOrderOfMaking)
{
    AddType("T");
    TPartMakingFactory withPart;
    Factories().addFactory(&withPart);
    struct Step
    {
        // The letter 'p' creates a WithPart window, which brings a second entry named after it:
        // step M adds both M and M2.
        char action; // 'c' create, 'x' create of a taken name, 'd' destroy, 'r' rename to `other`
        const char* name;
        const char* other;
    };
    struct Case
    {
        const char* title;
        std::vector<Step> steps;
    };
    // The cases differ in where a new name falls relative to the one entered last, and in what
    // happened to that last entry. In "after the last made went", B is destroyed before C and a
    // new B are made, so nothing may still lean on the old B. In the rename case the entry of B
    // has become E, and E must then count as taken.
    const Case cases[] = {
        {"in order", {{'c', "A", ""}, {'c', "B", ""}, {'c', "C", ""}, {'c', "AA", ""}}},
        {"backwards", {{'c', "D", ""}, {'c', "C", ""}, {'c', "B", ""}, {'c', "A", ""}}},
        {"a layout",
         {{'c', "Sheet", ""},
          {'c', "Sheet/P0", ""},
          {'c', "Sheet/P0/I0", ""},
          {'c', "Sheet/P0/I1", ""},
          {'c', "Sheet/P1", ""},
          {'c', "Sheet/P1/I0", ""},
          {'x', "Sheet/P0/I1", ""}}},
        {"the last name again and the one after it",
         {{'c', "A", ""}, {'c', "C", ""}, {'c', "B", ""}, {'x', "B", ""}, {'x', "C", ""}}},
        {"after the last made went",
         {{'c', "A", ""}, {'c', "B", ""}, {'d', "B", ""}, {'c', "C", ""}, {'c', "B", ""}}},
        {"after the last made was renamed",
         {{'c', "A", ""}, {'c', "B", ""}, {'r', "B", "E"}, {'c', "C", ""}, {'x', "E", ""}}},
        {"a part made while its window is made",
         {{'c', "A", ""}, {'p', "M", ""}, {'x', "M2", ""}, {'c', "N", ""}, {'x', "M2", ""}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.title);
        // Names such as A and B come back in several cases, so a window left from the case before
        // would make the next creation fail.
        Windows().destroyAllWindows();
        Windows().cleanDeadPool();
        // The model of what the registry should hold. It sorts with String::FastLessCompare, so
        // walking it side by side with the registry checks the order of the entries as well as
        // their content.
        std::map<String, Window*, String::FastLessCompare> expected;
        for (const Step& step : c.steps)
        {
            const String name(step.name);
            // Cleared at each step so that an 'x' step counts its own refusal and no earlier
            // message.
            log->Clear();
            if (step.action == 'c' || step.action == 'p')
            {
                Window* made = Windows().createWindow(step.action == 'p' ? "WithPart" : "T", name);
                ASSERT_NE(made, nullptr) << step.name;
                // createWindow returns just the outer window, so the part is fetched by its name
                // to complete the model.
                if (step.action == 'p')
                    expected[name + "2"] = Windows().getWindow(name + "2");
                expected[name] = made;
            }
            else if (step.action == 'x')
            {
                EXPECT_EQ(Windows().createWindow("T", name), nullptr) << step.name;
                EXPECT_EQ(log->Messages().size(), 1u) << step.name;
            }
            else if (step.action == 'd')
            {
                Windows().destroyWindow(name);
                expected.erase(name);
            }
            else
            {
                // The step relies on the name being in the model already; operator[] would
                // otherwise insert it with a null window.
                Window* window = expected[name];
                ASSERT_TRUE(Windows().renameWindow(window, String(step.other)));
                expected.erase(name);
                expected[String(step.other)] = window;
            }
        }
        // This has to stop the test on a difference, because the loop below advances `want` once
        // per registry entry and would run past the end of a shorter model.
        ASSERT_EQ(Windows().getRegistry().size(), expected.size());
        auto want = expected.begin();
        for (const auto& [name, window] : Windows().getRegistry())
        {
            EXPECT_EQ(name, want->first);
            EXPECT_EQ(window, want->second) << name.c_str();
            EXPECT_EQ(window->getName(), name);
            ++want;
        }
    }
    // The factory is a local object whose destroyWindow deletes the windows it made, so these must
    // be freed before it is removed and goes out of scope.
    Windows().destroyAllWindows();
    Windows().cleanDeadPool();
    Factories().removeFactory(&withPart);
}

// The factory and the mapping a type gets follow every change of the factories, aliases and
// mappings, also for the type the manager was asked for last.
TEST_F(WindowManagerTest, EachWindowIsMadeByTheFactoryItsTypeHasNow)
{
    AddType("First");
    AddType("Second");
    AddRenderer("Look");
    Factories().addWindowTypeAlias("Kind", "First");
    EXPECT_EQ(Windows().createWindow("Kind", "a")->getType(), String("First"));
    // The newer target takes over while the older one is kept beneath it: once Second is removed
    // from the alias, Kind leads to First again.
    Factories().addWindowTypeAlias("Kind", "Second");
    EXPECT_EQ(Windows().createWindow("Kind", "b")->getType(), String("Second"));
    Factories().removeWindowTypeAlias("Kind", "Second");
    EXPECT_EQ(Windows().createWindow("Kind", "c")->getType(), String("First"));
    EXPECT_EQ(Windows().createWindow("Second", "d")->getType(), String("Second"));
    // Window d was made through this very factory in the call just before. A factory remembered
    // from that call would still answer here, but the creation of e has to fail.
    Factories().removeFactory("Second");
    EXPECT_EQ(Windows().createWindow("Second", "e"), nullptr);
    AddType("Second");
    EXPECT_NE(Windows().createWindow("Second", "f"), nullptr);
    // Second now has a factory of its own and a mapping as well. The mapping gives window g its
    // renderer, and once the mapping is removed, h comes without one.
    Factories().addFalagardWindowMapping("Second", "First", "", "Look");
    Window* mapped = Windows().createWindow("Second", "g");
    ASSERT_NE(mapped, nullptr);
    EXPECT_EQ(mapped->getWindowRendererName(), String("Look"));
    Factories().removeFalagardWindowMapping("Second");
    EXPECT_EQ(Windows().createWindow("Second", "h")->getWindowRendererName(), String(""));
}

// A type made through its mapping's target, asked for again once a factory of its own came:
// its own factory answers from then.
TEST_F(WindowManagerTest, AFactoryAddedForAMappedTypeAnswersForItFromThen)
{
    CEGUI::WindowFactory& base = AddType("Base");
    AddRenderer("Look");
    Factories().addFalagardWindowMapping("Skin", "Base", "", "Look");
    ASSERT_NE(Windows().createWindow("Skin", "a"), nullptr);
    // Skin has no factory yet, so the lookup answers with that of its target. Asking before the
    // new factory arrives matters: an answer kept from here would show up as a wrong one after
    // AddType.
    EXPECT_EQ(Factories().getFactory("Skin"), &base);
    CEGUI::WindowFactory& own = AddType("Skin");
    EXPECT_EQ(Factories().getFactory("Skin"), &own);
    ASSERT_NE(Windows().createWindow("Skin", "b"), nullptr);
    // The mapping stays in force beside the new factory, so b still receives the renderer Look.
    EXPECT_EQ(Windows().getWindow("b")->getWindowRendererName(), String("Look"));
}

TEST_F(WindowManagerTest, CreateUniqueReturnsTheWindowOfTheNameWhateverItsType)
{
    AddType("T1");
    AddType("T2");
    Window* existing = Windows().createWindow("T1", "N");
    const size_t count = Windows().getRegistry().size();
    // The name decides, not the type: the caller asks for T2 and receives the T1 window. A result
    // may therefore not be cast to the class of the requested type without a check.
    EXPECT_EQ(Windows().createWindowUnique("T2", "N"), existing);
    EXPECT_EQ(Windows().getRegistry().size(), count);
    Window* made = Windows().createWindowUnique("T2", "M");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getType(), String("T2"));
}

TEST_F(WindowManagerTest, MappedTypeGetsItsRendererAndLooksAtCreation)
{
    AddType("T");
    TRendererFactory& renderers = AddRenderer("R");
    // The arguments are the new type, the type it is built on, its look, its renderer and a second
    // look.
    Factories().addFalagardWindowMapping("Look/Button", "T", "L", "R", "");
    Window* window = Windows().createWindow("Look/Button", "B");
    ASSERT_NE(window, nullptr);
    // The window reports the mapping's name as its type, while its class type stays T, the type of
    // the factory that made it.
    EXPECT_EQ(window->getType(), String("Look/Button"));
    EXPECT_EQ(window->getClassType(), String("T"));
    ASSERT_NE(window->getWindowRenderer(), nullptr);
    EXPECT_EQ(window->getWindowRenderer()->getName(), String("R"));
    EXPECT_EQ(window->getWindowRenderer()->getWindow(), window);
    EXPECT_EQ(renderers.created, 1);
    // No widget look is known yet: the look is refused; an empty second look is no request.
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Widget look \"L\" not available. "}));

    // A mapped window is written under its skin type, without its renderer.
    EXPECT_EQ(Layout(*window), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                               "\n"
                               "<GUILayout >\n"
                               "    <Window Type=\"Look/Button\" Name=\"B\" />\n"
                               "</GUILayout>\n");

    // The renderer goes back to its factory with the window.
    Windows().destroyWindow(window);
    // No cleanDeadPool has run yet: the renderer is given back during the destruction itself,
    // while the window still waits in the pool.
    EXPECT_EQ(renderers.destroyed, 1);
}

TEST_F(WindowManagerTest, MappingsSecondLookIsRequestedToo)
{
    AddType("T");
    AddRenderer("R");
    Factories().addFalagardWindowMapping("Look/Button", "T", "L", "R", "S");
    ASSERT_NE(Windows().createWindow("Look/Button", "B"), nullptr);
    // The refusal of L does not end the set-up of the window: S is asked for as well, after L.
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Widget look \"L\" not available. ",
                                                    "Widget look \"S\" not available. "}));
}

TEST_F(WindowManagerTest, APlainWindowWritesItsRenderer)
{
    AddType("T");
    AddRenderer("R");
    Window* window = Windows().createWindow("T", "W");
    window->setWindowRenderer("R");
    // The type T implies no renderer, so the layout has to name it. For a mapped type the type
    // name alone is enough, and the property is left out.
    EXPECT_NE(Layout(*window).find("<Property Name=\"WindowRenderer\" Value=\"R\" />"),
              std::string::npos);
}

TEST_F(WindowManagerTest, RefusedRenderersAreLoggedAndNotKept)
{
    AddType("T");
    // The second argument is the window class that the renderer asks for. A plain T window is no
    // ButtonBase, so RB cannot stay attached to it.
    TRendererFactory& buttons = AddRenderer("RB", "ButtonBase");
    TRendererFactory& invalid = AddRenderer("RX", "Odd");
    Factories().addFalagardWindowMapping("Look/Button", "T", "L", "RB");
    Window* button = Windows().createWindow("Look/Button", "B");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getWindowRenderer(), nullptr);
    // Whether the renderer fits is found out after it has been made, so a refused one must go back
    // to its factory: one created, one destroyed. The window itself is still returned, without a
    // renderer.
    EXPECT_EQ(buttons.created, 1);
    EXPECT_EQ(buttons.destroyed, 1);

    auto* plain = static_cast<TClassWindow*>(Windows().createWindow("T", "P"));
    // Here the window turns the renderer's class down by itself, which leads to the shorter
    // message that names no required class.
    plain->invalidRendererClasses = {"Odd"};
    plain->setWindowRenderer("RX");
    EXPECT_EQ(plain->getWindowRenderer(), nullptr);
    EXPECT_EQ(invalid.destroyed, 1);

    // The button causes two messages: first the refusal of RB, then the failure to set look L,
    // because a look needs a renderer on the window. The plain window has no look to set and adds
    // one message.
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{
                  "Window::onWindowRendererAttached: The window renderer 'RB' is not compatible "
                  "with this widget type (Look/Button). It requires a 'ButtonBase' based window "
                  "type.",
                  "Window::setLookNFeel: There must be a window renderer assigned to the window "
                  "'B' to set its look'n'feel",
                  "Window::onWindowRendererAttached: The window renderer 'RX' is not compatible "
                  "with this widget type (T)"}));

    // A window of the class the renderer asks for takes it.
    auto* derived = static_cast<TClassWindow*>(Windows().createWindow("T", "D"));
    derived->classes = {"ButtonBase"};
    derived->setWindowRenderer("RB");
    ASSERT_NE(derived->getWindowRenderer(), nullptr);
    EXPECT_EQ(derived->getWindowRenderer()->getWindow(), derived);
}

TEST_F(WindowManagerTest, RenderersBringTheirPropertiesWhileAttached)
{
    AddType("T");
    TRendererFactory& first = AddRenderer("R1", "Window", {&s_colourProperty});
    AddRenderer("R2");
    Window* window = Windows().createWindow("T", "W");
    window->setWindowRenderer("R1");
    EXPECT_TRUE(window->isPropertyPresent("TestColour"));
    // The same name keeps the renderer attached.
    window->setWindowRenderer("R1");
    EXPECT_EQ(first.created, 1);
    // A change of renderer gives the old one back to its factory and takes the property it brought
    // off the window.
    window->setWindowRenderer("R2");
    EXPECT_EQ(first.destroyed, 1);
    EXPECT_FALSE(window->isPropertyPresent("TestColour"));
    EXPECT_EQ(window->getWindowRenderer()->getName(), String("R2"));
    EXPECT_TRUE(Messages().empty());

    // An unknown renderer name leaves none.
    window->setWindowRenderer("Nope");
    EXPECT_EQ(window->getWindowRenderer(), nullptr);
    EXPECT_EQ(Messages(), (std::vector<std::string>{
                              "There is no WindowRendererFactory named 'Nope' available"}));
}

TEST_F(WindowManagerTest, DestroyedWindowsWaitInTheDeadPoolAndAreFreedLastToFirst)
{
    AddType("T");
    AddType("U");
    Window* parent = Windows().createWindow("T", "P");
    Window* child = Windows().createWindow("U", "C");
    Window* other = Windows().createWindow("T", "O");
    parent->addChildWindow(child);
    // Makes O the root window of the system, so that its destruction has a second place to be
    // cleared from besides the registry.
    CEGUI::System::getSingleton().setGUISheet(other);

    Windows().destroyWindow("O");
    // A sheet still set here would point to freed memory once the pool is cleaned.
    EXPECT_EQ(CEGUI::System::getSingleton().getGUISheet(), nullptr);
    // The parent's destruction takes its child through the manager as well.
    Windows().destroyWindow(parent);
    EXPECT_FALSE(Windows().isWindowPresent("P"));
    EXPECT_FALSE(Windows().isWindowPresent("C"));
    EXPECT_FALSE(Windows().isWindowPresent("O"));
    EXPECT_FALSE(Windows().isDeadPoolEmpty());
    // The three windows can no longer be found by name but are still in memory, so pointers to
    // them stay usable until the pool is cleaned.
    EXPECT_TRUE(freed.empty());

    Windows().cleanDeadPool();
    EXPECT_TRUE(Windows().isDeadPoolEmpty());
    // Pooled O, then C (during P's destruction), then P; freed from the last.
    EXPECT_EQ(freed, (std::vector<std::string>{"P", "C", "O"}));
    EXPECT_TRUE(Messages().empty());

    // Nothing happens for null or unknown windows.
    Windows().destroyWindow(static_cast<Window*>(nullptr));
    Windows().destroyWindow("gone");
    EXPECT_TRUE(Windows().isDeadPoolEmpty());
}

TEST_F(WindowManagerTest, AWindowsOwnDestroyGoesThroughTheManager)
{
    AddType("T");
    Window* window = Windows().createWindow("T", "W");
    // The window stays in memory after this call returns, which is why it can destroy itself from
    // within one of its own methods.
    window->destroy();
    EXPECT_FALSE(Windows().isWindowPresent("W"));
    EXPECT_FALSE(Windows().isDeadPoolEmpty());
    // The frame's render frees the pool.
    CEGUI::System::getSingleton().renderGUI();
    EXPECT_TRUE(Windows().isDeadPoolEmpty());
    EXPECT_EQ(freed, (std::vector<std::string>{"W"}));
}

TEST_F(WindowManagerTest, DestroyAllWindowsEmptiesTheRegistry)
{
    AddType("T");
    Windows().createWindow("T", "A");
    Windows().createWindow("T", "B");
    Windows().destroyAllWindows();
    EXPECT_TRUE(Windows().getRegistry().empty());
    Windows().cleanDeadPool();
    // Just the number is compared, so this test leaves open in which order the two are destroyed.
    EXPECT_EQ(freed.size(), 2u);
}

// A window that calls `childGone` as each child leaves it (after the toolkit's own reaction).
class THookWindow : public TClassWindow
{
public:
    using TClassWindow::TClassWindow;
    std::function<void(Window&)> childGone;

protected:
    void onChildRemoved(CEGUI::WindowEventArgs& e) override
    {
        TClassWindow::onChildRemoved(e);
        // Calling an empty std::function throws, so a window without a hook skips the call.
        if (childGone)
            childGone(*e.window);
    }
};

// Changes the making of windows and nothing else. Freeing them stays with TRecordingFactory, so
// windows of this kind show up in `freed` like the others.
class THookFactory : public TRecordingFactory
{
public:
    using TRecordingFactory::TRecordingFactory;
    CEGUI::Window* createWindow(const CEGUI::String& name) override
    {
        return new THookWindow(d_type, name);
    }
};

// Joins the names with single spaces, as in "A B C". An empty list gives an empty string, which
// Lists then shows as [].
std::string Names(const Window::ChildList& list)
{
    std::string names;
    for (const Window* window : list)
        names += (names.empty() ? "" : " ") + std::string(window->getName().c_str());
    return names;
}

/// The parent's three lists as a handler reads them.
std::string Lists(const Window& parent)
{
    // The count is asked for separately and not taken from the list, so a count that has drifted
    // from the list shows up in the compared text.
    return "children [" + Names(parent.getChildren()) + "] drawing [" +
           Names(parent.getDrawList()) + "] tab [" + Names(parent.getTabOrder()) + "] count " +
           std::to_string(parent.getChildCount());
}

// Fixture for windows of type H, whose parents can call a hook as children leave. It owns the
// factory of that type and collects in `events` what the handlers saw, in the order they ran.
class WindowTearDownTest : public WindowManagerTest
{
protected:
    WindowTearDownTest()
    {
        hooks = std::make_unique<THookFactory>("H", freed);
        Factories().addFactory(hooks.get());
    }
    ~WindowTearDownTest() override
    {
        // The order matters: the windows need their factory to be freed, and `hooks` destroys it
        // as soon as this body has ended. Order handlers still subscribed may write to `events`
        // during this call, and it exists until then too.
        Windows().destroyAllWindows();
        Windows().cleanDeadPool();
        Factories().removeFactory("H");
    }

    THookWindow* Make(const std::string& name)
    {
        // The cast holds because type H is made by THookFactory. A refused name gives null, which
        // the cast passes on.
        return static_cast<THookWindow*>(Windows().createWindow("H", name.c_str()));
    }

    /// Each child's change of order told in `events` with the lists of `parent` then.
    void WatchOrder(Window& child, const Window& parent)
    {
        // The handler keeps references to both windows, so both must still be in memory when it
        // runs. During a tear-down the dead pool sees to that, as destroyed windows are not freed
        // before it is cleaned.
        child.subscribeEvent(CEGUI::EventZOrderChanged,
                             CEGUI::Event::Subscriber(
                                 [this, &child, &parent](const CEGUI::EventArgs&)
                                 {
                                     events.push_back(std::string(child.getName().c_str()) +
                                                      " order: " + Lists(parent));
                                     // False reports the event as not handled; the handler just
                                     // looks on.
                                     return false;
                                 }));
    }

    std::unique_ptr<THookFactory> hooks;
    std::vector<std::string> events;
};

TEST_F(WindowTearDownTest, ChildrenLeaveADestroyedParentFrontFirstWithTheListsWholeAtEachEvent)
{
    THookWindow* parent = Make("P");
    Window* e = Make("E");
    Window* a = Make("A");
    Window* b = Make("B");
    Window* c = Make("C");
    Window* d = Make("D");
    parent->addChildWindow(a);
    parent->addChildWindow(b);
    parent->addChildWindow(c);
    d->setAlwaysOnTop(true);
    parent->addChildWindow(d);
    // Ordinary children join at the front of the drawing list, so A, B, C end up as C B A there.
    // D, always on top, goes to its end. E is put first in both lists. The tab order is a list of
    // its own, in the order of the calls below, and need not hold every child.
    parent->addChildWindowToFront(e);
    parent->addToTabOrder(c);
    parent->addToTabOrder(a);
    parent->addToTabOrder(d);
    // Subscribed after the parent has been filled, so changes of order during the set-up leave no
    // entries in `events`.
    for (Window* child : {e, a, b, c, d})
        WatchOrder(*child, *parent);
    // The hook takes the test's locals by reference, so the parent has to lose its children before
    // the test body ends. Destroying C while A is leaving turns [B C D] into [B D], so the
    // tear-down cannot rely on a position or iterator it took before the call.
    parent->childGone = [&](Window& child)
    {
        events.push_back("P lost " + std::string(child.getName().c_str()) + ": " + Lists(*parent) +
                         (child.getParent() ? "; it has a parent" : "; it has none"));
        // A handler destroys a sibling still there, and moves another within the order.
        if (&child == a)
            Windows().destroyWindow(c);
        // D is the last child left at this point. Giving up its place on top changes none of the
        // lists, yet it still raises an order event.
        if (&child == b)
            d->setAlwaysOnTop(false);
    };
    ASSERT_EQ(Lists(*parent), "children [E A B C D] drawing [E C B A D] tab [C A D] count 5");

    Windows().destroyWindow(parent);
    // For each child the hook's entry comes first and its own order event second, and in both the
    // child is already out of all three lists. The lists agree with each other at every entry,
    // also at those raised from within a handler.
    EXPECT_EQ(events,
              (std::vector<std::string>{
                  "P lost E: children [A B C D] drawing [C B A D] tab [C A D] count 4; it has none",
                  "E order: children [A B C D] drawing [C B A D] tab [C A D] count 4",
                  "P lost A: children [B C D] drawing [C B D] tab [C D] count 3; it has none",
                  // C, destroyed by the handler, leaves before A's own order event.
                  "P lost C: children [B D] drawing [B D] tab [D] count 2; it has none",
                  "C order: children [B D] drawing [B D] tab [D] count 2",
                  "A order: children [B D] drawing [B D] tab [D] count 2",
                  "P lost B: children [D] drawing [D] tab [D] count 1; it has none",
                  // D, moved by the handler, tells its new place before B's own event.
                  "D order: children [D] drawing [D] tab [D] count 1",
                  "B order: children [D] drawing [D] tab [D] count 1",
                  "P lost D: children [] drawing [] tab [] count 0; it has none",
                  "D order: children [] drawing [] tab [] count 0",
              }));
    // The parent has left the registry but is not freed before cleanDeadPool, so its lists can
    // still be read here.
    EXPECT_EQ(Lists(*parent), "children [] drawing [] tab [] count 0");
    EXPECT_TRUE(Windows().getRegistry().empty());
    Windows().cleanDeadPool();
    // Pooled as they went, the parent last; freed from the last.
    EXPECT_EQ(freed, (std::vector<std::string>{"P", "D", "B", "A", "C", "E"}));
    EXPECT_TRUE(Messages().empty());
}

TEST_F(WindowTearDownTest, AThousandChildrenLeaveInOrderWhateverHandlersReadMeanwhile)
{
    constexpr size_t COUNT = 1000;
    THookWindow* parent = Make("P");
    std::vector<Window*> children;
    for (size_t i = 0; i < COUNT; ++i)
    {
        children.push_back(Make("C" + std::to_string(i)));
        parent->addChildWindow(children.back());
        // Puts 334 of the 1000 children into the tab order (0, 3 and so on up to 999), so some
        // departures change that list and others do not.
        if (i % 3 == 0)
            parent->addToTabOrder(children.back());
    }
    // The handler reads the lists at some departures only, so that some run of departures
    // goes unread between two reads; each read must find exactly those not gone yet.
    std::vector<std::string> gone;
    size_t mismatches = 0;
    parent->childGone = [&](Window& child)
    {
        gone.emplace_back(child.getName().c_str());
        // The leaving child is already counted in `gone`, so the first departure leaves 999.
        const size_t left = COUNT - gone.size();
        // Lets the lists be read at departures 97, 194 and so on up to 970, and at the last four,
        // where 3, 2, 1 and 0 children are left: 14 reads in all.
        if (gone.size() % 97 != 0 && left > 3)
            return;
        // Children leave in the order they were added, so the remaining ones are the tail of
        // `children`. After 97 departures 903 are left, C97 to C999. The drawing list holds the
        // same windows backwards.
        std::vector<Window*> expectChildren(children.end() - static_cast<long>(left),
                                            children.end());
        std::vector<Window*> expectDrawing(expectChildren.rbegin(), expectChildren.rend());
        std::vector<Window*> expectTab;
        for (size_t i = COUNT - left; i < COUNT; ++i)
        {
            if (i % 3 == 0)
                expectTab.push_back(children[i]);
        }
        // The first child is asked for only while one is left, since index 0 is out of range for
        // an empty list. The last condition checks that the leaving child no longer counts as one
        // of the parent's.
        if (parent->getChildCount() != left || parent->getChildren() != expectChildren ||
            parent->getDrawList() != expectDrawing || parent->getTabOrder() != expectTab ||
            (left > 0 && parent->getChildAtIdx(0) != expectChildren.front()) ||
            parent->isChild(&child))
            ++mismatches;
    };
    size_t orderEvents = 0;
    for (Window* child : children)
    {
        // An event counts only if its child is the latest in `gone`, so one that came after the
        // next departure would leave the total short of COUNT. The check for empty has to come
        // first, because back() needs at least one element.
        child->subscribeEvent(CEGUI::EventZOrderChanged,
                              CEGUI::Event::Subscriber(
                                  [&orderEvents, child, &gone](const CEGUI::EventArgs&)
                                  {
                                      // Each child's own, right after its departure.
                                      if (!gone.empty() && gone.back() == child->getName().c_str())
                                          ++orderEvents;
                                      return false;
                                  }));
    }

    Windows().destroyWindow(parent);
    ASSERT_EQ(gone.size(), COUNT);
    for (size_t i = 0; i < COUNT; ++i)
        ASSERT_EQ(gone[i], "C" + std::to_string(i));
    EXPECT_EQ(mismatches, 0u);
    EXPECT_EQ(orderEvents, COUNT);
    Windows().cleanDeadPool();
    // Pooled front first, the parent last; freed from the last.
    ASSERT_EQ(freed.size(), COUNT + 1);
    EXPECT_EQ(freed.front(), "P");
    EXPECT_EQ(freed[1], "C999");
    EXPECT_EQ(freed.back(), "C0");
}

TEST_F(WindowTearDownTest, HandlersMoveAChildAwayAndDestroyTheParentAgainMidTearDown)
{
    THookWindow* parent = Make("P");
    THookWindow* other = Make("Q");
    std::vector<Window*> children;
    for (const char* name : {"A", "B", "C", "D", "E"})
    {
        children.push_back(Make(name));
        parent->addChildWindow(children.back());
    }
    Window* c = children[2];
    parent->addToTabOrder(children[4]);
    parent->addToTabOrder(c);
    parent->addToTabOrder(children[0]);
    // Taking C over to Q removes it from P first, so this hook runs again for C inside its own
    // call for A. C is moved and not destroyed, so it must stay registered and out of the pool.
    parent->childGone = [&](Window& child)
    {
        events.push_back("P lost " + std::string(child.getName().c_str()) + ": " + Lists(*parent));
        // One handler takes a child still there to another parent; another has the parent
        // destroyed again, which lets the rest go within the first destruction.
        if (&child == children[0])
            other->addChildWindow(c);
        // A second destruction starts while the first is still letting B go. It takes D and E
        // along, so the outer one finds no children left when it resumes.
        if (&child == children[1])
            parent->destroy();
    };
    ASSERT_EQ(Lists(*parent), "children [A B C D E] drawing [E D C B A] tab [E C A] count 5");

    Windows().destroyWindow(parent);
    EXPECT_EQ(events, (std::vector<std::string>{
                          "P lost A: children [B C D E] drawing [E D C B] tab [E C] count 4",
                          "P lost C: children [B D E] drawing [E D B] tab [E] count 3",
                          "P lost B: children [D E] drawing [E D] tab [E] count 2",
                          "P lost D: children [E] drawing [E] tab [E] count 1",
                          "P lost E: children [] drawing [] tab [] count 0",
                      }));
    EXPECT_EQ(Lists(*parent), "children [] drawing [] tab [] count 0");
    EXPECT_EQ(c->getParent(), other);
    EXPECT_EQ(Lists(*other), "children [C] drawing [C] tab [] count 1");
    EXPECT_EQ(Windows().getRegistry().size(), 2u);
    EXPECT_TRUE(Windows().isWindowPresent("C"));
    EXPECT_TRUE(Windows().isWindowPresent("Q"));
    Windows().cleanDeadPool();
    // The pooling order was A, D, E, B, P. D and E go within the departure of B and so enter ahead
    // of it. P appears once, after B, although it was destroyed twice.
    EXPECT_EQ(freed, (std::vector<std::string>{"P", "B", "E", "D", "A"}));
}

TEST_F(WindowTearDownTest, RemovingAllChildrenTellsNoneAndLeavesThemFreeToJoinAgain)
{
    THookWindow* parent = Make("P");
    Window* a = Make("A");
    Window* b = Make("B");
    Window* c = Make("C");
    parent->addChildWindow(a);
    c->setAlwaysOnTop(true);
    parent->addChildWindow(c);
    parent->addChildWindow(b);
    parent->addToTabOrder(b);
    parent->addToTabOrder(a);
    for (Window* child : {a, b, c})
        WatchOrder(*child, *parent);
    parent->childGone = [&](Window& child)
    { events.push_back("P lost " + std::string(child.getName().c_str())); };
    ASSERT_EQ(Lists(*parent), "children [A C B] drawing [B A C] tab [B A] count 3");

    // Empties all three lists at once. Unlike a destruction, it runs neither the parent's hook nor
    // the children's order handlers.
    parent->removeAllChildWindow();
    EXPECT_EQ(Lists(*parent), "children [] drawing [] tab [] count 0");
    EXPECT_TRUE(events.empty());
    for (Window* child : {a, b, c})
        EXPECT_EQ(child->getParent(), nullptr);

    THookWindow* other = Make("Q");
    other->addChildWindow(b);
    other->addChildWindow(c);
    other->addChildWindow(a);
    // C is still always on top after its removal, so it stays at the end of the drawing list: B
    // gives [B], C gives [B C], and A goes in front for [A B C].
    EXPECT_EQ(Lists(*other), "children [B C A] drawing [A B C] tab [] count 3");
    EXPECT_EQ(Lists(*parent), "children [] drawing [] tab [] count 0");
}

TEST_F(WindowManagerTest, AnUnregisteredWindowOfARegisteredNameIsNotDestroyedInItsPlace)
{
    AddType("T");
    Window* registered = Windows().createWindow("T", "W");
    // A window on the stack that the manager has never seen. Looked up by name alone, it would
    // cost the registered W its place; put into the pool, it would later be deleted although it
    // was not allocated with new.
    TClassWindow stray("T", "W");
    Windows().destroyWindow(&stray);
    EXPECT_EQ(Windows().getWindow("W"), registered);
    EXPECT_TRUE(Windows().isDeadPoolEmpty());
}

TEST_F(WindowManagerTest, MissingWindowsAreLogged)
{
    EXPECT_EQ(Windows().getWindow("gone"), nullptr);
    // isWindowPresent asks without logging: the single message expected below comes from
    // getWindow.
    EXPECT_FALSE(Windows().isWindowPresent("gone"));
    EXPECT_EQ(Messages(), (std::vector<std::string>{
                              "WindowManager::getWindow - A Window object with the name 'gone' "
                              "does not exist within the system"}));
}

TEST_F(WindowManagerTest, RenamingMovesTheRegistryEntryOrKeepsTheOldOne)
{
    AddType("T");
    Window* window = Windows().createWindow("T", "W");
    // The child's name is the parent's name with a suffix. A rename exchanges the front part, so
    // W__auto_part__ becomes N__auto_part__, and two registry entries have to move with one call.
    Window* autoChild = Windows().createWindow("T", "W__auto_part__");
    window->addChildWindow(autoChild);
    Windows().createWindow("T", "taken");

    EXPECT_FALSE(Windows().renameWindow(window, "taken"));
    EXPECT_EQ(Messages(), (std::vector<std::string>{
                              "Window::rename - Failed to rename Window: W as: taken.  A Window "
                              "named:taken' already exists within the system."}));
    // The refused rename must not have removed the old entry on its way to finding the new name
    // taken.
    EXPECT_EQ(Windows().getWindow("W"), window);

    EXPECT_TRUE(Windows().renameWindow("W", "N"));
    EXPECT_EQ(window->getName(), String("N"));
    EXPECT_FALSE(Windows().isWindowPresent("W"));
    EXPECT_EQ(Windows().getWindow("N"), window);
    // Its automatic child follows and stays registered under its new name.
    EXPECT_EQ(autoChild->getName(), String("N__auto_part__"));
    EXPECT_EQ(Windows().getWindow("N__auto_part__"), autoChild);
    EXPECT_FALSE(Windows().isWindowPresent("W__auto_part__"));

    // A window's own rename goes through the manager too.
    EXPECT_TRUE(window->rename("M"));
    EXPECT_EQ(Windows().getWindow("M"), window);
    EXPECT_FALSE(Windows().isWindowPresent("N"));

    EXPECT_FALSE(Windows().renameWindow(static_cast<Window*>(nullptr), "X"));
    TClassWindow stray("T", "S");
    // The manager refuses to rename a window it does not hold, and the window must then keep its
    // name: renaming it without an entry would part the two.
    EXPECT_FALSE(Windows().renameWindow(&stray, "X"));
    EXPECT_EQ(stray.getName(), String("S"));
}

// A window renamed, by the manager or by itself, after a refused rename or with its automatic
// child, is still the one its destruction takes out of the registry, under the name it has now,
// whichever way it is destroyed; the windows beside it stay.
TEST_F(WindowManagerTest, ARenamedWindowIsDestroyedUnderItsNewName)
{
    AddType("T");
    Window* window = Windows().createWindow("T", "W");
    Window* autoChild = Windows().createWindow("T", "W__auto_part__");
    window->addChildWindow(autoChild);
    Window* taken = Windows().createWindow("T", "taken");
    Window* other = Windows().createWindow("T", "O");
    EXPECT_FALSE(Windows().renameWindow(window, "taken"));
    ASSERT_TRUE(Windows().renameWindow(window, "N"));
    ASSERT_TRUE(other->rename("P"));

    // Both W and its child were entered under other names at first, so a removal by the original
    // name would miss them and leave entries to windows about to be freed.
    Windows().destroyWindow(window);
    EXPECT_FALSE(Windows().isWindowPresent("N"));
    EXPECT_FALSE(Windows().isWindowPresent("N__auto_part__"));
    EXPECT_EQ(Windows().getWindow("taken"), taken);
    EXPECT_EQ(Windows().getWindow("P"), other);
    // Another window of a registered name is not destroyed in its place.
    TClassWindow stray("T", "P");
    Windows().destroyWindow(&stray);
    EXPECT_EQ(Windows().getWindow("P"), other);
    other->destroy();
    EXPECT_FALSE(Windows().isWindowPresent("P"));
    EXPECT_EQ(Windows().getRegistry().size(), 1u);
    Windows().destroyAllWindows();
    Windows().cleanDeadPool();
    // Read backwards, the pooling order is N__auto_part__, N, P, taken: the child leaves during
    // its parent's destruction and so comes before it. The stray window does not appear.
    EXPECT_EQ(freed, (std::vector<std::string>{"taken", "P", "N", "N__auto_part__"}));
}

TEST_F(WindowManagerTest, CopyingPropertiesNeedsEqualTypes)
{
    AddType("T1");
    AddType("T2");
    Window* a = Windows().createWindow("T1", "a");
    Window* b = Windows().createWindow("T2", "b");
    a->setAlpha(0.25f);
    Windows().copyWindowProperties(a, b);
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{"Copy poperty to wrong type window! Src: a Dst: b"}));
    // b still has the default alpha and not the 0.25 of a, so the difference in type is found
    // before any value is copied.
    EXPECT_EQ(b->getAlpha(), 1.0f);
    // A null on either side is passed over quietly: the message count stays at the 1 from the
    // refused copy.
    Windows().copyWindowProperties(nullptr, b);
    Windows().copyWindowProperties(a, nullptr);
    EXPECT_EQ(Messages().size(), 1u);
}

TEST_F(WindowManagerTest, CopyingTakesTheWrittenPropertiesAndTheLookValues)
{
    AddType("T");
    AddRenderer("R");
    Window* src = Windows().createWindow("T", "src");
    Window* dst = Windows().createWindow("T", "dst");
    src->setWindowRenderer("R");
    dst->setWindowRenderer("R");
    src->setXPosition(UDim(0.5f, 3.0f));
    src->setWidth(UDim(0.25f, 40.0f));
    src->setAlpha(0.5f);
    // Look values: the source's entries overwrite; the destination's own stay.
    const CEGUI::Property* shared = &s_colourProperty;
    const TRendererProperty ownOnly("OwnOnly");
    (*src->getStringValues(true))[shared] = "from-src";
    (*dst->getStringValues(true))[shared] = "old";
    (*dst->getStringValues(true))[&ownOnly] = "kept";
    (*src->getURectValues(true))[shared] =
        CEGUI::URect(UDim(0, 1), UDim(0, 2), UDim(0, 3), UDim(0, 4));

    Windows().copyWindowProperties(src, dst);
    EXPECT_EQ(dst->getXPosition(), UDim(0.5f, 3.0f));
    EXPECT_EQ(dst->getWidth(), UDim(0.25f, 40.0f));
    EXPECT_EQ(dst->getAlpha(), 0.5f);
    EXPECT_EQ((*dst->getStringValues(false))[shared], String("from-src"));
    EXPECT_EQ((*dst->getStringValues(false))[&ownOnly], String("kept"));
    // The test put no such map on dst, so the copy has to bring it. Asked with false, the call may
    // answer null, which is why this check comes before the map is used.
    ASSERT_NE(dst->getURectValues(false), nullptr);
    EXPECT_EQ(dst->getURectValues(false)->size(), 1u);
    // The look is not copied (its property is not written), so nothing asks for one.
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(dst->getWindowRenderer()->getName(), String("R"));
}

TEST_F(WindowManagerTest, CopyWithChildrenNamesCopiesByPrefixAndReusesThemLater)
{
    AddType("T");
    Window* w = Windows().createWindow("T", "W");
    Window* c1 = Windows().createWindow("T", "C1");
    Window* c2 = Windows().createWindow("T", "C2");
    w->addChildWindow(c1);
    w->addChildWindow(c2);
    c2->setAlpha(0.5f);

    // The prefix goes in front of the name of each copied window, children included: W, C1 and C2
    // give PW, PC1 and PC2, in the same order under the new parent.
    Window* copy = Windows().copyWindowWithChild(w, "P");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getName(), String("PW"));
    ASSERT_EQ(copy->getChildCount(), 2u);
    EXPECT_EQ(copy->getChildAtIdx(0)->getName(), String("PC1"));
    EXPECT_EQ(copy->getChildAtIdx(1)->getName(), String("PC2"));
    EXPECT_EQ(copy->getChildAtIdx(1)->getAlpha(), 0.5f);

    const size_t count = Windows().getRegistry().size();
    // PW, PC1 and PC2 are registered by now, so the second call finds them again instead of
    // failing on taken names. Neither the registry nor the list of children grows.
    Window* again = Windows().copyWindowWithChild(w, "P");
    EXPECT_EQ(again, copy);
    EXPECT_EQ(Windows().getRegistry().size(), count);
    EXPECT_EQ(copy->getChildCount(), 2u);
    EXPECT_EQ(Windows().copyWindowWithChild(nullptr, "P"), nullptr);
    EXPECT_EQ(Windows().copyWindow(nullptr, "X"), nullptr);
}

TEST_F(WindowManagerTest, ADestroyedWindowsTooltipGoesWithIt)
{
    AddType("T");
    AddType("Tip");
    Window* window = Windows().createWindow("T", "W");
    window->setTooltipType("Tip");
    // The tooltip is a registered window of its own, named after its owner with the suffix
    // __auto_tooltip__.
    ASSERT_TRUE(Windows().isWindowPresent("W__auto_tooltip__"));
    EXPECT_EQ(window->getTooltipType(), String("Tip"));
    EXPECT_FALSE(window->isUsingDefaultTooltip());

    Windows().destroyWindow(window);
    EXPECT_FALSE(Windows().isWindowPresent("W__auto_tooltip__"));

    // Takes the same name again on purpose: a tooltip left in the registry would hold
    // W__auto_tooltip__, and the new window could not get one of its own.
    Window* again = Windows().createWindow("T", "W");
    again->setTooltipType("Tip");
    EXPECT_TRUE(Windows().isWindowPresent("W__auto_tooltip__"));
    EXPECT_EQ(again->getTooltipType(), String("Tip"));
    EXPECT_TRUE(Messages().empty());
}

TEST_F(WindowManagerTest, TooltipTypesReplaceTheOwnedTooltip)
{
    AddType("T");
    AddType("Tip");
    Window* window = Windows().createWindow("T", "W");
    window->setTooltipType("Tip");
    Window* first = window->getTooltip();
    // An empty type drops the window's own tooltip and returns it to the default one.
    window->setTooltipType("");
    EXPECT_TRUE(window->isUsingDefaultTooltip());
    EXPECT_EQ(window->getTooltipType(), String(""));
    EXPECT_FALSE(Windows().isWindowPresent("W__auto_tooltip__"));
    EXPECT_NE(first, nullptr);

    // An unknown type leaves no custom tooltip.
    window->setTooltipType("Nope");
    EXPECT_TRUE(window->isUsingDefaultTooltip());

    // A given tooltip is owned and destroyed with the window.
    Window* given = Windows().createWindow("Tip", "Given");
    window->setTooltip(given);
    EXPECT_EQ(window->getTooltip(), given);
    // Null does not clear the tooltip here; setting an empty type, as above, is the way to do
    // that.
    window->setTooltip(nullptr);
    EXPECT_EQ(window->getTooltip(), given);
    Windows().destroyWindow(window);
    // Ownership does not depend on the name: Given lacks the automatic suffix and is still
    // destroyed with its window.
    EXPECT_FALSE(Windows().isWindowPresent("Given"));
}

TEST_F(WindowManagerTest, LayoutLoadingNeedsAFileNameAndLeavesNoLoadScale)
{
    EXPECT_EQ(Windows().loadWindowLayout(""), nullptr);
    EXPECT_EQ(Messages(), (std::vector<std::string>{
                              "WindowManager::loadWindowLayout - Filename supplied for gui-layout "
                              "loading must be valid."}));
    // With a system scale of 2 in force, a load that fails must still leave no active load scale
    // behind, and the file must not count as loaded.
    CEGUI::System::getSingleton().setSystemScale(2.0f);
    EXPECT_EQ(Windows().loadWindowLayoutUnique("missing.layout"), nullptr);
    EXPECT_EQ(CEGUI::PropertyHelper::getActiveLoadScale(), nullptr);
    EXPECT_FALSE(Windows().windowLayoutLoaded("missing.layout"));
}

TEST_F(WindowManagerTest, DefaultResourceGroupIsKept)
{
    // Kept as a copy, so it holds the old value after the group is changed. The group is static
    // and would carry over into later tests if it were not put back at the end.
    const String previous = CEGUI::WindowManager::getDefaultResourceGroup();
    CEGUI::WindowManager::setDefaultResourceGroup("layouts");
    EXPECT_EQ(CEGUI::WindowManager::getDefaultResourceGroup(), String("layouts"));
    CEGUI::WindowManager::setDefaultResourceGroup(previous);
}
} // namespace
