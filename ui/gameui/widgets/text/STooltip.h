#pragma once

#include "ui/gameui/widgets/frame/SWidgetFactory.h"
#include "ui/third/cegui/widgets/Tooltip.h"

#include <cstdint>

namespace CEGUI
{
class STooltipPage;

/// The game's tooltip: up to four rich-text pages side by side (ext, ext sub, main, main sub
/// from left to right; only the main page always shows), sized to the visible ones. It follows
/// its target window as the toolkit's tooltip does, except that its display time ends it
/// without fading out. A floating tooltip instead appears once it gets a text, needs no target
/// and stays until its close button fades it out; it stays a child of its parent meanwhile.
/// UI thread only.
class STooltip : public Tooltip
{
public:
    static const char* const WidgetTypeName;
    static const char* const MainPageNameSuffix;
    static const char* const MainSubPageNameSuffix;
    static const char* const ExtPageNameSuffix;
    static const char* const ExtSubPageNameSuffix;

    STooltip(const String& type, const String& name);

    /// Finds the four pages and the main page's close button; one page missing leaves all four
    /// unset.
    void initialiseComponents() override;

    using Tooltip::setText;
    /// An empty text is ignored while the tooltip shows. Otherwise the main page gets `text`,
    /// the close button shows and the tooltip takes input only when floating is exactly 1, and
    /// the tooltip resizes; a floating tooltip is armed to appear.
    void setText(const String& text) override;
    /// Texts in the UI code page; null, or a page the look lacks, does nothing. An empty text
    /// hides the page. The tooltip resizes.
    void SetMainSubText(const char* text);
    void SetExtText(const char* text);
    void SetExtSubText(const char* text);
    /// Stored as given: non-zero floats, and only 1 also shows the close button.
    void SetFloat(int32_t value) { m_Float = value; }
    int32_t IsFloat() const { return m_Float; }
    uint32_t IsArmed() const { return m_Armed; }

    STooltipPage* GetMainPage() const { return m_MainPage; }
    STooltipPage* GetMainSubPage() const { return m_MainSubPage; }
    STooltipPage* GetExtPage() const { return m_ExtPage; }
    STooltipPage* GetExtSubPage() const { return m_ExtSubPage; }
    /// The main page's close button as the page knows it now (null without one).
    Window* GetCloseButton() const;

    /// Places the visible pages in a row and answers the size of their union (0 x 0 when a
    /// page is missing).
    Size getTextSize_impl() const override;

protected:
    void onTargetWindowChanged() override;
    /// Fires the inactive event, then clears and hides the ext page and disarms.
    void onTooltipInactive(WindowEventArgs& e) override;
    void onMouseEnters(MouseEventArgs& e) override;
    void onChildRemoved(WindowEventArgs& e) override;
    void updateSelf(float elapsed) override;

private:
    bool IsFloating() const { return m_Float != 0; }
    bool OnCloseClicked(const EventArgs& e);
    void SetPageText(STooltipPage* page, const char* text);
    void ForgetPages();
    /// Refreshes `m_CloseButton` from the main page, which forgets a button that leaves it.
    Window* CurrentCloseButton();

    void InactiveStep(float elapsed);
    void ActiveStep(float elapsed);
    void FadeInStep(float elapsed);
    void FadeOutStep(float elapsed);
    /// A floating tooltip goes quiet in place: it keeps its parent.
    void SwitchToInactive();

    /// Non-owning: children of the tooltip, forgotten when one leaves.
    STooltipPage* m_MainPage;
    STooltipPage* m_MainSubPage;
    STooltipPage* m_ExtPage;
    STooltipPage* m_ExtSubPage;
    Window* m_CloseButton;
    int32_t m_Float;
    uint32_t m_Armed;
};

class STooltipFactory : public SWidgetFactory<STooltip, SAllocFailure::ReturnNull>
{
public:
    STooltipFactory() : SWidgetFactory(STooltip::WidgetTypeName) {}

    /// The program's one factory of the type.
    static STooltipFactory Instance;
};
} // namespace CEGUI
