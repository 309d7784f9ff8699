#pragma once

#include "ui/third/cegui/base/WeakRef.h"

#include <cstddef>
#include <cstdint>
#include <map>

namespace CEGUI
{
class STableItem;
class Window;

/// One line of a table: at most one item per column, owned by the line and destroyed with it.
/// The table creates its lines; a line taken out of a table belongs to whoever took it.
class STableLine
{
public:
    /// The items by column index.
    using ItemMap = std::map<uint32_t, STableItem*>;
    /// The tooltip text's buffer, its terminator included.
    static constexpr size_t TooltipBytes = 2048;

    explicit STableLine(Window* owner);
    STableLine(const STableLine&) = delete;
    STableLine& operator=(const STableLine&) = delete;
    /// Destroys every item of the line.
    ~STableLine();

    /// The item in `column`, or null.
    STableItem* GetItem(uint32_t column) const;
    /// Puts `item` into `column` and gives it the line's owner window. Returns the item that was
    /// there, which the line no longer holds and the caller now owns (its owner cleared); null
    /// when the cell was empty. A null item, or the item the cell holds already, changes nothing
    /// and gives null.
    STableItem* SetItem(STableItem* item, uint32_t column);
    /// Destroys the item in `column`; false when the cell was empty.
    bool DestroyItem(uint32_t column);
    /// Clears the content of every item; the height is measured again.
    void ResetItems();
    const ItemMap& GetItems() const { return m_Items; }

    void SetID(uint32_t id) { m_ID = id; }
    uint32_t GetID() const { return m_ID; }
    /// Keeps at most TooltipBytes - 1 bytes of `text`; null is ignored.
    void SetLineTooltipText(const char* text);
    const char* GetLineTooltipText() const { return m_TooltipText; }
    bool HasTooltip() const { return m_HasTooltip != 0; }
    void SetCanBeHover(int32_t flag) { m_CanBeHover = flag; }
    bool IsCanBeHover() const { return m_CanBeHover != 0; }
    bool IsHovered() const { return m_Hovered != 0; }

    /// The window the line's items draw into; the items are given it too.
    void SetOwnerWindow(Window* owner);
    Window* GetOwnerWindow() const { return m_OwnerWindow; }

    bool IsHeightValid() const { return m_HeightValid != 0; }
    float GetCachedHeight() const { return m_CachedHeight; }
    void SetCachedHeight(float height);

    /// The line's own bytes and those of its items.
    size_t GetTotalSize() const;

    /// Non-zero: the line is drawn with the selection brush. Scripts write it directly, so
    /// several lines may carry it while the table keeps one selected line.
    int32_t m_Selected = 0;

private:
    float m_CachedHeight = 0.0f;
    int32_t m_HeightValid = 0;
    ItemMap m_Items;
    int32_t m_Hovered = 0;
    int32_t m_CanBeHover = 1;
    uint32_t m_ID = 0;
    int32_t m_HasTooltip = 0;
    char m_TooltipText[TooltipBytes] = {};
    /// Null once the window is destroyed.
    WeakRef<Window> m_OwnerWindow;
};
} // namespace CEGUI
