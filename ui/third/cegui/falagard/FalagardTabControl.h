#pragma once

#include "ui/third/cegui/widgets/TabControlWindowRenderer.h"

namespace CEGUI
{
/// "Falagard/TabControl": makes the tab buttons of the type in "TabButtonType" and draws nothing
/// of its own; the panes and the buttons draw themselves. UI thread only.
class FalagardTabControl : public TabControlWindowRenderer
{
public:
    static const char* const TypeName;

    explicit FalagardTabControl(const String& type);

    /// Draws nothing.
    void render() override {}
    /// A window of the button type through the window manager; without a type (logged), with
    /// an unknown type or one that is not a tab button, null.
    TabButton* createTabButton(const String& name) const override;

    const String& getTabButtonType() const { return d_tabButtonType; }
    void setTabButtonType(const String& type) { d_tabButtonType = type; }

private:
    String d_tabButtonType;
};
} // namespace CEGUI
