#pragma once

#include <string>

class SPlatformWebView;

/// Receives what a web page view does, on the main thread.
class IPlatformWebViewDelegate
{
public:
    /// Whether the view may go to `address` (a navigation of the page or a load asked for).
    virtual bool webViewShouldStartLoad(SPlatformWebView* view, const std::string& address) = 0;
    /// A load began.
    virtual void webViewDidStartLoad(SPlatformWebView* view) = 0;
    /// The load ended.
    virtual void webViewDidFinishLoad(SPlatformWebView* view) = 0;
    /// The load failed; `description` says why.
    virtual void webViewDidFailLoad(SPlatformWebView* view, const std::string& description) = 0;

protected:
    ~IPlatformWebViewDelegate() = default;
};
