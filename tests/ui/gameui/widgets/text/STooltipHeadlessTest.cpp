#include "ui/gameui/widgets/text/STooltip.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/engine/base/support/TTempDir.h"
#include "tests/ui/gameui/render/THeadlessUiTest.h"
#include "ui/gameui/widgets/frame/WidgetFactoryTable.h"
#include "ui/gameui/widgets/text/SFalTooltip.h"
#include "ui/gameui/widgets/text/SFalTooltipPage.h"
#include "ui/gameui/widgets/text/STooltipPage.h"
#include "ui/third/cegui/base/CodePage.h"
#include "ui/third/cegui/factory/WindowRendererManager.h"
#include "ui/third/cegui/falagard/WidgetLookManager.h"
#include "ui/third/cegui/font/FontManager.h"
#include "ui/third/cegui/image/Imageset.h"
#include "ui/third/cegui/image/ImagesetManager.h"
#include "ui/third/cegui/scheme/SchemeManager.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/window/WindowManager.h"

// The game tooltip of the test data's "Tooltip.layout" drawn through the engine renderer on
// the headless device and read back: hovering its target shows it after the hover time and
// fades it in, with the main page's red text right of the ext page's green text inside the
// tooltip's rectangle, which spans both pages; the target losing its tip ends it.
namespace
{
using namespace CEGUI;

constexpr uint32_t WIDTH = 320;
constexpr uint32_t HEIGHT = 240;

/// The skin's texture: plain white.
std::vector<TRGBA> SkinTexels()
{
    return std::vector<TRGBA>(32 * 32, TRGBA{255, 255, 255, 255});
}

bool Red(TRGBA p)
{
    return p.r > 150 && p.g < 80 && p.b < 80;
}
bool Green(TRGBA p)
{
    return p.g > 150 && p.r < 80 && p.b < 80;
}

class STooltipHeadlessTest : public THeadlessUiTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartUi(WIDTH, HEIGHT, true));
        ASSERT_NO_FATAL_FAILURE(
            UseTestSkin(TOLVEK_UI_TEST_DATA "/ui/", SkinTexels(), dir.Path(), true));
        setCodePageName("UTF-8");
        SchemeManager::getSingleton().create("Look.scheme", "schemes");
        WidgetLookManager::getSingleton().parseLookNFeelSpecification("Tooltip.looknfeel",
                                                                      "looknfeels");
        RegisterWindowFactories();
        WindowRendererManager& renderers = WindowRendererManager::getSingleton();
        renderers.addFactory<TplWindowRendererFactory<SFalTooltip>>();
        renderers.addFactory<TplWindowRendererFactory<SFalTooltipPage>>();
        System::getSingleton().setDefaultFont(&FontManager::getSingleton().get("Sans"));
        root = WindowManager::getSingleton().loadWindowLayout("Tooltip.layout", "", "layouts");
        ASSERT_NE(root, nullptr);
        root->setDestroyedByParent(false);
        sheet->addChildWindow(root);
        tip = dynamic_cast<STooltip*>(WindowManager::getSingleton().getWindow("Tips/Tip"));
        target = WindowManager::getSingleton().getWindow("Tips/Target");
        ASSERT_NE(tip, nullptr);
        ASSERT_NE(target, nullptr);
    }

    void DestroyWindows() override
    {
        // The tooltip is not destroyed with its parent.
        if (tip != nullptr)
            WindowManager::getSingleton().destroyWindow(tip);
        if (root != nullptr)
            WindowManager::getSingleton().destroyWindow(root);
        tip = nullptr;
        root = nullptr;
        setCodePageName(codePage);
    }

    std::vector<uint8_t> Frame()
    {
        System::getSingleton().renderGUI();
        return screen->DrawFrame();
    }
    /// Pixels inside `area` (clipped to the screen) that `test` accepts.
    template <typename Test>
    size_t Count(const std::vector<uint8_t>& frame, const Rect& area, Test test) const
    {
        size_t count = 0;
        const auto right = std::min(static_cast<uint32_t>(area.d_right), WIDTH);
        const auto bottom = std::min(static_cast<uint32_t>(area.d_bottom), HEIGHT);
        for (auto y = static_cast<uint32_t>(area.d_top); y < bottom; ++y)
            for (auto x = static_cast<uint32_t>(area.d_left); x < right; ++x)
                if (test(screen->Pixel(frame, x, y)))
                    ++count;
        return count;
    }
    /// `count` UI steps of 0.05 s (the UI system takes at most 0.066 s a step).
    static void Pulses(int count)
    {
        for (int i = 0; i < count; ++i)
            System::getSingleton().injectTimePulse(0.05f);
    }
    static Rect Screen() { return Rect(0.0f, 0.0f, WIDTH, HEIGHT); }

    TTempDir dir;
    String codePage = getCodePageName();
    Window* root = nullptr;
    STooltip* tip = nullptr;
    Window* target = nullptr;
};

TEST_F(STooltipHeadlessTest, HoveringTheTargetShowsTheMainPageRightOfTheExtPage)
{
    for (STooltipPage* page :
         {tip->GetMainPage(), tip->GetMainSubPage(), tip->GetExtPage(), tip->GetExtSubPage()})
        ASSERT_NE(page, nullptr);
    System& system = System::getSingleton();
    system.injectMousePosition(40.0f, 40.0f);
    // What the pointer's owner does when the pointer rests on the target.
    tip->setTargetWindow(target);
    tip->SetExtText("<Layout w=300><Seg a=b><a c=0,255,0 fs=16>GG</a></Seg></Layout>");

    Pulses(3);
    EXPECT_EQ(tip->getState(), Tooltip::Inactive) << "before the hover time";
    EXPECT_EQ(Count(Frame(), Screen(), Red), 0u);
    Pulses(2);
    EXPECT_EQ(tip->getState(), Tooltip::FadeIn);
    EXPECT_LT(tip->getAlpha(), 1.0f);
    Pulses(6);
    ASSERT_EQ(tip->getState(), Tooltip::Active);
    EXPECT_EQ(tip->getAlpha(), 1.0f);

    // The tooltip's rectangle: beside the pointer, as wide as both pages and as tall as the
    // taller one.
    const Rect ext = tip->GetExtPage()->getUnclippedOuterRect();
    const Rect main = tip->GetMainPage()->getUnclippedOuterRect();
    const Rect whole = tip->getUnclippedOuterRect();
    const Rect extArea = tip->GetExtPage()->GetTextArea();
    const Rect mainArea = tip->GetMainPage()->GetTextArea();
    EXPECT_EQ(whole.getPosition(), Point(64.0f, 64.0f));
    EXPECT_EQ(whole.getWidth(), extArea.getWidth() + mainArea.getWidth());
    EXPECT_EQ(whole.getHeight(), std::max(extArea.getHeight(), mainArea.getHeight()));
    EXPECT_EQ(ext.getPosition(), whole.getPosition());
    EXPECT_EQ(main.d_left, ext.d_right) << "the main page sits right of the ext page";
    EXPECT_EQ(main.getSize(), mainArea.getSize());
    EXPECT_GT(mainArea.getWidth(), 30.0f);

    // Read back: each text inside its own page, nothing of either anywhere else.
    const std::vector<uint8_t> frame = Frame();
    ASSERT_FALSE(frame.empty());
    EXPECT_GT(Count(frame, main, Red), 40u);
    EXPECT_EQ(Count(frame, Screen(), Red), Count(frame, main, Red));
    EXPECT_GT(Count(frame, ext, Green), 20u);
    EXPECT_EQ(Count(frame, Screen(), Green), Count(frame, ext, Green));

    // The target losing its tip ends the tooltip at the next step.
    target->setTooltipText("");
    system.injectTimePulse(0.01f);
    EXPECT_EQ(tip->getState(), Tooltip::Inactive);
    EXPECT_EQ(tip->GetExtPage()->getText(), String(""));
    const std::vector<uint8_t> after = Frame();
    EXPECT_EQ(Count(after, Screen(), Red), 0u);
    EXPECT_EQ(Count(after, Screen(), Green), 0u);
}
} // namespace
