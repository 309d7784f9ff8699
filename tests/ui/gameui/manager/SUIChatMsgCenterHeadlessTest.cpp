/*
 * Queues one chat markup for a real label, renders the UI on a headless device and looks for red
 * pixels inside the label before and after the chat centre's update. The fixture loads the skin,
 * scheme, look, factories and layout in that order, and puts the layout's root on the sheet. The
 * evidence is the drawn frame itself, so the path from the queue through the label's layout to the
 * device is covered in one go.
 */
#include "ui/gameui/manager/SUIChatMsgCenter.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/engine/base/support/TTempDir.h"
#include "tests/ui/gameui/render/THeadlessUiTest.h"
#include "ui/gameui/widgets/frame/WidgetFactoryTable.h"
#include "ui/gameui/widgets/text/SFalLable.h"
#include "ui/gameui/widgets/text/SLable.h"
#include "ui/third/cegui/base/CodePage.h"
#include "ui/third/cegui/factory/WindowRendererManager.h"
#include "ui/third/cegui/falagard/WidgetLookManager.h"
#include "ui/third/cegui/font/FontManager.h"
#include "ui/third/cegui/image/Imageset.h"
#include "ui/third/cegui/image/ImagesetManager.h"
#include "ui/third/cegui/scheme/SchemeManager.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/window/WindowManager.h"

// A chat text handed out by the chat centre, drawn by its label on the headless device and read
// back: the label of the test data's "Lable.layout" shows the queued red run only after the
// update.
namespace
{
using namespace CEGUI;

constexpr uint32_t WIDTH = 320;
constexpr uint32_t HEIGHT = 240;

// Loose bounds let blended glyph edges count as red: 200,50,50 passes, while white fails because
// its green is not below 80.
bool Red(TRGBA p)
{
    return p.r > 150 && p.g < 80 && p.b < 80;
}

class SUIChatMsgCenterHeadlessTest : public THeadlessUiTest
{
protected:
    void SetUp() override
    {
        // A fatal failure inside a helper returns from that helper alone; this wrapper stops the
        // set-up too, so later steps never run on a half-started UI.
        ASSERT_NO_FATAL_FAILURE(StartUi(WIDTH, HEIGHT, true));
        ASSERT_NO_FATAL_FAILURE(UseTestSkin(TOLVEK_UI_TEST_DATA "/ui/",
                                            std::vector<TRGBA>(32 * 32, TRGBA{255, 255, 255, 255}),
                                            dir.Path(), true));
        setCodePageName("UTF-8");
        SchemeManager::getSingleton().create("Look.scheme", "schemes");
        WidgetLookManager::getSingleton().parseLookNFeelSpecification("Lable.looknfeel",
                                                                      "looknfeels");
        RegisterWindowFactories();
        WindowRendererManager::getSingleton().addFactory<TplWindowRendererFactory<SFalLable>>();
        System::getSingleton().setDefaultFont(&FontManager::getSingleton().get("Sans"));
        root = WindowManager::getSingleton().loadWindowLayout("Lable.layout", "", "layouts");
        ASSERT_NE(root, nullptr);
        // Taken out of the sheet's own clean-up, so the root is destroyed once, by DestroyWindows.
        root->setDestroyedByParent(false);
        sheet->addChildWindow(root);
    }

    void DestroyWindows() override
    {
        // Still null when the set-up stopped before the layout was loaded.
        if (root != nullptr)
            WindowManager::getSingleton().destroyWindow(root);
        root = nullptr;
        setCodePageName(codePage);
    }

    std::vector<uint8_t> Frame()
    {
        System::getSingleton().renderGUI();
        return screen->DrawFrame();
    }

    size_t CountRed(const std::vector<uint8_t>& frame, const Rect& area) const
    {
        size_t count = 0;
        // Edges are truncated and the far ones left out: 10.7 to 20.2 covers rows 10 to 19. The
        // area must lie on the screen.
        for (auto y = static_cast<uint32_t>(area.d_top); y < static_cast<uint32_t>(area.d_bottom);
             ++y)
        {
            for (auto x = static_cast<uint32_t>(area.d_left);
                 x < static_cast<uint32_t>(area.d_right); ++x)
                count += Red(screen->Pixel(frame, x, y)) ? 1 : 0;
        }
        return count;
    }

    TTempDir dir;
    // Read while the fixture is constructed, before SetUp switches the global code page, so
    // DestroyWindows can put the earlier one back.
    String codePage = getCodePageName();
    Window* root = nullptr;
};

TEST_F(SUIChatMsgCenterHeadlessTest, TheQueuedMarkupIsDrawnByItsLabelAfterTheUpdate)
{
    auto* lable = dynamic_cast<SLable*>(WindowManager::getSingleton().getWindow("Lables/Auto"));
    ASSERT_NE(lable, nullptr);
    SUIChatMsgCenter::Instance().AddChatMsg(
        lable, "<Layout w=280><Seg a=b><a c=255,0,0 fs=16>HHHH</a></Seg></Layout>", "world");
    const std::vector<uint8_t> before = Frame();
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(CountRed(before, lable->getUnclippedOuterRect()), 0u) << "nothing before the update";

    SUIChatMsgCenter::Instance().Update(0.016f);
    const std::vector<uint8_t> after = Frame();
    ASSERT_FALSE(after.empty());
    // A threshold, since the exact count depends on how the font is rasterised.
    EXPECT_GT(CountRed(after, lable->getUnclippedOuterRect()), 40u);
    EXPECT_EQ(SUIChatMsgCenter::Instance().GetQueuedCount(), 0u);
}
} // namespace
