/*
 * Runs short Lua chunks against real widgets and checks the outcome from both sides: through the
 * C++ getters, and through the values or error texts that come back from Lua. Fixture helpers
 * build a widget, complete it and publish it as a Lua global, so a chunk can name it directly. The
 * tooltip and switch tests share a fixture whose imageset gives the knob a known width. The video
 * tests swap the UI System for one over a recording renderer and compare the engine calls in
 * order, so the System must be rebuilt before the window is created.
 */
#include "engine/script/SToluaObjectCache.h"
#include "tests/ui/gameui/render/RecordingUiRenderer.h"
#include "tests/ui/gameui/scriptapi/TWidgetScriptFixture.h"
#include "ui/gameui/render/SCEGUIRenderer.h"
#include "ui/gameui/widgets/button/SSwitchButton.h"
#include "ui/gameui/widgets/media/SVideo.h"
#include "ui/gameui/widgets/text/STooltip.h"
#include "ui/gameui/widgets/text/STooltipPage.h"
#include "ui/third/cegui/event/EventIds.h"
#include "ui/third/cegui/factory/WindowFactoryManager.h"
#include "ui/third/cegui/image/ImagesetManager.h"

#include <string>
#include <vector>

// The game tooltip, the on/off switch and the video window driven from Lua: each class's
// entries, the tooltip's page setters and its CEGUI.String text, the switch's two spellings
// with the state event reaching a Lua subscriber, and the video texture made through the
// engine's UI renderer.
namespace
{
using namespace CEGUI;

class TooltipSwitchBindingTest : public TWidgetScriptFixture
{
protected:
    TooltipSwitchBindingTest()
    {
        // The knob image is 40 pixels wide, and the cursor positions expected of the switches
        // depend on that width.
        ImagesetManager::getSingleton()
            .create("Sw", renderer.createTexture())
            .defineImage("Knob", Rect(0, 0, 40, 20), Point(0, 0));
    }

    /// A game tooltip `name` on the sheet with its four pages, each with a layout.
    STooltip* MakeTip(const char* name)
    {
        auto* tip = static_cast<STooltip*>(
            WindowManager::getSingleton().createWindow(STooltip::WidgetTypeName, name));
        sheet->addChildWindow(tip);
        for (const char* suffix : {STooltip::MainPageNameSuffix, STooltip::MainSubPageNameSuffix,
                                   STooltip::ExtPageNameSuffix, STooltip::ExtSubPageNameSuffix})
        {
            // Each page is named after its tooltip plus a suffix, so for "tip" the names start
            // with "tip" and two tooltips on the sheet do not clash.
            auto* page = static_cast<STooltipPage*>(WindowManager::getSingleton().createWindow(
                STooltipPage::WidgetTypeName, String(name) + String(suffix)));
            page->AdoptLayout(NewLayout());
            tip->addChildWindow(page);
        }
        // Runs once the four pages are children, so that the tooltip has them when it sets itself
        // up.
        tip->initialiseComponents();
        Push(name, tip, "CEGUI::STooltip");
        return tip;
    }
    /// A switch 100 pixels wide with a 40-pixel knob for both states unless `knob` is false.
    SSwitchButton* MakeSwitch(const char* name, bool knob = true)
    {
        auto* button = Make<SSwitchButton>(SSwitchButton::WidgetTypeName, name,
                                           "CEGUI::SSwitchButton", 10.0f, 10.0f, 100.0f, 20.0f);
        if (knob)
        {
            button->setProperty("CursorNormalImage", "set:Sw image:Knob");
            button->setProperty("CursorPushOffImage", "set:Sw image:Knob");
        }
        // The handler counts state events per switch in the Lua table `changes`, which the first
        // switch creates and later ones reuse. The name is pasted into the chunk as a variable and
        // a field, so it must be a valid Lua identifier.
        Run(std::string("changes = changes or {} changes.") + name + " = 0 " + name +
            ":subscribeEvent(CEGUI.EventSelectStateChanged, function(e) changes." + name +
            " = changes." + name + " + 1 end)");
        return button;
    }
};

TEST_F(TooltipSwitchBindingTest, ClassesAreRegisteredWithTheirBases)
{
    EXPECT_EQ(Functions("CEGUI.STooltip"),
              "IsFloat SetExtSubText SetExtText SetFloat SetMainSubText setText");
    EXPECT_EQ(Functions("CEGUI.SSwitchButton"), "SetSelected setSelected");
    EXPECT_EQ(Functions("CEGUI.SVideo"), "PlayVideo StopVideo");
    // Called with a dot and nil, so the method gets no object and must raise a Lua error instead
    // of using a null pointer.
    EXPECT_EQ(Eval("CEGUI.STooltip.IsFloat(nil)"),
              "error: run:1: invalid 'self' in function 'IsFloat'");
}

TEST_F(TooltipSwitchBindingTest, PageSettersShowAPageOnlyWhileItsTextIsNotEmpty)
{
    STooltip* tip = MakeTip("tip");
    ASSERT_NE(nullptr, tip->GetMainSubPage());
    Run("tip:SetMainSubText('x')");
    // The argument true asks for the page's own visible flag, so a hidden tooltip above it does
    // not affect the result.
    EXPECT_TRUE(tip->GetMainSubPage()->isVisible(true));
    Run("tip:SetMainSubText('')");
    EXPECT_FALSE(tip->GetMainSubPage()->isVisible(true));
    Run("tip:SetExtText('e') tip:SetExtSubText('s')");
    EXPECT_TRUE(tip->GetExtPage()->isVisible(true));
    EXPECT_TRUE(tip->GetExtSubPage()->isVisible(true));
    // A nil text changes nothing.
    Run("tip:SetExtText(nil) tip:SetExtSubText(nil) tip:SetMainSubText(nil)");
    EXPECT_TRUE(tip->GetExtPage()->isVisible(true));
    EXPECT_TRUE(tip->GetExtSubPage()->isVisible(true));
    EXPECT_FALSE(tip->GetMainSubPage()->isVisible(true));
}

TEST_F(TooltipSwitchBindingTest, SetTextTakesAStringObjectAndTheFloatFlagAtTheNextText)
{
    STooltip* tip = MakeTip("tip");
    // The flag can be read back at once, but the disabled state follows only when the next text is
    // set, as the two isDisabled checks around setText show.
    EXPECT_EQ(All("tip:SetFloat(1) return tip:IsFloat()"), "1");
    EXPECT_FALSE(tip->isDisabled());
    Run("tip:setText(CEGUI.String:new_local('hello'))");
    EXPECT_EQ(std::string(tip->getText().c_str()), "hello");
    EXPECT_FALSE(tip->isDisabled());
    EXPECT_EQ(1u, tip->IsArmed());

    Run("tip:SetFloat(0) tip:setText(CEGUI.String:new_local('again'))");
    // Float 0 makes the tooltip disabled with the next text; float 1 above left it enabled.
    EXPECT_TRUE(tip->isDisabled());

    // On a visible tooltip an empty text and nil change nothing.
    tip->setVisible(true);
    Run("tip:setText(CEGUI.String:new_local('')) tip:setText(nil)");
    EXPECT_EQ(std::string(tip->getText().c_str()), "again");
    // The setter takes a CEGUI.String object, and a plain Lua string is refused, not converted.
    // Argument #2 is the first written one, because self counts as #1.
    EXPECT_EQ(Eval("tip:setText('x')"),
              "error: run:1: error in function 'setText'.\n"
              "     argument #2 is 'string'; 'const CEGUI::String' expected.\n");
}

TEST_F(TooltipSwitchBindingTest, BothSpellingsTurnTheSwitchOnceAndNeedTheKnobImage)
{
    SSwitchButton* first = MakeSwitch("a");
    SSwitchButton* second = MakeSwitch("b");
    Run("a:SetSelected(true) b:setSelected(true)");
    EXPECT_EQ(All("return changes.a, changes.b"), "1,1");
    EXPECT_TRUE(first->isSelected());
    EXPECT_TRUE(second->isSelected());
    // Switched on, the knob stands at the far end of its travel: 100 pixels of width less 40 of
    // knob gives 60.
    EXPECT_FLOAT_EQ(60.0f, first->GetCursorPos().d_x);
    EXPECT_FLOAT_EQ(60.0f, second->GetCursorPos().d_x);

    // Setting the state a switch already has raises no event, so both counters stay at 1.
    Run("a:SetSelected(true) b:setSelected(true)");
    EXPECT_EQ(All("return changes.a, changes.b"), "1,1");
    Run("a:SetSelected(false) b:setSelected(false)");
    EXPECT_EQ(All("return changes.a, changes.b"), "2,2");
    EXPECT_FLOAT_EQ(0.0f, first->GetCursorPos().d_x);

    // Without knob images neither spelling changes the state, and no event is raised.
    SSwitchButton* bare = MakeSwitch("c", false);
    Run("c:SetSelected(true) c:setSelected(true)");
    EXPECT_EQ(Eval("changes.c"), "0");
    EXPECT_FALSE(bare->isSelected());
    EXPECT_EQ(Eval("a:SetSelected(1)"), "error: run:1: error in function 'SetSelected'.\n"
                                        "     argument #2 is 'number'; 'boolean' expected.\n");
}

// The engine's play and stop operations noted too.
class TPlayRecordingUiRenderer : public RecordingUiRenderer
{
public:
    // Both overrides write to the list that also takes the texture calls, so a test can check
    // playback order against texture creation.
    void ReservedSlot10() override { calls.push_back("Play"); }
    void ReservedSlot11() override { calls.push_back("Stop"); }
};

// The packages on a UI System whose renderer is the engine's UI renderer over a recording one.
class VideoBindingTest : public GameUIScriptFixture
{
protected:
    VideoBindingTest() : GameUIScriptFixture(false)
    {
        // The System is a singleton, so the present one has to go before another can be created on
        // this fixture's renderer. The log sink and script module are then set on the new one.
        System::destroy();
        System::create(&renderer, &provider, nullptr, nullptr, nullptr, "", "", nullptr, nullptr,
                       nullptr, nullptr);
        System::getSingleton().setLogSink(&log);
        System::getSingleton().setScriptingModule(&module);
        // Registered only when absent, since adding a second factory for the same type name is an
        // error in CEGUI.
        if (!WindowFactoryManager::getSingleton().isFactoryPresent(SVideo::WidgetTypeName))
            WindowFactoryManager::getSingleton().addFactory(&SVideoFactory::Instance);
        OpenPackages();
        video = static_cast<SVideo*>(
            WindowManager::getSingleton().createWindow(SVideo::WidgetTypeName, "video"));
        SToluaPushUserType(L, video, "CEGUI::SVideo");
        lua_setglobal(L, "v");
        // The texture exists as soon as the window does. Its id is kept for the expected call
        // strings, and calls made during set-up are dropped so that each test starts with an empty
        // list.
        id = std::to_string(video->GetTexture()->getTextureId());
        engine.calls.clear();
    }
    // Destroyed in the body, while the renderer and engine members still exist for the windows and
    // textures being released.
    ~VideoBindingTest() override { System::destroy(); }

    // Declared before the renderer that points to it, so it is constructed first and destroyed
    // last.
    TPlayRecordingUiRenderer engine;
    SCEGUIRenderer renderer{&engine};
    SVideo* video = nullptr;
    std::string id;
};

TEST_F(VideoBindingTest, ANewFileIsLoadedOnceAndTheWindowReleasesItsTexture)
{
    EXPECT_EQ(Eval("v:PlayVideo('a.mp4')"), "a.mp4");
    Run("v:PlayVideo('a.mp4') v:StopVideo()");
    // The first play replaces the window's texture with one made from the file under the same id,
    // then plays. The second play of the same file adds only "Play", with no texture call.
    EXPECT_EQ(engine.calls,
              (std::vector<std::string>{"DestroyTexture " + id, "CreateTexture " + id + ",a.mp4,0",
                                        "Play", "Play", "Stop"}));
    EXPECT_EQ(engine.CountCalls("CreateTexture"), 1u);
    // Cleared so that the DestroyTexture from the first play is not counted as the window's own
    // release.
    engine.calls.clear();
    Run("CEGUI.WindowManager:getSingleton():destroyWindow(v)");
    // destroyWindow only moves the window to the dead pool; this call deletes it, so the release
    // is counted afterwards.
    WindowManager::getSingleton().cleanDeadPool();
    EXPECT_EQ(engine.CountCalls("DestroyTexture " + id), 1u);
}
} // namespace
