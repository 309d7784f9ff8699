#include "ui/gameui/widgets/container/SContainerWindow.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <memory>
#include <string>
#include <vector>

#include "tests/ui/gameui/render/THeadlessUiTest.h"
#include "ui/gameui/widgets/container/SFalContainerWindow.h"
#include "ui/gameui/widgets/container/SMoveContainer.h"
#include "ui/gameui/widgets/frame/SUIEventIds.h"
#include "ui/gameui/widgets/frame/WidgetFactoryTable.h"
#include "ui/third/cegui/factory/WindowRendererManager.h"
#include "ui/third/cegui/falagard/WidgetLookManager.h"
#include "ui/third/cegui/image/Imageset.h"
#include "ui/third/cegui/image/ImagesetManager.h"
#include "ui/third/cegui/script/lua/LuaScriptModule.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/window/WindowManager.h"

// The containers' layout on the headless device with the Lua script module: the container drawn
// in its look and dragged from one of its buttons, the move container's swipes reaching the Lua
// handlers the layout subscribes, all by injected touches and time pulses.
namespace
{
using namespace CEGUI;

constexpr uint32_t WIDTH = 240;
constexpr uint32_t HEIGHT = 160;
const TRGBA WHITE{255, 255, 255, 255};
const TRGBA RED{255, 0, 0, 255};
const TRGBA BLACK{0, 0, 0, 255};

struct TLuaClose
{
    void operator()(lua_State* state) const { lua_close(state); }
};

class SContainerHeadlessTest : public THeadlessUiTest
{
protected:
    SContainerHeadlessTest() : lua(luaL_newstate()), module(lua.get()) {}

    void SetUp() override
    {
        luaL_openlibs(lua.get());
        ASSERT_NO_FATAL_FAILURE(StartUi(WIDTH, HEIGHT, false));
        System::getSingleton().setScriptingModule(&module);
        module.executeString("turns = '' "
                             "function OnTurnToNext(args) turns = turns .. 'next ' end "
                             "function OnTurnToLast(args) turns = turns .. 'last ' end");
        const std::string data = TOLVEK_UI_TEST_DATA "/ui/";
        provider.setResourceGroupDirectory("imagesets", (data + "imagesets").c_str());
        provider.setResourceGroupDirectory("looknfeels", (data + "looknfeel").c_str());
        provider.setResourceGroupDirectory("layouts", (data + "layouts").c_str());
        ASSERT_EQ(screen->AddTexture("ui/white", 8, 8, std::vector<TRGBA>(64, WHITE)),
                  "ui/white.STexture");
        ImagesetManager::getSingleton().create("CommonWindow.imageset", "imagesets");
        WidgetLookManager::getSingleton().parseLookNFeelSpecification("CommonWindow.looknfeel",
                                                                      "looknfeels");
        RegisterWindowFactories();
        WindowRendererManager::getSingleton()
            .addFactory<TplWindowRendererFactory<SFalContainerWindow>>();
        root = WindowManager::getSingleton().loadWindowLayout("Container.layout", "", "layouts");
        ASSERT_NE(root, nullptr);
        root->setDestroyedByParent(false);
        sheet->addChildWindow(root);
        box = dynamic_cast<SContainerWindow*>(WindowManager::getSingleton().getWindow("Box"));
        mover = dynamic_cast<SMoveContainer*>(WindowManager::getSingleton().getWindow("Mover"));
        ASSERT_NE(box, nullptr);
        ASSERT_NE(mover, nullptr);
        // A touch-down at UI time 0 never counts as held.
        Advance(1000);
    }

    void DestroyWindows() override
    {
        if (root != nullptr)
            WindowManager::getSingleton().destroyWindow(root);
        root = nullptr;
        System::getSingleton().setScriptingModule(nullptr);
    }

    /// The screen after one more frame.
    std::vector<uint8_t> Frame()
    {
        System::getSingleton().renderGUI();
        return screen->DrawFrame();
    }
    /// The UI clock moved on by `ms` milliseconds. The millisecond clock runs free: the render
    /// thread's waits move a test clock on, and the swipes and drag starts read only the UI
    /// clock.
    void Advance(uint32_t ms)
    {
        System::getSingleton().injectTimePulse(static_cast<float>(ms) / 1000.0f);
    }
    /// Touch 1 moved to (x, y) 20 ms later, a frame drawn first as between inputs of the game.
    void MoveTo(float x, float y)
    {
        Advance(20);
        Frame();
        const Vector2 previous = System::getSingleton().getTouchPosition(1);
        System::getSingleton().injectTouchMove(1, x, y, previous.d_x, previous.d_y);
    }
    /// The Lua global `name` as text.
    std::string LuaText(const char* name)
    {
        lua_getglobal(lua.get(), name);
        const char* text = lua_tostring(lua.get(), -1);
        std::string value = text != nullptr ? text : "(nil)";
        lua_pop(lua.get(), 1);
        return value;
    }

    std::unique_ptr<lua_State, TLuaClose> lua;
    LuaScriptModule module;
    Window* root = nullptr;
    SContainerWindow* box = nullptr;
    SMoveContainer* mover = nullptr;
};

TEST_F(SContainerHeadlessTest, ContainerDrawsItsLookAndDragsFromItsButton)
{
    std::vector<uint8_t> frame = Frame();
    ASSERT_FALSE(frame.empty());
    EXPECT_TRUE(THeadlessUiScreen::NearDisplayed(RED, screen->Pixel(frame, 25, 25)));
    EXPECT_TRUE(THeadlessUiScreen::NearDisplayed(RED, screen->Pixel(frame, 135, 75)));
    EXPECT_TRUE(THeadlessUiScreen::NearDisplayed(BLACK, screen->Pixel(frame, 145, 50)));

    Window* button = WindowManager::getSingleton().getWindow("Box/Button1");
    std::vector<std::string> journal;
    for (int id : {int(SUIE_ContainerChildDown), int(SUIE_ContainerChildUp), int(EventDragStarted)})
    {
        box->subscribeEvent(
            id, Event::Subscriber(
                    [&journal, id](const EventArgs& args)
                    {
                        journal.push_back(
                            std::to_string(id) + " " +
                            static_cast<const WindowEventArgs&>(args).window->getName().c_str());
                        return false;
                    }));
    }
    // Button 1 spans (30, 30)-(70, 70) of the screen; 16 pixels down are 0.1 inch.
    System::getSingleton().injectTouchDown(1, 40, 40);
    EXPECT_TRUE(button->isCapturedByThis());
    MoveTo(40, 55);
    EXPECT_FALSE(box->IsDraging());
    MoveTo(40, 56);
    EXPECT_TRUE(box->IsDraging());
    EXPECT_TRUE(box->isCapturedByThis());
    EXPECT_EQ(box->GetDragAxisPos(), 36.0f);
    System::getSingleton().injectTouchUp(1, 40, 56);
    EXPECT_FALSE(box->IsTouchActive());
    // Once dragging, the container holds the input: the release is its own, not a child's.
    const std::vector<std::string> expected = {"190 Box/Button1", "64 Box"};
    EXPECT_EQ(journal, expected);
}

TEST_F(SContainerHeadlessTest, MoveContainerSwipesReachTheLuaHandlersOfTheLayout)
{
    Frame();
    // The mover spans (20, 90)-(220, 150): 60 pixels make a turn.
    System::getSingleton().injectTouchDown(1, 180, 120);
    MoveTo(160, 120);
    MoveTo(100, 120);
    for (int frame = 0; frame < 3; ++frame)
        Advance(50);
    System::getSingleton().injectTouchUp(1, 100, 120);
    Advance(20);
    EXPECT_EQ(LuaText("turns"), "next ");

    System::getSingleton().injectTouchDown(1, 60, 120);
    MoveTo(80, 120);
    MoveTo(140, 120);
    for (int frame = 0; frame < 3; ++frame)
        Advance(50);
    System::getSingleton().injectTouchUp(1, 140, 120);
    Advance(20);
    Advance(20);
    EXPECT_EQ(LuaText("turns"), "next last ");
    EXPECT_FALSE(mover->IsDraging());
}
} // namespace
