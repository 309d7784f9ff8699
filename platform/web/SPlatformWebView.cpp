/*
 * Runs a load's life cycle without a page: Start opens it, FinishLoad or FailLoad closes it, and
 * the delegate hears of each step.
 */
#include "platform/web/SPlatformWebView.h"

#include "platform/console/SConsole.h"
#include "platform/web/IPlatformWebViewDelegate.h"

SPlatformWebView* SPlatformWebView::Alloc()
{
    return new SPlatformWebView();
}

uint32_t SPlatformWebView::LoadRequest(const std::string& address)
{
    return Start(address);
}

uint32_t SPlatformWebView::Navigate(const std::string& address)
{
    return Start(address);
}

uint32_t SPlatformWebView::Start(const std::string& address)
{
    // Asked before anything changes, so a refusal keeps the former address and loading state.
    if (m_delegate != nullptr && !m_delegate->webViewShouldStartLoad(this, address))
        return 0;
    // Headless there is no page to fetch: the address is only written down.
    SConsolePrintf("Web view: load %s\n", address.c_str());
    m_address = address;
    m_loading = 1;
    if (m_delegate != nullptr)
        m_delegate->webViewDidStartLoad(this);
    return 1;
}

void SPlatformWebView::FinishLoad()
{
    if (m_loading == 0)
        return;
    m_loading = 0;
    if (m_delegate != nullptr)
        m_delegate->webViewDidFinishLoad(this);
}

void SPlatformWebView::FailLoad(const std::string& description)
{
    if (m_loading == 0)
        return;
    // Cleared before the delegate is told, as in FinishLoad: a load the delegate starts from its
    // callback would otherwise lose its loading mark.
    m_loading = 0;
    if (m_delegate != nullptr)
        m_delegate->webViewDidFailLoad(this, description);
}
