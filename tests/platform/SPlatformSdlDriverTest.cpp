/*
 * Drives the SDL window driver with made-up SDL events and checks what comes out: platform events,
 * application states, window pixels and the title. The fixture registers itself as the driver's
 * listener and records what it is told. Pushed events wait in SDL's queue until a test calls Pump
 * or Run, so the checks come after that call. The rendering tests go the other way: they draw with
 * GL, present through the view's layer, pump, and read the window's surface back.
 */
#include "platform/driver/SPlatformSdlDriver.h"

#include <gtest/gtest.h>

#include <GLES2/gl2.h>
#include <SDL.h>
#include <sys/resource.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/base/system/STime.h"
#include "platform/SPlatformApplication.h"
#include "platform/SPlatformGLContext.h"
#include "platform/SPlatformLayer.h"
#include "platform/SPlatformScreen.h"
#include "platform/SPlatformView.h"

// The window driver under SDL's dummy video driver (no display): SDL events
// pushed into its queue come out as the platform's touches, text and
// life-cycle events, and a presented frame reaches the window.
namespace
{
// The fixture is the event listener itself. m_events and m_states grow together, so entry i of the
// one belongs to entry i of the other.
class SPlatformSdlDriverTest : public ::testing::Test, public IPlatformEventListener
{
protected:
    void SetUp() override
    {
        STimeSetTestMilliSecondes(1000);
        SPlatformScreen::Facts screen;
        screen.Scale = 2.0f;
        screen.AppFrameWidth = 20.0f;
        screen.AppFrameHeight = 30.0f;
        // The screen must be set before OpenWindow, because the window takes its size from it. The
        // frame is given upright, 20 by 30 points.
        SPlatformScreen::SetMain(screen);
        std::string error;
        ASSERT_EQ(1u, m_driver.OpenWindow(&error)) << error;
        m_driver.AddEventListener(this);
    }

    void TearDown() override
    {
        // The screen facts and the test clock are shared by the whole process, so both are put
        // back for the tests that follow.
        m_driver.RemoveEventListener(this);
        SPlatformScreen::ResetMain();
        STimeClearTestClock();
    }

    void OnPlatformEvent(const SPlatformEvent& event) override
    {
        m_events.push_back(event);
        // The state is read inside the callback. This checks that the application has already
        // changed its state when the listener hears of the event, and not merely by the end of the
        // pump.
        m_states.push_back(SPlatformApplication::GetState());
    }

    static void PushMouse(uint32_t type, uint8_t button, int32_t x, int32_t y)
    {
        SDL_Event event = {};
        event.type = type;
        // SDL_Event is a union, and motion and button events keep their position in different
        // members, so the one that fits the type has to be filled.
        if (type == SDL_MOUSEMOTION)
        {
            event.motion.x = x;
            event.motion.y = y;
        }
        else
        {
            event.button.button = button;
            event.button.x = x;
            event.button.y = y;
        }
        // SDL_PushEvent gives 1 for a queued event, 0 for a filtered one and a negative number on
        // error. A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_EQ(1, SDL_PushEvent(&event));
    }

    static void PushWindow(uint8_t windowEvent)
    {
        SDL_Event event = {};
        event.type = SDL_WINDOWEVENT;
        event.window.event = windowEvent;
        ASSERT_EQ(1, SDL_PushEvent(&event));
    }

    // "kind id x y" of each touch so far.
    std::vector<std::string> Touches() const
    {
        std::vector<std::string> touches;
        for (const SPlatformEvent& event : m_events)
            touches.push_back(std::to_string(event.Kind) + " " + std::to_string(event.TouchId) +
                              " " + std::to_string(static_cast<int>(event.X)) + " " +
                              std::to_string(static_cast<int>(event.Y)));
        return touches;
    }

    SPlatformSdlDriver m_driver;
    std::vector<SPlatformEvent> m_events;
    std::vector<int32_t> m_states;
};
} // namespace

TEST_F(SPlatformSdlDriverTest, WindowIsTheLandscapeScreenTimesItsScale)
{
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(m_driver.GetWindow(), &width, &height);
    // The longer side becomes the width: 30 points * 2 = 60 pixels, and 20 * 2 = 40 for the
    // height.
    EXPECT_EQ(60, width);
    EXPECT_EQ(40, height);
}

TEST_F(SPlatformSdlDriverTest, LeftButtonIsTouchOneInViewPoints)
{
    PushMouse(SDL_MOUSEMOTION, 0, 2, 2); // no button held: no touch
    PushMouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 4, 4);
    PushMouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 6, 6);
    PushMouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 20, 40);
    PushMouse(SDL_MOUSEMOTION, 0, 30, 40);
    SDL_Event wheel = {};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 1;
    ASSERT_EQ(1, SDL_PushEvent(&wheel)); // the wheel: no touch
    PushMouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE, 6, 6);
    PushMouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 4, 4);
    PushMouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 30, 41);
    // The button is up again, so this motion must give no touch, just like the one before the
    // press.
    PushMouse(SDL_MOUSEMOTION, 0, 2, 2);
    m_driver.Pump();
    // Window pixels are halved by the scale of 2: (20, 40) becomes (10, 20) and (30, 40) becomes
    // (15, 20). The release at (30, 41) is (15, 20.5), which Touches cuts to 20. The kinds run 0,
    // 1, 2 for press, move and release, all with touch id 1.
    const std::vector<std::string> expected = {"0 1 10 20", "1 1 15 20", "2 1 15 20"};
    EXPECT_EQ(expected, Touches());
}

TEST_F(SPlatformSdlDriverTest, TextInputReturnAndBackspace)
{
    SDL_Event text = {};
    text.type = SDL_TEXTINPUT;
    // Two UTF-8 bytes that form one character. They must arrive together in one event, not as one
    // event per byte.
    strcpy(text.text.text, "\xC3\xA9");
    ASSERT_EQ(1, SDL_PushEvent(&text));
    // Keys other than the two Enters and Backspace (a letter's key, whose character comes as
    // text, Escape, an arrow) give nothing of their own.
    for (SDL_Keycode key :
         {SDLK_RETURN, SDLK_a, SDLK_ESCAPE, SDLK_LEFT, SDLK_BACKSPACE, SDLK_KP_ENTER})
    {
        SDL_Event down = {};
        down.type = SDL_KEYDOWN;
        down.key.keysym.sym = key;
        ASSERT_EQ(1, SDL_PushEvent(&down));
    }
    m_driver.Pump();
    // Seven SDL events go in and four come out: the text, Return, Backspace and the keypad's
    // Enter, in the order they were pushed.
    ASSERT_EQ(4u, m_events.size());
    EXPECT_EQ(SPLATFORM_EVENT_INSERT_TEXT, m_events[0].Kind);
    EXPECT_EQ("\xC3\xA9", m_events[0].Text) << "one character, U+00E9";
    EXPECT_EQ(SPLATFORM_EVENT_INSERT_TEXT, m_events[1].Kind);
    EXPECT_EQ("\n", m_events[1].Text);
    EXPECT_EQ(SPLATFORM_EVENT_BACKSPACE, m_events[2].Kind);
    EXPECT_EQ(SPLATFORM_EVENT_INSERT_TEXT, m_events[3].Kind);
    EXPECT_EQ("\n", m_events[3].Text) << "the keypad's Enter";
}

TEST_F(SPlatformSdlDriverTest, FocusAndMinimisingAreTheLifeCycle)
{
    PushWindow(SDL_WINDOWEVENT_FOCUS_GAINED); // active from the start: nothing
    PushWindow(SDL_WINDOWEVENT_FOCUS_LOST);
    PushWindow(SDL_WINDOWEVENT_MINIMIZED);
    PushWindow(SDL_WINDOWEVENT_RESTORED);
    PushWindow(SDL_WINDOWEVENT_FOCUS_GAINED);
    PushWindow(SDL_WINDOWEVENT_RESTORED); // not minimised: nothing
    m_driver.Pump();
    // Six window events give four platform events, since the first and the last change nothing.
    const std::vector<SPlatformEventKind> kinds = {
        SPLATFORM_EVENT_RESIGN_ACTIVE, SPLATFORM_EVENT_ENTER_BACKGROUND,
        SPLATFORM_EVENT_ENTER_FOREGROUND, SPLATFORM_EVENT_BECOME_ACTIVE};
    std::vector<SPlatformEventKind> got;
    for (const SPlatformEvent& event : m_events)
        got.push_back(event.Kind);
    EXPECT_EQ(kinds, got);
    // Restoring the window leads only from background to inactive. The application becomes active
    // again when the focus returns, which is why INACTIVE stands here twice.
    const std::vector<int32_t> states = {
        SPlatformApplication::STATE_INACTIVE, SPlatformApplication::STATE_BACKGROUND,
        SPlatformApplication::STATE_INACTIVE, SPlatformApplication::STATE_ACTIVE};
    EXPECT_EQ(states, m_states);
}

TEST_F(SPlatformSdlDriverTest, ClosingTheWindowTerminatesTheRun)
{
    uint32_t frames = 0;
    m_driver.StartDisplayLink([&] { ++frames; });
    m_driver.AddTimer(50, 0,
                      []
                      {
                          // Closing a window can bring both a close event and SDL_QUIT, as SDL
                          // sends a quit when its last window is closed. Both are queued here, and
                          // the listener must still hear of one termination.
                          PushWindow(SDL_WINDOWEVENT_CLOSE);
                          SDL_Event quit = {};
                          quit.type = SDL_QUIT;
                          SDL_PushEvent(&quit);
                      });
    // Nothing calls Quit and no frame limit is set, so the run returns only because the close
    // events end it.
    EXPECT_EQ(0, m_driver.Run());
    ASSERT_EQ(1u, m_events.size()) << "terminate, once";
    EXPECT_EQ(SPLATFORM_EVENT_TERMINATE, m_events.back().Kind);
    EXPECT_GE(frames, 2u) << "the display link ran until then";
}

// The window's events are read at each display refresh, in the wake-up the refresh makes: on the
// real clock a still window wakes the main thread at most once a refresh, and a click that
// arrives between two refreshes still reaches the application.
TEST_F(SPlatformSdlDriverTest, AStillWindowWakesTheLoopAtMostOncePerRefresh)
{
    constexpr uint32_t FRAMES = 30;
    // The test clock moves on instead of sleeping, so there would be no waits to count. This test
    // needs the real clock.
    STimeClearTestClock();
    // The frame limit ends the run, after 30 refreshes.
    m_driver.SetFrameLimit(FRAMES);
    m_driver.AddTimer(100, 0, [] { PushMouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 4, 6); });
    // RUSAGE_THREAD counts this thread alone, so threads that SDL or the GL library may have
    // started don't disturb the number.
    rusage before{};
    getrusage(RUSAGE_THREAD, &before);
    m_driver.Run();
    rusage after{};
    getrusage(RUSAGE_THREAD, &after);
    // A voluntary context switch is counted when the thread gives up the processor to wait, so the
    // difference stands for the loop's sleeps.
    const long waits = after.ru_nvcsw - before.ru_nvcsw;
    EXPECT_EQ(FRAMES, m_driver.GetFrameCount());
    EXPECT_GE(waits, 1) << "the loop waits between refreshes";
    // One more for the timer that pushes the click.
    EXPECT_LE(waits, static_cast<long>(FRAMES) + 1);
    ASSERT_EQ(1u, m_events.size());
    EXPECT_EQ(SPLATFORM_EVENT_TOUCH_DOWN, m_events[0].Kind);
    // The click at pixel (4, 6) is (2, 3) in points at the scale of 2.
    EXPECT_FLOAT_EQ(2.0f, m_events[0].X);
    EXPECT_FLOAT_EQ(3.0f, m_events[0].Y);
}

TEST_F(SPlatformSdlDriverTest, PresentedFrameIsShownInTheWindow)
{
    SPlatformGLContext* context = SPlatformGLContext::Create(SPlatformGLContext::API_GLES2);
    ASSERT_NE(nullptr, context) << "no EGL or GL";
    ASSERT_EQ(1u, SPlatformGLContext::SetCurrent(context));
    SPlatformView* view = m_driver.GetRenderView();
    view->InitWithFrame(SPlatformRect{0.0f, 0.0f, 30.0f, 20.0f});
    // The scale has to come after InitWithFrame, which sets it back to 1, and before the storage
    // is made, which takes its size from the layer: 30 by 20 points become 60 by 40 pixels.
    view->SetContentScaleFactor(2.0f);
    GLuint renderbuffer = 0;
    GLuint framebuffer = 0;
    glGenRenderbuffers(1, &renderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    // The colour buffer gets its storage from the view's layer instead of glRenderbufferStorage,
    // which ties what is drawn here to what the layer presents.
    ASSERT_EQ(1u, context->RenderbufferStorageFromDrawable(GL_RENDERBUFFER, view->GetLayer()));
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer);
    glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_EQ(1u, context->CopyDrawableForPresent());
    EXPECT_EQ(1u, context->PresentRenderbuffer(GL_RENDERBUFFER));
    // The window is read only after a pump, which brings the presented frame to it.
    m_driver.Pump();

    SDL_Surface* surface = SDL_GetWindowSurface(m_driver.GetWindow());
    ASSERT_NE(nullptr, surface);
    ASSERT_EQ(0, SDL_LockSurface(surface));
    // The first pixel is enough, as the whole frame has one colour. Reading it as 32 bits relies
    // on a surface with four bytes per pixel.
    const uint32_t pixel = *static_cast<const uint32_t*>(surface->pixels);
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    // The order of the channels depends on the surface's format, so SDL takes the value apart.
    SDL_GetRGB(pixel, surface->format, &red, &green, &blue);
    SDL_UnlockSurface(surface);
    EXPECT_EQ(255, red);
    EXPECT_EQ(0, green);
    EXPECT_EQ(255, blue);

    // GL objects can be deleted only while their context is current, so they go before the context
    // is unset and released.
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteRenderbuffers(1, &renderbuffer);
    SPlatformGLContext::SetCurrent(nullptr);
    context->Release();
}

// The game's frames under the compositor (the window of a running game, its root view holding
// the render view): each presented frame reaches the window pixel for pixel, half-transparent
// parts as their colours over black, and nothing of the last frame shows through the next.
TEST_F(SPlatformSdlDriverTest, GameFramesUnderTheCompositorReachTheWindowPixelForPixel)
{
    SPlatformGLContext* context = SPlatformGLContext::Create(SPlatformGLContext::API_GLES2);
    ASSERT_NE(nullptr, context) << "no EGL or GL";
    ASSERT_EQ(1u, SPlatformGLContext::SetCurrent(context));
    SPlatformView* view = m_driver.GetRenderView();
    view->InitWithFrame(SPlatformRect{0.0f, 0.0f, 30.0f, 20.0f});
    view->SetContentScaleFactor(2.0f);
    SPlatformRef<SPlatformView> root;
    root.Adopt(SPlatformView::Alloc());
    root->InitWithFrame(SPlatformRect{0.0f, 0.0f, 30.0f, 20.0f});
    root->AddSubview(view);
    // The render view is now drawn as a subview of this root, through the compositor.
    m_driver.GetCompositor()->SetRoot(root.Get());
    GLuint renderbuffer = 0;
    GLuint framebuffer = 0;
    glGenRenderbuffers(1, &renderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    ASSERT_EQ(1u, context->RenderbufferStorageFromDrawable(GL_RENDERBUFFER, view->GetLayer()));
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer);

    // Quarters of four colours (GL counts rows from the bottom), one half transparent and
    // premultiplied, and a single odd pixel.
    struct TRect
    {
        // The box is in pixels from the bottom left corner, as glScissor takes it. The colour is
        // already multiplied by its alpha.
        GLint x, y, w, h;
        float r, g, b, a;
    };
    // Rows 20 to 39 from the bottom are the upper half, so the half-transparent quarter is the
    // window's top left. The last entry comes after the white quarter and overwrites its pixel in
    // the top right corner.
    const TRect first[] = {{0, 0, 30, 20, 1.0f, 0.0f, 0.0f, 1.0f},
                           {30, 0, 30, 20, 0.0f, 1.0f, 0.0f, 1.0f},
                           {0, 20, 30, 20, 0.25f, 0.125f, 0.0625f, 0.5f},
                           {30, 20, 30, 20, 1.0f, 1.0f, 1.0f, 1.0f},
                           {59, 39, 1, 1, 0.0f, 0.0f, 1.0f, 1.0f}};
    // The first entry wipes the whole frame to transparent, so outside the small box the window
    // must turn black. Any colour of the first frame left there would be found by the comparison.
    const TRect second[] = {{0, 0, 60, 40, 0.0f, 0.0f, 0.0f, 0.0f},
                            {10, 5, 20, 10, 0.5f, 0.5f, 0.0f, 1.0f}};
    auto present = [&](const TRect* rects, size_t count)
    {
        // glClear keeps to the scissor box, so each clear paints one rectangle, and later ones
        // cover earlier ones. The test is switched off again so that the box doesn't stay behind
        // in the GL state.
        glEnable(GL_SCISSOR_TEST);
        for (size_t i = 0; i < count; ++i)
        {
            glScissor(rects[i].x, rects[i].y, rects[i].w, rects[i].h);
            glClearColor(rects[i].r, rects[i].g, rects[i].b, rects[i].a);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        glDisable(GL_SCISSOR_TEST);
        EXPECT_EQ(1u, context->CopyDrawableForPresent());
        EXPECT_EQ(1u, context->PresentRenderbuffer(GL_RENDERBUFFER));
    };
    // Compares the window with the layer's own copy of the frame, so it works for whatever was
    // presented last. A failed ASSERT leaves only this lambda.
    auto expectWindowShowsTheFrame = [&]()
    {
        std::vector<uint8_t> frame;
        uint32_t width = 0;
        uint32_t height = 0;
        ASSERT_EQ(1u, view->GetLayer()->GetFrameCopy(&frame, &width, &height));
        SDL_Surface* surface = SDL_GetWindowSurface(m_driver.GetWindow());
        ASSERT_NE(nullptr, surface);
        ASSERT_EQ(static_cast<int>(width), surface->w);
        ASSERT_EQ(static_cast<int>(height), surface->h);
        ASSERT_EQ(0, SDL_LockSurface(surface));
        uint32_t wrong = 0;
        for (uint32_t y = 0; y < height; ++y)
            for (uint32_t x = 0; x < width; ++x)
            {
                // Surface rows are pitch bytes apart, which may be more than width * 4. The frame
                // copy has no such padding.
                const uint8_t* pixel =
                    static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch + x * 4;
                uint32_t value = 0;
                // Copying the bytes avoids reading a 32-bit value through a byte pointer, which
                // has no promised alignment.
                std::memcpy(&value, pixel, 4);
                uint8_t rgb[3] = {};
                SDL_GetRGB(value, surface->format, &rgb[0], &rgb[1], &rgb[2]);
                const uint8_t* expected = frame.data() + (y * width + x) * 4;
                // Alpha is left out: over black, a premultiplied colour is shown as it is. wrong++
                // runs for each differing pixel, but only the first four are printed, so a broken
                // frame doesn't flood the output while the count stays complete.
                if (std::memcmp(rgb, expected, 3) != 0 && wrong++ < 4)
                    ADD_FAILURE() << x << ", " << y << ": " << int(rgb[0]) << " " << int(rgb[1])
                                  << " " << int(rgb[2]) << " instead of " << int(expected[0]) << " "
                                  << int(expected[1]) << " " << int(expected[2]);
            }
        SDL_UnlockSurface(surface);
        EXPECT_EQ(0u, wrong);
    };
    present(first, sizeof(first) / sizeof(first[0]));
    m_driver.Pump();
    expectWindowShowsTheFrame();
    // The half-transparent quarter is its premultiplied colour, the odd pixel in its corner.
    std::vector<uint8_t> frame;
    uint32_t width = 0;
    uint32_t height = 0;
    ASSERT_EQ(1u, view->GetLayer()->GetFrameCopy(&frame, &width, &height));
    // Row 10 from the top lies in the half-transparent quarter. Its red is 0.25 * 255 = 63.75,
    // stored as 64.
    EXPECT_EQ(64, frame[(10 * width + 0) * 4 + 0]);
    // The odd pixel was drawn in GL row 39, which is row 0 of the copy. Byte 2 is its blue.
    EXPECT_EQ(255, frame[(0 * width + 59) * 4 + 2]);

    // The test clock stands still during a pump, so it is moved on by one compose period to make
    // the next frame due.
    STimeSetTestMilliSecondes(1000 + SPlatformSdlDriver::COMPOSE_PERIOD_MS);
    present(second, sizeof(second) / sizeof(second[0]));
    m_driver.Pump();
    expectWindowShowsTheFrame();

    // The local reference to the root ends with this test, while the driver lives on in the
    // fixture. The compositor therefore lets go of the root first.
    m_driver.GetCompositor()->SetRoot(nullptr);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteRenderbuffers(1, &renderbuffer);
    SPlatformGLContext::SetCurrent(nullptr);
    context->Release();
}

TEST_F(SPlatformSdlDriverTest, StatusGoesIntoTheTitleAndOtherPagesAreRefused)
{
    m_driver.SetStatusText("Welcomeback 85%");
    EXPECT_STREQ("Tolvek - Welcomeback 85%", SDL_GetWindowTitle(m_driver.GetWindow()));

    m_driver.ShowWebPage("file:///etc/passwd");
    m_driver.ShowWebPage(nullptr);
    // The loop runs for 20 ms so that a page event queued by either call would have time to reach
    // the listener.
    m_driver.AddTimer(20, 0, [this] { m_driver.Quit(); });
    m_driver.Run();
    EXPECT_TRUE(m_events.empty()) << "no page shown, no page events";
}
