/*
 * Shows a web page where the game's view was and lets that page close itself. The view is built on
 * first use, and only then can triggerWeb start a load. Each address offered to
 * webViewShouldStartLoad either loads or names an operation, and load starts and ends switch the
 * busy indicators. Driver events are passed to the web view, which has this object as its
 * delegate. Closing goes through the parent, which takes the view away but keeps this object for a
 * while.
 */
#include "client/gameios/view/SGameWebviewController.h"

#include <algorithm>

#include "client/gameios/host/SIOSApp.h"
#include "client/gameios/view/SViewController.h"
#include "platform/SPlatformApplication.h"
#include "platform/SPlatformScreen.h"
#include "platform/SPlatformView.h"
#include "platform/console/SConsole.h"
#include "platform/driver/IPlatformDriver.h"
#include "platform/web/SPlatformActivityIndicator.h"
#include "platform/web/SPlatformWebView.h"

namespace
{
// Whether `text` can make an address: not empty, and no blank or control byte in it.
bool MakesAddress(const std::string& text)
{
    if (text.empty())
        return false;
    // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative there and
    // count as a control byte, while as unsigned it is 195 and passes.
    return std::none_of(text.begin(), text.end(),
                        [](char c) { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7F; });
}
} // namespace

SGameWebviewController::SGameWebviewController(IPlatformDriver* driver, SViewController* parent)
    : m_driver(driver), m_parent(parent)
{
    if (m_driver != nullptr)
        m_driver->AddEventListener(this);
}

SGameWebviewController::~SGameWebviewController()
{
    if (m_driver != nullptr)
        m_driver->RemoveEventListener(this);
    // The web view was given a plain pointer to this object, so it is cleared in case another
    // reference keeps the web view alive.
    if (m_webView)
        m_webView->SetDelegate(nullptr);
}

SPlatformView* SGameWebviewController::view()
{
    if (!m_view)
    {
        m_view.Adopt(SPlatformView::Alloc());
        m_view->SetName("web");
        const SPlatformScreen::Facts screen = SPlatformScreen::GetMain();
        m_view->InitWithFrame(
            SPlatformRect{0.0f, 0.0f, screen.AppFrameWidth, screen.AppFrameHeight});
        viewDidLoad();
    }
    return m_view.Get();
}

void SGameWebviewController::viewDidLoad()
{
    const SPlatformScreen::Facts screen = SPlatformScreen::GetMain();
    const int32_t h = static_cast<int32_t>(screen.AppFrameHeight);
    const int32_t w = static_cast<int32_t>(screen.AppFrameWidth);
    SConsolePrintf("WebviewSize:hight %d width %d\n", h, w);
    // Taking the larger side as the width gives landscape whichever way the screen is reported:
    // 320 by 480 and 480 by 320 both become 480 by 320.
    const float larger = static_cast<float>(std::max(h, w));
    const float smaller = static_cast<float>(std::min(h, w));

    m_webView.Adopt(SPlatformWebView::Alloc());
    m_webView->SetName("web page");
    m_webView->InitWithFrame(SPlatformRect{0.0f, 0.0f, larger, smaller});
    if (m_view)
    {
        SPlatformRect frame = m_view->GetFrame();
        frame.Width *= 2.0f;
        frame.Height *= 2.0f;
        m_view->SetFrame(frame);
    }
    m_webView->SetScalesPageToFit(1);
    // Read once here: if no host app exists yet, this stays null and load failures go unlogged.
    m_appCGate = g_App.load();
    m_webView->SetDelegate(this);
    if (m_view)
        m_view->AddSubview(m_webView.Get());

    // Laid out in points, so that the indicator sits in the screen's centre at any scale.
    const int32_t width = static_cast<int32_t>(larger);
    const int32_t height = static_cast<int32_t>(smaller);
    m_indicator.Adopt(SPlatformActivityIndicator::Alloc(SPlatformActivityIndicator::STYLE_GRAY));
    m_indicator->SetName("busy");
    const float side = static_cast<float>(width / 3);
    m_indicator->InitWithFrame(SPlatformRect{0.0f, 0.0f, side, side});
    m_indicator->SetCenter(static_cast<float>(width / 2), static_cast<float>(height / 2));
    if (m_view)
        m_view->AddSubview(m_indicator.Get());
}

void SGameWebviewController::triggerWeb(const std::string& address)
{
    if (!m_webView || !MakesAddress(address))
        return;
    if (m_webView->LoadRequest(address) != 0 && m_driver != nullptr)
        m_driver->ShowWebPage(address.c_str());
}

void SGameWebviewController::Close()
{
    // The parent sets its owning pointer to this controller aside instead of deleting it, so the
    // call can return here.
    if (m_parent != nullptr)
        m_parent->triggerWebFromGame(false, "");
}

bool SGameWebviewController::webViewShouldStartLoad(SPlatformWebView* view,
                                                    const std::string& address)
{
    (void)view;
    // Without a colon the scheme is the whole address, so a bare "tog" is refused too. Only these
    // two spellings match: "Tog:Close" loads like an ordinary address.
    const size_t colon = address.find(':');
    const std::string scheme = address.substr(0, colon);
    if (scheme != "tog" && scheme != "TOG")
        return true;
    // The part after the scheme, up to the next colon, names the operation; anything after it
    // is ignored. A page may ask for Close and nothing else. The address itself is never
    // loaded: it names an operation, not a page, and Close has just dropped this controller
    // from its parent, so nothing may load into its view afterwards.
    if (colon == std::string::npos)
        return false;
    const size_t end = address.find(':', colon + 1);
    // For "tog:Close:1" the colons are at 3 and 9, so the length is 9 - 3 - 1 = 5 and the
    // operation reads "Close". Without a second colon the comparison runs to the end of the text.
    const size_t length = end == std::string::npos ? std::string::npos : end - colon - 1;
    if (address.compare(colon + 1, length, CLOSE_OPERATION) == 0)
        Close();
    return false;
}

void SGameWebviewController::webViewDidStartLoad(SPlatformWebView* view)
{
    (void)view;
    SPlatformApplication::SetNetworkActivityIndicatorVisible(1);
    if (m_indicator)
        m_indicator->StartAnimating();
}

void SGameWebviewController::webViewDidFinishLoad(SPlatformWebView* view)
{
    (void)view;
    SPlatformApplication::SetNetworkActivityIndicatorVisible(0);
    if (m_indicator)
        m_indicator->StopAnimating();
}

void SGameWebviewController::webViewDidFailLoad(SPlatformWebView* view,
                                                const std::string& description)
{
    // A failure ends the busy state just as a finished load does; otherwise both indicators would
    // keep running.
    webViewDidFinishLoad(view);
    if (m_appCGate != nullptr)
        m_appCGate->m_Log.Printf("%s", description.c_str());
}

// A closed page's controller stays registered with the driver until it is destroyed, and the
// superview check makes it ignore events meanwhile. m_view is read directly because view() would
// build the page.
void SGameWebviewController::OnPlatformEvent(const SPlatformEvent& event)
{
    // Only a page on screen navigates or loads.
    if (!m_webView || !m_view || m_view->GetSuperview() == nullptr)
        return;
    if (event.Kind == SPLATFORM_EVENT_WEB_NAVIGATION)
        m_webView->Navigate(event.Text);
    else if (event.Kind == SPLATFORM_EVENT_WEB_LOAD_FINISH)
        m_webView->FinishLoad();
    else if (event.Kind == SPLATFORM_EVENT_WEB_LOAD_FAIL)
        m_webView->FailLoad(event.Text);
}
