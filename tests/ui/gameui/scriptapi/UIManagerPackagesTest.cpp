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
