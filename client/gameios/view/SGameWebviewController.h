#pragma once

#include <cstdint>
#include <string>

#include "platform/SPlatformObject.h"
#include "platform/driver/SPlatformEvent.h"
#include "platform/web/IPlatformWebViewDelegate.h"

class IPlatformDriver;
class SIOSApp;
class SPlatformActivityIndicator;
class SPlatformView;
class SPlatformWebView;
class SViewController;

/// The in-game web page: a web view filling the landscape screen with a busy
/// indicator while a page loads. A page closes itself by going to the
/// address "tog:Close" (or "TOG:Close"); no other "tog" address does
/// anything, and none is loaded. The page's navigations and the ends of its
/// loads come from the driver while the page is shown. Main thread only.
class SGameWebviewController : public IPlatformWebViewDelegate, public IPlatformEventListener
{
public:
    /// The one operation a page may ask for.
    static constexpr const char* CLOSE_OPERATION = "Close";

    /// A page controller on `driver` (borrowed; outlives it) under `parent` (borrowed; may be
    /// null).
    SGameWebviewController(IPlatformDriver* driver, SViewController* parent);
    virtual ~SGameWebviewController();
    SGameWebviewController(const SGameWebviewController&) = delete;
    SGameWebviewController& operator=(const SGameWebviewController&) = delete;

    /// The controller's view, loaded on first use (viewDidLoad).
    SPlatformView* view();
    /// Lays out the web view in landscape and the busy indicator in the screen's centre.
    void viewDidLoad();
    /// Loads `address` when the web view exists and the text makes an address.
    void triggerWeb(const std::string& address);
    /// Closes the page: the root controller shows the game again.
    void Close();

    // IPlatformWebViewDelegate
    bool webViewShouldStartLoad(SPlatformWebView* view, const std::string& address) override;
    void webViewDidStartLoad(SPlatformWebView* view) override;
    void webViewDidFinishLoad(SPlatformWebView* view) override;
    void webViewDidFailLoad(SPlatformWebView* view, const std::string& description) override;

    /// Hands the shown page's navigations and load ends to the web view.
    void OnPlatformEvent(const SPlatformEvent& event) override;

    SPlatformWebView* pView() const { return m_webView.Get(); }
    SPlatformActivityIndicator* activityIndicatorView() const { return m_indicator.Get(); }
    SIOSApp* appCGate() const { return m_appCGate; }
    SViewController* parent() const { return m_parent; }

private:
    IPlatformDriver* m_driver; // non-owning
    SViewController* m_parent; // non-owning
    SPlatformRef<SPlatformView> m_view;
    SPlatformRef<SPlatformWebView> m_webView;
    SPlatformRef<SPlatformActivityIndicator> m_indicator;
    SIOSApp* m_appCGate = nullptr; // non-owning
};
