#include "platform/launcher/SPlatformDrawnLauncherView.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/system/STime.h"
#include "platform/SPlatformScreen.h"
#include "platform/SPlatformView.h"
#include "platform/canvas/SPlatformViewCompositor.h"
#include "platform/driver/SPlatformHeadlessDriver.h"
#include "platform/driver/SPlatformSdlDriver.h"
#include "platform/launcher/SPlatformLauncherTouchRouter.h"
#include "tests/engine/base/support/TTempDir.h"
#include "tests/platform/TConsoleCapture.h"

// The launcher screen drawn in software: pictures, bar, thumb and labels read
// back from the canvas, its animations at their middle and end, the window's
// compositor stacking it under the logo, and touches of both drivers reaching
// a unit's tap handler.
namespace
{
using View = IPlatformLauncherView;

// The test's image decoder: a picture file named "<rrggbb>.png" decodes to 8 x 8 pixels of
// that colour (the drawn screen's own decoding is the host's; here only the drawing counts).
int32_t DecodeColourFile(const char* path, SDecodedImage* image)
{
    const std::string name = path;
    const size_t slash = name.rfind('/');
    const std::string hex = name.substr(slash + 1, 6);
    const uint32_t rgb = static_cast<uint32_t>(std::strtoul(hex.c_str(), nullptr, 16));
    uint8_t* pixels = static_cast<uint8_t*>(std::malloc(8 * 8 * 4));
    for (int i = 0; i < 64; ++i)
    {
        pixels[i * 4] = static_cast<uint8_t>(rgb >> 16);
        pixels[i * 4 + 1] = static_cast<uint8_t>(rgb >> 8);
        pixels[i * 4 + 2] = static_cast<uint8_t>(rgb);
        pixels[i * 4 + 3] = 0xFF;
    }
    image->pixels = pixels;
    image->width = 8;
    image->height = 8;
    image->pitch = 32;
    return 1;
}

void FreeColourFile(SDecodedImage* image)
{
    std::free(image->pixels);
    image->pixels = nullptr;
}

uint32_t Rgb(uint32_t pixel)
{
    return pixel >> 8;
}

class SPlatformDrawnLauncherViewTest : public ::testing::Test
{
protected:
    SPlatformDrawnLauncherViewTest()
    {
        STimeSetTestMilliSecondes(1000);
        m_view = std::make_unique<SPlatformDrawnLauncherView>(
            m_dir.Path(), SPlatformRect{0.0f, 0.0f, 960.0f, 640.0f},
            [this](uint32_t delayMs, std::function<void()> task)
            { m_delayed.emplace_back(SGetMilliSecondes() + delayMs, std::move(task)); },
            &DecodeColourFile, &FreeColourFile, PLATFORM_SYSTEM_FONT_PATH, nullptr, nullptr);
    }

    ~SPlatformDrawnLauncherViewTest() override { STimeClearTestClock(); }

    int32_t Picture(const std::string& hex)
    {
        const std::string path = m_dir / (hex + ".png");
        std::ofstream(path) << "x";
        return m_view->LoadImageFile(path.c_str());
    }

    // Moves the clock to `ms` and runs the completions due by then.
    void At(uint32_t ms)
    {
        STimeSetTestMilliSecondes(ms);
        for (auto it = m_delayed.begin(); it != m_delayed.end();)
        {
            if (it->first > ms)
            {
                ++it;
                continue;
            }
            std::function<void()> task = std::move(it->second);
            it = m_delayed.erase(it);
            task();
        }
    }

    // The screen painted on a 960 x 640 canvas at the clock's time.
    SPlatformCanvas Paint()
    {
        SPlatformCanvas canvas(960, 640);
        canvas.Clear(SPlatformColor{0.0f, 0.0f, 0.0f, 1.0f});
        m_view->Paint(canvas, SPlatformTransform(), SGetMilliSecondes());
        return canvas;
    }

    // Pixels of `rgb` on row `y` from x0 to x1.
    static int Count(const SPlatformCanvas& canvas, uint32_t y, uint32_t x0, uint32_t x1,
                     uint32_t rgb)
    {
        int count = 0;
        for (uint32_t x = x0; x < x1; ++x)
            if (Rgb(canvas.GetPixel(x, y)) == rgb)
                ++count;
        return count;
    }

    // Pixels brighter than mid grey in a box.
    static int Bright(const SPlatformCanvas& canvas, const SPlatformRect& box)
    {
        int count = 0;
        for (uint32_t y = static_cast<uint32_t>(box.Y); y < box.Y + box.Height; ++y)
            for (uint32_t x = static_cast<uint32_t>(box.X); x < box.X + box.Width; ++x)
                if ((canvas.GetPixel(x, y) >> 24) > 0x80)
                    ++count;
        return count;
    }

    TTempDir m_dir;
    TConsoleCapture m_console;
    std::vector<std::pair<uint32_t, std::function<void()>>> m_delayed;
    std::unique_ptr<SPlatformDrawnLauncherView> m_view;
};
} // namespace

TEST_F(SPlatformDrawnLauncherViewTest, BarThumbAndDetailLabelAtTwoPointsOfAnInstall)
{
    m_view->SetImage(View::VIEW_MAIN, Picture("24506e"));
    m_view->SetProgressImages(Picture("3cd26e"), Picture("3a3f4a"));
    const int32_t thumb = Picture("f0c030");
    m_view->SetImage(View::VIEW_PROGRESS_TUMB, thumb);
    m_view->SetText(View::VIEW_DETAILTXT, "FirstRun");
    const SPlatformRect bar = m_view->GetFrame(View::VIEW_PROGRESS);
    const uint32_t row = static_cast<uint32_t>(bar.Y + bar.Height / 2.0f);
    // The label's box above the thumb's rows.
    SPlatformRect label = m_view->GetFrame(View::VIEW_DETAILTXT);
    label.Height = 24.0f;
    struct Point
    {
        float Progress;
        int Filled;
    };
    std::vector<int> thumbs;
    for (const Point& point : {Point{0.25f, 150}, Point{0.6f, 360}})
    {
        SCOPED_TRACE(point.Progress);
        m_view->SetProgress(point.Progress);
        SPlatformRect frame = m_view->GetFrame(View::VIEW_PROGRESS_TUMB);
        frame.X = bar.X + point.Progress * bar.Width - frame.Width / 4.0f;
        m_view->SetFrame(View::VIEW_PROGRESS_TUMB, frame);
        // The thumb lies over the bar: the bar is read on the track's far side of it.
        m_view->SetHidden(View::VIEW_PROGRESS_TUMB, 1);
        SPlatformCanvas canvas = Paint();
        EXPECT_EQ(point.Filled, Count(canvas, row, 0, 960, 0x3CD26E));
        EXPECT_EQ(600 - point.Filled, Count(canvas, row, 0, 960, 0x3A3F4A));
        EXPECT_EQ(0x24506Eu, Rgb(canvas.GetPixel(100, 200)));
        EXPECT_GT(Bright(canvas, label), 30);
        m_view->SetHidden(View::VIEW_PROGRESS_TUMB, 0);
        canvas = Paint();
        thumbs.push_back(Count(canvas, row, 0, static_cast<uint32_t>(frame.X), 0xF0C030));
        EXPECT_EQ(static_cast<int>(frame.Width), Count(canvas, row, 0, 960, 0xF0C030));
        EXPECT_EQ(0xF0C030u, Rgb(canvas.GetPixel(static_cast<uint32_t>(frame.X) + 1, row)));
    }
    // An empty label draws nothing over the background.
    m_view->SetText(View::VIEW_DETAILTXT, "");
    EXPECT_EQ(0, Bright(Paint(), label));
}

TEST_F(SPlatformDrawnLauncherViewTest, AlphaAnimationIsHalfWayAtItsMiddleAndCompletesOnceAtItsEnd)
{
    m_view->SetImage(View::VIEW_PAO, Picture("ff0000"));
    const SPlatformRect pao = m_view->GetFrame(View::VIEW_PAO);
    const uint32_t x = static_cast<uint32_t>(pao.X + pao.Width / 2.0f);
    const uint32_t y = static_cast<uint32_t>(pao.Y + pao.Height / 2.0f);
    SPlatformLauncherAnimation fade;
    fade.Duration = 1.0f;
    fade.Delay = 0.5f;
    fade.AlphaViews = {View::VIEW_PAO};
    fade.Alpha = 0.0f;
    std::vector<uint32_t> completions;
    m_view->Animate(fade, [&](uint32_t finished) { completions.push_back(finished); });
    // Every getter has the end value at once; the drawing follows the clock.
    EXPECT_EQ(0.0f, m_view->GetAlpha(View::VIEW_PAO));
    struct Moment
    {
        uint32_t Ms;
        uint32_t Red;
        size_t Completions;
    };
    const Moment moments[] = {
        {1400, 0xFF, 0}, {2000, 0x80, 0}, {2499, 0x00, 0}, {2500, 0x00, 1}, {4000, 0x00, 1}};
    for (const Moment& moment : moments)
    {
        SCOPED_TRACE(moment.Ms);
        At(moment.Ms);
        const uint32_t red = Rgb(Paint().GetPixel(x, y)) >> 16;
        EXPECT_NEAR(static_cast<int>(moment.Red), static_cast<int>(red), 2);
        EXPECT_EQ(moment.Completions, completions.size());
    }
    EXPECT_EQ(std::vector<uint32_t>{1}, completions);
    EXPECT_EQ(0u, m_view->NeedsPaint(4000));
}

TEST_F(SPlatformDrawnLauncherViewTest, ShakeMovesTheScreenAndComesBackToRest)
{
    m_view->SetImage(View::VIEW_MAIN, Picture("24506e"));
    SPlatformLauncherAnimation shake;
    shake.Duration = 0.1f;
    shake.Autoreverse = 1;
    shake.RepeatCount = 2.0f;
    shake.TransformViews = {View::VIEW_ROOT};
    shake.Transform.TY = 40.0f;
    m_view->Animate(shake, nullptr);
    // A quarter of the way down at the middle of the first pass, all the way at its end.
    At(1050);
    EXPECT_EQ(0x000000u, Rgb(Paint().GetPixel(480, 10)));
    At(1100);
    SPlatformCanvas down = Paint();
    EXPECT_EQ(0x000000u, Rgb(down.GetPixel(480, 39)));
    EXPECT_EQ(0x24506Eu, Rgb(down.GetPixel(480, 41)));
    // Past the last pass the view stands at its end value.
    At(1500);
    EXPECT_EQ(40.0f, m_view->GetDrawnTransform(View::VIEW_ROOT, 1500).TY);
}

TEST_F(SPlatformDrawnLauncherViewTest, FrameAnimationShowsEachFrameThenTheStillPicture)
{
    const int32_t first = Picture("110000");
    const int32_t second = Picture("220000");
    const int32_t still = Picture("330000");
    const int32_t unit = SPlatformHeadlessLauncherView::FIRST_UNIT_TAG;
    m_view->SetImage(unit, still);
    m_view->SetAnimationImages(unit, {first, second}, 0.2f, 1);
    m_view->StartAnimating(unit);
    const std::pair<uint32_t, int32_t> frames[] = {
        {1000, first}, {1099, first}, {1100, second}, {1199, second}, {1200, still}};
    for (const auto& frame : frames)
        EXPECT_EQ(frame.second, m_view->GetDrawnImage(unit, frame.first)) << frame.first;
}

// A frame shown pixel for pixel is copied by rows onto the cleared canvas: the same pixels as the
// general drawing of a picture over black, wherever it lands, cut at every edge.
TEST(SPlatformCanvasTest, AFrameCopiedByRowsIsThePictureDrawnOverBlack)
{
    SPlatformBitmap bitmap;
    bitmap.Width = 7;
    bitmap.Height = 5;
    for (uint32_t i = 0; i < bitmap.Width * bitmap.Height; ++i)
    {
        // Premultiplied: no part above the alpha; some opaque, some half, some clear.
        const uint8_t alpha = static_cast<uint8_t>(i % 3 == 0 ? 255 : (i % 3 == 1 ? 128 : 0));
        const uint8_t colour = static_cast<uint8_t>(alpha * (i % 5) / 4);
        const uint8_t pixel[4] = {colour, static_cast<uint8_t>(alpha / 2),
                                  static_cast<uint8_t>(alpha - colour), alpha};
        bitmap.Pixels.insert(bitmap.Pixels.end(), pixel, pixel + 4);
    }
    const SPlatformColor black{0.0f, 0.0f, 0.0f, 1.0f};
    const int32_t places[][2] = {{0, 0}, {3, 2}, {-2, -1}, {8, 4}, {-7, 0}, {10, 0}, {0, 6}};
    for (const auto& place : places)
    {
        SCOPED_TRACE(std::to_string(place[0]) + ", " + std::to_string(place[1]));
        SPlatformCanvas drawn(10, 6);
        drawn.Clear(black);
        drawn.DrawBitmap(
            bitmap,
            SPlatformRect{static_cast<float>(place[0]), static_cast<float>(place[1]), 7.0f, 5.0f},
            SPlatformTransform(), 1.0f);
        SPlatformCanvas copied(10, 6);
        copied.Clear(black);
        copied.DrawBitmapOnBlack(bitmap, place[0], place[1]);
        EXPECT_EQ(drawn.GetPixels(), copied.GetPixels());
    }
}

TEST(SPlatformViewCompositorTest, LogoOverTheLauncherUntilItLeavesTheWindow)
{
    TTempDir dir;
    TConsoleCapture console;
    const std::string logoFile = dir / "ff00ff.png";
    std::ofstream(logoFile) << "x";
    SPlatformViewCompositor compositor;
    compositor.SetImageDecoder(&DecodeColourFile, &FreeColourFile);
    SPlatformRef<SPlatformView> root;
    root.Adopt(SPlatformView::Alloc());
    root->InitWithFrame(SPlatformRect{0.0f, 0.0f, 480.0f, 320.0f});
    SPlatformRef<SPlatformView> slot;
    slot.Adopt(SPlatformView::Alloc());
    slot->InitWithFrame(root->GetBounds());
    SPlatformRef<SPlatformView> logo;
    logo.Adopt(SPlatformView::Alloc());
    logo->InitWithFrame(root->GetBounds());
    SPlatformRef<SPlatformView> picture;
    picture.Adopt(SPlatformView::Alloc()); // no frame: it fills the logo
    picture->SetImageFile(logoFile);
    logo->AddSubview(picture.Get());
    root->AddSubview(slot.Get());
    root->AddSubview(logo.Get());
    compositor.SetRoot(root.Get());
    {
        SPlatformDrawnLauncherView launcher(dir.Path(), root->GetBounds(), nullptr,
                                            &DecodeColourFile, &FreeColourFile,
                                            PLATFORM_SYSTEM_FONT_PATH, &compositor, slot.Get());
        // The launcher's layout of 960 x 640 points fitted into the window's 480 x 320.
        launcher.SetFrame(View::VIEW_ROOT, root->GetBounds());
        const std::string backFile = dir / "24506e.png";
        std::ofstream(backFile) << "x";
        launcher.SetImage(View::VIEW_MAIN, launcher.LoadImageFile(backFile.c_str()));
        SPlatformCanvas canvas(960, 640);
        ASSERT_EQ(1u, compositor.Compose(canvas, 2.0f, 1000, 0));
        EXPECT_EQ(0xFF00FFu, Rgb(canvas.GetPixel(959, 639)));
        // Nothing changed: nothing drawn.
        EXPECT_EQ(0u, compositor.Compose(canvas, 2.0f, 1010, 0));
        logo->RemoveFromSuperview();
        ASSERT_EQ(1u, compositor.Compose(canvas, 2.0f, 1020, 0));
        EXPECT_EQ(0x24506Eu, Rgb(canvas.GetPixel(0, 0)));
        EXPECT_EQ(0x24506Eu, Rgb(canvas.GetPixel(959, 639)));
    }
    // The launcher gone, its place is empty.
    SPlatformCanvas canvas(960, 640);
    ASSERT_EQ(1u, compositor.Compose(canvas, 2.0f, 1030, 0));
    EXPECT_EQ(0x000000u, Rgb(canvas.GetPixel(480, 320)));
}

// A unit of the mini-game tapped by a finger in the headless event script and by the mouse
// in the window: its handler runs once either way, and a tap on the empty background or on a
// hidden unit reaches nothing.
TEST(SPlatformLauncherTouchRouterTest, UnitTapReachesItsHandlerInBothDrivers)
{
    STimeSetTestMilliSecondes(1000);
    TTempDir dir;
    TConsoleCapture console;
    SPlatformScreen::Facts screen;
    screen.Scale = 1.0f;
    screen.AppFrameWidth = 480.0f;
    screen.AppFrameHeight = 320.0f;
    SPlatformScreen::SetMain(screen);
    const int32_t unit = SPlatformHeadlessLauncherView::FIRST_UNIT_TAG + 5;
    for (const char* driverName : {"headless", "sdl"})
    {
        SCOPED_TRACE(driverName);
        std::unique_ptr<SPlatformHeadlessDriver> driver;
        if (std::string(driverName) == "sdl")
        {
            auto window = std::make_unique<SPlatformSdlDriver>();
            std::string error;
            ASSERT_EQ(1u, window->OpenWindow(&error)) << error;
            driver = std::move(window);
        }
        else
            driver = std::make_unique<SPlatformHeadlessDriver>();
        SPlatformHeadlessLauncherView launcher(dir.Path(),
                                               SPlatformRect{0.0f, 0.0f, 480.0f, 320.0f}, nullptr);
        launcher.SetFrame(View::VIEW_ROOT, SPlatformRect{0.0f, 0.0f, 480.0f, 320.0f});
        const SPlatformRect frame = launcher.GetFrame(unit);
        // The unit's middle in the window's points (half the layout's).
        const float x = (frame.X + frame.Width / 2.0f) / 2.0f;
        const float y = (frame.Y + frame.Height / 2.0f) / 2.0f;
        int taps = 0;
        launcher.SetUserInteraction(unit, 1);
        launcher.SetTapHandler(unit, [&taps] { ++taps; });
        SPlatformLauncherTouchRouter router(driver.get(), &launcher, nullptr);
        EXPECT_EQ(unit, router.HitTest(x, y));
        auto tap = [&](float atX, float atY)
        {
            if (std::string(driverName) == "sdl")
            {
                for (uint32_t type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP})
                {
                    SDL_Event event = {};
                    event.type = type;
                    event.button.button = SDL_BUTTON_LEFT;
                    event.button.x = static_cast<int32_t>(atX);
                    event.button.y = static_cast<int32_t>(atY);
                    static_cast<SPlatformSdlDriver*>(driver.get())->HandleSdlEvent(event);
                }
                return;
            }
            SPlatformEventScript script;
            std::string error;
            const std::string text = "0 touch-down 1 " + std::to_string(atX) + " " +
                                     std::to_string(atY) + "\n0 touch-up 1 " + std::to_string(atX) +
                                     " " + std::to_string(atY) + "\n1 quit\n";
            ASSERT_EQ(1u, script.Parse(text, "taps", &error)) << error;
            driver->SetEventScript(script);
            driver->Run();
        };
        tap(x, y);
        EXPECT_EQ(1, taps);
        if (std::string(driverName) == "sdl")
        {
            tap(5.0f, 5.0f); // the background takes no touches
            launcher.SetHidden(unit, 1);
            tap(x, y);
            EXPECT_EQ(1, taps);
        }
    }
    SPlatformScreen::ResetMain();
    STimeClearTestClock();
}
