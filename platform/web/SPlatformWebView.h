#pragma once

#include <cstdint>
#include <string>

#include "platform/SPlatformView.h"

class IPlatformWebViewDelegate;

/// A view that shows a web page. Headless there is no page: a load writes
/// the address to the console ("Web view: load <address>"), and the page's
/// own navigations and the ends of its loads come from the driver's events,
/// which the view's owner hands to Navigate, FinishLoad and FailLoad. Every
/// start goes through the delegate's webViewShouldStartLoad first. Main
/// thread only.
class SPlatformWebView : public SPlatformView
{
public:
    /// A web view with an empty frame; the caller releases it.
    static SPlatformWebView* Alloc();

    /// The delegate (borrowed; null: none, every start allowed).
    void SetDelegate(IPlatformWebViewDelegate* delegate) { m_delegate = delegate; }
    /// Whether pages are scaled to fit the view.
    void SetScalesPageToFit(uint32_t scales) { m_scalesPageToFit = scales; }

    /// Loads `address` when the delegate allows it; 1 when the load began.
    uint32_t LoadRequest(const std::string& address);
    /// The shown page navigates to `address`; 1 when the delegate allowed it and it began.
    uint32_t Navigate(const std::string& address);
    /// The load under way ended; nothing when none is.
    void FinishLoad();
    /// The load under way failed; nothing when none is.
    void FailLoad(const std::string& description);

    /// The address of the last load that began (empty: none).
    const std::string& GetAddress() const { return m_address; }
    /// 1 while a load is under way.
    uint32_t IsLoading() const { return m_loading; }

private:
    SPlatformWebView() = default;
    ~SPlatformWebView() override = default;

    uint32_t Start(const std::string& address);

    IPlatformWebViewDelegate* m_delegate = nullptr; // non-owning
    uint32_t m_scalesPageToFit = 0;
    std::string m_address;
    uint32_t m_loading = 0;
};
