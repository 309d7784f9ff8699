#pragma once

#include "ui/gameui/widgets/frame/SWidgetFactory.h"
#include "ui/third/cegui/base/Rect.h"
#include "ui/third/cegui/window/Window.h"

#include <cstdint>

class ILayout;

namespace CEGUI
{
/// One page of the game tooltip: a window that owns a rich-text layout, narrows the layout's
/// wrap width to its text and sizes itself to its look's "FullArea" around that text. Its
/// optional "__auto_close__" child is the close button of a floating tooltip. UI thread only.
class STooltipPage : public Window
{
public:
    static const char* const WidgetTypeName;
    static const char* const CloseButtonNameSuffix;
    /// The most relayouts one text change makes while narrowing the wrap width.
    static constexpr int32_t MaxWrapRounds = 64;

    STooltipPage(const String& type, const String& name);
    ~STooltipPage() override;

    /// Lays out `text` (markup in the UI code page, "\\n" pairs read as line breaks) and makes
    /// it the window text, which resizes the page. Null does nothing.
    void setAnsiText(const char* text) override;
    void initialiseComponents() override;

    /// The page's area around its text in pixels: the look's "FullArea" with the text's
    /// rectangle as its container; the text's rectangle alone without a renderer; all zero
    /// without a look.
    Rect GetTextArea() const;
    /// Draws the text with its top-left at (x, y) of the page into the page's geometry.
    void DrawLayout(int32_t x, int32_t y);

    ILayout* GetLayout() const { return m_Layout; }
    /// Null when the look has no close button.
    Window* GetCloseButton() const { return m_CloseButton; }
    /// Replaces the owned layout (the old one is destroyed); tests hand in layouts measured by
    /// their own renderer. Null is ignored.
    void AdoptLayout(ILayout* layout);

protected:
    /// Narrows the wrap width to the text, then takes the size of `GetTextArea`.
    void onTextChanged(WindowEventArgs& e) override;
    void onChildRemoved(WindowEventArgs& e) override;

private:
    void ShrinkWrapWidth();

    ILayout* m_Layout;
    /// Non-owning: a child of the page, forgotten when it leaves.
    Window* m_CloseButton;
};

class STooltipPageFactory : public SWidgetFactory<STooltipPage, SAllocFailure::ReturnNull>
{
public:
    STooltipPageFactory() : SWidgetFactory(STooltipPage::WidgetTypeName) {}

    /// The program's one factory of the type.
    static STooltipPageFactory Instance;
};
} // namespace CEGUI
