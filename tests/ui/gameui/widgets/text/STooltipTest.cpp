/*
 * Exercises a tooltip built from up to four pages (main, main sub, ext, ext sub) against fixed
 * text metrics, so that every expected size and position can be worked out by hand. The fixture
 * registers the looks, renderers and factories, and builds tips whose pages get a layout on those
 * metrics. A test then sets texts, a float mode or a target window, and moves time on by passing
 * seconds to update. Results are read from the tip's state, alpha and page geometry, from the
 * recorded draw calls, and from the event journal and the log.
 */
#include "ui/gameui/widgets/text/STooltip.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/gameui/layout/TFixedMetricsRender.h"
#include "tests/ui/gameui/widgets/text/TRecordingLayout.h"
#include "tests/ui/gameui/widgets/window/TCommonWindowTest.h"
#include "ui/gameui/layout/SLayout.h"
#include "ui/gameui/widgets/text/SFalTooltip.h"
#include "ui/gameui/widgets/text/SFalTooltipPage.h"
#include "ui/gameui/widgets/text/STooltipPage.h"
#include "ui/third/cegui/base/CodePage.h"
#include "ui/third/cegui/event/EventIds.h"
#include "ui/third/cegui/falagard/FalagardButton.h"
#include "ui/third/cegui/system/MouseCursor.h"

// The game tooltip over the toolkit's fake renderer, its pages' layouts measured by fixed
// metrics (every character 10 pixels wide, lines 20 high) and sized by the test looks'
// "FullArea" (the text plus 10 pixels each way): the pages found, their arrangement, the wrap
// shrink, the floating and following state machines and which pages each step clears.
namespace
{
using namespace CEGUI;

/// Layout markup of `text` in a box `width` wide.
std::string Markup(const char* text, int width = 300)
{
    // The text goes in unescaped, so a test can pass the two characters backslash and n and let
    // the page turn them into a line break. The default width of 300 leaves room for 30 characters
    // a line, more than the tests use.
    return "<Layout w=" + std::to_string(width) + "><Seg a=b><a>" + text + "</a></Seg></Layout>";
}

/// The markup of a page text, or the empty text that hides the page.
std::string PageText(const char* text)
{
    // Markup("") would still be a non-empty string of tags, so the empty case has to bypass it for
    // the page to stay hidden.
    return text[0] == '\0' ? std::string() : Markup(text);
}

/// A layout whose measured width narrows by one pixel at every look: it never settles.
class TNarrowingLayout : public TRecordingLayout
{
public:
    using TRecordingLayout::TRecordingLayout;
    // The text still reaches the real layout; just the reported width is replaced, giving 1000,
    // 999, 998 and so on. A loop waiting for two equal widths therefore never ends by itself.
    SLORect GetExtent(bool measured) override
    {
        // The base version is asked first so that the position and height stay the real ones.
        SLORect extent = TRecordingLayout::GetExtent(measured);
        extent.w = 1000 - m_Looks++;
        return extent;
    }

private:
    // Counts the calls of GetExtent, whichever value `measured` has.
    int32_t m_Looks = 0;
};

/// The game tooltip with its pointer-enters handler in reach.
class TProbeTooltip : public STooltip
{
public:
    // The window factory registers a class under this name. Without its own, the probe would
    // inherit the name of STooltip and could not be created separately.
    static const char* const WidgetTypeName;
    using STooltip::onMouseEnters;
    using STooltip::STooltip;
};
const char* const TProbeTooltip::WidgetTypeName = "Test/GameTooltip";

// Tips are tracked in `tips` and destroyed here, while pages made by MakePage hang on the sheet.
// The code page is switched for the duration of a test and put back afterwards.
class STooltipTest : public TCommonWindowTest
{
protected:
    STooltipTest()
    {
        setCodePageName("UTF-8");
        ImagesetManager::getSingleton()
            .create("Look", renderer.createTexture())
            .defineImage("White", Rect(0.0f, 0.0f, 8.0f, 8.0f), Point(0.0f, 0.0f));
        WidgetLookManager::getSingleton().parseLookNFeelSpecification("Tooltip.looknfeel",
                                                                      "looknfeels");
        // The renderers must be registered before MakeTip and MakePage assign them by type name.
        WindowRendererManager& renderers = WindowRendererManager::getSingleton();
        renderers.addFactory<TplWindowRendererFactory<SFalTooltip>>();
        renderers.addFactory<TplWindowRendererFactory<SFalTooltipPage>>();
        renderers.addFactory<TplWindowRendererFactory<FalagardButton>>();
        // A known pointer position, from which the last test derives where a following tip lands.
        MouseCursor::getSingleton().setPosition(Point(100.0f, 100.0f));
        // The fixture is built anew for each test, so the name may already be registered by an
        // earlier one; it must not be added twice.
        if (!WindowFactoryManager::getSingleton().isFactoryPresent(TProbeTooltip::WidgetTypeName))
            WindowFactoryManager::getSingleton().addFactory<TProbeTooltip>();
    }
    ~STooltipTest() override
    {
        // Tooltips are not destroyed with their parent.
        for (STooltip* tip : tips)
            WindowManager::getSingleton().destroyWindow(tip);
        // Undoes the constructor's switch to UTF-8, so that later tests find the code page they
        // expect.
        setCodePageName(previousCodePage);
    }

    /// A game tooltip `name` on the sheet in look `look`, its pages measured by fixed metrics.
    STooltip* MakeTip(const char* name, const char* look = "Look/GameTooltip",
                      const char* type = STooltip::WidgetTypeName)
    {
        // The cast is unchecked: `type` must name STooltip or a class derived from it.
        auto* tip = static_cast<STooltip*>(WindowManager::getSingleton().createWindow(type, name));
        // Listed at once, so the destructor destroys the tip even if the test stops at a failed
        // assertion.
        tips.push_back(tip);
        sheet->addChildWindow(tip);
        // The renderer comes before the look, because CEGUI hands an assigned look to the window's
        // renderer. The pages exist only once the look is set, so their layouts follow last.
        tip->setWindowRenderer(SFalTooltip::TypeName);
        tip->setLookNFeel(look);
        // The null check serves looks that lack a page, where all four pointers stay unset.
        for (STooltipPage* page : Pages(tip))
            if (page != nullptr)
                page->AdoptLayout(SLayout::Create(&metrics));
        return tip;
    }
    /// A page `name` on the sheet in look `look` (none for the empty name).
    STooltipPage* MakePage(const char* name, const char* look = "Look/GameTooltipPage")
    {
        // The 10 x 10 size is a mere start; setting a text resizes the page.
        auto* page = static_cast<STooltipPage*>(
            Make(STooltipPage::WidgetTypeName, name, sheet, 0.0f, 0.0f, 10.0f, 10.0f));
        page->setWindowRenderer(SFalTooltipPage::TypeName);
        // Skipping the look leaves a page that has a renderer but no look, a case the text area
        // test needs.
        if (look[0] != '\0')
            page->setLookNFeel(look);
        page->AdoptLayout(SLayout::Create(&metrics));
        return page;
    }
    // The order is main, main sub, ext, ext sub. Unset pages stay in the list as null, so callers
    // must check before using an entry.
    static std::vector<STooltipPage*> Pages(const STooltip* tip)
    {
        return {tip->GetMainPage(), tip->GetMainSubPage(), tip->GetExtPage(), tip->GetExtSubPage()};
    }
    static Point At(const Window* window)
    {
        const Vector2 at = window->getAbsolutePosition();
        return Point(at.d_x, at.d_y);
    }
    static std::string Text(const Window* window) { return window->getText().c_str(); }
    /// Presses the close button of `tip` as a left click would end.
    static void PressClose(STooltip* tip)
    {
        // The event is fired straight at the button, with no press before it and no regard to the
        // pointer or to visibility. The tip must have a close button.
        MouseEventArgs args(tip->GetCloseButton());
        args.button = LeftButton;
        tip->GetCloseButton()->fireEvent(EventMouseButtonUp, args);
    }
    /// Journals each firing of event `id` on `window` as its number.
    void Watch(Window* window, int id)
    {
        // The handler returns false, so watching an event does not mark it as handled.
        window->subscribeEvent(id, Event::Subscriber(
                                       [this, id](const EventArgs&)
                                       {
                                           events.push_back(id);
                                           return false;
                                       }));
    }

    // Initialised before the constructor body runs, so it holds the code page from before the
    // switch to UTF-8.
    String previousCodePage = getCodePageName();
    tlayout::TFixedMetricsRender metrics;
    // Needed because a following tip that has ended has no parent left, so no parent could clean
    // it up.
    std::vector<STooltip*> tips;
    std::vector<int> events;
};

TEST_F(STooltipTest, ThePagesAreFoundAndOnlyTheMainPageKeepsShowing)
{
    STooltip* tip = MakeTip("Tip");
    for (STooltipPage* page : Pages(tip))
        ASSERT_NE(page, nullptr);
    // A page's name is the tip's name followed by a fixed suffix, which is why tips need distinct
    // names.
    EXPECT_EQ(tip->GetMainPage()->getName(), String("Tip__auto_main_page__"));
    EXPECT_EQ(tip->GetExtSubPage()->getName(), String("Tip__auto_ext_sub_page__"));
    ASSERT_NE(tip->GetCloseButton(), nullptr);
    EXPECT_EQ(tip->GetCloseButton(), tip->GetMainPage()->GetCloseButton());
    EXPECT_TRUE(tip->GetMainPage()->isVisible(true));
    EXPECT_TRUE(tip->GetCloseButton()->isVisible(true));
    // Passing true to isVisible asks for the window's own flag and leaves its parents out. The
    // buttons are thus hidden themselves, not merely covered by a hidden page.
    for (STooltipPage* page : {tip->GetMainSubPage(), tip->GetExtPage(), tip->GetExtSubPage()})
    {
        EXPECT_FALSE(page->isVisible(true)) << page->getName().c_str();
        ASSERT_NE(page->GetCloseButton(), nullptr);
        EXPECT_FALSE(page->GetCloseButton()->isVisible(true)) << page->getName().c_str();
    }
    EXPECT_EQ(tip->IsFloat(), 0);
    EXPECT_EQ(tip->IsArmed(), 0u);
}

TEST_F(STooltipTest, AMissingPageLeavesAllFourUnsetAndTheTextsHarmless)
{
    STooltip* tip = MakeTip("Partial", "Look/GameTooltipMainOnly");
    for (STooltipPage* page : Pages(tip))
        EXPECT_EQ(page, nullptr);
    EXPECT_EQ(tip->GetCloseButton(), nullptr);
    // The failed lookup is for the main sub page, yet the main page is left unset as well: the tip
    // takes all four pages or none.
    EXPECT_EQ(log.Count("WindowManager::getWindow - A Window object with the name "
                        "'Partial__auto_main_sub_page__' does not exist within the system"),
              1u);

    // Without pages the tip still stores its text and arms itself, while its size stays zero.
    tip->SetFloat(1);
    tip->setText("x");
    tip->SetExtText("y");
    tip->SetMainSubText("y");
    tip->SetExtSubText("y");
    EXPECT_EQ(Text(tip), "x");
    EXPECT_EQ(tip->IsArmed(), 1u);
    EXPECT_EQ(tip->getPixelSize(), Size(0.0f, 0.0f));

    // A close button destroyed under its page is forgotten.
    STooltip* closed = MakeTip("Closed");
    // Both the tip and its main page refer to this button, so both must drop it when it goes.
    WindowManager::getSingleton().destroyWindow(closed->GetCloseButton());
    EXPECT_EQ(closed->GetCloseButton(), nullptr);
    EXPECT_EQ(closed->GetMainPage()->GetCloseButton(), nullptr);
    closed->SetFloat(1);
    closed->setText(Markup("abc").c_str());
    EXPECT_EQ(closed->IsArmed(), 1u);

    // A page that leaves the tooltip takes the others with it.
    STooltip* whole = MakeTip("Whole");
    // The ext page moves to the sheet instead of being destroyed, which shows that leaving the tip
    // is enough to unset the pages. The close button goes too, as it was reached through the main
    // page.
    STooltipPage* ext = whole->GetExtPage();
    whole->removeChildWindow(ext);
    sheet->addChildWindow(ext);
    for (STooltipPage* page : Pages(whole))
        EXPECT_EQ(page, nullptr);
    EXPECT_EQ(whole->GetCloseButton(), nullptr);
    whole->setText("x");
    EXPECT_EQ(whole->getTextSize(), Size(0.0f, 0.0f));
}

TEST_F(STooltipTest, TheVisiblePagesSitInARowAndTheTooltipSpansThem)
{
    struct TCase
    {
        // Names the row in failure messages.
        const char* what;
        const char* extSub;
        const char* ext;
        const char* mainSub;
        Size size;
        // Left edges of the ext sub, main and main sub pages (the ext page stays at 0).
        float extSubX, mainX, mainSubX;
    };
    // Pages are their text plus 10: main "abc" 40 x 30; ext "ab\ncd" 30 x 50; ext sub "a"
    // 20 x 30; main sub "abcd" 50 x 30.
    const TCase cases[] = {
        {"main only", "", "", "", Size(40, 30), 0, 0, 0},
        {"ext and main", "", "ab\\ncd", "", Size(70, 50), 0, 30, 0},
        {"all four", "a", "ab\\ncd", "abcd", Size(140, 50), 30, 50, 90},
        {"ext sub without ext", "a", "", "", Size(40, 30), 0, 0, 0},
        {"main and main sub", "", "", "abcd", Size(90, 30), 0, 0, 40},
    };
    int n = 0;
    for (const TCase& c : cases)
    {
        // The tips of all rows live until the fixture is destroyed, so each row needs a name of
        // its own.
        STooltip* tip = MakeTip(("Row" + std::to_string(n++)).c_str());
        tip->setText(Markup("abc").c_str());
        tip->SetExtText(PageText(c.ext).c_str());
        tip->SetExtSubText(PageText(c.extSub).c_str());
        tip->SetMainSubText(PageText(c.mainSub).c_str());

        EXPECT_EQ(tip->GetMainPage()->getPixelSize(), Size(40, 30)) << c.what;
        EXPECT_EQ(tip->getPixelSize(), c.size) << c.what;
        EXPECT_EQ(tip->getTextSize(), c.size) << c.what << ": the renderer answers the same";
        EXPECT_EQ(At(tip->GetExtPage()), Point(0, 0)) << c.what;
        EXPECT_EQ(At(tip->GetMainPage()), Point(c.mainX, 0)) << c.what;
        // An ext sub page without an ext page takes no room in the row (the tip stays 40 x 30), so
        // its position is checked only when both have text.
        if (c.extSub[0] != '\0' && c.ext[0] != '\0')
        {
            EXPECT_EQ(At(tip->GetExtSubPage()), Point(c.extSubX, 0)) << c.what;
        }
        if (c.mainSub[0] != '\0')
        {
            EXPECT_EQ(At(tip->GetMainSubPage()), Point(c.mainSubX, 0)) << c.what;
        }
    }
}

TEST_F(STooltipTest, APageNarrowsItsWrapWidthToItsTextAndSizesToTheLookAroundIt)
{
    STooltipPage* page = MakePage("Page");
    // Seven characters, the space included, measure 70 x 20; the look adds 10 each way, giving 80
    // x 30.
    page->setAnsiText(Markup("abc def").c_str());
    EXPECT_EQ(page->GetLayout()->GetBoxExtent().w, 70) << "300 narrowed to the text";
    EXPECT_EQ(page->getPixelSize(), Size(80, 30));
    EXPECT_EQ(page->GetTextArea(), Rect(0, 0, 80, 30));

    // Two-character escapes are line breaks, in the layout and the window text alike.
    page->setAnsiText(Markup("abcd\\nab").c_str());
    // The longer of the two lines decides: four characters make 40. Two lines are 40 high, so the
    // page becomes 50 x 50.
    EXPECT_EQ(page->GetLayout()->GetBoxExtent().w, 40);
    EXPECT_EQ(page->getPixelSize(), Size(50, 50));
    EXPECT_EQ(Text(page), Markup("abcd\nab"));

    // A null text changes nothing.
    page->setAnsiText(nullptr);
    EXPECT_EQ(page->getPixelSize(), Size(50, 50));
}

TEST_F(STooltipTest, AWrapWidthThatNeverSettlesStopsAfterSixtyFourRounds)
{
    STooltipPage* page = MakePage("Narrowing");
    // The raw pointer is kept so that the journal can be read after the page has taken the layout.
    auto* layout = new TNarrowingLayout(SLayout::Create(&metrics));
    page->AdoptLayout(layout);
    page->setAnsiText(Markup("abc").c_str());
    // One SetWidth is made per round, so the journal counts the rounds. The cap is what ends the
    // loop here, and it is reported once, not per round.
    EXPECT_EQ(layout->Of("SetWidth").size(), static_cast<size_t>(STooltipPage::MaxWrapRounds));
    EXPECT_EQ(log.Count("STooltipPage::onTextChanged: the wrap width did not settle. "), 1u);
}

TEST_F(STooltipTest, TheTextAreaNeedsTheLookAndItsFullArea)
{
    // Made with Make instead of MakePage, so that it has neither renderer nor look. Its size is
    // then the bare text, 20 x 20, without the 10 pixels a look adds.
    STooltipPage* plain = static_cast<STooltipPage*>(
        Make(STooltipPage::WidgetTypeName, "Plain", sheet, 0.0f, 0.0f, 10.0f, 10.0f));
    plain->AdoptLayout(SLayout::Create(&metrics));
    plain->setAnsiText(Markup("ab").c_str());
    EXPECT_EQ(plain->GetTextArea(), Rect(0, 0, 20, 20)) << "no renderer: the text alone";
    EXPECT_EQ(plain->getPixelSize(), Size(20, 20));

    STooltipPage* lookless = MakePage("Lookless", "");
    lookless->setAnsiText(Markup("ab").c_str());
    EXPECT_EQ(lookless->GetTextArea(), Rect(0, 0, 0, 0));
    // At least one message, since setting the text and the direct call can each ask for the area.
    EXPECT_GE(log.Count("STooltipPage::GetTextArea: wlf is null. "), 1u);
    lookless->getWindowRenderer()->render();
    EXPECT_EQ(log.Count("SFalTooltipPage::render: wlf is null. "), 1u);

    // This look exists but offers no full area, so the result is empty as well, and the page finds
    // no close button.
    STooltipPage* bare = MakePage("Bare", "Look/GameTooltipPageBare");
    bare->setAnsiText(Markup("ab").c_str());
    EXPECT_EQ(bare->GetTextArea(), Rect(0, 0, 0, 0));
    EXPECT_EQ(bare->GetCloseButton(), nullptr);
}

TEST_F(STooltipTest, APageDrawsItsTextAtItsClientAreaOnlyWhenTheLookHasOne)
{
    STooltipPage* page = MakePage("Drawn");
    page->setAnsiText(Markup("abc").c_str());
    // Drops whatever was recorded while the text was set, so that only the calls of render are
    // counted.
    metrics.ClearCalls();
    page->getWindowRenderer()->render();
    const std::vector<tlayout::TRenderCall> texts = metrics.CallsOf("DrawText");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, u"abc");
    EXPECT_EQ(texts[0].rect.x, 5) << "\"ClientArea\" starts 5 pixels in";
    EXPECT_EQ(texts[0].rect.y, 5);

    STooltipPage* bare = MakePage("Undrawn", "Look/GameTooltipPageBare");
    bare->setAnsiText(Markup("abc").c_str());
    metrics.ClearCalls();
    bare->getWindowRenderer()->render();
    EXPECT_TRUE(metrics.CallsOf("DrawText").empty());
    // Without a client area there is no place to draw at: the look reports the unknown area and no
    // text is drawn.
    EXPECT_EQ(log.Count("WidgetLookFeel::getNamedArea - unknown named area: 'ClientArea' in look "
                        "'Look/GameTooltipPageBare'."),
              1u);
}

TEST_F(STooltipTest, AFloatingTipAppearsWithoutTargetAndStaysUntilClosed)
{
    STooltip* tip = MakeTip("Float");
    // Watched from the start, so the single entry expected later also shows that the steps taken
    // while inactive fire nothing.
    Watch(tip, EventTooltipInactive);
    tip->setHoverTime(0.5f);
    tip->setDisplayTime(1.0f);
    tip->setFadeTime(1.0f);
    tip->SetFloat(1);
    // This full second exceeds the hover time of 0.5 but does not count: after the text arms the
    // tip, another 0.3 s still leaves it inactive.
    tip->update(1.0f);
    EXPECT_EQ(tip->getState(), Tooltip::Inactive) << "not armed without a text";

    tip->setText(Markup("abc").c_str());
    EXPECT_EQ(tip->IsArmed(), 1u);
    EXPECT_TRUE(tip->GetCloseButton()->isVisible(true));
    EXPECT_FALSE(tip->isDisabled(true));
    tip->update(0.3f);
    EXPECT_EQ(tip->getState(), Tooltip::Inactive);
    // 0.3 + 0.3 = 0.6 passes the hover time. The surplus 0.1 is not carried into the fade, as half
    // a second later the alpha is 0.5, not 0.6.
    tip->update(0.3f);
    EXPECT_EQ(tip->getState(), Tooltip::FadeIn) << "after the hover time, with no target";
    EXPECT_TRUE(tip->isVisible(true));
    tip->update(0.5f);
    EXPECT_NEAR(tip->getAlpha(), 0.5f, 1e-4f);

    // Closed while fading in: out from full alpha over the whole fade time.
    PressClose(tip);
    EXPECT_EQ(tip->getState(), Tooltip::FadeOut);
    // The alpha was 0.5 when the tip was closed, but the fade-out counts from 1: 1 - 0.25 / 1.0 =
    // 0.75. The next step reaches 1.05 s and ends it.
    tip->update(0.25f);
    EXPECT_NEAR(tip->getAlpha(), 0.75f, 1e-4f);
    tip->update(0.8f);
    EXPECT_EQ(tip->getState(), Tooltip::Inactive);
    EXPECT_EQ(tip->IsArmed(), 0u);
    EXPECT_FALSE(tip->isVisible(true));
    EXPECT_EQ(tip->getAlpha(), 0.0f);
    EXPECT_EQ(tip->getParent(), sheet) << "still a child";
    EXPECT_EQ(events, std::vector<int>{EventTooltipInactive});

    // Armed again it stays past its display time and ignores a target without a tip.
    Window* target = Make("DefaultWindow", "Silent", sheet, 0, 0, 10, 10);
    tip->setText(Markup("abc").c_str());
    tip->setTargetWindow(target);
    // The four seconds cover the hover time, the fade-in and more than the display time of 1.0,
    // yet the tip stays active.
    for (int i = 0; i < 4; ++i)
        tip->update(1.0f);
    EXPECT_EQ(tip->getState(), Tooltip::Active);
    EXPECT_EQ(tip->getAlpha(), 1.0f);
    tip->setTargetWindow(nullptr);
    PressClose(tip);
    tip->update(1.0f);
    EXPECT_EQ(tip->getState(), Tooltip::Inactive);

    // The close button does nothing to an inactive tip.
    PressClose(tip);
    EXPECT_EQ(tip->getState(), Tooltip::Inactive);
}

TEST_F(STooltipTest, OnlyAFloatOfExactlyOneShowsTheCloseButton)
{
    STooltip* tip = MakeTip("Two");
    // The close button and the enabled state need a float of exactly 1, whereas arming needs just
    // a value other than zero.
    tip->SetFloat(2);
    tip->setText(Markup("abc").c_str());
    EXPECT_EQ(tip->IsFloat(), 2);
    EXPECT_EQ(tip->IsArmed(), 1u) << "any non-zero value floats";
    EXPECT_FALSE(tip->GetCloseButton()->isVisible(true));
    EXPECT_TRUE(tip->isDisabled(true));
    // No hover time is set in this test, and a step of zero length is enough to start the fade-in.
    tip->update(0.0f);
    EXPECT_EQ(tip->getState(), Tooltip::FadeIn);

    // Hidden from outside, the tip goes inactive at its next step and keeps its parent.
    tip->hide();
    tip->update(0.1f);
    EXPECT_EQ(tip->getState(), Tooltip::Inactive);
    EXPECT_EQ(tip->getParent(), sheet);
    EXPECT_EQ(tip->IsArmed(), 0u);
}

TEST_F(STooltipTest, AFollowingTipEndsWithItsTargetsTipOrItsDisplayTime)
{
    Window* target = Make("DefaultWindow", "Target", sheet, 0, 0, 10, 10);
    target->setTooltipText(Markup("abc").c_str());
    STooltip* tip = MakeTip("Follow");
    tip->setDisplayTime(1.0f);
    tip->setFadeTime(0.5f);
    // Setting the target copies its tip text to the main page. The tip is not armed by this, since
    // it does not float.
    tip->setTargetWindow(target);
    EXPECT_EQ(Text(tip->GetMainPage()), Markup("abc"));
    EXPECT_FALSE(tip->GetCloseButton()->isVisible(true));
    EXPECT_EQ(tip->IsArmed(), 0u);
    tip->update(0.0f);
    EXPECT_EQ(tip->getState(), Tooltip::FadeIn);
    tip->update(0.5f);
    EXPECT_EQ(tip->getState(), Tooltip::Active);
    // 0.6 s of the display time of 1.0 have passed; the following 0.5 make 1.1 and end the tip at
    // once.
    tip->update(0.6f);
    EXPECT_EQ(tip->getState(), Tooltip::Active);
    tip->update(0.5f);
    EXPECT_EQ(tip->getState(), Tooltip::Inactive) << "no fade-out";
    // Unlike a floating tip, a following one leaves its parent and forgets its target when it
    // ends.
    EXPECT_EQ(tip->getParent(), nullptr);
    EXPECT_EQ(tip->getTargetWindow(), nullptr);

    tip->setTargetWindow(target);
    tip->update(0.0f);
    tip->update(0.5f);
    ASSERT_EQ(tip->getState(), Tooltip::Active);
    // The step after this is just 0.01 s, far below the display time, so it is the emptied text
    // that ends the tip.
    target->setTooltipText("");
    tip->update(0.01f);
    EXPECT_EQ(tip->getState(), Tooltip::Inactive);
}

TEST_F(STooltipTest, GoingInactiveClearsTheExtPageAndLosingTheTargetTheOtherThree)
{
    Window* target = Make("DefaultWindow", "Owner", sheet, 0, 0, 10, 10);
    target->setTooltipText(Markup("abc").c_str());
    STooltip* tip = MakeTip("Pages");
    tip->setTargetWindow(target);
    tip->SetMainSubText(Markup("m").c_str());
    tip->SetExtText(Markup("e").c_str());
    tip->SetExtSubText(Markup("s").c_str());
    tip->update(0.0f);
    ASSERT_EQ(tip->getState(), Tooltip::FadeIn);

    // Ending the tip clears the ext page alone; the two sub pages keep text and visibility until
    // the target is unset below.
    target->setTooltipText("");
    tip->update(0.01f);
    ASSERT_EQ(tip->getState(), Tooltip::Inactive);
    EXPECT_EQ(Text(tip->GetExtPage()), "");
    EXPECT_FALSE(tip->GetExtPage()->isVisible(true));
    EXPECT_EQ(Text(tip->GetMainSubPage()), Markup("m"));
    EXPECT_TRUE(tip->GetMainSubPage()->isVisible(true));
    EXPECT_EQ(Text(tip->GetExtSubPage()), Markup("s"));

    tip->setTargetWindow(nullptr);
    for (STooltipPage* page : {tip->GetMainSubPage(), tip->GetExtPage(), tip->GetExtSubPage()})
    {
        EXPECT_EQ(Text(page), "") << page->getName().c_str();
        EXPECT_FALSE(page->isVisible(true)) << page->getName().c_str();
    }
    EXPECT_EQ(Text(tip->GetMainPage()), Markup("abc")) << "the main page keeps its text";

    // An empty ext text hides the page again.
    tip->SetExtText(Markup("e").c_str());
    EXPECT_TRUE(tip->GetExtPage()->isVisible(true));
    tip->SetExtText("");
    EXPECT_FALSE(tip->GetExtPage()->isVisible(true));
}

TEST_F(STooltipTest, AnEmptyTextIsIgnoredWhileShownAndClearsTheMainPageWhileHidden)
{
    STooltip* tip = MakeTip("Empty");
    tip->SetFloat(1);
    tip->setText(Markup("abc").c_str());
    tip->update(0.0f);
    ASSERT_TRUE(tip->isVisible(true));
    // While the tip is visible the empty text changes neither window text, page text nor size.
    tip->setText("");
    EXPECT_EQ(Text(tip->GetMainPage()), Markup("abc"));
    EXPECT_EQ(Text(tip), Markup("abc"));
    EXPECT_EQ(tip->getPixelSize(), Size(40, 30));

    // No update runs between hiding and the empty text, so it is the visibility that counts, not a
    // state change at the next step.
    tip->hide();
    tip->setText("");
    EXPECT_EQ(Text(tip->GetMainPage()), "");
    EXPECT_EQ(Text(tip), "");
}

TEST_F(STooltipTest, OnlyAFollowingTipMovesToThePointerItEnters)
{
    auto* tip = static_cast<TProbeTooltip*>(
        MakeTip("Enter", "Look/GameTooltip", TProbeTooltip::WidgetTypeName));
    // IsFloat is still 0 here, so the tip counts as a following one.
    tip->setText(Markup("abc").c_str());
    MouseEventArgs args(tip);
    // A scale of 0 with an offset of 300 is a plain pixel position, well away from the pointer, so
    // a move is easy to tell.
    tip->setPosition(UVector2(UDim(0, 300), UDim(0, 300)));
    tip->onMouseEnters(args);
    // The tip is placed 24 pixels right of and below the pointer: 100 + 24 = 124.
    EXPECT_EQ(At(tip), Point(124, 124)) << "beside the pointer at (100, 100)";

    tip->SetFloat(1);
    tip->setPosition(UVector2(UDim(0, 300), UDim(0, 300)));
    tip->onMouseEnters(args);
    EXPECT_EQ(At(tip), Point(300, 300));
}
} // namespace
