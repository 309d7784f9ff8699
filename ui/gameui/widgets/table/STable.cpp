/*
 * Implements the grid widget's data side: columns, owned lines, cell items, heights, hit tests,
 * selection, sorting and the properties that expose its settings to layouts. initialiseComponents
 * must find the container child before lines are made, because each line takes that container as
 * its owner window. Changes to lines or the column count set m_LayoutNeeded, and a later
 * UpdateLayout resizes the container to the content; most other changes only ask for a redraw.
 * With auto-resize, heights are measured on demand by CalcLineHeight and summed by
 * GetTotalItemsHeight, and m_TotalHeightValid tells whether the stored sum still holds. Lines
 * leave one at a time through TakeLine, which drops the selection before the caller receives or
 * destroys the line.
 */
#include "ui/gameui/widgets/table/STable.h"

#include "ui/gameui/widgets/table/STableItem.h"
#include "ui/third/cegui/base/PropertyHelper.h"
#include "ui/third/cegui/event/EventIds.h"
#include "ui/third/cegui/falagard/PropertyDefinitionTmpl.h"
#include "ui/third/cegui/falagard/WidgetLookManager.h"
#include "ui/third/cegui/image/Image.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/widgets/Scrollbar.h"
#include "ui/third/cegui/window/CoordConverter.h"
#include "ui/third/cegui/window/WindowManager.h"
#include "ui/third/cegui/xml/XMLSerializer.h"

#include <algorithm>
#include <iterator>

namespace CEGUI
{
namespace
{
// One instance of each property serves every table, so these objects keep no per-table state; the
// table is passed to get and set as the receiver.
STableProperties::SColumnNum s_TableColumnNum;
STableProperties::SDrawHorzLine s_TableDrawHorzLine;
STableProperties::SDrawVertLine s_TableDrawVertLine;
STableProperties::SHorzLineImage s_TableHorzLineImage;
STableProperties::SItemColor s_TableItemColor;
STableProperties::STableLineHeight s_TableLineHeightProperty;
STableProperties::SSelectedColor s_TableSelectedColor;
STableProperties::SVertLineImage s_TableVertLineImage;
STableProperties::SAutoResize s_TableAutoResize;
STableProperties::SSensitivity s_TableSensitivity;

/// The colour every corner of the two colour rectangles starts with.
const argb_t TABLE_BLACK = 0xFF000000u;
/// The reason bit of a change that affects drawing.
const uint32 TABLE_REDRAW = 4;

/// Logs `message` while the UI system exists.
void LogTableMessage(const char* message)
{
    if (System* system = System::getSingletonPtr())
        system->logMessage(String(message));
}

/// The image `name` resolves to, or null.
const Image* ResolveLineImage(const String& name)
{
    // An empty name means no image and is answered here without asking the helper.
    return name.empty() ? nullptr : PropertyHelper::stringToImage(name);
}
} // namespace

// The property objects are defined earlier in this translation unit, so they are already
// constructed when this initializer runs. A new property needs both an object above and an entry
// here.
PropertyInitializer STable::d_propertyInitializer{
    &s_TableColumnNum,  &s_TableDrawHorzLine,       &s_TableDrawVertLine,  &s_TableHorzLineImage,
    &s_TableItemColor,  &s_TableLineHeightProperty, &s_TableSelectedColor, &s_TableVertLineImage,
    &s_TableAutoResize, &s_TableSensitivity};

// These pointers are constant-initialised, so WidgetTypeName is set before the constructor of
// STableFactory::Instance reads it.
const char* const STable::WidgetTypeName = "CEGUI/Table";
const char* const STable::ContainerNameSuffix = "__auto_container__";
const char* const STable::HScrollbarNameSuffix = "__auto_h_scrollbar__";
const char* const STable::VScrollbarNameSuffix = "__auto_v_scrollbar__";

STableFactory STableFactory::Instance;

// Child pointers stay null until initialiseComponents runs, so the methods that use them check
// first. m_LayoutNeeded starts at 1 so that the first UpdateLayout does its work even for an empty
// table.
STable::STable(const String& type, const String& name)
    : PropertyChain(type, name), m_LineHeight(0.0f, 0.0f), m_SelectedColor(colour(TABLE_BLACK)),
      m_ItemColor(colour(TABLE_BLACK)), m_SelectedLine(nullptr), m_HScrollbar(nullptr),
      m_VScrollbar(nullptr), m_Container(nullptr), m_DrawHorzLine(0), m_DrawVertLine(0),
      m_FrontBrush(0), m_BrushImageDefinitions{}, m_AutoResize(0), m_TotalHeightValid(0),
      m_TotalHeight(0.0f), m_LayoutNeeded(1), m_Sensitivity(100.0f), m_InertiaVelocity(0.0f),
      m_InertiaDeceleration(0.0f), m_InertiaActive(0), m_TouchPending(1), m_TouchStart(0.0f, 0.0f),
      m_TravelledDistance(0.0f), m_TouchSpeed(0.0f), m_LastY(0.0f), m_SampleTime(0.0f),
      m_Displacement(0.0f)
{
}

STable::~STable()
{
    // Lines are deleted directly, not through TakeLine, so no selection event fires from a table
    // that is being destroyed.
    m_SelectedLine = nullptr;
    for (STableLine* line : m_Lines)
        delete line;
    m_Lines.clear();
    // Each column is itself the registered property object. It must be unregistered while it still
    // exists, or the window would keep a pointer to a destroyed column.
    for (const STableColumn& column : m_Columns)
        removeProperty(column.getName());
    m_Columns.clear();
}

size_t STable::GetUsedBytes() const
{
    // Every member is listed by hand, so a new member needs its own term here. Columns are then
    // added per record, and each line reports its own size.
    size_t bytes =
        Window::GetUsedBytes() + sizeof(m_Columns) + sizeof(m_Lines) + sizeof(m_LineHeight) +
        sizeof(m_SelectedColor) + sizeof(m_ItemColor) + sizeof(m_SelectedLine) +
        sizeof(m_HScrollbar) + sizeof(m_VScrollbar) + sizeof(m_Container) + sizeof(m_DrawHorzLine) +
        sizeof(m_DrawVertLine) + sizeof(m_HorzLineImage) + sizeof(m_VertLineImage) +
        sizeof(m_FrontBrush) + sizeof(m_BrushImages) + sizeof(m_BrushImageDefinitions) +
        sizeof(m_AutoResize) + sizeof(m_TotalHeightValid) + sizeof(m_TotalHeight) +
        sizeof(m_LayoutNeeded) + sizeof(m_Sensitivity) + sizeof(m_InertiaVelocity) +
        sizeof(m_InertiaDeceleration) + sizeof(m_InertiaActive) + sizeof(m_TouchPending) +
        sizeof(m_TouchStart) + sizeof(m_TravelledDistance) + sizeof(m_TouchSpeed) +
        sizeof(m_LastY) + sizeof(m_SampleTime) + sizeof(m_Displacement);
    bytes += m_Columns.size() * sizeof(STableColumn);
    for (const STableLine* line : m_Lines)
        bytes += line->GetTotalSize();
    return bytes;
}

// ---- Children --------------------------------------------------------------------------------

Window* STable::FindChild(const char* suffix) const
{
    const WindowManager* windows = WindowManager::getSingletonPtr();
    // The full name is the table's name with the suffix appended: a table called "Grid" has the
    // container "Grid__auto_container__".
    return windows != nullptr ? windows->getWindow(getName() + suffix) : nullptr;
}

void STable::initialiseComponents()
{
    // Cleared first, so that an early return below leaves null for each child not yet found.
    m_Container = nullptr;
    m_HScrollbar = nullptr;
    m_VScrollbar = nullptr;
    try
    {
        m_Container = FindChild(ContainerNameSuffix);
        if (m_Container == nullptr)
        {
            LogTableMessage("STable::initialiseComponents: m_Container is null. ");
            return;
        }
        // A child of another kind under a scroll bar's name is no scroll bar.
        m_HScrollbar = dynamic_cast<Scrollbar*>(FindChild(HScrollbarNameSuffix));
        if (m_HScrollbar == nullptr)
        {
            LogTableMessage("STable::initialiseComponents: m_HScrollbar is null. ");
            return;
        }
        m_VScrollbar = dynamic_cast<Scrollbar*>(FindChild(VScrollbarNameSuffix));
        if (m_VScrollbar == nullptr)
        {
            LogTableMessage("STable::initialiseComponents: m_VScrollbar is null. ");
            return;
        }
        // The bars may draw outside the table's rectangle, and they stay hidden until something
        // shows them.
        for (Scrollbar* bar : {m_HScrollbar, m_VScrollbar})
        {
            bar->setClippedByParent(false);
            bar->hide();
        }
        // Reached only when the container and both bars exist, so a table with an incomplete look
        // follows no touches or scroll positions.
        SubscribeChildren();
    }
    catch (...)
    {
        // A failure part way through drops all three pointers, so the table never works with a
        // half-connected set of children.
        m_Container = nullptr;
        m_HScrollbar = nullptr;
        m_VScrollbar = nullptr;
    }
}

void STable::InvalidateAll()
{
    // The container is a window of its own that draws the items, so redrawing the table alone
    // would leave old cells on screen.
    invalidateWithFlags(TABLE_REDRAW);
    if (m_Container != nullptr)
        m_Container->invalidateWithFlags(TABLE_REDRAW);
}

// ---- Layout ----------------------------------------------------------------------------------

const Image* STable::GetDrawnHorzLineImage() const
{
    return m_DrawHorzLine != 0 ? ResolveLineImage(m_HorzLineImage) : nullptr;
}

void STable::UpdateLayout()
{
    // Cheap to call repeatedly: without a change to lines or the column count since the last pass,
    // nothing is measured.
    if (m_LayoutNeeded == 0)
        return;
    float width = GetTotalItemsWidth();
    float height = GetTotalItemsHeight();
    const Image* separator = GetDrawnHorzLineImage();
    // Separators lie between lines, so n lines have n - 1 of them: five lines of 20 pixels with a
    // 2-pixel separator give 100 + 4 x 2 = 108. The empty check matters because size() - 1 is
    // unsigned and would wrap to a huge count.
    if (separator != nullptr && !m_Lines.empty())
        height += static_cast<float>(m_Lines.size() - 1) * separator->getHeight();
    if (m_DrawVertLine != 0)
    {
        if (const Image* vertical = ResolveLineImage(m_VertLineImage))
            width += vertical->getWidth();
    }
    if (m_Container != nullptr)
        m_Container->setSize(UVector2(UDim(0.0f, width), UDim(0.0f, height)));
    // Runs after the container has its new size, because the bars are positioned from the
    // container.
    UpdateScrollbars();
    m_LayoutNeeded = 0;
}

void STable::UpdateBrushImages()
{
    // The order is significant: the index of a name here is also the index of its definition and
    // of its image in m_BrushImages.
    static const char* const names[FIC_FRAME_IMAGE_COUNT] = {
        "BrushBackground", "BrushTopLeft", "BrushTopRight", "BrushBottomLeft", "BrushBottomRight",
        "BrushLeft",       "BrushRight",   "BrushTop",      "BrushBottom"};
    WidgetLookManager* looks = WidgetLookManager::getSingletonPtr();
    if (looks == nullptr || !looks->isWidgetLookAvailable(getLookNFeel()))
        return;
    const WidgetLookFeel* look = looks->getWidgetLook(getLookNFeel());
    if (look == nullptr)
        return;
    for (unsigned part = 0; part < FIC_FRAME_IMAGE_COUNT; ++part)
    {
        // A definition that was found is kept for later calls; one that was not found stays null
        // and is searched for again next time.
        if (m_BrushImageDefinitions[part] == nullptr)
            m_BrushImageDefinitions[part] = look->findPropertyDefinition(String(names[part]));
        const auto* definition =
            dynamic_cast<const PropertyImageTmpl*>(m_BrushImageDefinitions[part]);
        // Either the look has no such definition or it is not an image definition. The part keeps
        // the image it had.
        if (definition == nullptr)
            continue;
        PropertyHelper::ImageHashId id{};
        definition->getTypedValue(this, id);
        m_BrushImages.images[part] = PropertyHelper::imageHashIdToImage(id);
    }
}

// ---- Columns ---------------------------------------------------------------------------------

void STable::AddColumn(const UDim& width)
{
    // The index is taken before the column is added, so it equals the column's position: the third
    // column gets index 2. Columns are added and removed only at the end, which keeps index and
    // position equal.
    m_Columns.emplace_back(GetColCount(), width);
    try
    {
        // The address handed out here must stay valid while the column lives. std::list guarantees
        // that when other columns come and go; a vector would move its elements as it grows.
        addProperty(&m_Columns.back());
    }
    catch (...)
    {
        // The column stands without its property.
    }
    m_LayoutNeeded = 1;
}

void STable::SetColumnNum(uint32_t count)
{
    // A layout or script asking for billions of columns would exhaust the memory.
    if (count > MaxColumns)
    {
        LogTableMessage("STable::SetColumnNum: too many columns. ");
        count = MaxColumns;
    }
    // Going from 3 to 5 adds columns 3 and 4 with zero width; going from 5 to 2 drops 4, 3 and 2
    // together with their items.
    while (GetColCount() < count)
        AddColumn(UDim(0.0f, 0.0f));
    while (GetColCount() > count)
        RemoveLastColumn();
}

void STable::RemoveLastColumn()
{
    if (m_Columns.empty())
        return;
    // Index and name are read before pop_back destroys the column, and the property is
    // unregistered first because it is the column object itself.
    const uint32_t column = m_Columns.back().GetIndex();
    removeProperty(m_Columns.back().getName());
    m_Columns.pop_back();
    for (STableLine* line : m_Lines)
    {
        // The stored total becomes stale only if some line really held an item in this column.
        if (line->DestroyItem(column))
            m_TotalHeightValid = 0;
    }
    m_LayoutNeeded = 1;
}

STableColumn* STable::GetColumn(uint32_t index)
{
    if (index >= m_Columns.size())
        return nullptr;
    // Walks the list from its start, so the cost grows with the index. Loops over all columns
    // should iterate m_Columns instead.
    return &*std::next(m_Columns.begin(), index);
}

const STableColumn* STable::GetColumn(uint32_t index) const
{
    if (index >= m_Columns.size())
        return nullptr;
    return &*std::next(m_Columns.begin(), index);
}

void STable::SetColumnWidth(uint32_t column, float scale, float offset)
{
    if (STableColumn* record = GetColumn(column))
        record->width = UDim(scale, offset);
}

float STable::GetColAbsWidth(uint32_t column) const
{
    const STableColumn* record = GetColumn(column);
    return record != nullptr ? record->GetPixelWidth(getPixelSize().d_width) : 0.0f;
}

float STable::GetTotalItemsWidth() const
{
    float width = 0.0f;
    for (const STableColumn& column : m_Columns)
        width += column.GetPixelWidth(getPixelSize().d_width);
    return width;
}

// ---- Lines -----------------------------------------------------------------------------------

uint32_t STable::IndexOf(const STableLine* line) const
{
    // std::find returns end() for an absent line, which turns into the line count, so callers test
    // for "not held" by comparing with GetLineCount(). A null pointer gives the same result, since
    // the table stores no null lines.
    const auto it = std::find(m_Lines.begin(), m_Lines.end(), line);
    return static_cast<uint32_t>(it - m_Lines.begin());
}

STableLine* STable::CreateLine(size_t index)
{
    // The line records the container as it is now. A line made before initialiseComponents gets a
    // null owner, and SetItem later compares owners to decide whether it may fill the line.
    STableLine* line = new STableLine(m_Container);
    m_Lines.insert(m_Lines.begin() + static_cast<std::ptrdiff_t>(index), line);
    m_TotalHeightValid = 0;
    m_LayoutNeeded = 1;
    return line;
}

STableLine* STable::AddLine()
{
    return CreateLine(m_Lines.size());
}

STableLine* STable::InsertNewLine(uint32_t index)
{
    // An index equal to the line count is allowed and appends.
    if (index > m_Lines.size())
        return nullptr;
    return CreateLine(index);
}

void STable::InsertLine(uint32_t index, STableLine* line)
{
    // A line held twice would be destroyed twice.
    if (line == nullptr || index > m_Lines.size() || IndexOf(line) != GetLineCount())
        return;
    // The line may come from another table, so it is given this table's container as owner. From
    // here on the table destroys it; when the call is refused above, the caller still owns it.
    line->SetOwnerWindow(m_Container);
    m_Lines.insert(m_Lines.begin() + index, line);
    m_TotalHeightValid = 0;
    m_LayoutNeeded = 1;
}

STableLine* STable::TakeLine(size_t index)
{
    STableLine* line = m_Lines[index];
    // Done while the line is still held, so handlers of the selection event see a valid table and
    // the line leaves with its selected mark cleared.
    if (line == m_SelectedLine)
        SetSelectedLine(nullptr);
    // The selection's handlers may have taken the line out (or destroyed it) already.
    const auto it = std::find(m_Lines.begin(), m_Lines.end(), line);
    // Searched again by pointer because handlers may have added or removed lines, which makes the
    // original index unreliable.
    if (it == m_Lines.end())
        return nullptr;
    m_Lines.erase(it);
    m_TotalHeightValid = 0;
    m_LayoutNeeded = 1;
    InvalidateAll();
    return line;
}

STableLine* STable::RemoveLineByIdx(uint32_t index)
{
    if (index >= m_Lines.size())
        return nullptr;
    return TakeLine(index);
}

void STable::DeleteLineByIdx(uint32_t index)
{
    // A null result, from a bad index or a line that handlers already took out, is harmless:
    // deleting null does nothing.
    delete RemoveLineByIdx(index);
}

void STable::RemoveLineByID(uint32_t id)
{
    if (STableLine* line = GetLineByID(id))
        delete TakeLine(IndexOf(line));
}

void STable::RemoveSelectedLine()
{
    const uint32_t index = IndexOf(m_SelectedLine);
    if (m_SelectedLine != nullptr && index < m_Lines.size())
        delete TakeLine(index);
}

void STable::ClearAllItems()
{
    std::vector<STableLine*> lines;
    // The lines are moved to a local vector first, so the table is already empty and without a
    // selection while they are being destroyed.
    lines.swap(m_Lines);
    m_SelectedLine = nullptr;
    for (STableLine* line : lines)
        delete line;
    StopInertia();
    m_TotalHeightValid = 0;
    m_LayoutNeeded = 1;
    // Stopping the glide and returning both bars to 0 comes after the lines are gone, so code that
    // follows the scroll position meets an empty table.
    for (Scrollbar* bar : {m_HScrollbar, m_VScrollbar})
    {
        if (bar != nullptr)
            bar->setScrollPosition(0.0f);
    }
    InvalidateAll();
}

void STable::ResetAllItems()
{
    for (STableLine* line : m_Lines)
        line->ResetItems();
    m_TotalHeightValid = 0;
    InvalidateAll();
}

STableLine* STable::GetLineAtIdx(uint32_t index) const
{
    return index < m_Lines.size() ? m_Lines[index] : nullptr;
}

STableLine* STable::GetLineByID(uint32_t id) const
{
    for (STableLine* line : m_Lines)
    {
        if (line->GetID() == id)
            return line;
    }
    return nullptr;
}

// ---- Items -----------------------------------------------------------------------------------

STableItem* STable::SetItem(STableItem* item, STableLine* line, uint32_t column)
{
    // CreateLine and InsertLine both set this table's container as a line's owner, so comparing
    // owners turns away a line belonging to another container without searching the array. On
    // refusal the caller still owns the item.
    if (item == nullptr || line == nullptr || line->GetOwnerWindow() != m_Container)
        return nullptr;
    STableItem* old = line->SetItem(item, column);
    m_TotalHeightValid = 0;
    InvalidateAll();
    return old;
}

STableItem* STable::SetItemAtIdx(STableItem* item, uint32_t column, uint32_t lineIndex)
{
    STableLine* line = GetLineAtIdx(lineIndex);
    return line != nullptr ? SetItem(item, line, column) : nullptr;
}

STableItem* STable::GetItemAtIdx(uint32_t lineIndex, uint32_t column) const
{
    const STableLine* line = GetLineAtIdx(lineIndex);
    // The column is checked against the table, not the line. GetItemAtPos relies on both range
    // checks, since a point beyond the last line or column yields an index equal to the count.
    if (line == nullptr || column >= m_Columns.size())
        return nullptr;
    return line->GetItem(column);
}

// ---- Heights ---------------------------------------------------------------------------------

float STable::GetLineAbsHeight() const
{
    // With a scale of 0.1 and an offset of 4, a table 300 pixels high gives lines of 34 pixels.
    return m_LineHeight.asAbsolute(getPixelSize().d_height);
}

void STable::SetLineHeight(const UDim* height)
{
    if (height == nullptr)
    {
        LogTableMessage("error param at calling STable::SetLineHeight. ");
        return;
    }
    m_LineHeight = *height;
    InvalidateAll();
}

void STable::SetLineHeight(float scale, float offset)
{
    // The local's address may be passed on because the other overload copies the value before it
    // returns.
    const UDim height(scale, offset);
    SetLineHeight(&height);
}

void STable::SetAutoResize(bool autoResize)
{
    // Reduced to 0 or 1 so that it can be compared with the stored integer flag.
    const int32_t flag = autoResize ? 1 : 0;
    if (flag == m_AutoResize)
        return;
    m_AutoResize = flag;
    InvalidateAll();
}

float STable::CalcLineHeight(STableLine* line)
{
    // The uniform height is the same for every line, so it is answered before the line is looked
    // at; a null line matters only with auto-resize.
    if (m_AutoResize == 0)
        return GetLineAbsHeight();
    if (line == nullptr)
        return 0.0f;
    if (line->IsHeightValid())
        return line->GetCachedHeight();
    const float tableWidth = getPixelSize().d_width;
    float height = 0.0f;
    for (const STableColumn& column : m_Columns)
    {
        // The margin is added after each item, so it takes part in the next comparison. Items of
        // 30 and then 20 pixels give 38, then max(20, 38) + 8 = 46. Empty cells add nothing, and a
        // line without items has height 0.
        STableItem* item = line->GetItem(column.GetIndex());
        if (item != nullptr)
            height =
                std::max(item->GetHeight(column.GetPixelWidth(tableWidth)), height) + ItemMargin;
    }
    line->SetCachedHeight(height);
    return height;
}

float STable::GetTotalItemsHeight()
{
    // The uniform total is a plain product and never touches the stored sum, which is kept for
    // auto-resize only.
    if (m_AutoResize == 0)
        return static_cast<float>(m_Lines.size()) * GetLineAbsHeight();
    if (m_TotalHeightValid != 0)
        return m_TotalHeight;
    float total = 0.0f;
    // Lines whose own cached height is still valid are not measured again, so after a change to
    // one line the others cost only a lookup.
    for (STableLine* line : m_Lines)
        total += CalcLineHeight(line);
    m_TotalHeight = total;
    m_TotalHeightValid = 1;
    return total;
}

// ---- Positions and selection -----------------------------------------------------------------

float STable::HorzLineHeight() const
{
    if (m_DrawHorzLine == 0)
        return 0.0f;
    const Image* image = ResolveLineImage(m_HorzLineImage);
    return image != nullptr ? image->getHeight() : 0.0f;
}

STableLine* STable::GetLineAtPos(const Vector2& point)
{
    if (m_Container == nullptr)
        return nullptr;
    // The point is converted to the container's coordinates, so scrolling is already accounted for
    // and y counts from the top of the first line.
    const float y = CoordConverter::screenToWindow(m_Container, &point).d_y;
    if (y <= 0.0f)
        return nullptr;
    const float separator = HorzLineHeight();
    float bottom = 0.0f;
    for (STableLine* line : m_Lines)
    {
        bottom += separator + CalcLineHeight(line);
        if (bottom > y)
            return line;
    }
    return nullptr;
}

STableItem* STable::GetItemAtPos(const Vector2& point)
{
    if (!isHit(point, false))
        return nullptr;
    const Vector2 local = CoordConverter::screenToWindow(this, &point);
    if (local.d_x <= 0.0f || local.d_y <= 0.0f)
        return nullptr;
    uint32_t lineIndex = 0;
    float bottom = 0.0f;
    for (; lineIndex < m_Lines.size(); ++lineIndex)
    {
        bottom += CalcLineHeight(m_Lines[lineIndex]);
        if (bottom > local.d_y)
            break;
    }
    uint32_t columnIndex = 0;
    float right = 0.0f;
    const float tableWidth = getPixelSize().d_width;
    // Stops at the first column whose right edge lies beyond the point. Widths of 50 and 30 put x
    // = 60 in column 1, since 50 is not greater than 60 but 80 is.
    for (const STableColumn& column : m_Columns)
    {
        right += column.GetPixelWidth(tableWidth);
        if (right > local.d_x)
            break;
        ++columnIndex;
    }
    // If either loop ran to its end, its index equals the count and the lookup returns null.
    return GetItemAtIdx(lineIndex, columnIndex);
}

void STable::SetSelectedLine(STableLine* line)
{
    if (line == m_SelectedLine)
        return;
    // A line this table does not hold may be destroyed behind its back.
    if (line != nullptr && IndexOf(line) == GetLineCount())
        return;
    // The mark on the lines and m_SelectedLine change together, so that at most one held line is
    // marked. Both are settled before the event fires, and handlers see the new selection.
    if (m_SelectedLine != nullptr)
        m_SelectedLine->m_Selected = 0;
    m_SelectedLine = line;
    if (line != nullptr)
        line->m_Selected = 1;
    WindowEventArgs args(this);
    onSelectionChanged(args);
    InvalidateAll();
}

void STable::SetSelectedLineByID(uint32_t id)
{
    if (STableLine* line = GetLineByID(id))
        SetSelectedLine(line);
}

uint32_t STable::GetSelectedLineIdx() const
{
    // With no selection this searches for null, which is never held, and so gives the line count.
    return IndexOf(m_SelectedLine);
}

void STable::ClearSelection()
{
    if (m_SelectedLine != nullptr)
        m_SelectedLine->m_Selected = 0;
    m_SelectedLine = nullptr;
    if (m_Container != nullptr)
        InvalidateAll();
}

void STable::onSelectionChanged(WindowEventArgs& e)
{
    fireEvent(EventSelectionChanged, e);
}

// ---- Sorting ---------------------------------------------------------------------------------

bool STable::CompareLines(const STableLine* a, const STableLine* b, uint32_t column)
{
    const STableItem* first = a->GetItem(column);
    const STableItem* second = b->GetItem(column);
    // Only a missing item against a present one goes first. Two missing items are equal, and this
    // must return false for them both ways round, because std::sort requires a strict weak
    // ordering.
    if (first == nullptr || second == nullptr)
        return first == nullptr && second != nullptr;
    // The operands are swapped on purpose: a goes first when b's item is less than a's, which
    // gives descending order.
    return second->IsLessThan(*first);
}

void STable::SortByCol(uint32_t column)
{
    // Only pointers move, so the selected line stays selected although its index may change.
    // std::sort is not stable: lines that compare equal can end up in any order.
    std::sort(m_Lines.begin(), m_Lines.end(),
              [column](const STableLine* a, const STableLine* b)
              { return CompareLines(a, b, column); });
}

// ---- Drawing settings ------------------------------------------------------------------------

void STable::SetFrontBrush(int32_t front)
{
    if (front == m_FrontBrush)
        return;
    m_FrontBrush = front;
    InvalidateAll();
}

void STable::SetDrawHorzLine(int32_t draw)
{
    if (draw == m_DrawHorzLine)
        return;
    m_DrawHorzLine = draw;
    InvalidateAll();
}

void STable::SetDrawVertLine(int32_t draw)
{
    if (draw == m_DrawVertLine)
        return;
    m_DrawVertLine = draw;
    InvalidateAll();
}

void STable::SetHorzLineImage(const String& image)
{
    if (image == m_HorzLineImage)
        return;
    m_HorzLineImage = image;
    InvalidateAll();
}

void STable::SetVertLineImage(const String& image)
{
    if (image == m_VertLineImage)
        return;
    m_VertLineImage = image;
    InvalidateAll();
}

// ---- Properties ------------------------------------------------------------------------------

namespace STableProperties
{
namespace
{
const STable* TableOf(const PropertyReceiver* receiver)
{
    // The cast is unchecked, so the receiver must be an STable. These properties are registered
    // for tables only.
    return static_cast<const STable*>(receiver);
}

STable* TableOf(PropertyReceiver* receiver)
{
    return static_cast<STable*>(receiver);
}

/// A "Property" element of `name` holding `value`: as "Value", or as the element's text when
/// it holds a line feed. The element is left open.
void OpenPropertyElement(XMLSerializer& xml, const String& name, const String& value)
{
    xml.openTag("Property").attribute("Name", name);
    // An XML parser turns a literal line feed inside an attribute into a space, so such a value
    // goes into the element's text, where it survives.
    if (value.find(static_cast<utf32>('\n')) != String::npos)
        xml.text(value);
    else
        xml.attribute("Value", value);
}

// The same colour as TABLE_BLACK for all four corners; change the two together so that the
// property default matches a new table. Being constant-initialised, it is ready when the property
// objects defined further up are constructed.
const char* const BLACK_RECT = "tl:FF000000 tr:FF000000 bl:FF000000 br:FF000000";
} // namespace

SColumnNum::SColumnNum() : SWidgetProperty("ColumnNum", "The number of columns.", "uint", "0")
{
}

String SColumnNum::get(const PropertyReceiver* receiver) const
{
    if (receiver == nullptr)
        return String("0");
    return PropertyHelper::uintToString(TableOf(receiver)->GetColCount());
}

void SColumnNum::set(PropertyReceiver* receiver, const String& value)
{
    // Lowering the count through this property destroys the items in the dropped columns.
    TableOf(receiver)->SetColumnNum(PropertyHelper::stringToUint(value));
}

bool SColumnNum::isDefault(const PropertyReceiver* receiver) const
{
    // The base version is named explicitly to compare just the count. The widths are checked
    // afterwards because they are written inside this property's element, and a caller that skips
    // default properties would lose them.
    if (!Property::isDefault(receiver))
        return false;
    if (receiver == nullptr)
        return true;
    const STable* table = TableOf(receiver);
    for (uint32_t index = 0; index < table->GetColCount(); ++index)
    {
        const STableColumn* column = table->GetColumn(index);
        if (!table->isPropertyAtDefault(column))
            return false;
    }
    return true;
}

void SColumnNum::writeXMLToStream(const PropertyReceiver* receiver, XMLSerializer& xml_stream) const
{
    if (!d_writeXML || receiver == nullptr)
        return;
    const STable* table = TableOf(receiver);
    // The element stays open while the widths are written, and the last closeTag ends it. Each
    // nested element is closed within the loop, so every open has its close.
    OpenPropertyElement(xml_stream, d_name, get(receiver));
    // The widths go inside, so that a layout creates the columns before it sets them.
    for (uint32_t index = 0; index < table->GetColCount(); ++index)
    {
        const STableColumn* column = table->GetColumn(index);
        if (!column->doesWriteXML() || table->isPropertyAtDefault(column))
            continue;
        OpenPropertyElement(xml_stream, column->getName(), column->get(receiver));
        xml_stream.closeTag();
    }
    xml_stream.closeTag();
}

SDrawHorzLine::SDrawHorzLine() : SWidgetProperty("DrawHorzLine", "", "bool", "False")
{
}

String SDrawHorzLine::get(const PropertyReceiver* receiver) const
{
    return PropertyHelper::boolToString(TableOf(receiver)->GetDrawHorzLine() == 1);
}

void SDrawHorzLine::set(PropertyReceiver* receiver, const String& value)
{
    TableOf(receiver)->SetDrawHorzLine(PropertyHelper::stringToBool(value) ? 1 : 0);
}

SDrawVertLine::SDrawVertLine() : SWidgetProperty("DrawVertLine", "", "bool", "False")
{
}

String SDrawVertLine::get(const PropertyReceiver* receiver) const
{
    return PropertyHelper::boolToString(TableOf(receiver)->GetDrawVertLine() == 1);
}

void SDrawVertLine::set(PropertyReceiver* receiver, const String& value)
{
    TableOf(receiver)->SetDrawVertLine(PropertyHelper::stringToBool(value) ? 1 : 0);
}

SHorzLineImage::SHorzLineImage() : SWidgetProperty("HorzLineImage", "", "image", "")
{
}

String SHorzLineImage::get(const PropertyReceiver* receiver) const
{
    if (receiver == nullptr)
        return String();
    // The stored name is resolved and the image converted back to text, so the result describes
    // the image found, not necessarily the string that was set.
    return PropertyHelper::imageToString(ResolveLineImage(TableOf(receiver)->GetHorzLineImage()));
}

void SHorzLineImage::set(PropertyReceiver* receiver, const String& value)
{
    // The name is stored unresolved and looked up when it is needed, so setting it does not
    // require the image to exist yet.
    TableOf(receiver)->SetHorzLineImage(value);
}

SItemColor::SItemColor() : SAccessorProperty("ItemColor", "", "colorrect", BLACK_RECT)
{
}

STableLineHeight::STableLineHeight() : SWidgetProperty("TableLineHeight", "", "udim", "{0,0}")
{
}

String STableLineHeight::get(const PropertyReceiver* receiver) const
{
    return PropertyHelper::udimToString(TableOf(receiver)->GetLineHeight());
}

void STableLineHeight::set(PropertyReceiver* receiver, const String& value)
{
    const UDim height = PropertyHelper::stringToUDim(value);
    TableOf(receiver)->SetLineHeight(&height);
}

SSelectedColor::SSelectedColor() : SAccessorProperty("SelectedColor", "", "colorrect", BLACK_RECT)
{
}

SVertLineImage::SVertLineImage() : SWidgetProperty("VertLineImage", "", "image", "")
{
}

String SVertLineImage::get(const PropertyReceiver* receiver) const
{
    if (receiver == nullptr)
        return String();
    return PropertyHelper::imageToString(ResolveLineImage(TableOf(receiver)->GetVertLineImage()));
}

void SVertLineImage::set(PropertyReceiver* receiver, const String& value)
{
    TableOf(receiver)->SetVertLineImage(value);
}

SAutoResize::SAutoResize() : SWidgetProperty("AutoResize", "", "bool", "")
{
}

String SAutoResize::get(const PropertyReceiver* receiver) const
{
    if (receiver == nullptr)
        return String("SFALSE");
    return PropertyHelper::boolToString(TableOf(receiver)->IsAutoResize());
}

void SAutoResize::set(PropertyReceiver* receiver, const String& value)
{
    TableOf(receiver)->SetAutoResize(PropertyHelper::stringToBool(value));
}

SSensitivity::SSensitivity() : SAccessorProperty("SSensitivity", "", "float", "100")
{
}
} // namespace STableProperties

} // namespace CEGUI
