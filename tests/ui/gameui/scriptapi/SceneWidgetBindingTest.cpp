/*
 * Runs Lua chunks against a model window and the billboard and compares the calls recorded by the
 * fake engine, as texts such as "SetAnimRenderData 100". The fixture swaps the base fixture's UI
 * system for one that draws through the engine's renderer, then offers the model window to Lua as
 * the global M. Calls empties the record, runs a chunk and returns what it caused, while Data
 * reads the block the window keeps. UseBillboard adds Board and two windows for it, and marks that
 * the destructor has billboard textures to release.
 */
#include "engine/script/SToluaObjectCache.h"
#include "tests/ui/gameui/scriptapi/GameUIScriptFixture.h"
#include "tests/ui/gameui/widgets/scene/TSceneRecordingUiRenderer.h"
#include "tests/ui/third/cegui/window/TSolidQuadWindow.h"
#include "ui/gameui/render/SCEGUIRenderer.h"
#include "ui/gameui/render/SCEGUITexture.h"
#include "ui/gameui/widgets/scene/SAnimWindow.h"
#include "ui/gameui/widgets/scene/SBillBoard.h"
#include "ui/gameui/widgets/scene/SFalAnimWindow.h"
#include "ui/third/cegui/factory/WindowFactoryManager.h"
#include "ui/third/cegui/factory/WindowRendererManager.h"
#include "ui/third/cegui/window/GUISheet.h"
#include "ui/third/cegui/window/WindowManager.h"

#include <tolua++.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

// The model window and the billboard driven from Lua over the engine's UI renderer, a recording
// engine behind it: what each binding hands to the engine, the render data block the model
// window sends, and the billboard's textures and counts.
namespace
{
using namespace CEGUI;
using Strings = std::vector<std::string>;

/// A window whose tree draws nothing.
class TEmptyWindow : public Window
{
public:
    // Built directly and not through the window manager, so the fixture's drawn list owns it. With
    // no geometry in the tree, the billboard takes its path for nothing to show.
    explicit TEmptyWindow(const char* name) : Window(String("DefaultWindow"), String(name)) {}

protected:
    void populateGeometryBuffer() override {}
};

/// The calls among `calls` whose name starts with `prefix`.
Strings Starting(const Strings& calls, const std::string& prefix)
{
    Strings kept;
    // Searching backwards from position 0 can match at the very start alone, so this is a test for
    // the prefix, not for the text anywhere in the call.
    for (const std::string& call : calls)
        if (call.rfind(prefix, 0) == 0)
            kept.push_back(call);
    return kept;
}

class SceneWidgetBindingTest : public GameUIScriptFixture
{
protected:
    SceneWidgetBindingTest() : GameUIScriptFixture(false)
    {
        // The UI system is a singleton, so the existing one must go before another is created on
        // this renderer. Factories are registered before the windows that need them, and the final
        // TakeCalls drops what the set-up itself sent to the engine.
        System::destroy();
        // Fixes the numbering so that tests can name textures: the first model target is 100 and
        // the next one 101.
        SCEGUITexture::SetNextTextureId(100);
        renderer.setDisplaySize(Size(800, 600));
        System::create(&renderer, &provider, nullptr, nullptr, nullptr, "", "", nullptr, nullptr,
                       nullptr, nullptr);
        System::getSingleton().setLogSink(&log);
        System::getSingleton().setScriptingModule(&module);
        WindowFactoryManager::getSingleton().addFactory(&SAnimWindowFactory::Instance);
        WindowRendererManager::getSingleton()
            .addFactory<TplWindowRendererFactory<SFalAnimWindow>>();
        sheet = WindowManager::getSingleton().createWindow(GUISheet::WidgetTypeName, "sheet");
        sheet->setArea(UDim(0, 0), UDim(0, 0), UDim(1, 0), UDim(1, 0));
        System::getSingleton().setGUISheet(sheet);
        OpenPackages();
        anim = static_cast<SAnimWindow*>(
            WindowManager::getSingleton().createWindow(SAnimWindow::WidgetTypeName, "M"));
        anim->setArea(UDim(0, 10), UDim(0, 20), UDim(0, 200), UDim(0, 100));
        anim->setWindowRenderer(SFalAnimWindow::TypeName);
        sheet->addChildWindow(anim);
        SToluaPushUserType(L, anim, "CEGUI::SAnimWindow");
        lua_setglobal(L, "M");
        engine.TakeCalls();
    }
    ~SceneWidgetBindingTest() override
    {
        // As the UI manager's shut-down does.
        if (billboard)
        {
            SBillBoard::Instance()->Release();
            SBillBoard::Instance()->EmptyTexturePool();
        }
        drawn.clear();
        WindowManager::getSingleton().destroyWindow(sheet);
        System::destroy();
    }

    /// The engine calls `chunk` makes.
    Strings Calls(const std::string& chunk)
    {
        // Drops calls left by earlier steps, so the returned list belongs to this chunk alone. A
        // failing chunk is reported but still yields the calls it made before the error.
        engine.TakeCalls();
        const Result result = Run(chunk);
        EXPECT_TRUE(result.ok) << result.error;
        return engine.TakeCalls();
    }
    /// All results of `chunk`, joined by ","; the error when it fails.
    std::string All(const std::string& chunk)
    {
        const Result result = Run(chunk);
        if (!result.ok)
            return "error: " + result.error;
        std::string joined;
        for (const std::string& value : result.values)
            joined += (joined.empty() ? "" : ",") + value;
        return joined;
    }
    const SUiAnimRenderData& Data() const { return anim->GetRenderData(); }

    /// The billboard from Lua as the global `Board`, and two windows for it: `Quad` (one quad,
    /// 100 x 20) and `Empty` (draws nothing).
    void UseBillboard()
    {
        billboard = true;
        drawn.push_back(std::make_unique<TSolidQuadWindow>("quad", 0xFFFFFFFF));
        drawn.back()->setArea(UDim(0, 0), UDim(0, 0), UDim(0, 100), UDim(0, 20));
        SToluaPushUserType(L, drawn.back().get(), "CEGUI::Window");
        lua_setglobal(L, "Quad");
        drawn.push_back(std::make_unique<TEmptyWindow>("empty"));
        drawn.back()->setArea(UDim(0, 0), UDim(0, 0), UDim(0, 100), UDim(0, 20));
        SToluaPushUserType(L, drawn.back().get(), "CEGUI::Window");
        lua_setglobal(L, "Empty");
        Run("Board = CEGUI.SBillBoard:Instance()");
        engine.TakeCalls();
    }

    TSceneRecordingUiRenderer engine;
    SCEGUIRenderer renderer{&engine};
    Window* sheet = nullptr;
    SAnimWindow* anim = nullptr;
    bool billboard = false;
    std::vector<std::unique_ptr<Window>> drawn;
};

TEST_F(SceneWidgetBindingTest, AnglesScaleAndTheirLimits)
{
    struct Case
    {
        const char* chunk;
        float yaw, roll, scale;
    };
    const Case cases[] = {
        {"M:SetYaw(350) M:AddYaw(30)", 20.0f, 0.0f, 1.0f},
        {"M:SetYaw(10) M:AddYaw(-30)", 340.0f, 0.0f, 1.0f},
        {"M:SetYaw(0) M:AddYaw(800)", 440.0f, 0.0f, 1.0f},
        {"M:SetYaw(500) M:SetRoll(120) M:SetAnimScale(3)", 500.0f, 90.0f, 1.5f},
        {"M:SetYaw(0) M:SetRoll(-100) M:SetAnimScale(0)", 0.0f, -90.0f, 0.5f},
        {"M:SetRoll(45) M:SetAnimScale(1.25)", 0.0f, 45.0f, 1.25f},
    };
    // Without a model id the window sends nothing, and the check on the last engine call would
    // fail. The rows share this one window, so values carry over: the last row sets no yaw and
    // expects the 0 set by the row before.
    Run("M:SetAnimID(7)");
    for (const Case& c : cases)
    {
        const Strings calls = Calls(c.chunk);
        EXPECT_FLOAT_EQ(Data().yaw, c.yaw) << c.chunk;
        EXPECT_FLOAT_EQ(Data().roll, c.roll) << c.chunk;
        EXPECT_FLOAT_EQ(Data().scale, c.scale) << c.chunk;
        ASSERT_FALSE(calls.empty()) << c.chunk;
        EXPECT_EQ(calls.back(), "SetAnimRenderData 100") << c.chunk;
    }
    EXPECT_EQ(Calls("M:SetPitch(-12)"), Strings{"SetAnimRenderData 100"});
    EXPECT_FLOAT_EQ(Data().pitch, -12.0f);
}

TEST_F(SceneWidgetBindingTest, ModelIdCreatesAndRemovesTheTarget)
{
    EXPECT_EQ(Calls("M:SetAnimID(7)"),
              (Strings{"CreateAnimRenderTarget 100,7", "SetAnimTextureMask 100,-1"}));
    EXPECT_EQ(Calls("M:SetAnimID(7)"), Strings{}) << "the current id: nothing";
    // Set so that the test can show what removing the model keeps: yaw and action name survive in
    // the window's block, and the next model gets a new target, 101, instead of the old number.
    Run("M:SetYaw(33) M:SetAnimType('run')");
    const Strings removed = Calls("M:SetAnimID(0)");
    ASSERT_FALSE(removed.empty());
    EXPECT_EQ(removed.front().rfind("DestroySceneNodeTexture", 0), 0u) << removed.front();
    EXPECT_EQ(anim->GetAnimID(), 0u);
    EXPECT_FLOAT_EQ(Data().yaw, 33.0f);
    EXPECT_STREQ(Data().actionName, "run");
    EXPECT_EQ(Calls("M:SetAnimID(9)").front(), "CreateAnimRenderTarget 101,9");
}

TEST_F(SceneWidgetBindingTest, AnimationNameIsCutTo255Bytes)
{
    Run("M:SetAnimID(7)");
    EXPECT_EQ(Calls("M:SetAnimType(string.rep('a', 300))"), Strings{"SetAnimRenderData 100"});
    EXPECT_EQ(std::strlen(Data().actionName), 255u);
    // The stored name has 255 bytes and the argument 300, so comparing the two as they stand would
    // see a change each time. An empty call list shows that the cut is allowed for.
    EXPECT_EQ(Calls("M:SetAnimType(string.rep('a', 300))"), Strings{}) << "equal name: nothing";
    EXPECT_EQ(Calls("M:SetAnimType('walk')"), Strings{"SetAnimRenderData 100"});
    EXPECT_STREQ(Data().actionName, "walk");
}

TEST_F(SceneWidgetBindingTest, RotationFlipShadowAndReservedOperations)
{
    Run("M:SetAnimID(7)");
    // Shows the defaults the binding fills in: 1, three zeros and 0.2 for ChangeRot, and 1 with
    // three zeros for SetRot. A given 0 is kept and not taken for a missing argument.
    EXPECT_EQ(Calls("M:ChangeRot()"), Strings{"ChangeAnimTextureSceneNodeRot 100,1,0,0,0,0.2"});
    EXPECT_EQ(Calls("M:ChangeRot(1, 10, 20, 30, 2)"),
              Strings{"ChangeAnimTextureSceneNodeRot 100,1,10,20,30,2"});
    EXPECT_EQ(Calls("M:SetRot(0)"), Strings{"SetAnimTextureSceneNodeRot 100,0,0,0,0"});
    EXPECT_EQ(Calls("M:SetRot()"), Strings{"SetAnimTextureSceneNodeRot 100,1,0,0,0"});

    EXPECT_EQ(All("M:SetHorizontalFlip(1) return M:GetHorizontalFlip()"), "1");
    // The power is limited on its way to the engine: 2 arrives as "1,1", and 0 arrives as "0,0".
    EXPECT_EQ(Calls("M:SetAnimTextureShadowPower(2)"),
              Strings{"SetAnimTextureShadowPower 100,1,1"});
    EXPECT_EQ(Calls("M:SetAnimTextureShadowPower(0)"),
              Strings{"SetAnimTextureShadowPower 100,0,0"});

    anim->setProperty("AutoRotationTime", "0");
    EXPECT_EQ(Calls("M:StartReFrash()"), Strings{"EnableAnimTextureAutoRotation 100,1,5,0,0"});
    EXPECT_EQ(Calls("M:StopReFrash()"), Strings{"EnableAnimTextureAutoRotation 100,0,0,0,0"});
    EXPECT_EQ(Calls("CEGUI.SAnimWindow:ShowAnimByID(5) CEGUI.SAnimWindow:HideAnimByID(5)"),
              (Strings{"ReservedSlot41", "ReservedSlot42"}));

    Run("M:HideAnim()");
    EXPECT_FALSE(anim->isVisible());
    Run("M:ShowAnim()");
    EXPECT_TRUE(anim->isVisible());
    EXPECT_EQ(All("M:SetCanChangePos(1) M:SetCanSupportScale(1) return M:getName()"), "M");
    EXPECT_TRUE(anim->GetCanChangePos());
    EXPECT_TRUE(anim->GetCanSupportScale());
}

// Values set before there is a model are not lost. Creating the target hands the engine a block
// that already holds roll 5 and the name "idle".
TEST_F(SceneWidgetBindingTest, WithoutAModelTheRenderDataIsOnlyStored)
{
    EXPECT_EQ(Calls("M:SetYaw(10) M:SetRoll(5) M:SetAnimType('idle')"), Strings{});
    EXPECT_FLOAT_EQ(Data().yaw, 10.0f);
    EXPECT_FLOAT_EQ(Data().roll, 5.0f);
    EXPECT_EQ(Calls("M:SetAnimID(7)").front(), "CreateAnimRenderTarget 100,7");
    ASSERT_EQ(engine.animBlocks.size(), 1u);
    EXPECT_FLOAT_EQ(engine.animBlocks[0].roll, 5.0f);
    EXPECT_STREQ(engine.animBlocks[0].actionName, "idle");
}
TEST_F(SceneWidgetBindingTest, BillboardHeadTextureMadeOnceAndHiddenWhenNothingIsDrawn)
{
    UseBillboard();
    EXPECT_EQ(All("return tolua.type(Board), Board == CEGUI.SBillBoard:Instance()"),
              "CEGUI::SBillBoard,true");
    // The billboard's counters are compared as differences, because the object is shared and may
    // not start from zero. The earlier count is pasted into the next chunk as the number to
    // subtract.
    const std::string created = All("return Board:GetCreatedCount()");
    const Strings first = Calls("Board:UpdateSceneNode(5, Quad, 2, 0, 128, 64) "
                                "Board:UpdateSceneNode(5, Quad, 2, 0, 128, 64)");
    const Strings made = Starting(first, "CreateSceneNodeHeadTexture");
    ASSERT_EQ(made.size(), 1u);
    // Cutting at the first comma drops the texture number, which the test does not fix. Size 128 x
    // 64 and node 5 follow.
    EXPECT_EQ(made[0].substr(made[0].find(',')), ",128,64,5,0,2,1,0");
    EXPECT_EQ(Starting(first, "DoRender").size(), 2u);
    EXPECT_EQ(All("return Board:GetCreatedCount() - " + created), "1");

    // A tree that draws nothing hides the head texture instead of rendering.
    const Strings empty = Calls("Board:UpdateSceneNode(5, Empty)");
    EXPECT_EQ(Starting(empty, "HideSceneNodeHeadTexture"),
              Strings{"HideSceneNodeHeadTexture 5,-1"});
    EXPECT_EQ(Starting(empty, "DoRender"), Strings{});
    EXPECT_EQ(Calls("Board:UpdateSceneNode(6, nil)"), Strings{}) << "nil window: nothing";

    // Destroying: a node without a head texture changes nothing.
    const std::string counts = All("return Board:GetCreatedCount(), Board:GetDestoriedCount()");
    EXPECT_EQ(Calls("Board:DestorySceneNode(99) Board:HideSceneNode(99)"), Strings{});
    EXPECT_EQ(All("return Board:GetCreatedCount(), Board:GetDestoriedCount()"), counts);
    const Strings gone = Calls("Board:DestorySceneNode(5)");
    EXPECT_EQ(Starting(gone, "DestorySceneNodeHeadTexture").size(), 1u);
    // counts holds "created,destroyed", so the part after the comma is the old destroyed count:
    // with "1,0" the chunk ends in "- 0" and gives 1.
    EXPECT_EQ(All("return Board:GetDestoriedCount() - " + counts.substr(counts.find(',') + 1)),
              "1");
}

// No size is passed, so the texture takes the window's 100 x 20. After the node id 8 comes a 1
// where a head texture sends 0, then the 3, 4 and 9 as given.
TEST_F(SceneWidgetBindingTest, BillboardBubbleTakesTheWindowSize)
{
    UseBillboard();
    const Strings made =
        Starting(Calls("Board:UpdateBubble(8, Quad, 3, 4, 9)"), "CreateSceneNodeHeadTexture");
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].substr(made[0].find(',')), ",100,20,8,1,3,4,9");
    EXPECT_EQ(Starting(Calls("Board:DestoryBubble(8)"), "DestorySceneNodeHeadTexture").size(), 1u);
}

TEST_F(SceneWidgetBindingTest, BillboardInteractivePoolAnchorsAndFlag)
{
    UseBillboard();
    struct Case
    {
        int anchor;
        const char* sent;
    };
    // Anchors 0 and 9 are replaced by 1, while 3 and 7 go through unchanged. The anchor is the
    // last field of the recorded call, hence the cut at the last comma.
    const Case anchors[] = {{0, ",1"}, {9, ",1"}, {7, ",7"}, {3, ",3"}};
    for (const Case& c : anchors)
    {
        const Strings made = Starting(Calls("Board:CreateSceneNodeInteractive(5, Quad, " +
                                            std::to_string(c.anchor) + ", 32, 32)"),
                                      "CreateScenNodeInteractiveTexture");
        ASSERT_EQ(made.size(), 1u) << c.anchor;
        EXPECT_EQ(made[0].substr(made[0].rfind(',')), c.sent) << c.anchor;
    }
    SBillBoard* board = SBillBoard::Instance();
    // Runs until the next index has wrapped to 0, whatever the pool's size, so that the following
    // call must reuse slot 0. The texture number in that slot is read first, because the call
    // replaces it.
    while (board->GetNextPoolIndex() != 0)
        Run("Board:CreateSceneNodeInteractive(5, Quad)");
    const std::string first = std::to_string(board->GetTexturePool()[0]->getTextureId());
    const Strings again = Calls("Board:CreateSceneNodeInteractive(5, Quad, 1, 32, 32)");
    ASSERT_GE(again.size(), 2u);
    // The old texture is destroyed before its replacement is made, and the index then moves on to
    // 1.
    EXPECT_EQ(again[0], "DestroyTexture " + first);
    EXPECT_EQ(again[1].rfind("CreateScenNodeInteractiveTexture ", 0), 0u);
    EXPECT_EQ(board->GetNextPoolIndex(), 1u);

    EXPECT_EQ(Calls("Board:BeginScendNodeInteractive() Board:EndSceneNodeInteractive()"),
              (Strings{"BegineCreateInteractiveTexture", "EndCreateInteractiveTexture"}));
    const std::string counts = All("return Board:GetCreatedCount(), Board:GetDestoriedCount()");
    // Switching the billboard off changes the flag but neither counter, so no texture is made or
    // destroyed by it. The answer is the number 0, not false.
    EXPECT_EQ(All("Board:SetBillBoardEnabled(0) return Board:IsBillBoardEnabled()"), "0");
    EXPECT_EQ(All("return Board:GetCreatedCount(), Board:GetDestoriedCount()"), counts);
    EXPECT_EQ(Calls("Board:SetBillBoardEnabled(1)"), Strings{"ReservedSlot43 1"});
}
} // namespace
