#pragma once

#include <cstddef>

namespace CEGUI
{
class Window;

/// One cell of a table: owned by its line once it is put there. This is what the table itself
/// asks of a cell; the cell kinds (text, image, rich text, child window) derive from it and add
/// their drawing.
class STableItem
{
public:
    STableItem() = default;
    STableItem(const STableItem&) = delete;
    STableItem& operator=(const STableItem&) = delete;
    virtual ~STableItem();

    /// Clears the cell's content (its text, image or markup).
    virtual void Reset() = 0;
    /// True when this cell orders before `other`.
    virtual bool IsLessThan(const STableItem& other) const = 0;
    /// The window the cell draws into: the table's container while the cell is in a line, else
    /// null.
    virtual void SetOwnerWindow(Window* owner);
    virtual size_t GetUsedBytes() const;
    /// The height in pixels the cell needs in a column `width` pixels wide.
    virtual float GetHeight(float width) = 0;

    Window* GetOwnerWindow() const { return m_OwnerWindow; }

protected:
    Window* m_OwnerWindow = nullptr;
};
} // namespace CEGUI
