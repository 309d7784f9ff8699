/*
 * Runs a tooltip made of four page windows, either tied to a target window or floating on its own.
 * setText fills the main page and arms a floating tip, and the other setters fill, show and
 * measure the side pages. updateSelf then drives the states: the hover time leads to a fade-in,
 * then to the active state, and a click on the close button starts the fade-out. The page pointers
 * are set together or not at all, so initialiseComponents must have found all four before texts
 * can appear on them.
 */
#include "ui/gameui/widgets/text/STooltip.h"

#include "ui/gameui/widgets/text/STooltipPage.h"
#include "ui/third/cegui/event/EventIds.h"
#include "ui/third/cegui/window/WindowManager.h"

#include <algorithm>

namespace CEGUI
{
namespace
{
/// The page of the tooltip named `tooltipName` with `suffix`, or null (the lookup logs).
STooltipPage* FindPage(const String& tooltipName, const char* suffix)
{
    WindowManager* windows = WindowManager::getSingletonPtr();
    if (windows == nullptr)
        return nullptr;
    // A window of another type under that name also gives null.
    return dynamic_cast<STooltipPage*>(windows->getWindow(tooltipName + suffix));
}

void HideWithCloseButton(STooltipPage* page)
{
    page->hide();
    if (Window* close = page->GetCloseButton())
        close->hide();
}

/// Widens the union (left, top, right, bottom) by `area`, its width added on the right.
void Widen(Rect& total, const Rect& area)
{
    // The right edge moves by the area's full width, while top and bottom form a true union. A
    // span of 100 to 300 widened by an area 50 wide that starts at 300 becomes 100 to 350.
    total.d_right = total.d_left + (total.d_right - total.d_left) + area.getWidth();
    total.d_left = std::min(total.d_left, area.d_left);
    total.d_top = std::min(total.d_top, area.d_top);
    total.d_bottom = std::max(total.d_bottom, area.d_bottom);
}

void PlacePage(STooltipPage* page, float x, float y)
{
    page->setPosition(UVector2(UDim(0.0f, x), UDim(0.0f, y)));
}
} // namespace

const char* const STooltip::WidgetTypeName = "CEGUI/GameTooltip";
const char* const STooltip::MainPageNameSuffix = "__auto_main_page__";
const char* const STooltip::MainSubPageNameSuffix = "__auto_main_sub_page__";
const char* const STooltip::ExtPageNameSuffix = "__auto_ext_page__";
const char* const STooltip::ExtSubPageNameSuffix = "__auto_ext_sub_page__";

STooltipFactory STooltipFactory::Instance;

STooltip::STooltip(const String& type, const String& name)
    : Tooltip(type, name), m_MainPage(nullptr), m_MainSubPage(nullptr), m_ExtPage(nullptr),
      m_ExtSubPage(nullptr), m_CloseButton(nullptr), m_Float(0), m_Armed(0)
{
}

// ---- Pages ----------------------------------------------------------------------------------

void STooltip::initialiseComponents()
{
    Tooltip::initialiseComponents();
    // Cleared before the lookup, so a repeated call that misses a page does not keep pointers from
    // the earlier one.
    ForgetPages();
    STooltipPage* main = FindPage(getName(), MainPageNameSuffix);
    STooltipPage* mainSub = FindPage(getName(), MainSubPageNameSuffix);
    STooltipPage* ext = FindPage(getName(), ExtPageNameSuffix);
    STooltipPage* extSub = FindPage(getName(), ExtSubPageNameSuffix);
    if (main == nullptr || mainSub == nullptr || ext == nullptr || extSub == nullptr)
        return;
    m_MainPage = main;
    m_MainSubPage = mainSub;
    m_ExtPage = ext;
    m_ExtSubPage = extSub;
    m_CloseButton = m_MainPage->GetCloseButton();
    if (m_CloseButton != nullptr)
        m_CloseButton->subscribeEvent(EventMouseButtonUp,
                                      Event::Subscriber(&STooltip::OnCloseClicked, this));
    // The main page stays as it is; setText decides later whether its close button shows.
    HideWithCloseButton(m_MainSubPage);
    HideWithCloseButton(m_ExtPage);
    HideWithCloseButton(m_ExtSubPage);
}

void STooltip::ForgetPages()
{
    // Just the pointers are dropped; the windows themselves are neither hidden nor destroyed here.
    m_MainPage = nullptr;
    m_MainSubPage = nullptr;
    m_ExtPage = nullptr;
    m_ExtSubPage = nullptr;
    m_CloseButton = nullptr;
}

void STooltip::onChildRemoved(WindowEventArgs& e)
{
    // The pages go together: a tooltip missing one behaves as one missing all.
    const Window* child = e.window;
    if (child == m_MainPage || child == m_MainSubPage || child == m_ExtPage ||
        child == m_ExtSubPage)
        ForgetPages();
    Tooltip::onChildRemoved(e);
}

Window* STooltip::GetCloseButton() const
{
    return m_MainPage != nullptr ? m_MainPage->GetCloseButton() : nullptr;
}

Window* STooltip::CurrentCloseButton()
{
    // Read from the page again at each use, so setText does not work with an outdated pointer.
    m_CloseButton = GetCloseButton();
    return m_CloseButton;
}

bool STooltip::OnCloseClicked(const EventArgs&)
{
    // A click while the tip is inactive or already fading out changes nothing, so repeated clicks
    // cannot restart the fade. FadeOutStep needs the elapsed time to start from 0.
    if (d_state == Active || d_state == FadeIn)
    {
        d_state = FadeOut;
        d_elapsed = 0.0f;
    }
    return true;
}

// ---- Texts ----------------------------------------------------------------------------------

void STooltip::setText(const String& text)
{
    // An empty text does not blank a tip that is showing; it keeps what it has.
    if (text.empty() && isVisible(true))
        return;
    // Filled before Tooltip::setText, so a size taken during that call already measures the new
    // text.
    if (m_MainPage != nullptr)
        m_MainPage->setAnsiText(String::utf8ToAnsi(text));
    if (Window* close = CurrentCloseButton())
        close->setVisible(m_Float == 1);
    setEnabled(m_Float == 1);
    Tooltip::setText(text);
    // A floating tip has no target to wait on, so this flag is what lets InactiveStep start its
    // hover time.
    if (IsFloating())
        m_Armed = 1;
}

void STooltip::SetMainSubText(const char* text)
{
    SetPageText(m_MainSubPage, text);
}

void STooltip::SetExtText(const char* text)
{
    SetPageText(m_ExtPage, text);
}

void STooltip::SetExtSubText(const char* text)
{
    SetPageText(m_ExtSubPage, text);
}

void STooltip::SetPageText(STooltipPage* page, const char* text)
{
    if (page == nullptr || text == nullptr)
        return;
    page->setAnsiText(text);
    // Visibility comes before sizeSelf because getTextSize_impl counts a side page only while it
    // is visible. An empty text hides the page, and the tip shrinks with it.
    page->setVisible(text[0] != '\0');
    sizeSelf();
    positionSelf();
}

Size STooltip::getTextSize_impl() const
{
    if (m_MainPage == nullptr || m_MainSubPage == nullptr || m_ExtPage == nullptr ||
        m_ExtSubPage == nullptr)
        return Size(0.0f, 0.0f);
    // Besides measuring, this places the pages from left to right: ext, ext sub, main, main sub,
    // starting at the ext page's position. From x 0 with an ext page 120 wide, an ext sub page 80
    // wide and a main page 200 wide, they start at 0, 120, 200 and 400.
    const Rect mainArea = m_MainPage->GetTextArea();
    Rect total = mainArea;
    const Vector2 start = m_ExtPage->getAbsolutePosition();
    float x = start.d_x;
    if (m_ExtPage->isVisible(true))
    {
        const Rect ext = m_ExtPage->GetTextArea();
        x += ext.getWidth();
        Widen(total, ext);
        // The ext sub page takes part only beside a visible ext page; with both left out, the main
        // page moves to the start position.
        if (m_ExtSubPage->isVisible(true))
        {
            PlacePage(m_ExtSubPage, x, start.d_y);
            const Rect extSub = m_ExtSubPage->GetTextArea();
            x += extSub.getWidth();
            Widen(total, extSub);
        }
    }
    PlacePage(m_MainPage, x, start.d_y);
    if (m_MainSubPage->isVisible(true))
    {
        PlacePage(m_MainSubPage, x + mainArea.getWidth(), start.d_y);
        Widen(total, m_MainSubPage->GetTextArea());
    }
    return Size(total.getWidth(), total.getHeight());
}

// ---- Target and notifications ---------------------------------------------------------------

void STooltip::onTargetWindowChanged()
{
    // Acts just when the target is cleared; changing to another window keeps the side pages and
    // their texts.
    if (d_target != nullptr)
        return;
    for (STooltipPage* page : {m_MainSubPage, m_ExtPage, m_ExtSubPage})
    {
        if (page == nullptr)
            continue;
        page->setAnsiText("");
        page->hide();
    }
}

void STooltip::onTooltipInactive(WindowEventArgs& e)
{
    Tooltip::onTooltipInactive(e);
    if (m_ExtPage != nullptr)
    {
        m_ExtPage->setAnsiText("");
        m_ExtPage->hide();
    }
    // Disarmed, a floating tip stays inactive until setText arms it again.
    m_Armed = 0;
}

void STooltip::onMouseEnters(MouseEventArgs& e)
{
    // A tip that follows the pointer moves to it; a floating one stays where it appeared.
    if (!IsFloating())
        positionSelf();
    Tooltip::onMouseEnters(e);
}

// ---- States ---------------------------------------------------------------------------------

void STooltip::updateSelf(float elapsed)
{
    // Calls Window's update and not Tooltip's, as the states are advanced by the switch below.
    Window::updateSelf(elapsed);
    // Catches a tip hidden from outside in the middle of a state, so that it does not go on
    // counting unseen.
    if (d_state != Inactive && !isVisible(true))
    {
        SwitchToInactive();
        return;
    }
    switch (d_state)
    {
    case Inactive:
        InactiveStep(elapsed);
        break;
    case Active:
        ActiveStep(elapsed);
        break;
    case FadeIn:
        FadeInStep(elapsed);
        break;
    case FadeOut:
        FadeOutStep(elapsed);
        break;
    default:
        SwitchToInactive();
        break;
    }
}

void STooltip::InactiveStep(float elapsed)
{
    const bool waiting = IsFloating() ? m_Armed != 0 : targetShowsTip();
    // Time is added just while the tip is waiting, as `&&` skips the sum otherwise. With a hover
    // time of 0.5 and frames of 0.2, the third frame reaches 0.6 and starts the fade-in.
    if (waiting && (d_elapsed += elapsed) >= d_hoverTime)
        switchToFadeInState();
}

void STooltip::ActiveStep(float elapsed)
{
    if (!IsFloating() && !targetShowsTip())
    {
        SwitchToInactive();
        return;
    }
    // A display time of 0 or less means no limit. A floating tip is not timed out either and stays
    // until it is closed or hidden.
    if (d_displayTime > 0.0f && (d_elapsed += elapsed) >= d_displayTime && !IsFloating())
        SwitchToInactive();
}

void STooltip::FadeInStep(float elapsed)
{
    // A floating tip goes on while it is armed, a tied one while its target still shows a tip.
    if (IsFloating() ? m_Armed == 0 : !targetShowsTip())
    {
        SwitchToInactive();
        return;
    }
    // A fade time of 0 or less ends the fade on the first step, never dividing by it.
    if ((d_elapsed += elapsed) >= d_fadeTime)
    {
        setAlpha(1.0f);
        switchToActiveState();
    }
    else
    {
        // 0.1 seconds into a fade of 0.4 gives an alpha of 0.25; FadeOutStep mirrors this with
        // 0.75.
        setAlpha(d_elapsed / d_fadeTime);
    }
}

void STooltip::FadeOutStep(float elapsed)
{
    if (!IsFloating() && !targetShowsTip())
    {
        SwitchToInactive();
        return;
    }
    if ((d_elapsed += elapsed) >= d_fadeTime)
    {
        setAlpha(0.0f);
        SwitchToInactive();
    }
    else
    {
        setAlpha(1.0f - d_elapsed / d_fadeTime);
    }
}

void STooltip::SwitchToInactive()
{
    if (!IsFloating())
    {
        switchToInactiveState();
        return;
    }
    // A floating tip is shut down step by step here. The state and time are reset before
    // onTooltipInactive, so its listeners see an inactive tip, and that call also clears m_Armed.
    // d_target is written directly, which does not run onTargetWindowChanged.
    setAlpha(0.0f);
    d_state = Inactive;
    d_elapsed = 0.0f;
    WindowEventArgs args(this);
    onTooltipInactive(args);
    d_target = nullptr;
    hide();
}
} // namespace CEGUI
