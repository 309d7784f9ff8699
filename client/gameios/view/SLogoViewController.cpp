/*
 * Runs the start logo as two one-shot timers in a row. Loading the view reads the phase lengths
 * and starts the first timer; its firing changes the picture and starts the second, whose firing
 * removes the view if auto-hide is still on. The lengths, the firing count and the timer id are
 * shared by all controllers in the process, so the count, not the object, decides what a firing
 * does.
 */
#include "client/gameios/view/SLogoViewController.h"

#include <cmath>
#include <cstdlib>

#include "engine/base/pak/SIniFile.h"
#include "platform/SPlatformView.h"
#include "platform/driver/IPlatformDriver.h"

namespace
{
// Process-wide, as the logo's phases are: main thread only.
float g_faceTime1 = SLogoViewController::DEFAULT_FACE_TIME;
float g_faceTime2 = SLogoViewController::DEFAULT_FACE_TIME;
uint32_t g_firings = 0;
uint32_t g_timer = 0;

// A phase key in milliseconds as seconds; a missing key counts as 2 (milliseconds).
float ReadPhase(SIniFile& settings, const char* key)
{
    // The settings hold milliseconds, so "1500" gives 1.5 seconds. Text that does not start with a
    // number reads as 0, and StartPhase then uses no delay.
    const char* text = settings.GetStr("Game", key, "2");
    return std::strtof(text != nullptr ? text : "2", nullptr) / 1000.0f;
}
} // namespace

SLogoViewController::SLogoViewController(IPlatformDriver* driver, SViewController* parent,
                                         const std::string& appDataPath,
                                         const std::string& bundleFolder)
    : m_driver(driver), m_parent(parent), m_appDataPath(appDataPath), m_bundleFolder(bundleFolder)
{
}

SLogoViewController::~SLogoViewController()
{
    // A pending phase must not fire into a controller that is gone.
    if (g_timer != 0 && m_driver != nullptr && m_view && g_firings < 2)
    {
        // The timer's callback holds a plain pointer to this controller, so it has to be cancelled
        // before the object goes.
        m_driver->CancelTimer(g_timer);
        g_timer = 0;
    }
}

SPlatformView* SLogoViewController::view()
{
    if (!m_view)
    {
        m_view.Adopt(SPlatformView::Alloc());
        m_view->SetName("logo");
        m_image.Adopt(SPlatformView::Alloc());
        m_image->SetName("logo image");
        m_image->SetImageFile(m_bundleFolder + "/" + FIRST_PICTURE);
        m_view->AddSubview(m_image.Get());
        viewDidLoad();
    }
    return m_view.Get();
}

void SLogoViewController::viewDidLoad()
{
    SIniFile settings;
    const std::string path = m_appDataPath + "/gamesettings.ini";
    // Load returns zero on failure; the phase lengths then keep their present values, at first the
    // default of 2 seconds each.
    if (settings.Load(path.c_str()) != 0)
    {
        g_faceTime1 = ReadPhase(settings, "FaceTime1");
        g_faceTime2 = ReadPhase(settings, "FaceTime2");
    }
    // Set on loading, so a DisableAutohide call made before the view exists is overridden here.
    m_isAutoHide = true;
    StartPhase(g_faceTime1);
}

void SLogoViewController::StartPhase(float seconds)
{
    if (m_driver == nullptr)
        return;
    // Negative or not-a-number lengths end the phase at once.
    const double ms = std::isfinite(seconds) && seconds > 0.0f ? std::round(seconds * 1000.0) : 0.0;
    // Converting a double too large for uint32_t is undefined, so longer phases are capped at the
    // largest delay. A phase of 2.0 seconds gives 2000.
    const uint32_t delay = ms < 4294967295.0 ? static_cast<uint32_t>(ms) : 4294967295u;
    g_timer = m_driver->AddTimer(delay, 0, [this] { routine(); });
}

void SLogoViewController::routine()
{
    // The count goes 0, 1, 2. A controller created once it is 2 still waits one first phase, then
    // skips this branch and ends on its first firing.
    if (g_firings == 0)
    {
        g_firings = 1;
        if (m_image)
            m_image->SetImageFile(m_bundleFolder + "/" + SECOND_PICTURE);
        StartPhase(g_faceTime2);
        return;
    }
    g_firings = 2;
    // The one-shot timer is done; cancelling an unknown id does nothing.
    if (m_driver != nullptr && g_timer != 0)
        m_driver->CancelTimer(g_timer);
    g_timer = 0;
    if (m_isAutoHide)
        reqhide();
}

void SLogoViewController::DisableAutohide()
{
    if (g_firings != 2)
        m_isAutoHide = false;
}

void SLogoViewController::reqhide()
{
    if (m_view)
        m_view->RemoveFromSuperview();
}

float SLogoViewController::FaceTime1()
{
    return g_faceTime1;
}

float SLogoViewController::FaceTime2()
{
    return g_faceTime2;
}

uint32_t SLogoViewController::FiringCount()
{
    return g_firings;
}

void SLogoViewController::ResetForTest()
{
    g_faceTime1 = DEFAULT_FACE_TIME;
    g_faceTime2 = DEFAULT_FACE_TIME;
    g_firings = 0;
    g_timer = 0;
}
