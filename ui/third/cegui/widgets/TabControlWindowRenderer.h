#pragma once

#include "ui/third/cegui/window/WindowRenderer.h"

namespace CEGUI
{
class TabButton;

/// The base of the tab-control renderers: the look decides the type of the tab buttons.
class TabControlWindowRenderer : public WindowRenderer
{
public:
    explicit TabControlWindowRenderer(const String& name)
        : WindowRenderer(name, String("TabControl"))
    {
    }

    /// A new tab button called `name`, owned by the caller; null when none can be made.
    virtual TabButton* createTabButton(const String& name) const = 0;
};
} // namespace CEGUI
