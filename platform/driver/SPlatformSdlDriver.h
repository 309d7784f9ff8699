#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/canvas/SPlatformCanvas.h"
#include "platform/canvas/SPlatformViewCompositor.h"
#include "platform/driver/SPlatformHeadlessDriver.h"

struct SDL_Window;
union SDL_Event;

/// The window driver (SDL 2): the headless driver's run loop, 60 Hz display
/// link, event script and frame limit, with a window that shows every
/// presented frame of the render view (the layer's RGBA copy, scaled to the
/// window), the left mouse button as touch 1, SDL's text input as inserted
/// text with Return and Backspace, focus and minimising as the life-cycle
/// events, closing as terminate, alerts as SDL message boxes and web
/// addresses opened in the system's browser. SDL is pumped on the main
/// thread at each display refresh, so a still window wakes the loop no more
/// often than the refreshes do. Once the application gives the
/// compositor its root view, the window shows what the compositor draws of
/// that view (the launcher and the logo over the game's frames) instead.
class SPlatformSdlDriver : public SPlatformHeadlessDriver
{
public:
    /// The touch the mouse stands for.
    static constexpr uint32_t MOUSE_TOUCH_ID = 1;
    /// Milliseconds the compositor waits at least between two drawings of the window.
    static constexpr uint32_t COMPOSE_PERIOD_MS = 16;

    SPlatformSdlDriver();
    ~SPlatformSdlDriver() override;

    /// The window's title.
    static constexpr const char* TITLE = "Tolvek";

    /// Opens the window, `width` x `height` pixels, titled `title`; 1, or 0 with `error` set
    /// when SDL has no video or the window cannot be made.
    uint32_t Open(uint32_t width, uint32_t height, const char* title, std::string* error);
    /// Opens the window on the main screen's application frame times its scale, the longer
    /// side as the width (the game runs in landscape), and takes the scale for the mouse.
    uint32_t OpenWindow(std::string* error) override;
    /// The window's pixels per view point (1 until set): mouse positions are divided by it.
    void SetScale(float scale) { m_scale = scale > 0.0f ? scale : 1.0f; }
    /// Sets the window's title.
    void SetTitle(const char* title);

    void ShowAlert(const char* title, const char* button1, const char* button2,
                   AlertAnswer answer) override;
    uint32_t OpenURL(const char* url) override;
    /// The window's title becomes "Tolvek - <text>".
    void SetStatusText(const char* text) override;
    /// An http or https page opens in the system's browser; the page counts as loaded, and a
    /// message box's Close button closes it (a navigation to CLOSE_PAGE).
    void ShowWebPage(const char* address) override;
    /// The window's compositor.
    SPlatformViewCompositor* GetCompositor() override { return &m_compositor; }
    /// The address the in-game page's Close navigates to.
    static constexpr const char* CLOSE_PAGE = "tog:Close";

    /// The window, or null while none is open.
    SDL_Window* GetWindow() const { return m_window; }
    /// Handles one SDL event as the pump does (tests push events through SDL's queue).
    void HandleSdlEvent(const SDL_Event& event);
    /// Reads SDL's queue and shows a newly presented frame.
    void Pump();

protected:
    void OnDisplayRefresh() override;

private:
    void DeliverTouch(uint32_t kind, int32_t x, int32_t y);
    void DeliverKind(uint32_t kind);
    void HandleWindowEvent(uint8_t windowEvent);
    void Resign();
    void BecomeActive();
    void Terminate();
    void ShowPresentedFrame();
    void ShowComposedFrame();
    void ShowPixels(void* rgba, uint32_t width, uint32_t height);

    SDL_Window* m_window = nullptr;
    float m_scale = 1.0f;
    uint32_t m_mouseDown = 0;
    uint32_t m_shownPresents = 0;
    uint32_t m_minimised = 0;
    uint32_t m_active = 1; // a launched application starts active
    uint32_t m_terminated = 0;
    std::vector<uint8_t> m_frame;
    SPlatformViewCompositor m_compositor;
    SPlatformCanvas m_canvas{0, 0};
    uint32_t m_lastComposeMs = 0;
    uint32_t m_exposed = 0; // the window must be drawn again whole
};
