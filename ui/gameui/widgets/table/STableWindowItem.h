#pragma once

#include "ui/gameui/widgets/table/STableItem.h"

#include <cstdint>

namespace CEGUI
{
/// A cell holding an existing window, known by name: the window becomes a child of the
/// table's container and is centred in the cell at every drawing. When the cell goes, the
/// window is destroyed with it (auto-delete) or taken off the container and hidden.
class STableWindowItem : public STableItem
{
public:
    STableWindowItem(const String& windowName, int32_t autoDelete);
    ~STableWindowItem() override;

    /// Centres the window in the cell; the window draws itself.
    void Draw(GeometryBuffer& buffer, const Rect& cell, const Rect* clip, const ColourRect& colours,
              uint32_t glyphType, float scale) override;
    void Reset() override {}
    /// Stores the owner and makes the window its child, shown; a null owner leaves the window
    /// where it is.
    void SetOwnerWindow(Window* owner) override;
    /// The window's height; 0 once the window is gone.
    float GetHeight(float width) override;

    const String& GetWndName() const { return m_WindowName; }
    bool IsAutoDelete() const { return m_AutoDelete != 0; }

private:
    /// The window of the stored name, or null.
    Window* FindWindow() const;

    String m_WindowName;
    int32_t m_AutoDelete;
};

/// A cell for the window `name`; null when no window has that name.
STableWindowItem* CreateTableWindowItem(const char* name, bool autoDelete);
/// A cell for `window`; null for a null window.
STableWindowItem* CreateTableWindowItem(Window* window, bool autoDelete);
} // namespace CEGUI
