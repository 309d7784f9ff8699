/*
 * Drives a headless web view through allowed, refused, finished and failed loads, then checks how
 * an activity indicator places and animates itself. The delegate turns each callback into a
 * string, so one comparison at the end covers both the content and the order of the calls. The
 * view is given a pointer to a delegate on the test's stack and is released before that delegate
 * goes out of scope.
 */
#include "platform/web/SPlatformWebView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/web/IPlatformWebViewDelegate.h"
#include "platform/web/SPlatformActivityIndicator.h"
#include "tests/platform/TConsoleCapture.h"

// The headless web view: every start asks its delegate, loads end only when told.
namespace
{
class TWebDelegate : public IPlatformWebViewDelegate
{
public:
    bool webViewShouldStartLoad(SPlatformWebView*, const std::string& address) override
    {
        Calls.push_back("should " + address);
        return address.rfind("deny:", 0) != 0;
    }
    void webViewDidStartLoad(SPlatformWebView*) override { Calls.push_back("start"); }
    void webViewDidFinishLoad(SPlatformWebView*) override { Calls.push_back("finish"); }
    void webViewDidFailLoad(SPlatformWebView*, const std::string& description) override
    {
        Calls.push_back("fail " + description);
    }

    std::vector<std::string> Calls;
};
} // namespace

TEST(SPlatformWebViewTest, LoadsAskTheDelegateAndEndWhenTold)
{
    TConsoleCapture console;
    TWebDelegate delegate;
    SPlatformWebView* view = SPlatformWebView::Alloc();
    view->SetDelegate(&delegate);
    EXPECT_EQ(1u, view->LoadRequest("http://h/a"));
    EXPECT_EQ(1u, view->IsLoading());
    view->FinishLoad();
    view->FinishLoad(); // none under way
    // A refused address gets its "should" entry but no "start", and the view keeps the address of
    // the page before it.
    EXPECT_EQ(0u, view->Navigate("deny:x"));
    EXPECT_EQ("http://h/a", view->GetAddress());
    EXPECT_EQ(1u, view->Navigate("http://h/b"));
    view->FailLoad("offline");
    const std::vector<std::string> expected = {
        "should http://h/a", "start", "finish",      "should deny:x",
        "should http://h/b", "start", "fail offline"};
    EXPECT_EQ(expected, delegate.Calls);
    EXPECT_TRUE(console.Contains("Web view: load http://h/a\n"));
    EXPECT_FALSE(console.Contains("deny:x"));
    view->Release();
}

TEST(SPlatformWebViewTest, IndicatorCentresItsFrame)
{
    SPlatformActivityIndicator* busy =
        SPlatformActivityIndicator::Alloc(SPlatformActivityIndicator::STYLE_GRAY);
    busy->InitWithFrame(SPlatformRect{0.0f, 0.0f, 160.0f, 160.0f});
    // Half of the 160 by 160 size is taken from the centre: 240 - 80 = 160 for X and 160 - 80 = 80
    // for Y.
    busy->SetCenter(240.0f, 160.0f);
    EXPECT_FLOAT_EQ(160.0f, busy->GetFrame().X);
    EXPECT_FLOAT_EQ(80.0f, busy->GetFrame().Y);
    busy->StartAnimating();
    EXPECT_EQ(1u, busy->IsAnimating());
    busy->StopAnimating();
    EXPECT_EQ(0u, busy->IsAnimating());
    busy->Release();
}
