/*
 * Renders real GUI frames on a 160 x 120 headless screen and compares single pixels with the
 * colours expected there. SetUp starts the UI, registers the window and renderer factories, loads
 * the looks and makes one solid-colour imageset per basic colour. A test creates its window with
 * Make, sets it up, then calls Frame and samples the returned bytes. Make also records the window,
 * so that DestroyWindows can remove it.
 */
#include "ui/gameui/widgets/media/SAnimate.h"
#include "ui/gameui/widgets/media/SBlendWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/gameui/render/THeadlessUiTest.h"
#include "ui/gameui/render/SCEGUITexture.h"
#include "ui/gameui/widgets/frame/WidgetFactoryTable.h"
#include "ui/gameui/widgets/media/SFalAnimate.h"
#include "ui/gameui/widgets/media/SFalBlendWindow.h"
#include "ui/gameui/widgets/media/SFalVideo.h"
#include "ui/gameui/widgets/media/SVideo.h"
#include "ui/third/cegui/factory/WindowRendererManager.h"
#include "ui/third/cegui/falagard/WidgetLookManager.h"
#include "ui/third/cegui/image/Animate.h"
#include "ui/third/cegui/image/Imageset.h"
#include "ui/third/cegui/image/ImagesetManager.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/window/WindowManager.h"

// The blend window's layers, the animate window's frame and the video window's texture read back
// from the headless device.
namespace
{
using namespace CEGUI;

// Larger than the windows the tests create, so pixels beyond a window can be checked for black.
constexpr uint32_t WIDTH = 160;
constexpr uint32_t HEIGHT = 120;
const TRGBA RED{255, 0, 0, 255};
const TRGBA GREEN{0, 255, 0, 255};
const TRGBA BLUE{0, 0, 255, 255};
const TRGBA YELLOW{255, 255, 0, 255};
const TRGBA BLACK{0, 0, 0, 255};

class SMediaHeadlessTest : public THeadlessUiTest
{
protected:
    void SetUp() override
    {
        // A fatal failure in StartUi returns from SetUp here, before the managers below are used.
        ASSERT_NO_FATAL_FAILURE(StartUi(WIDTH, HEIGHT, false));
        RegisterWindowFactories();
        WindowRendererManager::getSingleton()
            .addFactory<TplWindowRendererFactory<SFalBlendWindow>>();
        WindowRendererManager::getSingleton().addFactory<TplWindowRendererFactory<SFalVideo>>();
        WindowRendererManager::getSingleton().addFactory<TplWindowRendererFactory<SFalAnimate>>();
        // The look file is found through the "media" group, so its directory must be set before
        // parsing.
        provider.setResourceGroupDirectory("media", TOLVEK_MEDIA_TEST_DATA);
        WidgetLookManager::getSingleton().parseLookNFeelSpecification("Media.looknfeel", "media");
        // Tests refer to these by text, as in "set:Red image:I".
        Solid("Red", RED);
        Solid("Green", GREEN);
        Solid("Blue", BLUE);
    }
    void DestroyWindows() override
    {
        for (Window* window : windows)
            WindowManager::getSingleton().destroyWindow(window);
        // Emptying the list makes a second call do nothing, which matters because a test may call
        // this itself before teardown.
        windows.clear();
    }

    /// Imageset `name` with image "I" over a solid texture of `colour`.
    Imageset& Solid(const char* name, TRGBA colour)
    {
        Texture& texture = renderer->createTexture(
            screen->AddSolidTexture(std::string("ui/") + name, colour), "", false);
        Imageset& set = ImagesetManager::getSingleton().create(name, texture);
        // The image has one colour throughout, so stretching it over an area of another size does
        // not change what a sampled pixel should show.
        set.defineImage("I", Rect(0.0f, 0.0f, 4.0f, 4.0f), Point(0.0f, 0.0f));
        return set;
    }
    Window* Make(const char* type, const char* rendererType, float width, float height)
    {
        // The window name is fixed and the window manager refuses duplicates, so a test can have
        // one window from Make at a time.
        Window* window = WindowManager::getSingleton().createWindow(type, "media");
        window->setArea(UDim(0, 0), UDim(0, 0), UDim(0, width), UDim(0, height));
        window->setWindowRenderer(rendererType);
        sheet->addChildWindow(window);
        windows.push_back(window);
        return window;
    }
    std::vector<uint8_t> Frame()
    {
        // The GUI has to be rendered first; DrawFrame then returns the pixels that the tests
        // sample.
        System::getSingleton().renderGUI();
        return screen->DrawFrame();
    }
    static URect Area(float left, float top, float right, float bottom)
    {
        return URect(UDim(0, left), UDim(0, top), UDim(0, right), UDim(0, bottom));
    }

    std::vector<Window*> windows;
};

TEST_F(SMediaHeadlessTest, BlendLayersReadBackInTheirOrder)
{
    auto* blend = static_cast<SBlendWindow*>(
        Make(SBlendWindow::WidgetTypeName, SFalBlendWindow::TypeName, 120, 100));
    blend->setProperty("BlendBackground", "set:Green image:I");
    blend->setProperty("BlendBackgroundArea", "{{0,0},{0,0},{0,100},{0,100}}");
    blend->AddBlendImage(Area(10, 10, 50, 50), "set:Red image:I", "red");
    blend->AddBlendImage(Area(30, 30, 70, 70), "set:Blue image:I", "blue");
    // The offset puts red at 15..55 and blue at 35..75, while the green background stays at
    // 0..100.
    blend->SetOffset(5.0f, 5.0f);
    const std::vector<uint8_t> frame = Frame();
    ASSERT_FALSE(frame.empty());
    EXPECT_TRUE(THeadlessUiScreen::NearDisplayed(RED, screen->Pixel(frame, 20, 20)));
    // Inside both layers: blue was added later and so lies on top.
    EXPECT_TRUE(THeadlessUiScreen::NearDisplayed(BLUE, screen->Pixel(frame, 45, 45)));
    // Pixel 70 is past blue's unshifted right edge, and pixel 12 below would be red without the
    // shift, so these two samples prove the offset.
    EXPECT_TRUE(THeadlessUiScreen::NearDisplayed(BLUE, screen->Pixel(frame, 70, 70)));
    EXPECT_TRUE(THeadlessUiScreen::NearDisplayed(GREEN, screen->Pixel(frame, 12, 12)));
    EXPECT_TRUE(THeadlessUiScreen::NearDisplayed(GREEN, screen->Pixel(frame, 90, 90)));
    // Inside the 120-pixel window but right of the background's edge at 100, where nothing is
    // drawn.
    EXPECT_TRUE(THeadlessUiScreen::NearDisplayed(BLACK, screen->Pixel(frame, 110, 50)));
}

TEST_F(SMediaHeadlessTest, AlphaImageTextureTakesTheMaskingDrawRecord)
{
    Imageset& mask = Solid("Mask", YELLOW);
    auto* blend = static_cast<SBlendWindow*>(
        Make(SBlendWindow::WidgetTypeName, SFalBlendWindow::TypeName, 120, 100));
    blend->setProperty("AlphaImage", "set:Mask image:I");
    const std::vector<uint8_t> frame = Frame();
    ASSERT_FALSE(frame.empty());
    // The imageset hands out the base texture type, and the draw record belongs to SCEGUITexture.
    // The cast gives null for any other type, which the assertion catches.
    auto* texture = dynamic_cast<SCEGUITexture*>(mask.getTexture());
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(std::vector<int32_t>(texture->GetDrawRecord(),
                                   texture->GetDrawRecord() + SCEGUITexture::DRAW_RECORD_SIZE),
              (std::vector<int32_t>{0, 2, 9, 8, 0, 1, 1, 1, 0, 0}));
    // The window has no background and no layers here, so yellow at its centre can come from the
    // alpha image alone.
    EXPECT_TRUE(THeadlessUiScreen::NearDisplayed(YELLOW, screen->Pixel(frame, 60, 50)));
}

TEST_F(SMediaHeadlessTest, AnimateShowsTheNextFrameAfterOneUpdate)
{
    // Four 4 x 4 frames side by side: red, green, blue, yellow.
    std::vector<TRGBA> texels;
    // Texels go in row by row: 4 of each colour make a row of 16, and 4 rows make the 64 that a 16
    // x 4 texture needs.
    for (uint32_t y = 0; y < 4; ++y)
        for (const TRGBA& colour : {RED, GREEN, BLUE, YELLOW})
            texels.insert(texels.end(), 4, colour);
    Texture& texture =
        renderer->createTexture(screen->AddTexture("ui/frames", 16, 4, texels), "", false);
    Imageset& set = ImagesetManager::getSingleton().create("Frames", texture);
    Animate spin("Spin", "Frames");
    for (uint i = 0; i < 4; ++i)
    {
        const String name = PropertyHelper::uintToString(i);
        // Frame i covers x from 4i to 4i + 4, so frame 2 is 8..12, the blue block. The image is
        // named by its number, which is how defineFrame refers to it.
        set.defineImage(name, Rect(i * 4.0f, 0.0f, i * 4.0f + 4.0f, 4.0f), Point(0.0f, 0.0f));
        spin.defineFrame(i, name);
    }
    auto* window =
        static_cast<SAnimate*>(Make(SAnimate::WidgetTypeName, SFalAnimate::TypeName, 60, 40));
    window->SetAnimate(&spin);
    // Rendered before Play, so this is frame 0.
    std::vector<uint8_t> frame = Frame();
    EXPECT_TRUE(THeadlessUiScreen::NearDisplayed(RED, screen->Pixel(frame, 30, 20)));
    window->Play();
    // Play must come before the pulse; a single pulse of 0.016 s then moves the window from frame
    // 0 to frame 1.
    System::getSingleton().injectTimePulse(0.016f);
    frame = Frame();
    EXPECT_TRUE(THeadlessUiScreen::NearDisplayed(GREEN, screen->Pixel(frame, 30, 20)));
    EXPECT_TRUE(THeadlessUiScreen::NearDisplayed(BLACK, screen->Pixel(frame, 70, 20)));
    // The window was given a pointer to the local `spin`, which dies when this body ends, before
    // the fixture's teardown. The window therefore has to go first.
    DestroyWindows();
}

TEST_F(SMediaHeadlessTest, VideoShowsTheFileInItsVideoArea)
{
    auto* video = static_cast<SVideo*>(Make(SVideo::WidgetTypeName, SFalVideo::TypeName, 120, 100));
    video->setLookNFeel("Media/VideoPlain");
    video->PlayVideo(screen->AddSolidTexture("ui/clip", YELLOW).c_str());
    const std::vector<uint8_t> frame = Frame();
    ASSERT_FALSE(frame.empty());
    // The samples sit one or two pixels to either side of the video area's edges: (11, 21) and
    // (58, 68) inside, x = 8, x = 62 and y = 72 outside. They catch an area that is shifted or
    // stretched to the whole window.
    EXPECT_TRUE(THeadlessUiScreen::NearDisplayed(YELLOW, screen->Pixel(frame, 11, 21)));
    EXPECT_TRUE(THeadlessUiScreen::NearDisplayed(YELLOW, screen->Pixel(frame, 58, 68)));
    EXPECT_TRUE(THeadlessUiScreen::NearDisplayed(BLACK, screen->Pixel(frame, 8, 30)));
    EXPECT_TRUE(THeadlessUiScreen::NearDisplayed(BLACK, screen->Pixel(frame, 62, 30)));
    EXPECT_TRUE(THeadlessUiScreen::NearDisplayed(BLACK, screen->Pixel(frame, 30, 72)));
}
} // namespace
