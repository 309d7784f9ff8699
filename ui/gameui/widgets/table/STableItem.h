#pragma once

#include "ui/third/cegui/base/String.h"
#include "ui/third/cegui/base/WeakRef.h"

#include <cstddef>
#include <cstdint>

namespace CEGUI
{
class ColourRect;
class GeometryBuffer;
class Rect;
class Window;

/// One cell of a table: owned by its line once it is put there. The base keeps what every kind
/// of cell has (text, image name, tooltip, ID and the window it draws into); the kinds (text,
/// image, rich text, child window) add their drawing and their height.
class STableItem
{
public:
    STableItem() = default;
    STableItem(const STableItem&) = delete;
    STableItem& operator=(const STableItem&) = delete;
    virtual ~STableItem();

    /// Draws the cell into `buffer`: `cell` in the container's coordinates, `clip` the clipping
    /// rectangle (null: none), `colours` the table's item colours as modulation, `glyphType`
    /// the table's glyph type and `scale` its effective scale.
    virtual void Draw(GeometryBuffer& buffer, const Rect& cell, const Rect* clip,
                      const ColourRect& colours, uint32_t glyphType, float scale) = 0;
    /// Clears the cell's content (its text, image or markup).
    virtual void Reset() = 0;
    /// True when this cell's text orders before `other`'s; with equal texts, its image name.
    virtual bool IsLessThan(const STableItem& other) const;
    /// The window the cell draws into: the table's container while the cell is in a line, else
    /// null.
    virtual void SetOwnerWindow(Window* owner);
    /// Stores `text` (local code page) as UTF-8 and redraws the owner; null is ignored.
    virtual void SetAnsiText(const char* text);
    /// Stores the image name unchanged and redraws the owner.
    virtual void SetImage(const String& name);
    /// Stores `text` (local code page) as UTF-8; null is ignored.
    virtual void SetToolTip(const char* text);
    virtual size_t GetUsedBytes() const;
    /// The height in pixels the cell needs in a column `width` pixels wide.
    virtual float GetHeight(float width) = 0;

    Window* GetOwnerWindow() const { return m_OwnerWindow; }
    /// The text in the local code page; valid until the next conversion.
    const char* GetAnsiText() const;
    const String& GetText() const { return m_Text; }
    const String& GetImage() const { return m_Image; }
    /// The tooltip in the local code page; valid until the next conversion.
    const char* GetToolTip() const;
    void SetID(uint32_t id) { m_ID = id; }
    uint32_t GetID() const { return m_ID; }

    /// `text` in the local code page as a string.
    static String FromAnsi(const char* text);

protected:
    /// Redraws the owner window, if any.
    void InvalidateOwner() const;

    /// Null once the window is destroyed.
    WeakRef<Window> m_OwnerWindow;
    String m_Text;
    String m_Image;
    String m_ToolTip;
    uint32_t m_ID = 0;
};
} // namespace CEGUI
