#pragma once

#include "ui/third/cegui/event/Event.h"
#include "ui/third/cegui/property/PropertyChain.h"
#include "ui/third/cegui/window/Window.h"

#include <vector>

namespace CEGUI
{
class TabButton;

/// Pages shown one at a time under a row of tab buttons ("CEGUI/TabControl"). The look makes the
/// content pane ("__auto_TabPane__"), which holds the pages, and the button pane
/// ("__auto_TabPane__Buttons"), which holds one tab button per page; the renderer makes the
/// buttons. Windows added as children become pages. Selecting a page (a click on its button, or
/// by name, id or index) shows it, hides the others, selects its button and fires
/// EventSelectionChanged when anything changed. UI thread only.
class TabControl : public PropertyChain<TabControl, Window>
{
public:
    enum TabPanePosition
    {
        Top,
        Bottom
    };

    static const char* const WidgetTypeName;
    static const char* const ContentPaneNameSuffix;
    static const char* const TabButtonNameSuffix;
    static const char* const ButtonPaneNameSuffix;
    /// The class table: "TabHeight", "TabTextPadding", "TabPanePosition".
    static PropertyInitializer d_propertyInitializer;

    TabControl(const String& type, const String& name);
    ~TabControl() override;

    void initialiseComponents() override;

    size_t getTabCount() const;
    TabPanePosition getTabPanePosition() const { return d_tabPanePos; }
    void setTabPanePosition(TabPanePosition position);
    /// "Top"/"top" and "Bottom"/"bottom"; other texts change nothing.
    static void setTabPanePositionFromText(TabControl& control, const String& text);

    /// Select the page of that name, id or index (in the order added); no page, no change.
    void setSelectedTab(const String& name);
    void setSelectedTab(uint id);
    void setSelectedTabAtIndex(size_t index);

    /// The page at `index` in the order added, of that name or id; null when none.
    Window* getTabContentsAtIndex(size_t index) const;
    Window* getTabContents(const String& name) const;
    Window* getTabContents(uint id) const;
    bool isTabContentsSelected(const Window* window) const;
    /// The index of the shown page among the content pane's children; NO_TAB when none shows.
    size_t getSelectedTabIndex() const;
    static constexpr size_t NO_TAB = static_cast<size_t>(-1);

    /// {0, -1} stands for unset: the first page added sets it from the font.
    const UDim& getTabHeight() const { return d_tabHeight; }
    void setTabHeight(const UDim& height);
    const UDim& getTabTextPadding() const { return d_tabPadding; }
    void setTabTextPadding(const UDim& padding);

    /// Adds `window` as a page with its button; the first page shows, later ones are hidden.
    void addTab(Window* window);
    /// Removes the page and destroys its button; when it was shown, the first page shows.
    void removeTab(const String& name);
    void removeTab(uint id);

    /// The content pane and the button pane; null when the look made none.
    Window* getTabPane() const;
    Window* getTabButtonPane() const;
    /// The button of the page; null when it is not a page.
    TabButton* getButtonForTabContents(const Window* window) const;

    /// Lays out the panes, then the buttons left to right from the scroll offset.
    void performChildWindowLayout() override;

protected:
    virtual void onSelectionChanged(WindowEventArgs& e);

    bool testClassName_impl(const String& className) const override;
    void onFontChanged(WindowEventArgs& e) override;
    /// Auto windows join as children; any other window becomes a page.
    void addChild_impl(Window* child, bool first) override;
    void removeChild_impl(Window* child) override;
    /// The panes without their contents, then each page as a child of the tab control.
    int writeChildWindowsXML(XMLSerializer& xml_stream) const override;

    /// Asks the renderer for a button; logged and null without one.
    TabButton* createTabButton(const String& name) const;

private:
    /// A page, its button and its subscriptions.
    struct Tab
    {
        Window* content;
        TabButton* button;
        std::vector<Event::Connection> connections;
    };

    void addButtonForTabContent(Window* window);
    void removeButtonForTabContent(const Window* window);
    void removeTab_impl(Window* window);
    void selectTab_impl(Window* window);
    void makeTabVisible_impl(Window* window);
    void calculateTabButtonSizePosition(size_t index);
    /// Button-pane name + "__auto_btn" + the page name after its last "/".
    String makeButtonName(const Window* window) const;
    /// Forgets pages that have left the content pane (destroyed elsewhere), with their buttons.
    void pruneStaleTabs();
    static void disconnect(Tab& tab);

    bool handleContentWindowTextChanged(const EventArgs& e);
    bool handleTabButtonClicked(const EventArgs& e);
    bool handleWheeledPane(const EventArgs& e);
    bool handleDraggedPane(const EventArgs& e);

    UDim d_tabHeight{0.0f, -1.0f};
    UDim d_tabPadding{0.0f, 5.0f};
    TabPanePosition d_tabPanePos = Top;
    /// How far the button row is scrolled (0 or negative).
    float d_firstTabOffset = 0.0f;
    /// Where a middle-button drag of the row took hold, in button-pane pixels.
    float d_grabPosition = 0.0f;
    /// The pages in the order added; the windows and buttons are not owned.
    std::vector<Tab> d_tabs;
};
} // namespace CEGUI
