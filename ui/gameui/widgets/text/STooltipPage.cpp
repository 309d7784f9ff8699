/*
 * Keeps a tooltip page exactly as large as its rich text. New text goes first into the owned
 * layout, then to the window, whose text change narrows the wrap width and takes the size from
 * GetTextArea. That order matters, because the size is measured from the layout and not from the
 * window text. Drawing borrows the shared SLayoutRender, which is pointed at this page's geometry
 * for the length of one call.
 */
#include "ui/gameui/widgets/text/STooltipPage.h"

#include "ui/gameui/layout/ILayout.h"
#include "ui/gameui/layout/SLayout.h"
#include "ui/gameui/layout/SLayoutRender.h"
#include "ui/gameui/widgets/frame/FindRendererLook.h"
#include "ui/third/cegui/base/Exceptions.h"
#include "ui/third/cegui/falagard/WidgetLookFeel.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/window/WindowManager.h"

#include <cstring>
#include <vector>

namespace CEGUI
{
namespace
{
void LogPageMessage(const char* message)
{
    if (System* system = System::getSingletonPtr())
        system->logMessage(String(message));
}

// The rectangle starts at the origin, so its right and bottom edges equal the text's width and
// height: an extent of 120 by 40 gives (0, 0, 120, 40).
Rect ContentRect(ILayout* layout)
{
    if (layout == nullptr)
        return Rect(0.0f, 0.0f, 0.0f, 0.0f);
    const SLORect extent = layout->GetExtent(true);
    return Rect(0.0f, 0.0f, static_cast<float>(extent.w), static_cast<float>(extent.h));
}
} // namespace

const char* const STooltipPage::WidgetTypeName = "CEGUI/GameTooltipPage";
const char* const STooltipPage::CloseButtonNameSuffix = "__auto_close__";

STooltipPageFactory STooltipPageFactory::Instance;

STooltipPage::STooltipPage(const String& type, const String& name)
    : Window(type, name), m_Layout(SLayout::Create(&SLayoutRender::Instance())),
      m_CloseButton(nullptr)
{
}

STooltipPage::~STooltipPage()
{
    delete m_Layout;
}

void STooltipPage::AdoptLayout(ILayout* layout)
{
    // Adopting the layout already held must do nothing, as the delete below would destroy it and
    // leave the page with a dangling pointer.
    if (layout == nullptr || layout == m_Layout)
        return;
    delete m_Layout;
    m_Layout = layout;
}

void STooltipPage::setAnsiText(const char* text)
{
    if (text == nullptr)
        return;
    // Worked on a copy: the caller's text may sit in the shared conversion buffer that the
    // window's own conversion below writes into.
    std::vector<char> markup(text, text + std::strlen(text) + 1);
    if (m_Layout != nullptr)
    {
        m_Layout->UnescapeNewlines(markup.data());
        m_Layout->SetMarkup(markup.data());
        m_Layout->Relayout();
    }
    // Comes after the layout has the new markup, since the text change it raises measures the
    // layout.
    Window::setAnsiText(markup.data());
}

void STooltipPage::initialiseComponents()
{
    Window::initialiseComponents();
    // Cleared first, so that a repeated initialisation without a window manager leaves no old
    // button behind.
    m_CloseButton = nullptr;
    if (WindowManager* windows = WindowManager::getSingletonPtr())
        m_CloseButton = windows->getWindow(getName() + CloseButtonNameSuffix);
}

Rect STooltipPage::GetTextArea() const
{
    const Rect content = ContentRect(m_Layout);
    if (getWindowRenderer() == nullptr)
        return content;
    const WidgetLookFeel* look = FindRendererLook(*this, "STooltipPage", "GetTextArea");
    if (look == nullptr)
        return Rect(0.0f, 0.0f, 0.0f, 0.0f);
    // An exception from finding or measuring the area ends as a zero rectangle, so a text change
    // gives an empty page instead of passing the exception on.
    try
    {
        return look->getNamedArea(String("FullArea")).getArea().getPixelRect(*this, content);
    }
    catch (const Exception&)
    {
        return Rect(0.0f, 0.0f, 0.0f, 0.0f);
    }
}

void STooltipPage::DrawLayout(int32_t x, int32_t y)
{
    if (m_Layout == nullptr)
        return;
    SLayoutRender& render = SLayoutRender::Instance();
    render.m_Target = getGeometryBuffer();
    m_Layout->Draw(x, y, 0.0f, getScale(), getEffectiveAlpha());
    // The renderer is shared, so the target is taken back at once; a later draw must not reach
    // this page's geometry through it.
    render.m_Target = nullptr;
}

void STooltipPage::onTextChanged(WindowEventArgs& e)
{
    if (m_Layout != nullptr)
    {
        ShrinkWrapWidth();
        const Rect area = GetTextArea();
        setSize(UVector2(UDim(0.0f, area.getWidth()), UDim(0.0f, area.getHeight())));
    }
    // The base handler runs last, so whatever it triggers sees the page at its new size.
    Window::onTextChanged(e);
}

void STooltipPage::ShrinkWrapWidth()
{
    // Narrowing the wrap width to the widest line can rewrap and narrow the text again; normal
    // texts settle in a few rounds, but one whose width never settles (a picture squeezed to
    // the box) must not hold the UI thread.
    int32_t width = m_Layout->GetExtent(true).w;
    for (int32_t round = 0; round < MaxWrapRounds; ++round)
    {
        m_Layout->SetWidth(width);
        m_Layout->Relayout();
        const int32_t narrowed = m_Layout->GetExtent(true).w;
        // Ends as soon as a round gains nothing. With extents of 200, 150 and 150, the first round
        // wraps at 200 and measures 150, the second wraps at 150, measures 150 again and returns.
        if (narrowed >= width)
            return;
        width = narrowed;
    }
    LogPageMessage("STooltipPage::onTextChanged: the wrap width did not settle. ");
}

void STooltipPage::onChildRemoved(WindowEventArgs& e)
{
    // Dropped before the base handler runs, so GetCloseButton cannot answer a button that has
    // left.
    if (e.window == m_CloseButton)
        m_CloseButton = nullptr;
    Window::onChildRemoved(e);
}
} // namespace CEGUI
