/*
 * Shows one of several pages at a time and keeps a scrollable row of buttons, one per page, in
 * step with them. Pages live in a content pane and buttons in a button pane, both found by name;
 * d_tabs pairs them and fixes the button order. Button events lead to selectTab_impl or change
 * d_firstTabOffset, the row's horizontal shift, after which performChildWindowLayout corrects the
 * shift and places the buttons again. Pages can leave the pane without the control being told, so
 * selection first drops entries whose page is gone.
 */
#include "ui/third/cegui/widgets/TabControl.h"

#include "ui/third/cegui/base/LogRoute.h"
#include "ui/third/cegui/event/EventIds.h"
#include "ui/third/cegui/event/InputEvent.h"
#include "ui/third/cegui/font/Font.h"
#include "ui/third/cegui/widgets/TabButton.h"
#include "ui/third/cegui/widgets/TabControlProperties.h"
#include "ui/third/cegui/widgets/TabControlWindowRenderer.h"
#include "ui/third/cegui/window/WindowManager.h"

#include <algorithm>

namespace CEGUI
{
namespace
{
TabControlProperties::TabHeight s_tabControlTabHeight;
TabControlProperties::TabTextPadding s_tabControlTabTextPadding;
TabControlProperties::TabPanePosition s_tabControlTabPanePosition;

/// Windows the look makes carry this marker; the others a user adds are pages.
bool isAutoName(const String& name)
{
    // The marker counts anywhere in the name, so a page whose name contains it would be added as a
    // plain child without a tab.
    return name.find("__auto_") != String::npos;
}
} // namespace

PropertyInitializer TabControl::d_propertyInitializer{
    &s_tabControlTabHeight, &s_tabControlTabTextPadding, &s_tabControlTabPanePosition};

const char* const TabControl::WidgetTypeName = "CEGUI/TabControl";
// For a control "Root/Tabs" the panes are "Root/Tabs__auto_TabPane__" and
// "Root/Tabs__auto_TabPane__Buttons"; the look must use the same names.
const char* const TabControl::ContentPaneNameSuffix = "__auto_TabPane__";
const char* const TabControl::TabButtonNameSuffix = "__auto_btn";
const char* const TabControl::ButtonPaneNameSuffix = "__auto_TabPane__Buttons";

TabControl::TabControl(const String& type, const String& name) : PropertyChain(type, name)
{
}

TabControl::~TabControl()
{
    // The connections sit on the pages and call back into this object, so they must be cut before
    // it goes, as a page may outlive it.
    for (Tab& tab : d_tabs)
        disconnect(tab);
}

bool TabControl::testClassName_impl(const String& className) const
{
    return className == "TabControl" || Window::testClassName_impl(className);
}

void TabControl::initialiseComponents()
{
    performChildWindowLayout();
}

Window* TabControl::getTabPane() const
{
    return findChild(getName() + ContentPaneNameSuffix);
}

Window* TabControl::getTabButtonPane() const
{
    return findChild(getName() + ButtonPaneNameSuffix);
}

// Counts the pane's children, not d_tabs, so a page for which no button could be made is included.
size_t TabControl::getTabCount() const
{
    const Window* pane = getTabPane();
    return pane ? pane->getChildCount() : 0;
}

void TabControl::setTabPanePosition(TabPanePosition position)
{
    d_tabPanePos = position;
    performChildWindowLayout();
}

// Other text, such as "TOP", leaves the position as it is.
void TabControl::setTabPanePositionFromText(TabControl& control, const String& text)
{
    if (text == "top" || text == "Top")
        control.setTabPanePosition(Top);
    else if (text == "bottom" || text == "Bottom")
        control.setTabPanePosition(Bottom);
}

// ---- Selection ------------------------------------------------------------------------------

void TabControl::setSelectedTab(const String& name)
{
    // An unknown name gives null, which selectTab_impl ignores; the other selection calls rely on
    // the same check.
    selectTab_impl(getTabContents(name));
}

void TabControl::setSelectedTab(uint id)
{
    selectTab_impl(getTabContents(id));
}

void TabControl::setSelectedTabAtIndex(size_t index)
{
    selectTab_impl(getTabContentsAtIndex(index));
}

// Counts in d_tabs order, the order of the buttons, and gives null past the end.
Window* TabControl::getTabContentsAtIndex(size_t index) const
{
    return index < d_tabs.size() ? d_tabs[index].content : nullptr;
}

Window* TabControl::getTabContents(const String& name) const
{
    const Window* pane = getTabPane();
    return pane ? pane->getChild(name) : nullptr;
}

Window* TabControl::getTabContents(uint id) const
{
    const Window* pane = getTabPane();
    return pane ? pane->getChild(id) : nullptr;
}

bool TabControl::isTabContentsSelected(const Window* window) const
{
    const TabButton* button = getButtonForTabContents(window);
    return button && button->isSelected();
}

size_t TabControl::getSelectedTabIndex() const
{
    const Window* pane = getTabPane();
    // Asks for the page's own visible flag, so the selected page is found even while the tab
    // control itself is hidden. Without a pane, or with no page visible, the result is NO_TAB.
    for (size_t i = 0; pane && i < pane->getChildCount(); ++i)
        if (pane->getChildAtIdx(i)->isVisible(true))
            return i;
    return NO_TAB;
}

TabButton* TabControl::getButtonForTabContents(const Window* window) const
{
    for (const Tab& tab : d_tabs)
        if (tab.content == window)
            return tab.button;
    return nullptr;
}

void TabControl::selectTab_impl(Window* window)
{
    // Must come first: the loop below uses the page and button of each entry, and an entry may
    // still name a page that has left the pane.
    pruneStaleTabs();
    if (!window || !getButtonForTabContents(window))
        return;
    // Scrolls the row so that the button of the chosen page is in view, even if that page is
    // already selected.
    makeTabVisible_impl(window);
    bool modified = false;
    for (Tab& tab : d_tabs)
    {
        const bool selectThis = tab.content == window;
        // Compared before the setters run, since afterwards nothing would differ. Selecting the
        // page already shown leaves this false, and no selection event fires.
        modified = modified || tab.button->isSelected() != selectThis ||
                   tab.content->isVisible(true) != selectThis;
        tab.button->setSelected(selectThis);
        tab.content->setVisible(selectThis);
    }
    if (!modified)
        return;
    WindowEventArgs args(this);
    onSelectionChanged(args);
}

// Shifts the row just far enough, using the positions of the last layout. In a control 300 wide, a
// button at -40 moves the row right by 40; one from 280 to 340 moves it left by 40. A button that
// already fits causes no layout.
void TabControl::makeTabVisible_impl(Window* window)
{
    const TabButton* button = getButtonForTabContents(window);
    if (!button)
        return;
    const float width = getPixelSize().d_width;
    const float left = button->getXPosition().asAbsolute(width);
    const float right = left + button->getPixelSize().d_width;
    if (left < 0.0f)
        d_firstTabOffset -= left;
    else if (right > width)
        d_firstTabOffset -= right - width;
    else
        return;
    performChildWindowLayout();
}

// ---- Pages ----------------------------------------------------------------------------------

void TabControl::setTabHeight(const UDim& height)
{
    d_tabHeight = height;
    performChildWindowLayout();
}

void TabControl::setTabTextPadding(const UDim& padding)
{
    d_tabPadding = padding;
    performChildWindowLayout();
}

void TabControl::addTab(Window* window)
{
    Window* pane = getTabPane();
    // A page that already has a button is ignored, so adding it twice does not make a second tab.
    if (!window || !pane || getButtonForTabContents(window))
        return;
    // The height starts unset so that a look can leave it to the font.
    if (d_tabHeight.d_scale == 0.0f && d_tabHeight.d_offset == -1.0f)
    {
        const Font* font = getFont(true);
        // A font height of 16 gives a tab height of 24. This happens once: the offset is then no
        // longer -1, so later font changes leave the height alone.
        d_tabHeight.d_offset =
            8.0f +
            (font ? font->getFontHeight(static_cast<uchar>(getFontSize()), getGlyphType()) : 0.0f);
    }
    // Both this and the move into the pane must precede the selection below: selectTab_impl
    // refuses a page without a button and drops tabs whose page is not in the pane.
    addButtonForTabContent(window);
    pane->addChildWindow(window);
    // The first page is selected at once and later ones start hidden, so adding a page does not
    // change the selection.
    if (getTabCount() == 1)
        setSelectedTab(window->getName());
    else
        window->setVisible(false);
    performChildWindowLayout();
    invalidateWithFlags(RR_CONTENT);
}

void TabControl::removeTab(const String& name)
{
    removeTab_impl(getTabContents(name));
}

void TabControl::removeTab(uint id)
{
    removeTab_impl(getTabContents(id));
}

void TabControl::removeTab_impl(Window* window)
{
    Window* pane = getTabPane();
    if (!window || !pane)
        return;
    // Read before the removal, while the flag still tells whether this was the selected page.
    const bool reselect = window->isVisible(true);
    pane->removeChildWindow(window);
    // Must precede the new selection, which walks d_tabs and would otherwise still meet the
    // removed page's entry.
    removeButtonForTabContent(window);
    // The pane's first remaining page takes over; removing an unselected page leaves the selection
    // alone.
    if (reselect && getTabCount() > 0)
        setSelectedTab(pane->getChildAtIdx(0)->getName());
    performChildWindowLayout();
    invalidateWithFlags(RR_CONTENT);
}

// The window renderer chooses the concrete button type. Without a TabControlWindowRenderer the
// result is null, which addButtonForTabContent handles.
TabButton* TabControl::createTabButton(const String& name) const
{
    if (const auto* renderer = dynamic_cast<const TabControlWindowRenderer*>(getWindowRenderer()))
        return renderer->createTabButton(name);
    logThroughRoute("TabControl::createTabButton - This function must be implemented by the "
                    "window renderer module");
    return nullptr;
}

// Joins the button pane's name, the suffix and the last part of the page's path: "Root/Page1" in
// control "Root/Tabs" gives "Root/Tabs__auto_TabPane__Buttons__auto_btnPage1". The marker in it
// makes isAutoName true for the button.
String TabControl::makeButtonName(const Window* window) const
{
    const String& name = window->getName();
    const size_t slash = name.rfind('/');
    const String tail = slash == String::npos ? name : name.substr(slash + 1);
    Window* buttonPane = getTabButtonPane();
    return (buttonPane ? buttonPane->getName() : getName() + ButtonPaneNameSuffix) +
           TabButtonNameSuffix + tail;
}

void TabControl::addButtonForTabContent(Window* window)
{
    Window* buttonPane = getTabButtonPane();
    TabButton* button = buttonPane ? createTabButton(makeButtonName(window)) : nullptr;
    // No entry is made in this case, so the page cannot be selected.
    if (!button)
    {
        logThroughRoute("TabControl::addButtonForTabContent: tb is null. ");
        return;
    }
    button->setFont(getFont());
    // Also copies the page's text to the button; the EventTextChanged subscription below keeps it
    // current.
    button->setTargetWindow(window);
    buttonPane->addChildWindow(button);
    Tab tab{window, button, {}};
    button->subscribeEvent(EventClicked,
                           Event::Subscriber(&TabControl::handleTabButtonClicked, this));
    button->subscribeEvent(EventDragged, Event::Subscriber(&TabControl::handleDraggedPane, this));
    button->subscribeEvent(EventScrolled, Event::Subscriber(&TabControl::handleWheeledPane, this));
    // Only the page's connection is kept for disconnecting, because the page can live on after its
    // tab; the button is destroyed together with the tab.
    tab.connections.push_back(window->subscribeEvent(
        EventTextChanged, Event::Subscriber(&TabControl::handleContentWindowTextChanged, this)));
    d_tabs.push_back(std::move(tab));
}

// Here the page pointer is only compared, not followed, so it may belong to a page that has
// already been destroyed.
void TabControl::removeButtonForTabContent(const Window* window)
{
    const auto found = std::find_if(d_tabs.begin(), d_tabs.end(),
                                    [window](const Tab& tab) { return tab.content == window; });
    if (found == d_tabs.end())
        return;
    // Copied out first, as erasing the entry invalidates the iterator.
    TabButton* button = found->button;
    disconnect(*found);
    d_tabs.erase(found);
    if (Window* buttonPane = getTabButtonPane())
        buttonPane->removeChildWindow(button);
    // The renderer makes the buttons through the window manager.
    if (WindowManager* manager = WindowManager::getSingletonPtr())
        manager->destroyWindow(button);
}

void TabControl::pruneStaleTabs()
{
    const Window* pane = getTabPane();
    // Collected first and removed afterwards, because removal erases from d_tabs and would break
    // the loop over it. Without a content pane every tab counts as stale.
    std::vector<const Window*> stale;
    for (const Tab& tab : d_tabs)
        if (!pane || !pane->isChild(tab.content))
            stale.push_back(tab.content);
    for (const Window* window : stale)
        removeButtonForTabContent(window);
}

void TabControl::disconnect(Tab& tab)
{
    for (Event::Connection& connection : tab.connections)
        connection->disconnect();
    tab.connections.clear();
}

// ---- Layout ---------------------------------------------------------------------------------

void TabControl::performChildWindowLayout()
{
    // Looks that support it draw the panes' edges toward each other.
    const bool top = d_tabPanePos == Top;
    if (Window* pane = getTabPane())
    {
        // Not every look defines these properties, so each is tested before it is set. With the
        // tabs on top, the content pane loses its top edge and the button pane gains its own.
        if (pane->isPropertyPresent("EnableTop"))
            pane->setProperty("EnableTop", top ? "0" : "1");
        if (pane->isPropertyPresent("EnableBottom"))
            pane->setProperty("EnableBottom", top ? "1" : "0");
    }
    if (Window* buttonPane = getTabButtonPane())
    {
        if (buttonPane->isPropertyPresent("EnableTop"))
            buttonPane->setProperty("EnableTop", top ? "1" : "0");
        if (buttonPane->isPropertyPresent("EnableBottom"))
            buttonPane->setProperty("EnableBottom", top ? "0" : "1");
    }
    // The base layout comes first because the button widths and the gap below are measured against
    // the panes' new sizes.
    Window::performChildWindowLayout();

    // A positive shift would leave a gap on the left, so the row starts at or left of the pane's
    // edge. Handlers may therefore add to the shift freely and leave the correction to this line.
    d_firstTabOffset = std::min(d_firstTabOffset, 0.0f);
    const Window* pane = getTabPane();
    const float paneWidth = pane ? pane->getPixelSize().d_width : getPixelSize().d_width;
    // Scrolled too far left, the row leaves a gap on the right: scroll it back (once is enough
    // since the buttons keep their widths).
    for (int pass = 0; pass < 2; ++pass)
    {
        // Ascending order matters: each button after the first starts where the one before it
        // ends.
        for (size_t i = 0; i < d_tabs.size(); ++i)
            calculateTabButtonSizePosition(i);
        if (d_tabs.empty())
            break;
        const TabButton* last = d_tabs.back().button;
        const float rowRight = last->getXPosition().d_offset + last->getPixelSize().d_width;
        // Done when the row reaches the right edge, with half a pixel of tolerance for rounding,
        // or when it is not scrolled at all and is simply shorter than the pane.
        if (rowRight > paneWidth - 0.5f || d_firstTabOffset == 0.0f)
            break;
        // With a pane 300 wide, a shift of -200 and the row ending at 250, the shift becomes -150
        // and the second pass ends the row at 300. A row too short to fill the pane stops at 0.
        d_firstTabOffset = std::min(d_firstTabOffset + paneWidth - rowRight, 0.0f);
    }
}

void TabControl::calculateTabButtonSizePosition(size_t index)
{
    TabButton* button = d_tabs[index].button;
    // The button pane already has the tab height.
    button->setHeight(UDim(1.0f, 0.0f));
    button->setYPosition(UDim(0.0f, 0.0f));
    // The shift is applied to the first button alone; the others follow it through their
    // neighbours. With a shift of -30 and a first button 50 wide, the second one starts at 20.
    if (index == 0)
        button->setXPosition(UDim(0.0f, d_firstTabOffset));
    else
        button->setXPosition(d_tabs[index - 1].button->getArea().d_max.d_x);
    Font* font = button->getFont(true);
    const float textWidth =
        font ? font->getTextExtent(button->getText(), static_cast<uchar>(button->getFontSize()),
                                   button->getGlyphType())
             : 0.0f;
    // The padding is added on both sides: a text 40 wide with a padding of 5 pixels gives a button
    // 50 wide.
    button->setWidth(UDim(0.0f, textWidth) + d_tabPadding + d_tabPadding);
    const float left = button->getXPosition().d_offset;
    // Buttons wholly outside the control's width are hidden; one that is partly inside stays
    // visible.
    button->setVisible(left < getPixelSize().d_width && left + button->getPixelSize().d_width > 0);
    button->invalidateWithFlags(RR_CONTENT);
}

// ---- Notifications and handlers -------------------------------------------------------------

void TabControl::onSelectionChanged(WindowEventArgs& e)
{
    invalidateWithFlags(RR_CONTENT);
    fireEvent(EventSelectionChanged, e);
}

void TabControl::onFontChanged(WindowEventArgs& e)
{
    for (Tab& tab : d_tabs)
        tab.button->setFont(getFont());
    Window::onFontChanged(e);
    // The new font changes the text widths, so the whole row has to be placed again.
    performChildWindowLayout();
}

// Sends an ordinary child to the content pane as a page with a button, so adding a window to the
// tab control, as loading a layout does, has the effect of addTab. The look's own parts stay
// direct children.
void TabControl::addChild_impl(Window* child, bool first)
{
    if (isAutoName(child->getName()))
        Window::addChild_impl(child, first);
    else
        addTab(child);
}

// Mirrors addChild_impl: removing a page also removes its button and, if it was selected, selects
// another page.
void TabControl::removeChild_impl(Window* child)
{
    if (isAutoName(child->getName()))
        Window::removeChild_impl(child);
    else
        removeTab_impl(child);
}

int TabControl::writeChildWindowsXML(XMLSerializer& xml_stream) const
{
    // Pages sit in the content pane and their buttons in the button pane, both made by the look.
    // Written inside the panes, a layout would name buttons before the pages that make them and
    // put pages where no button is made for them; so the panes go without their contents and
    // each page is written as the tab control's own child, which loading adds back as a tab.
    const Window* contentPane = getTabPane();
    const Window* buttonPane = getTabButtonPane();
    const ChildFilter nothing = [](const Window&) { return false; };
    int written = 0;
    for (size_t i = 0; i < getChildCount(); ++i)
    {
        const Window& child = *getChildAtIdx(i);
        const bool pane = &child == contentPane || &child == buttonPane;
        written += writeChildXML(child, xml_stream, pane ? nothing : ChildFilter());
    }
    // A page that has left the pane (destroyed elsewhere) is no longer the tab control's.
    for (const Tab& tab : d_tabs)
    {
        // Pages are written in d_tabs order, so adding them back in that order gives the same row
        // of buttons.
        if (contentPane && contentPane->isChild(tab.content))
            written += writeChildXML(*tab.content, xml_stream);
    }
    return written;
}

bool TabControl::handleContentWindowTextChanged(const EventArgs& e)
{
    // Anyone may fire the event, with any arguments: only a window's are read.
    const auto* args = dynamic_cast<const WindowEventArgs*>(&e);
    if (TabButton* button = args ? getButtonForTabContents(args->window) : nullptr)
        button->setText(args->window->getText());
    // The button's width follows its text, and a new width moves the buttons after it.
    performChildWindowLayout();
    return true;
}

bool TabControl::handleTabButtonClicked(const EventArgs& e)
{
    const auto* args = dynamic_cast<const WindowEventArgs*>(&e);
    const auto* button = args ? dynamic_cast<const TabButton*>(args->window) : nullptr;
    // A button whose target was cleared passes null, which selectTab_impl ignores.
    if (button)
        selectTab_impl(button->getTargetWindow());
    return true;
}

bool TabControl::handleWheeledPane(const EventArgs& e)
{
    const auto* mouse = dynamic_cast<const MouseEventArgs*>(&e);
    const Window* buttonPane = getTabButtonPane();
    const Font* font = buttonPane ? buttonPane->getFont(true) : nullptr;
    if (!mouse || !font)
        return false;
    // One wheel step moves the row by one font height: +1 at height 16 shifts it 16 pixels to the
    // right. The layout then corrects a shift past either end.
    d_firstTabOffset +=
        mouse->wheelChange * font->getFontHeight(static_cast<uchar>(buttonPane->getFontSize()),
                                                 buttonPane->getGlyphType());
    performChildWindowLayout();
    return true;
}

bool TabControl::handleDraggedPane(const EventArgs& e)
{
    // Only the middle mouse button drags the row; touches never do.
    const auto* mouse = dynamic_cast<const MouseEventArgs*>(&e);
    const Window* buttonPane = getTabButtonPane();
    if (!mouse || !buttonPane)
        return false;
    // The position is taken relative to the button pane's clip rectangle, so press and move are
    // measured from the same origin.
    const float at = mouse->position.d_x - buttonPane->getOuterRectClipper().d_left;
    if (mouse->button == MiddleButton)
    {
        // Remembers which point of the row was grabbed: a press at 120 with a shift of -30 stores
        // 150. A later move to 100 then gives a shift of -50.
        d_grabPosition = at - d_firstTabOffset;
    }
    else if (mouse->button == NoButton)
    {
        const float offset = at - d_grabPosition;
        // Skips the layout for changes below about one pixel. Slow drags are not lost, because the
        // shift is always worked out from the grab position and small moves add up.
        if (offset < d_firstTabOffset - 0.9f || offset > d_firstTabOffset + 0.9f)
        {
            d_firstTabOffset = offset;
            performChildWindowLayout();
        }
    }
    return true;
}
} // namespace CEGUI
