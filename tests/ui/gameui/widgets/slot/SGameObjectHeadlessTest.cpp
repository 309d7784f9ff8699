#include "ui/gameui/widgets/slot/SGameObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/base/support/TTempDir.h"
#include "tests/ui/gameui/render/THeadlessUiTest.h"
#include "ui/gameui/widgets/frame/SFalModule.h"
#include "ui/gameui/widgets/frame/WidgetFactoryTable.h"
#include "ui/third/cegui/falagard/WidgetLookManager.h"
#include "ui/third/cegui/image/Imageset.h"
#include "ui/third/cegui/image/ImagesetManager.h"
#include "ui/third/cegui/scheme/SchemeManager.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/window/WindowManager.h"

// This folder's "Slot.layout" on the headless device, read back: an item a quarter through its
// cool-down shows its green icon in the upper-right quarter and the darkening elsewhere, with
// its count in white over the wipe; a skill's count lies under its wipe; a buff a quarter
// through darkens the quarter swept; a mini buff without a look darkens the idle slot under it.
// Named apart: the unity build may put this file beside the other headless tests.
namespace slot_headless
{
namespace
{
using namespace CEGUI;

constexpr uint32_t WIDTH = 320;
constexpr uint32_t HEIGHT = 60;
const TRGBA GREEN{0, 255, 0, 255};
const TRGBA GREY{0x40, 0x40, 0x40, 255};

/// The skin's texture: "Picture" (16,0)-(32,16) green, white elsewhere ("White" among it).
std::vector<TRGBA> SkinTexels()
{
    std::vector<TRGBA> texels;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            texels.push_back(y < 16 && x >= 16 ? GREEN : TRGBA{255, 255, 255, 255});
    return texels;
}

class SGameObjectHeadlessTest : public THeadlessUiTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartUi(WIDTH, HEIGHT, true));
        ASSERT_NO_FATAL_FAILURE(UseTestSkin(TOLVEK_UI_TEST_DATA "/ui/", SkinTexels(), dir.Path()));
        module.registerAllFactories();
        SchemeManager::getSingleton().create("Look.scheme", "schemes");
        provider.setResourceGroupDirectory("slot", TOLVEK_SLOT_TEST_DATA);
        WidgetLookManager::getSingleton().parseLookNFeelSpecification("Slot.looknfeel", "slot");
        RegisterWindowFactories();
        root = WindowManager::getSingleton().loadWindowLayout("Slot.layout", "", "slot");
        ASSERT_NE(root, nullptr);
        root->setDestroyedByParent(false);
        sheet->addChildWindow(root);
    }

    void DestroyWindows() override
    {
        if (root != nullptr)
            WindowManager::getSingleton().destroyWindow(root);
        root = nullptr;
    }

    SGameObject* Slot(const char* name)
    {
        return dynamic_cast<SGameObject*>(WindowManager::getSingleton().getWindow(name));
    }
    std::vector<uint8_t> Frame()
    {
        System::getSingleton().renderGUI();
        return screen->DrawFrame();
    }
    void Expect(const std::vector<uint8_t>& frame, uint32_t x, uint32_t y, const TRGBA& colour)
    {
        const TRGBA pixel = screen->Pixel(frame, x, y);
        EXPECT_TRUE(THeadlessUiScreen::NearDisplayed(colour, pixel))
            << "at " << x << "," << y << ": " << int(pixel.r) << "," << int(pixel.g) << ","
            << int(pixel.b);
    }
    /// The wipe's 0xD3 black over the pixel at (x, y): at most 255 x (1 - 0xD3 / 255) = 44 of
    /// any channel (the untextured wipe may also be drawn opaque).
    void ExpectDark(const std::vector<uint8_t>& frame, uint32_t x, uint32_t y, uint8_t most = 48)
    {
        const TRGBA pixel = screen->Pixel(frame, x, y);
        EXPECT_TRUE(pixel.r <= most && pixel.g <= most && pixel.b <= most)
            << "at " << x << "," << y << ": " << int(pixel.r) << "," << int(pixel.g) << ","
            << int(pixel.b);
    }
    /// Near-white pixels in (x0, y0)-(x1, y1).
    size_t WhitePixels(const std::vector<uint8_t>& frame, uint32_t x0, uint32_t y0, uint32_t x1,
                       uint32_t y1)
    {
        size_t count = 0;
        for (uint32_t y = y0; y < y1; ++y)
            for (uint32_t x = x0; x < x1; ++x)
            {
                const TRGBA pixel = screen->Pixel(frame, x, y);
                if (pixel.r > 200 && pixel.g > 200 && pixel.b > 200)
                    ++count;
            }
        return count;
    }

    TTempDir dir;
    SFalModule module;
    Window* root = nullptr;
};

TEST_F(SGameObjectHeadlessTest, AnItemAQuarterThroughShowsItsIconTopRightAndItsCountOverTheWipe)
{
    SGameObject* item = Slot("Item");
    ASSERT_NE(item, nullptr);
    item->SetCount(5);
    item->StartCoolDown(4.0f, 0, 0);
    item->SetPassTime(1.0f);
    const std::vector<uint8_t> frame = Frame();
    ASSERT_FALSE(frame.empty());
    // The icon area (114, 14)-(146, 46), its centre (130, 30).
    Expect(frame, 140, 18, GREEN);
    Expect(frame, 144, 27, GREEN);
    ExpectDark(frame, 118, 18);
    ExpectDark(frame, 118, 42);
    ExpectDark(frame, 142, 42);
    EXPECT_GT(WhitePixels(frame, 118, 18, 142, 42), 5u);
}

TEST_F(SGameObjectHeadlessTest, ASkillsCountLiesUnderItsWipeAnItemsOverIt)
{
    SGameObject* item = Slot("Item");
    SGameObject* skill = Slot("Skill");
    ASSERT_NE(item, nullptr);
    ASSERT_NE(skill, nullptr);
    for (SGameObject* slot : {item, skill})
    {
        slot->SetCount(5);
        slot->StartCoolDown(4.0f, 0, 0); // nothing passed: the whole icon covered
    }
    const std::vector<uint8_t> frame = Frame();
    ASSERT_FALSE(frame.empty());
    EXPECT_GT(WhitePixels(frame, 118, 18, 142, 42), 5u);
    EXPECT_EQ(WhitePixels(frame, 218, 18, 242, 42), 0u);
    ExpectDark(frame, 216, 16);
}

TEST_F(SGameObjectHeadlessTest, ABuffDarkensThePartSwept)
{
    SGameObject* buff = Slot("Buff");
    ASSERT_NE(buff, nullptr);
    buff->StartBuffTimer(4.0f);
    buff->SetPassTime(1.0f);
    const std::vector<uint8_t> frame = Frame();
    ASSERT_FALSE(frame.empty());
    // The icon area (64, 14)-(96, 46): the upper-right quarter swept.
    ExpectDark(frame, 90, 18);
    Expect(frame, 68, 18, GREEN);
    Expect(frame, 90, 42, GREEN);
}

TEST_F(SGameObjectHeadlessTest, AMiniBuffDrawsWithoutALook)
{
    SGameObject* mini = Slot("MiniBuff");
    ASSERT_NE(mini, nullptr);
    mini->StartBuffTimer(4.0f);
    mini->SetPassTime(1.0f);
    const std::vector<uint8_t> frame = Frame();
    ASSERT_FALSE(frame.empty());
    // The mini buff (20, 20)-(40, 40) over the idle slot's grey back.
    ExpectDark(frame, 36, 23, 12);
    Expect(frame, 24, 36, GREY);
    Expect(frame, 14, 14, GREY);
}
} // namespace
} // namespace slot_headless
