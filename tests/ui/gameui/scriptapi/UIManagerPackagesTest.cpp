#include "tests/ui/gameui/manager/TUIManagerFixture.h"
#include "tests/ui/gameui/render/RecordingUiRenderer.h"
#include "ui/gameui/manager/SUIScriptPackages.h"
#include "ui/gameui/scriptapi/GameUIOpen.h"
#include "ui/gameui/scriptapi/layout/LayoutScriptApi.h"

#include <lua.hpp>

#include <string>

// The real UI manager started on the UI test data with the two packages registered the way
// the program registers them: both are open on its state after the toolkit's.
namespace
{
class UIManagerPackagesTest : public TUIManagerFixture
{
protected:
    void SetUp() override
    {
        TUIManagerFixture::SetUp();
        SUIScriptPackages::Clear();
        SUIScriptPackages::Add(&tolua_GameUI_open);
        SUIScriptPackages::Add(&RegisterLayoutScriptApi);
    }

    void TearDown() override
    {
        SUIScriptPackages::Clear();
        TUIManagerFixture::TearDown();
    }

    // What `return <expression>` gives on the manager's state, as text; the error if any.
    std::string Eval(const std::string& expression)
    {
        const std::string chunk = "return tostring(" + expression + ")";
        if (luaL_loadbuffer(m_state, chunk.data(), chunk.size(), "=run") != 0 ||
            lua_pcall(m_state, 0, 1, 0) != 0)
        {
            std::string error = lua_tostring(m_state, -1);
            lua_pop(m_state, 1);
            return "error: " + error;
        }
        std::string value = lua_tostring(m_state, -1);
        lua_pop(m_state, 1);
        return value;
    }

    RecordingUiRenderer m_renderer;
};
} // namespace

TEST_F(UIManagerPackagesTest, TheStartedUIHasAllThreePackages)
{
    ASSERT_EQ(StartUi(&m_renderer), 1) << ::testing::PrintToString(TakeLog());
    EXPECT_EQ(Eval("GameUI.TVK_SDQ_Low"), "3");
    EXPECT_EQ(Eval("CEGUI.SUIE_DragMoveFinished"), "196");
    EXPECT_EQ(Eval("SLayout.SLOGOT_COM6CD"), "18");
    EXPECT_EQ(Eval("SLayout.SLOElemInfo():GetFontSize()"), "10");
    // The toolkit's classes as it bound them, with the second name of vectors.
    EXPECT_EQ(Eval("CEGUI.Point == CEGUI.Vector2"), "true");
    EXPECT_EQ(Eval("CEGUI.Point(3, 4).x"), "3");
    EXPECT_EQ(Eval("type(CEGUI.Rect.getWidth)"), "function");
}

TEST_F(UIManagerPackagesTest, ScriptTouchesReachTheUiOrTheGameScripts)
{
    ASSERT_NO_FATAL_FAILURE(StartWithButton(&m_renderer));
    // The button covers (60, 40)-(100, 80); every number left out is 0.
    EXPECT_EQ(Eval("GameUI.g_UIMgr:OnTouchDown(7, 70, 50, 1, 2)"), "1");
    EXPECT_EQ(Eval("GameUI.g_UIMgr:OnTouchUp(7, 70, 50)"), "1");
    EXPECT_EQ(Eval("GameUI.g_UIMgr:OnTouchDown()"), "0");
    EXPECT_EQ(Eval("GameUI.g_UIMgr:OnTouchUp()"), "0");
    EXPECT_EQ(Eval("GameUI.g_UIMgr:OnTouchMove(8, 7, 6)"), "0");
    EXPECT_EQ(Eval("GameUI.g_UIMgr:OnTouchUp(8, 7.9, 6)"), "0");
    EXPECT_EQ(Calls(),
              (std::vector<std::string>{"Ctrl.TouchClick(70,50,7,1)", "Ctrl.TouchDown(0,0,0)",
                                        "Ctrl.TouchClick(0,0,0,0)", "Ctrl.TouchMove(7,0,6,0,8)",
                                        "Ctrl.TouchClick(7,6,8,0)"}));
    EXPECT_EQ(Eval("GameUI.g_UIMgr.OnTouchDown()"),
              "error: run:1: error in function 'OnTouchDown'.\n     argument #1 is '[no object]'; "
              "'SUIManager' expected.\n");

    EXPECT_EQ(Eval("(function() GameUI.g_UIMgr = nil return GameUI.g_UIMgr end)()"), "nil");
    EXPECT_EQ(m_ui->OnTouchDown(9, 70, 50), 1);
    EXPECT_EQ(Eval("GameUI.g_UIMgr"), "nil");
}
