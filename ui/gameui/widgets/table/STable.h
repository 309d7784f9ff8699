#pragma once

#include "ui/gameui/widgets/frame/FrameImageSet.h"
#include "ui/gameui/widgets/frame/SWidgetFactory.h"
#include "ui/gameui/widgets/frame/SWidgetProperty.h"
#include "ui/gameui/widgets/table/STableColumn.h"
#include "ui/gameui/widgets/table/STableLine.h"
#include "ui/third/cegui/base/ColourRect.h"
#include "ui/third/cegui/base/UDim.h"
#include "ui/third/cegui/base/Vector.h"
#include "ui/third/cegui/window/Window.h"

#include <cstdint>
#include <list>
#include <vector>

namespace CEGUI
{
class EventArgs;
class Image;
class PropertyDefinitionBase;
class Scrollbar;
class STableItem;

/// The game's grid widget: a fixed set of columns, each with a width relative to the table, and
/// any number of lines holding at most one item per column. The table owns its lines and, through
/// them, their items. Its look provides a container child, into which the items are drawn, and
/// two scroll bars. Line heights are uniform, or with auto-resize each line's height follows its
/// tallest item (cached per line, and the total cached, until the items change).
class STable : public PropertyChain<STable, Window>
{
public:
    static const char* const WidgetTypeName;
    /// The name suffixes of the look's children.
    static const char* const ContainerNameSuffix;
    static const char* const HScrollbarNameSuffix;
    static const char* const VScrollbarNameSuffix;
    /// Added below the tallest item of an auto-resized line, once per item.
    static constexpr float ItemMargin = 8.0f;
    /// The most columns `SetColumnNum` makes; a larger count is logged and cut to it.
    static constexpr uint32_t MaxColumns = 1024;

    STable(const String& type, const String& name);
    /// Destroys every line (and so every item), then the columns.
    ~STable() override;

    size_t GetUsedBytes() const override;
    /// Finds the container and the two scroll bars among the look's children and follows their
    /// touches and scroll positions.
    void initialiseComponents() override;
    /// The inertia glide and the release-speed sampling of touch scrolling.
    void updateSelf(float elapsed) override;

    // The operations added to the window's, in this order.
    /// Appends an empty line.
    virtual STableLine* AddLine();
    /// Fires EventSelectionChanged.
    virtual void onSelectionChanged(WindowEventArgs& e);

    // ---- Columns -----------------------------------------------------------------------------
    /// Appends a column of `width`, registered as the property "ColumnWidth<n>".
    void AddColumn(const UDim& width);
    /// Adds empty columns, or removes the last ones, until there are `count` (at most
    /// MaxColumns).
    void SetColumnNum(uint32_t count);
    /// Drops the last column, its property and every item in it.
    void RemoveLastColumn();
    uint32_t GetColCount() const { return static_cast<uint32_t>(m_Columns.size()); }
    /// The column of `index`, or null.
    STableColumn* GetColumn(uint32_t index);
    const STableColumn* GetColumn(uint32_t index) const;
    /// Sets an existing column's width.
    void SetColumnWidth(uint32_t column, float scale, float offset);
    /// The column's pixel width; 0 for a column that does not exist.
    float GetColAbsWidth(uint32_t column) const;
    /// The sum of the columns' pixel widths.
    float GetTotalItemsWidth() const;

    // ---- Lines -------------------------------------------------------------------------------
    /// A new empty line before `index`; null when `index` is past the line count.
    STableLine* InsertNewLine(uint32_t index);
    /// Puts `line` (one taken out of a table) before `index`; nothing for a null line, an index
    /// past the line count or a line this table holds already.
    void InsertLine(uint32_t index, STableLine* line);
    /// Takes the line out and destroys it with its items.
    void DeleteLineByIdx(uint32_t index);
    /// Takes the line out and hands it to the caller; null when `index` is out of range.
    STableLine* RemoveLineByIdx(uint32_t index);
    /// Takes out and destroys the first line of `id`, if any.
    void RemoveLineByID(uint32_t id);
    /// Takes out and destroys the selected line, if any.
    void RemoveSelectedLine();
    /// Destroys every line without firing a selection change.
    void ClearAllItems();
    /// Clears the content of every item; the heights are measured again.
    void ResetAllItems();
    STableLine* GetLineAtIdx(uint32_t index) const;
    /// The first line, in line order, of `id`; null when none.
    STableLine* GetLineByID(uint32_t id) const;
    uint32_t GetLineCount() const { return static_cast<uint32_t>(m_Lines.size()); }

    // ---- Items -------------------------------------------------------------------------------
    /// Puts `item` into `column` of `line`; returns the item it replaces, which the caller now
    /// owns. Null and nothing changed for a null item or line, or a line of another table.
    STableItem* SetItem(STableItem* item, STableLine* line, uint32_t column);
    /// `SetItem` on the line at `lineIndex`; null when there is none.
    STableItem* SetItemAtIdx(STableItem* item, uint32_t column, uint32_t lineIndex);
    /// The item of that cell; null when the line, column or item is missing.
    STableItem* GetItemAtIdx(uint32_t lineIndex, uint32_t column) const;

    // ---- Heights -----------------------------------------------------------------------------
    /// The uniform line height: table pixel height x scale + offset.
    float GetLineAbsHeight() const;
    const UDim& GetLineHeight() const { return m_LineHeight; }
    /// Stores the line height; a null one is logged and changes nothing.
    void SetLineHeight(const UDim* height);
    void SetLineHeight(float scale, float offset);
    /// The height of `line`: uniform, or with auto-resize the one its items need.
    float CalcLineHeight(STableLine* line);
    /// The height of all the lines.
    float GetTotalItemsHeight();
    bool IsAutoResize() const { return m_AutoResize != 0; }
    void SetAutoResize(bool autoResize);

    // ---- Positions and selection -------------------------------------------------------------
    /// The item under the screen point; the table's own rows and columns, scrolling not counted.
    STableItem* GetItemAtPos(const Vector2& point);
    STableItem* GetItemAtPos(float x, float y) { return GetItemAtPos(Vector2(x, y)); }
    /// The line under the screen point, in the container's (scrolled) coordinates.
    STableLine* GetLineAtPos(const Vector2& point);
    STableLine* GetLineAtPos(float x, float y) { return GetLineAtPos(Vector2(x, y)); }
    /// Selects `line` (null clears) and fires EventSelectionChanged; nothing when it is selected
    /// already or is not a line of this table.
    void SetSelectedLine(STableLine* line);
    /// Selects the first line of `id`; nothing when there is none.
    void SetSelectedLineByID(uint32_t id);
    STableLine* GetSelectedLine() const { return m_SelectedLine; }
    /// The selected line's index; the line count when none is selected.
    uint32_t GetSelectedLineIdx() const;
    /// Forgets the selection without an event.
    void ClearSelection();

    // ---- Sorting -----------------------------------------------------------------------------
    /// Orders the lines: those without an item in `column` first, then by the items,
    /// descending.
    void SortByCol(uint32_t column);
    /// Whether `a` goes before `b` when sorting by `column`.
    static bool CompareLines(const STableLine* a, const STableLine* b, uint32_t column);

    // ---- Drawing settings --------------------------------------------------------------------
    const ColourRect& GetSelectedColor() const { return m_SelectedColor; }
    void SetSelectedColor(const ColourRect& colours) { m_SelectedColor = colours; }
    const ColourRect& GetItemColor() const { return m_ItemColor; }
    void SetItemColor(const ColourRect& colours) { m_ItemColor = colours; }
    void SetFrontBrush(int32_t front);
    int32_t IsFrontBrush() const { return m_FrontBrush; }
    /// Stores the flag; a change redraws.
    void SetDrawHorzLine(int32_t draw);
    void SetDrawVertLine(int32_t draw);
    int32_t GetDrawHorzLine() const { return m_DrawHorzLine; }
    int32_t GetDrawVertLine() const { return m_DrawVertLine; }
    /// Stores a different image name and redraws.
    void SetHorzLineImage(const String& image);
    void SetVertLineImage(const String& image);
    const String& GetHorzLineImage() const { return m_HorzLineImage; }
    const String& GetVertLineImage() const { return m_VertLineImage; }
    float GetSensitivity() const { return m_Sensitivity; }
    void SetSensitivity(float sensitivity) { m_Sensitivity = sensitivity; }

    Window* GetContainer() const { return m_Container; }
    Scrollbar* GetHScrollbar() const { return m_HScrollbar; }
    Scrollbar* GetVScrollbar() const { return m_VScrollbar; }
    /// Redraws the table and its container.
    void InvalidateAll();
    /// Whether the container's size must be worked out again before drawing.
    bool IsLayoutNeeded() const { return m_LayoutNeeded != 0; }
    /// When lines or columns changed: sizes the container to the content (separators
    /// included) and brings the scroll bars to the container's position.
    void UpdateLayout();
    /// Reads the nine brush images from the look's "Brush..." image definitions (each looked up
    /// once); names the look lacks keep their image.
    void UpdateBrushImages();
    const FrameImageSet& GetBrushImages() const { return m_BrushImages; }
    /// The horizontal separator image when separators are drawn and it resolves, else null.
    const Image* GetDrawnHorzLineImage() const;

    // ---- Scrolling ---------------------------------------------------------------------------
    /// The scroll bars' positions from the container's.
    void UpdateScrollbars();
    /// Shows the vertical scroll bar at full alpha, any fade stopped.
    void ShowVertScrollbar();
    bool OnHorzScrollChanged(const EventArgs& e);
    bool OnVertScrollChanged(const EventArgs& e);
    bool OnContainerTouchDown(const EventArgs& e);
    bool OnContainerTouchMove(const EventArgs& e);
    bool OnContainerTouchClick(const EventArgs& e);
    bool OnContainerTouchUp(const EventArgs& e);
    bool IsInertiaActive() const { return m_InertiaActive != 0; }
    float GetInertiaVelocity() const { return m_InertiaVelocity; }
    float GetInertiaDeceleration() const { return m_InertiaDeceleration; }
    /// The release speed last measured, in screen pixels per second.
    float GetTouchSpeed() const { return m_TouchSpeed; }
    bool IsTouchPending() const { return m_TouchPending != 0; }

    static PropertyInitializer d_propertyInitializer;

private:
    /// The index of `line` in the line array; the line count when it is not there.
    uint32_t IndexOf(const STableLine* line) const;
    /// A new line before `index` (at most the line count).
    STableLine* CreateLine(size_t index);
    /// Takes the line at `index` out: the selection cleared first (with its event), the layout
    /// marked and everything redrawn.
    STableLine* TakeLine(size_t index);
    /// The height of the horizontal separator image when one is drawn, else 0.
    float HorzLineHeight() const;
    /// Looks up the look's child whose name is the table's followed by `suffix`.
    Window* FindChild(const char* suffix) const;
    /// Follows the container's touches and the scroll bars' positions.
    void SubscribeChildren();
    /// Container height less table height: how far the content scrolls.
    float VertRange() const;
    /// Moves the vertical scroll bar to `position` and fires the end events when it reaches one.
    void ScrollVertTo(float position);
    /// Ends the glide without a fade.
    void StopInertia();
    /// Fades the vertical scroll bar out.
    void FadeVertScrollbar();

    std::list<STableColumn> m_Columns;
    std::vector<STableLine*> m_Lines;
    UDim m_LineHeight;
    ColourRect m_SelectedColor;
    ColourRect m_ItemColor;
    STableLine* m_SelectedLine;
    Scrollbar* m_HScrollbar;
    Scrollbar* m_VScrollbar;
    Window* m_Container;
    int32_t m_DrawHorzLine;
    int32_t m_DrawVertLine;
    String m_HorzLineImage;
    String m_VertLineImage;
    int32_t m_FrontBrush;
    FrameImageSet m_BrushImages;
    const PropertyDefinitionBase* m_BrushImageDefinitions[FIC_FRAME_IMAGE_COUNT];
    int32_t m_AutoResize;
    int32_t m_TotalHeightValid;
    float m_TotalHeight;
    int32_t m_LayoutNeeded;
    float m_Sensitivity;
    // Touch scrolling: the glide (screen pixels per second, and per second squared) and the
    // drag under way.
    float m_InertiaVelocity;
    float m_InertiaDeceleration;
    int32_t m_InertiaActive;
    int32_t m_TouchPending;
    Vector2 m_TouchStart;
    float m_TravelledDistance;
    float m_TouchSpeed;
    float m_LastY;
    float m_SampleTime;
    float m_Displacement;
};

namespace STableProperties
{
/// "ColumnNum": the column count. At its default only while every column width is at its
/// default too; written with the non-default widths inside its element.
class SColumnNum : public SWidgetProperty
{
public:
    SColumnNum();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
    bool isDefault(const PropertyReceiver* receiver) const override;
    void writeXMLToStream(const PropertyReceiver* receiver,
                          XMLSerializer& xml_stream) const override;
};

class SDrawHorzLine : public SWidgetProperty
{
public:
    SDrawHorzLine();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

class SDrawVertLine : public SWidgetProperty
{
public:
    SDrawVertLine();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

class SHorzLineImage : public SWidgetProperty
{
public:
    SHorzLineImage();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

class SItemColor
    : public SAccessorProperty<STable, ColourRect, &STable::GetItemColor, &STable::SetItemColor>
{
public:
    SItemColor();
};

class STableLineHeight : public SWidgetProperty
{
public:
    STableLineHeight();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

class SSelectedColor : public SAccessorProperty<STable, ColourRect, &STable::GetSelectedColor,
                                                &STable::SetSelectedColor>
{
public:
    SSelectedColor();
};

class SVertLineImage : public SWidgetProperty
{
public:
    SVertLineImage();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

class SAutoResize : public SWidgetProperty
{
public:
    SAutoResize();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

class SSensitivity
    : public SAccessorProperty<STable, float, &STable::GetSensitivity, &STable::SetSensitivity>
{
public:
    SSensitivity();
};
} // namespace STableProperties

class STableFactory : public SWidgetFactory<STable>
{
public:
    STableFactory() : SWidgetFactory(STable::WidgetTypeName) {}

    /// The program's one factory of the type.
    static STableFactory Instance;
};
} // namespace CEGUI
