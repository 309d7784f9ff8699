#include "ui/gameui/widgets/container/SPageContainer.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <memory>
#include <string>
#include <vector>

#include "tests/ui/gameui/render/THeadlessUiTest.h"
#include "ui/gameui/widgets/frame/WidgetFactoryTable.h"
#include "ui/third/cegui/factory/WindowRendererManager.h"
#include "ui/third/cegui/falagard/FalagardDefault.h"
#include "ui/third/cegui/falagard/WidgetLookManager.h"
#include "ui/third/cegui/image/Imageset.h"
#include "ui/third/cegui/image/ImagesetManager.h"
#include "ui/third/cegui/script/lua/LuaScriptModule.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/window/WindowManager.h"

// The page container's layout on the headless device with the Lua script module: a red page and
// a blue one read back at their halves of the container mid-swipe and after the turn, the side
// the swipe revealed reaching the layout's Lua handler.
namespace
{
using namespace CEGUI;

constexpr uint32_t PAGE_WIDTH = 400;
constexpr uint32_t PAGE_HEIGHT = 320;
const TRGBA PAGE_WHITE{255, 255, 255, 255};
const TRGBA PAGE_RED{255, 0, 0, 255};
const TRGBA PAGE_BLUE{0, 0, 255, 255};

struct TPageLuaClose
{
    void operator()(lua_State* state) const { lua_close(state); }
};

class SPageContainerHeadlessTest : public THeadlessUiTest
{
protected:
    SPageContainerHeadlessTest() : lua(luaL_newstate()), module(lua.get()) {}

    void SetUp() override
    {
        luaL_openlibs(lua.get());
        ASSERT_NO_FATAL_FAILURE(StartUi(PAGE_WIDTH, PAGE_HEIGHT, false));
        System::getSingleton().setScriptingModule(&module);
        module.executeString("shows = '' "
                             "function OnNextShow(args) shows = shows .. 'show ' end "
                             "function OnDragEnded(args) shows = shows .. 'ended ' end");
        const std::string data = TOLVEK_UI_TEST_DATA "/ui/";
        provider.setResourceGroupDirectory("imagesets", (data + "imagesets").c_str());
        provider.setResourceGroupDirectory("looknfeels", (data + "looknfeel").c_str());
        provider.setResourceGroupDirectory("layouts", (data + "layouts").c_str());
        ASSERT_EQ(screen->AddTexture("ui/white", 8, 8, std::vector<TRGBA>(64, PAGE_WHITE)),
                  "ui/white.STexture");
        ImagesetManager::getSingleton().create("CommonWindow.imageset", "imagesets");
        WidgetLookManager::getSingleton().parseLookNFeelSpecification("PageContainer.looknfeel",
                                                                      "looknfeels");
        RegisterWindowFactories();
        WindowRendererManager::getSingleton()
            .addFactory<TplWindowRendererFactory<FalagardDefault>>();
        root =
            WindowManager::getSingleton().loadWindowLayout("PageContainer.layout", "", "layouts");
        ASSERT_NE(root, nullptr);
        root->setDestroyedByParent(false);
        sheet->addChildWindow(root);
        pager = dynamic_cast<SPageContainer*>(WindowManager::getSingleton().getWindow("Pager"));
        ASSERT_NE(pager, nullptr);
        ASSERT_NE(pager->GetCurContainer(), nullptr);
        ASSERT_NE(pager->GetNextContainer(), nullptr);
        // Pages as large as the container, two of them.
        pager->SetPageSize(400, 300);
        pager->SetPageNum(2);
        // A touch-down at UI time 0 never counts as held.
        Pulses(1, 50);
    }

    void DestroyWindows() override
    {
        if (root != nullptr)
            WindowManager::getSingleton().destroyWindow(root);
        root = nullptr;
        System::getSingleton().setScriptingModule(nullptr);
    }

    std::vector<uint8_t> Frame()
    {
        System::getSingleton().renderGUI();
        return screen->DrawFrame();
    }
    void Pulses(int count, uint32_t ms)
    {
        for (int pulse = 0; pulse < count; ++pulse)
            System::getSingleton().injectTimePulse(static_cast<float>(ms) / 1000.0f);
    }
    /// Touch 1 moved to (x, y) 20 ms later, a frame drawn first as between inputs of the game.
    void MoveTo(float x, float y)
    {
        Pulses(1, 20);
        Frame();
        const Vector2 previous = System::getSingleton().getTouchPosition(1);
        System::getSingleton().injectTouchMove(1, x, y, previous.d_x, previous.d_y);
    }
    std::string LuaText(const char* name)
    {
        lua_getglobal(lua.get(), name);
        const char* text = lua_tostring(lua.get(), -1);
        std::string value = text != nullptr ? text : "(nil)";
        lua_pop(lua.get(), 1);
        return value;
    }

    std::unique_ptr<lua_State, TPageLuaClose> lua;
    LuaScriptModule module;
    Window* root = nullptr;
    SPageContainer* pager = nullptr;
};

TEST_F(SPageContainerHeadlessTest, PagesAreReadBackMidSwipeAndAfterTheTurn)
{
    std::vector<uint8_t> frame = Frame();
    ASSERT_FALSE(frame.empty());
    EXPECT_TRUE(THeadlessUiScreen::NearDisplayed(PAGE_RED, screen->Pixel(frame, 50, 150)));
    EXPECT_TRUE(THeadlessUiScreen::NearDisplayed(PAGE_RED, screen->Pixel(frame, 350, 150)));

    // 20 pixels left start the drag, 160 more move the red page to -160: the blue one follows
    // on its right.
    System::getSingleton().injectTouchDown(1, 300, 150);
    MoveTo(280, 150);
    MoveTo(120, 150);
    Pulses(6, 20);
    frame = Frame();
    EXPECT_TRUE(THeadlessUiScreen::NearDisplayed(PAGE_RED, screen->Pixel(frame, 50, 150)));
    EXPECT_TRUE(THeadlessUiScreen::NearDisplayed(PAGE_RED, screen->Pixel(frame, 230, 150)));
    EXPECT_TRUE(THeadlessUiScreen::NearDisplayed(PAGE_BLUE, screen->Pixel(frame, 250, 150)));
    EXPECT_TRUE(THeadlessUiScreen::NearDisplayed(PAGE_BLUE, screen->Pixel(frame, 350, 150)));
    EXPECT_EQ(LuaText("shows"), "show ");

    // Over 0.3 of the page: the blue page turns in and glides into place in 0.4 s.
    System::getSingleton().injectTouchUp(1, 120, 150);
    Pulses(25, 20);
    EXPECT_EQ(pager->GetCurPageIdx(), 1u);
    EXPECT_EQ(LuaText("shows"), "show ended ");
    frame = Frame();
    EXPECT_TRUE(THeadlessUiScreen::NearDisplayed(PAGE_BLUE, screen->Pixel(frame, 5, 150)));
    EXPECT_TRUE(THeadlessUiScreen::NearDisplayed(PAGE_BLUE, screen->Pixel(frame, 395, 150)));
}
} // namespace
