#include "platform/driver/SPlatformSdlDriver.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/base/system/STime.h"
#include "platform/SPlatformLayer.h"
#include "platform/SPlatformScreen.h"
#include "platform/SPlatformView.h"
#include "platform/console/SConsole.h"
#include "platform/driver/SPlatformUrlOpener.h"

SPlatformSdlDriver::SPlatformSdlDriver() = default;

SPlatformSdlDriver::~SPlatformSdlDriver()
{
    if (m_window != nullptr)
    {
        SDL_DestroyWindow(m_window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

uint32_t SPlatformSdlDriver::Open(uint32_t width, uint32_t height, const char* title,
                                  std::string* error)
{
    if (m_window != nullptr)
        return 1;
    // The program ends its run on SIGINT and SIGTERM itself; SDL must not take them.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        if (error != nullptr)
            *error = SDL_GetError();
        return 0;
    }
    // Without a display SDL falls back to a window nobody sees; only a caller that names such
    // a video driver (SDL_VIDEODRIVER) gets one.
    const char* video = SDL_GetCurrentVideoDriver();
    const std::string chosen = video != nullptr ? video : "";
    const char* asked = getenv("SDL_VIDEODRIVER");
    if ((chosen == "offscreen" || chosen == "dummy") && (asked == nullptr || chosen != asked))
    {
        if (error != nullptr)
            *error = "no display (SDL's video driver would be " + chosen + ")";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return 0;
    }
    m_window = SDL_CreateWindow(title != nullptr ? title : "", SDL_WINDOWPOS_CENTERED,
                                SDL_WINDOWPOS_CENTERED, static_cast<int>(width > 0 ? width : 1),
                                static_cast<int>(height > 0 ? height : 1), 0);
    if (m_window == nullptr)
    {
        if (error != nullptr)
            *error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return 0;
    }
    SDL_StartTextInput();
    // Every presented frame is copied out for the window.
    if (SPlatformView* view = GetRenderView())
        view->GetLayer()->SetCopyFrames(1);
    m_compositor.SetRenderView(GetRenderView());
    return 1;
}

uint32_t SPlatformSdlDriver::OpenWindow(std::string* error)
{
    const SPlatformScreen::Facts screen = SPlatformScreen::GetMain();
    const float scale = screen.AnswersScale != 0 && screen.Scale > 0.0f ? screen.Scale : 1.0f;
    const float longer = std::max(screen.AppFrameWidth, screen.AppFrameHeight);
    const float shorter = std::min(screen.AppFrameWidth, screen.AppFrameHeight);
    SetScale(scale);
    return Open(static_cast<uint32_t>(std::lround(longer * scale)),
                static_cast<uint32_t>(std::lround(shorter * scale)), TITLE, error);
}

void SPlatformSdlDriver::SetTitle(const char* title)
{
    if (m_window != nullptr)
        SDL_SetWindowTitle(m_window, title != nullptr ? title : "");
}

void SPlatformSdlDriver::OnDisplayRefresh()
{
    if (m_window != nullptr)
        Pump();
}

void SPlatformSdlDriver::Pump()
{
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0)
        HandleSdlEvent(event);
    ShowPresentedFrame();
}

void SPlatformSdlDriver::DeliverTouch(uint32_t kind, int32_t x, int32_t y)
{
    SPlatformEvent touch;
    touch.Kind = static_cast<SPlatformEventKind>(kind);
    touch.TouchId = MOUSE_TOUCH_ID;
    touch.X = static_cast<float>(x) / m_scale;
    touch.Y = static_cast<float>(y) / m_scale;
    Deliver(touch);
}

void SPlatformSdlDriver::DeliverKind(uint32_t kind)
{
    SPlatformEvent event;
    event.Kind = static_cast<SPlatformEventKind>(kind);
    Deliver(event);
}

void SPlatformSdlDriver::HandleWindowEvent(uint8_t windowEvent)
{
    // The application's states go in the platform's order: resign active before the
    // background, the foreground before becoming active, each change once.
    switch (windowEvent)
    {
    case SDL_WINDOWEVENT_FOCUS_LOST:
        Resign();
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        Resign();
        if (m_minimised == 0)
        {
            m_minimised = 1;
            DeliverKind(SPLATFORM_EVENT_ENTER_BACKGROUND);
        }
        break;
    case SDL_WINDOWEVENT_RESTORED:
        if (m_minimised != 0)
        {
            m_minimised = 0;
            DeliverKind(SPLATFORM_EVENT_ENTER_FOREGROUND);
            BecomeActive();
        }
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        if (m_minimised == 0)
            BecomeActive();
        break;
    case SDL_WINDOWEVENT_CLOSE:
        Terminate();
        break;
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        m_exposed = 1;
        m_shownPresents = 0;
        break;
    default:
        break;
    }
}

void SPlatformSdlDriver::Resign()
{
    if (m_active == 0)
        return;
    m_active = 0;
    DeliverKind(SPLATFORM_EVENT_RESIGN_ACTIVE);
}

void SPlatformSdlDriver::BecomeActive()
{
    if (m_active != 0)
        return;
    m_active = 1;
    DeliverKind(SPLATFORM_EVENT_BECOME_ACTIVE);
}

void SPlatformSdlDriver::Terminate()
{
    // Closing the last window also quits SDL: the application hears it once.
    if (m_terminated != 0)
        return;
    m_terminated = 1;
    DeliverKind(SPLATFORM_EVENT_TERMINATE);
}

void SPlatformSdlDriver::HandleSdlEvent(const SDL_Event& event)
{
    switch (event.type)
    {
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.button == SDL_BUTTON_LEFT && m_mouseDown == 0)
        {
            m_mouseDown = 1;
            DeliverTouch(SPLATFORM_EVENT_TOUCH_DOWN, event.button.x, event.button.y);
        }
        break;
    case SDL_MOUSEMOTION:
        if (m_mouseDown != 0)
            DeliverTouch(SPLATFORM_EVENT_TOUCH_MOVE, event.motion.x, event.motion.y);
        break;
    case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT && m_mouseDown != 0)
        {
            m_mouseDown = 0;
            DeliverTouch(SPLATFORM_EVENT_TOUCH_UP, event.button.x, event.button.y);
        }
        break;
    case SDL_TEXTINPUT:
    {
        SPlatformEvent text;
        text.Kind = SPLATFORM_EVENT_INSERT_TEXT;
        text.Text = event.text.text;
        Deliver(text);
        break;
    }
    case SDL_KEYDOWN:
        if (event.key.keysym.sym == SDLK_RETURN || event.key.keysym.sym == SDLK_KP_ENTER)
        {
            SPlatformEvent text;
            text.Kind = SPLATFORM_EVENT_INSERT_TEXT;
            text.Text = "\n";
            Deliver(text);
        }
        else if (event.key.keysym.sym == SDLK_BACKSPACE)
            DeliverKind(SPLATFORM_EVENT_BACKSPACE);
        break;
    case SDL_WINDOWEVENT:
        HandleWindowEvent(event.window.event);
        break;
    case SDL_QUIT:
        Terminate();
        break;
    default:
        break;
    }
}

void SPlatformSdlDriver::ShowComposedFrame()
{
    const uint32_t now = SGetMilliSecondes();
    if (m_lastComposeMs != 0 && now - m_lastComposeMs < COMPOSE_PERIOD_MS)
        return;
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(m_window, &width, &height);
    if (width <= 0 || height <= 0)
        return;
    // A window the system uncovered has lost its pixels: it is drawn whole again.
    uint32_t force = m_exposed;
    m_exposed = 0;
    if (m_canvas.GetWidth() != static_cast<uint32_t>(width) ||
        m_canvas.GetHeight() != static_cast<uint32_t>(height))
    {
        m_canvas = SPlatformCanvas(static_cast<uint32_t>(width), static_cast<uint32_t>(height));
        force = 1;
    }
    m_lastComposeMs = now != 0 ? now : 1;
    if (m_compositor.Compose(m_canvas, m_scale, now, force) == 0)
        return;
    ShowPixels(const_cast<uint8_t*>(m_canvas.GetPixels().data()), m_canvas.GetWidth(),
               m_canvas.GetHeight());
}

void SPlatformSdlDriver::ShowPixels(void* rgba, uint32_t width, uint32_t height)
{
    SDL_Surface* frame =
        SDL_CreateRGBSurfaceWithFormatFrom(rgba, static_cast<int>(width), static_cast<int>(height),
                                           32, static_cast<int>(width * 4), SDL_PIXELFORMAT_RGBA32);
    SDL_Surface* target = SDL_GetWindowSurface(m_window);
    if (frame != nullptr && target != nullptr)
    {
        // The window shows the frame's colours: nothing of the last frame shows through.
        SDL_SetSurfaceBlendMode(frame, SDL_BLENDMODE_NONE);
        SDL_BlitScaled(frame, nullptr, target, nullptr);
        SDL_UpdateWindowSurface(m_window);
    }
    if (frame != nullptr)
        SDL_FreeSurface(frame);
}

void SPlatformSdlDriver::ShowPresentedFrame()
{
    SPlatformView* view = GetRenderView();
    if (m_window == nullptr || view == nullptr)
        return;
    if (m_compositor.GetRoot() != nullptr)
    {
        ShowComposedFrame();
        return;
    }
    SPlatformLayer* layer = view->GetLayer();
    const uint32_t presents = layer->GetPresentCount();
    if (presents == m_shownPresents)
        return;
    m_shownPresents = presents;
    uint32_t width = 0;
    uint32_t height = 0;
    if (layer->GetFrameCopy(&m_frame, &width, &height) == 0 || width == 0 || height == 0)
        return;
    ShowPixels(m_frame.data(), width, height);
}

void SPlatformSdlDriver::ShowAlert(const char* title, const char* button1, const char* button2,
                                   AlertAnswer answer)
{
    if (m_window == nullptr)
    {
        SPlatformHeadlessDriver::ShowAlert(title, button1, button2, std::move(answer));
        return;
    }
    SDL_MessageBoxButtonData buttons[2] = {};
    buttons[0].buttonid = 0;
    buttons[0].text = button1 != nullptr ? button1 : "";
    buttons[0].flags = SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    buttons[1].buttonid = 1;
    buttons[1].text = button2 != nullptr ? button2 : "";
    SDL_MessageBoxData box = {};
    box.flags = SDL_MESSAGEBOX_INFORMATION;
    box.window = m_window;
    box.title = title != nullptr ? title : "";
    box.message = box.title;
    box.numbuttons = button2 != nullptr ? 2 : 1;
    box.buttons = buttons;
    int chosen = 0;
    // Closing the box without a button counts as the first one.
    if (SDL_ShowMessageBox(&box, &chosen) != 0 || chosen < 0)
        chosen = 0;
    // Answered from the loop, never inside ShowAlert: the caller is still setting up its wait.
    Post(
        [chosen, answer = std::move(answer)]
        {
            if (answer)
                answer(chosen);
        });
}

uint32_t SPlatformSdlDriver::OpenURL(const char* url)
{
    if (SPlatformUrlOpener::IsWebAddress(url) == 0)
    {
        SConsolePrintf("Open URL refused: %s\n", url != nullptr ? url : "");
        return 0;
    }
    return SPlatformUrlOpener::Open(url);
}

void SPlatformSdlDriver::SetStatusText(const char* text)
{
    SetTitle((std::string(TITLE) + " - " + (text != nullptr ? text : "")).c_str());
}

void SPlatformSdlDriver::ShowWebPage(const char* address)
{
    if (m_window == nullptr || OpenURL(address) == 0)
        return;
    // From the loop: the page's controller is still inside its load request.
    Post(
        [this]
        {
            DeliverKind(SPLATFORM_EVENT_WEB_LOAD_FINISH);
            SDL_MessageBoxButtonData close = {};
            close.flags =
                SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
            close.text = "Close";
            SDL_MessageBoxData box = {};
            box.flags = SDL_MESSAGEBOX_INFORMATION;
            box.window = m_window;
            box.title = TITLE;
            box.message = "The page is open in your browser.";
            box.numbuttons = 1;
            box.buttons = &close;
            int chosen = 0;
            // Without a box to show, the page closes at once.
            SDL_ShowMessageBox(&box, &chosen);
            SPlatformEvent navigation;
            navigation.Kind = SPLATFORM_EVENT_WEB_NAVIGATION;
            navigation.Text = CLOSE_PAGE;
            Deliver(navigation);
        });
}
