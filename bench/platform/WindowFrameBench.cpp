// The main thread's share of showing the game in a window: the window driver's pump after each
// presented 1024 x 768 frame of the render view, which sits under the compositor's root view as
// in the running game (the frame copied out of the layer, composed and put in the window),
// beside a minimal SDL program that puts a 1024 x 768 RGBA picture in its window surface. A
// frame is drawn and presented (the render thread's part, with its read-back) on a thread of its
// own, as in the game (SDL may draw the window through GL on the main thread), outside the
// timing. The time is the main thread's CPU time; at 30 frames a second, 30 x that time is the
// share of a core the window costs. The compositor's drawing of the frame is also timed alone,
// pixel by pixel and by rows.
//
// SDL needs a video driver: a display (DISPLAY, for example under xvfb-run) or SDL_VIDEODRIVER
// set to offscreen or dummy.
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>
#include <SDL.h>

#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/system/STime.h"
#include "platform/SPlatformGLContext.h"
#include "platform/SPlatformLayer.h"
#include "platform/SPlatformScreen.h"
#include "platform/SPlatformView.h"
#include "platform/driver/SPlatformSdlDriver.h"

namespace
{
constexpr uint32_t WINDOW_WIDTH = 1024;
constexpr uint32_t WINDOW_HEIGHT = 768;

// The driver's window on a 1024 x 768 landscape screen, the render view with a GL drawable under
// the compositor's root view, and the clock moved on for every frame.
class WindowFrame
{
public:
    WindowFrame()
    {
        STimeSetTestMilliSecondes(1000);
        SPlatformScreen::Facts screen;
        screen.Scale = 1.0f;
        screen.AppFrameWidth = static_cast<float>(WINDOW_HEIGHT);
        screen.AppFrameHeight = static_cast<float>(WINDOW_WIDTH);
        SPlatformScreen::SetMain(screen);
        if (m_driver.OpenWindow(&m_error) != 1)
            return;
        m_context = SPlatformGLContext::Create(SPlatformGLContext::API_GLES2);
        if (m_context == nullptr)
        {
            m_error = "no EGL or GL";
            return;
        }
        SPlatformView* view = m_driver.GetRenderView();
        const SPlatformRect frame{0.0f, 0.0f, static_cast<float>(WINDOW_WIDTH),
                                  static_cast<float>(WINDOW_HEIGHT)};
        view->InitWithFrame(frame);
        m_root.Adopt(SPlatformView::Alloc());
        m_root->InitWithFrame(frame);
        m_root->AddSubview(view);
        m_driver.GetCompositor()->SetRoot(m_root.Get());
        OnRenderThread(
            [this, view]
            {
                glGenRenderbuffers(1, &m_renderbuffer);
                glBindRenderbuffer(GL_RENDERBUFFER, m_renderbuffer);
                if (m_context->RenderbufferStorageFromDrawable(GL_RENDERBUFFER, view->GetLayer()) !=
                    1)
                {
                    m_error = "no drawable storage";
                    return;
                }
                glGenFramebuffers(1, &m_framebuffer);
                glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
                glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                          m_renderbuffer);
                m_up = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
            });
    }
    ~WindowFrame()
    {
        m_driver.GetCompositor()->SetRoot(nullptr);
        if (m_context != nullptr)
        {
            OnRenderThread(
                [this]
                {
                    glDeleteFramebuffers(1, &m_framebuffer);
                    glDeleteRenderbuffers(1, &m_renderbuffer);
                });
            m_context->Release();
        }
        SPlatformScreen::ResetMain();
        STimeClearTestClock();
    }
    WindowFrame(const WindowFrame&) = delete;
    WindowFrame& operator=(const WindowFrame&) = delete;

    bool IsUp() const { return m_up; }
    const std::string& Error() const { return m_error; }

    // The render thread's part: a frame of a colour of its own, read back and presented.
    void Present()
    {
        ++m_frames;
        OnRenderThread(
            [this]
            {
                glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
                glBindRenderbuffer(GL_RENDERBUFFER, m_renderbuffer);
                glClearColor(static_cast<float>(m_frames % 7) / 7.0f, 0.5f, 0.25f, 1.0f);
                glClear(GL_COLOR_BUFFER_BIT);
                m_context->CopyDrawableForPresent();
                m_context->PresentRenderbuffer(GL_RENDERBUFFER);
            });
    }

    // The main thread's part: the pump a compose period later, which shows the new frame.
    void Show()
    {
        m_now += SPlatformSdlDriver::COMPOSE_PERIOD_MS;
        STimeSetTestMilliSecondes(m_now);
        m_driver.Pump();
    }

private:
    // Runs `work` with the GL context current on a thread of its own, and waits for it.
    void OnRenderThread(const std::function<void()>& work)
    {
        std::thread render(
            [this, &work]
            {
                if (SPlatformGLContext::SetCurrent(m_context) != 1)
                    return;
                work();
                SPlatformGLContext::SetCurrent(nullptr);
            });
        render.join();
    }

    SPlatformSdlDriver m_driver;
    SPlatformGLContext* m_context = nullptr;
    SPlatformRef<SPlatformView> m_root;
    GLuint m_renderbuffer = 0;
    GLuint m_framebuffer = 0;
    uint32_t m_frames = 0;
    uint32_t m_now = 1000;
    std::string m_error;
    bool m_up = false;
};

void BM_WindowShowsGameFrame(benchmark::State& state)
{
    WindowFrame window;
    if (!window.IsUp())
    {
        state.SkipWithError(("the window did not come up: " + window.Error()).c_str());
        return;
    }
    for (auto _ : state)
    {
        state.PauseTiming();
        window.Present();
        state.ResumeTiming();
        window.Show();
    }
}
BENCHMARK(BM_WindowShowsGameFrame)->Unit(benchmark::kMillisecond);

// The minimal program: an SDL window of the same size whose surface takes a 1024 x 768 RGBA
// picture each frame.
void BM_WindowShowsPictureMinimalSdl(benchmark::State& state)
{
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        state.SkipWithError(SDL_GetError());
        return;
    }
    SDL_Window* window = SDL_CreateWindow("peer", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          WINDOW_WIDTH, WINDOW_HEIGHT, 0);
    std::vector<uint8_t> picture(static_cast<size_t>(WINDOW_WIDTH) * WINDOW_HEIGHT * 4, 0x80);
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(
        picture.data(), WINDOW_WIDTH, WINDOW_HEIGHT, 32, WINDOW_WIDTH * 4, SDL_PIXELFORMAT_RGBA32);
    SDL_Surface* target = window != nullptr ? SDL_GetWindowSurface(window) : nullptr;
    if (source == nullptr || target == nullptr)
        state.SkipWithError(SDL_GetError());
    else
    {
        SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
        uint8_t shade = 0;
        for (auto _ : state)
        {
            state.PauseTiming();
            picture[0] = ++shade; // a new picture each frame
            state.ResumeTiming();
            SDL_Event event;
            while (SDL_PollEvent(&event) != 0)
            {
            }
            SDL_BlitSurface(source, nullptr, target, nullptr);
            SDL_UpdateWindowSurface(window);
        }
    }
    if (source != nullptr)
        SDL_FreeSurface(source);
    if (window != nullptr)
        SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(BM_WindowShowsPictureMinimalSdl)->Unit(benchmark::kMillisecond);

// The compositor's part alone, on a 1024 x 768 canvas: the game's frame drawn over the cleared
// canvas pixel by pixel (the general drawing, which a scaled or turned frame still takes) and
// copied by rows (a frame shown pixel for pixel).
SPlatformBitmap CanvasFrame()
{
    SPlatformBitmap frame;
    frame.Width = WINDOW_WIDTH;
    frame.Height = WINDOW_HEIGHT;
    frame.Pixels.assign(static_cast<size_t>(WINDOW_WIDTH) * WINDOW_HEIGHT * 4, 0x80);
    return frame;
}

void BM_CanvasFramePixelByPixel(benchmark::State& state)
{
    const SPlatformBitmap frame = CanvasFrame();
    SPlatformCanvas canvas(WINDOW_WIDTH, WINDOW_HEIGHT);
    const SPlatformRect box{0.0f, 0.0f, static_cast<float>(WINDOW_WIDTH),
                            static_cast<float>(WINDOW_HEIGHT)};
    for (auto _ : state)
    {
        canvas.Clear(SPlatformColor{0.0f, 0.0f, 0.0f, 1.0f});
        canvas.DrawBitmap(frame, box, SPlatformTransform(), 1.0f);
        benchmark::DoNotOptimize(canvas.GetPixels().data());
    }
}
BENCHMARK(BM_CanvasFramePixelByPixel)->Unit(benchmark::kMillisecond);

void BM_CanvasFrameByRows(benchmark::State& state)
{
    const SPlatformBitmap frame = CanvasFrame();
    SPlatformCanvas canvas(WINDOW_WIDTH, WINDOW_HEIGHT);
    for (auto _ : state)
    {
        canvas.Clear(SPlatformColor{0.0f, 0.0f, 0.0f, 1.0f});
        canvas.DrawBitmapOnBlack(frame, 0, 0);
        benchmark::DoNotOptimize(canvas.GetPixels().data());
    }
}
BENCHMARK(BM_CanvasFrameByRows)->Unit(benchmark::kMillisecond);
} // namespace
