#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/ui/gameui/render/THeadlessUiTest.h"
#include "ui/gameui/widgets/container/SFalLoopScrollWindow.h"
#include "ui/gameui/widgets/container/SFalSelectContainer.h"
#include "ui/gameui/widgets/container/SLoopScrollWindow.h"
#include "ui/gameui/widgets/container/SSelectContainer.h"
#include "ui/gameui/widgets/frame/WidgetFactoryTable.h"
#include "ui/third/cegui/factory/WindowRendererManager.h"
#include "ui/third/cegui/falagard/WidgetLookManager.h"
#include "ui/third/cegui/font/FontManager.h"
#include "ui/third/cegui/image/Imageset.h"
#include "ui/third/cegui/image/ImagesetManager.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/window/WindowManager.h"

// The number wheels' layout ("NumberWheel.layout") on the headless device with DejaVu Sans: the
// drum's middle number read back larger than its neighbours and in the selected colour, and
// the strip's tokens one pitch apart, also after a drag and its snap.
namespace
{
using namespace CEGUI;

constexpr uint32_t WHEEL_WIDTH = 420;
constexpr uint32_t WHEEL_HEIGHT = 240;
const TRGBA WHEEL_WHITE{255, 255, 255, 255};
const TRGBA WHEEL_SELECTED{0xFB, 0x4B, 0x41, 255};
const TRGBA WHEEL_BLACK{0, 0, 0, 255};
const TRGBA WHEEL_NAVY{0, 0, 0x80, 255};
const TRGBA WHEEL_GOLD{0xF5, 0xD9, 0x6F, 255};

/// The ink of a band of the screen: the rows and columns where a pixel differs from the
/// background.
struct TInk
{
    int top = -1;
    int bottom = -1;
    int left = -1;
    int right = -1;
    int height() const { return top < 0 ? 0 : bottom - top + 1; }
    float centreX() const { return (static_cast<float>(left) + static_cast<float>(right)) * 0.5f; }
};

class SNumberWheelHeadlessTest : public THeadlessUiTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartUi(WHEEL_WIDTH, WHEEL_HEIGHT, true));
        const std::string data = TOLVEK_UI_TEST_DATA "/ui/";
        provider.setResourceGroupDirectory("imagesets", (data + "imagesets").c_str());
        provider.setResourceGroupDirectory("looknfeels", (data + "looknfeel").c_str());
        provider.setResourceGroupDirectory("layouts", (data + "layouts").c_str());
        provider.setResourceGroupDirectory("fontfiles", (data + "fonts").c_str());
        ASSERT_EQ(screen->AddTexture("ui/white", 8, 8, std::vector<TRGBA>(64, WHEEL_WHITE)),
                  "ui/white.STexture");
        ImagesetManager::getSingleton().create("CommonWindow.imageset", "imagesets");
        // The first font made is every window's default.
        FontManager::getSingleton().create("Sans.font", "fontfiles");
        WidgetLookManager::getSingleton().parseLookNFeelSpecification("NumberWheel.looknfeel",
                                                                      "looknfeels");
        RegisterWindowFactories();
        WindowRendererManager& renderers = WindowRendererManager::getSingleton();
        renderers.addFactory<TplWindowRendererFactory<SFalSelectContainer>>();
        renderers.addFactory<TplWindowRendererFactory<SFalLoopScrollWindow>>();
        root = WindowManager::getSingleton().loadWindowLayout("NumberWheel.layout", "", "layouts");
        ASSERT_NE(root, nullptr);
        root->setDestroyedByParent(false);
        sheet->addChildWindow(root);
        drum = dynamic_cast<SSelectContainer*>(WindowManager::getSingleton().getWindow("Drum"));
        strip = dynamic_cast<SLoopScrollWindow*>(WindowManager::getSingleton().getWindow("Strip"));
        ASSERT_NE(drum, nullptr);
        ASSERT_NE(strip, nullptr);
        ASSERT_NE(drum->GetContainer(), nullptr);
    }

    void DestroyWindows() override
    {
        if (root != nullptr)
            WindowManager::getSingleton().destroyWindow(root);
        root = nullptr;
    }

    std::vector<uint8_t> Frame()
    {
        System::getSingleton().renderGUI();
        return screen->DrawFrame();
    }
    /// The ink in the screen rectangle [x0, x1) x [y0, y1): pixels away from `background`.
    TInk Ink(const std::vector<uint8_t>& frame, int x0, int y0, int x1, int y1,
             TRGBA background) const
    {
        TInk ink;
        for (int y = y0; y < y1; ++y)
        {
            for (int x = x0; x < x1; ++x)
            {
                if (THeadlessUiScreen::NearDisplayed(
                        background,
                        screen->Pixel(frame, static_cast<uint32_t>(x), static_cast<uint32_t>(y))))
                    continue;
                ink.top = ink.top < 0 ? y : ink.top;
                ink.bottom = y;
                ink.left = ink.left < 0 ? x : std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
            }
        }
        return ink;
    }
    /// Whether some pixel of the rectangle shows `colour`.
    bool Shows(const std::vector<uint8_t>& frame, int x0, int y0, int x1, int y1,
               TRGBA colour) const
    {
        for (int y = y0; y < y1; ++y)
        {
            for (int x = x0; x < x1; ++x)
            {
                if (THeadlessUiScreen::NearDisplayed(
                        colour,
                        screen->Pixel(frame, static_cast<uint32_t>(x), static_cast<uint32_t>(y))))
                    return true;
            }
        }
        return false;
    }
    /// The strip's ink per 50-pixel slot of the screen (the strip spans x 150 to 400).
    std::vector<TInk> StripSlots(const std::vector<uint8_t>& frame) const
    {
        std::vector<TInk> slots;
        for (int slot = 0; slot < 5; ++slot)
            slots.push_back(Ink(frame, 150 + slot * 50, 105, 200 + slot * 50, 135, WHEEL_NAVY));
        return slots;
    }

    Window* root = nullptr;
    SSelectContainer* drum = nullptr;
    SLoopScrollWindow* strip = nullptr;
};

TEST_F(SNumberWheelHeadlessTest, DrumMiddleNumberIsLargerAndInTheSelectedColour)
{
    drum->AddContainerNum(1, 9);
    drum->SetCurSelectedIdx(4);
    const std::vector<uint8_t> frame = Frame();
    ASSERT_FALSE(frame.empty());
    // The drum spans (20, 10)-(120, 210): slots centred at y 100 x (sin(angle) + 1) + 10 for
    // -48, -24, 0, 24, 48 degrees: 35.7, 69.3, 110, 150.7 and 184.3.
    const TInk above = Ink(frame, 20, 60, 120, 80, WHEEL_WHITE);
    const TInk middle = Ink(frame, 20, 90, 120, 130, WHEEL_WHITE);
    const TInk below = Ink(frame, 20, 140, 120, 162, WHEEL_WHITE);
    ASSERT_GT(middle.height(), 0);
    ASSERT_GT(above.height(), 0);
    ASSERT_GT(below.height(), 0);
    // Size 25 against size 11 flattened by cos 24 deg.
    EXPECT_GT(middle.height(), 2 * above.height());
    EXPECT_GT(middle.height(), 2 * below.height());
    EXPECT_NEAR((middle.top + middle.bottom) * 0.5f, 110.0f, 3.0f);
    EXPECT_NEAR(middle.centreX(), 70.0f, 3.0f);
    EXPECT_TRUE(Shows(frame, 20, 90, 120, 130, WHEEL_SELECTED));
    EXPECT_FALSE(Shows(frame, 20, 60, 120, 80, WHEEL_SELECTED));
    EXPECT_TRUE(Shows(frame, 20, 60, 120, 80, WHEEL_BLACK));
    EXPECT_TRUE(Shows(frame, 20, 140, 120, 162, WHEEL_BLACK));
    // The outer slots too, smaller still.
    EXPECT_GT(Ink(frame, 20, 25, 120, 46, WHEEL_WHITE).height(), 0);
    EXPECT_GT(Ink(frame, 20, 174, 120, 195, WHEEL_WHITE).height(), 0);
}

TEST_F(SNumberWheelHeadlessTest, EmptyDrumShowsOnlyItsFace)
{
    const std::vector<uint8_t> frame = Frame();
    ASSERT_FALSE(frame.empty());
    EXPECT_EQ(Ink(frame, 20, 10, 120, 210, WHEEL_WHITE).height(), 0);
}

TEST_F(SNumberWheelHeadlessTest, StripTokensTakeOnePitchEachAndSnapAfterADrag)
{
    strip->SetCount(10);
    EXPECT_EQ(strip->GetPitch(), 50.0f);
    EXPECT_EQ(strip->GetTextLeft(), -350.0f);
    std::vector<uint8_t> frame = Frame();
    ASSERT_FALSE(frame.empty());
    // 08, 09, 10, 01, 02: two digits centred in each slot.
    std::vector<TInk> slots = StripSlots(frame);
    for (int slot = 0; slot < 5; ++slot)
    {
        ASSERT_GT(slots[slot].height(), 0) << "slot " << slot;
        EXPECT_NEAR(slots[slot].centreX(), 175.0f + 50.0f * static_cast<float>(slot), 2.5f)
            << "slot " << slot;
        EXPECT_TRUE(Shows(frame, 150 + slot * 50, 105, 200 + slot * 50, 135, WHEEL_GOLD))
            << "slot " << slot;
    }
    EXPECT_EQ(strip->GetCurNum(), 10);

    // A drag of 30 pixels to the left, snapped on release to the next slot: 9, 10, 1, 2, 3.
    System& system = System::getSingleton();
    system.injectTouchDown(1, 300, 120);
    Frame();
    system.injectTouchMove(1, 270, 120, 300, 120);
    system.injectTouchUp(1, 270, 120);
    EXPECT_EQ(strip->GetTextLeft(), -400.0f);
    EXPECT_EQ(strip->GetCurNum(), 1);
    frame = Frame();
    slots = StripSlots(frame);
    for (int slot = 0; slot < 5; ++slot)
        EXPECT_NEAR(slots[slot].centreX(), 175.0f + 50.0f * static_cast<float>(slot), 2.5f)
            << "slot " << slot;
    // The text is clipped to the area: nothing above or below it.
    EXPECT_EQ(Ink(frame, 150, 100, 400, 105, WHEEL_NAVY).height(), 0);
    EXPECT_EQ(Ink(frame, 150, 135, 400, 140, WHEEL_NAVY).height(), 0);
}
} // namespace
