/*
 * Lays out tree rows, finds the row under a point and lets item texts be edited in place through
 * one child edit box. Drawing, hit testing and the scroll range apply the same row height rule and
 * must stay in step, or presses land on the wrong row. Presses toggle branches and selection,
 * while double presses start an edit that blanks the item's text until FinishEdit puts a text
 * back. The hovered and edited items are plain pointers to items that may be removed, so they are
 * checked against the list before use.
 */
#include "ui/gameui/widgets/tree/STree.h"

#include "ui/gameui/widgets/frame/SUIEventIds.h"
#include "ui/gameui/widgets/text/SEditBox.h"
#include "ui/gameui/widgets/tree/STreeItemBase.h"
#include "ui/third/cegui/base/PropertyHelper.h"
#include "ui/third/cegui/event/EventIds.h"
#include "ui/third/cegui/event/InputEvent.h"
#include "ui/third/cegui/image/Image.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/widgets/Scrollbar.h"
#include "ui/third/cegui/window/CoordConverter.h"
#include "ui/third/cegui/window/WindowManager.h"

#include <algorithm>
#include <cstring>

namespace CEGUI
{
namespace
{
STreeProperties::SCloseButton s_TreeCloseButton;
STreeProperties::SOpenButton s_TreeOpenButton;
STreeProperties::STreeLineHeight s_TreeLineHeight;
STreeProperties::SItemOffset s_TreeItemOffset;
STreeProperties::SUseLineHeight s_TreeUseLineHeight;

/// The reason bit of a change that affects drawing.
const uint32 TREE_REDRAW = 4;
/// Key scan codes the edit handles itself.
const uint TREE_KEY_ESCAPE = 1;
const uint TREE_KEY_RETURN = 28;
/// The gap between a state button and the text right of it.
const float TREE_BUTTON_GAP = 5.0f;

/// The look properties of the item frame and of the brush, in frame-image order.
const char* const ITEM_FRAME_PROPERTIES[FIC_FRAME_IMAGE_COUNT] = {
    "ItemBackground",      "ItemTopLeftFrame",     "ItemTopRightFrame",
    "ItemBottomLeftFrame", "ItemBottomRightFrame", "ItemLeftFrame",
    "ItemRightFrame",      "ItemTopFrame",         "ItemBottomFrame"};
const char* const BRUSH_PROPERTIES[FIC_FRAME_IMAGE_COUNT] = {
    "BrushBackground", "BrushTopLeft", "BrushTopRight", "BrushBottomLeft", "BrushBottomRight",
    "BrushLeft",       "BrushRight",   "BrushTop",      "BrushBottom"};

String TreeFromUtf8(const char* text)
{
    return String(reinterpret_cast<const utf8*>(text));
}

/// `text` from the local code page.
String TreeFromAnsi(const char* text)
{
    return TreeFromUtf8(String::ansiToUtf8(text));
}

// An empty property value means no image and is not passed to the converter.
const Image* TreeImageOrNull(const String& text)
{
    return text.empty() ? nullptr : PropertyHelper::stringToImage(text);
}

/// The first item of `items` or below them, depth first, with item ID `id`.
TreeItem* TreeFindByID(const TreeItem::LBItemList& items, uint id)
{
    for (TreeItem* item : items)
    {
        if (!item)
            continue;
        // The item is tested before its children, so with duplicate IDs a parent wins over its
        // branch and an earlier branch over a later sibling. Closed branches are searched too.
        if (item->getID() == id)
            return item;
        if (TreeItem* found = TreeFindByID(item->getItemList(), id))
            return found;
    }
    return nullptr;
}

/// The state button image of `item` in `tree`: close when open, open when closed.
const Image* TreeStateButton(const STree& tree, const TreeItem& item)
{
    return item.getIsOpen() ? tree.GetCloseButton() : tree.GetOpenButton();
}
} // namespace

// Holds the addresses of the property objects above, so one set of them serves every tree.
PropertyInitializer STree::d_propertyInitializer{&s_TreeCloseButton, &s_TreeOpenButton,
                                                 &s_TreeLineHeight, &s_TreeItemOffset,
                                                 &s_TreeUseLineHeight};

const char* const STree::WidgetTypeName = "CEGUI/STree";
const char* const STree::EditBoxNameSuffix = "__auto_editbox__";

STreeFactory STreeFactory::Instance;

STree::STree(const String& type, const String& name) : PropertyChain(type, name)
{
}

STree::~STree()
{
    // The items go while the tree's own members still exist, before the base destructor runs.
    DropItems();
}

size_t STree::GetUsedBytes() const
{
    // The base figure already covers sizeof(Tree), so just the part this class adds is counted on
    // top.
    return Tree::GetUsedBytes() + sizeof(STree) - sizeof(Tree);
}

bool STree::testClassName_impl(const String& className) const
{
    return className == TreeFromUtf8("STree") || Tree::testClassName_impl(className);
}

void STree::initialiseComponents()
{
    Tree::initialiseComponents();
    // The box is found by name alone: a tree called "Menu/Tree" looks for
    // "Menu/Tree__auto_editbox__".
    const String editName = getName() + TreeFromUtf8(EditBoxNameSuffix);
    WindowManager* windows = WindowManager::getSingletonPtr();
    Window* window =
        windows && windows->isWindowPresent(editName) ? windows->getWindow(editName) : nullptr;
    // The cast of a null pointer is null, so a missing window and a window of another type end
    // here alike. The tree then works without editing until a fitting box is added as a child.
    if (!dynamic_cast<SEditBox*>(window))
    {
        if (System* system = System::getSingletonPtr())
            system->logMessage(TreeFromUtf8("STree::initialise: pEditBox is null. "));
        return;
    }
    // Adding the box can already adopt it through onChildAdded; the call below then finds the same
    // pointer and does nothing.
    if (window->getParent() != this)
        addChildWindow(window);
    AdoptEditBox(static_cast<SEditBox*>(window));
}

void STree::AdoptEditBox(SEditBox* box)
{
    // Makes a second adoption harmless, so the handler is not subscribed again. The box must not
    // be null, as it is used without a check below.
    if (m_EditBox == box)
        return;
    m_EditBox = box;
    m_EditBox->hide();
    // The tree alone decides when an edit starts.
    m_EditBox->removeEvent(SUIE_StartEdit);
    m_EditBox->subscribeEvent(SUIE_StartEdit, Event::Subscriber(&STree::SwallowStartEdit, this));
}

void STree::onChildAdded(WindowEventArgs& e)
{
    Tree::onChildAdded(e);
    // A layout adds the edit box after the tree is made: it is taken over when it arrives.
    auto* box = dynamic_cast<SEditBox*>(e.window);
    if (box && !m_EditBox && box->getName() == getName() + TreeFromUtf8(EditBoxNameSuffix))
        AdoptEditBox(box);
}

void STree::onChildRemoved(WindowEventArgs& e)
{
    Tree::onChildRemoved(e);
    // The null test keeps a removal without a window from passing for the edit box when the tree
    // has none.
    if (e.window != m_EditBox || !m_EditBox)
        return;
    // The box leaves (or is destroyed): an edit ends with the old text back.
    if (m_EditedItem && isTreeItemInList(m_EditedItem))
        m_EditedItem->setText(m_SavedText);
    // The edit state is cleared without calling the box, which may be in the middle of its
    // destruction. FinishEdit is no substitute here, since it clears and hides the box.
    m_EditedItem = nullptr;
    m_SavedText = String();
    m_EditBox = nullptr;
}

bool STree::SwallowStartEdit(const EventArgs& /*e*/)
{
    // True marks the event as handled.
    return true;
}

// ---- Properties ----------------------------------------------------------------------------

void STree::SetLineHeight(float height)
{
    // The value matters for row heights while m_UseLineHeight is set; otherwise it is merely kept.
    m_LineHeight = height;
    invalidateWithFlags(TREE_REDRAW);
}

void STree::SetUseLineHeight(bool setting)
{
    const uint32_t flag = setting ? 1u : 0u;
    // Setting the same value again costs no redraw.
    if (flag == m_UseLineHeight)
        return;
    m_UseLineHeight = flag;
    invalidateWithFlags(TREE_REDRAW);
}

void STree::RefreshImages()
{
    for (int part = 0; part < static_cast<int>(FIC_FRAME_IMAGE_COUNT); ++part)
    {
        // The loop index serves as both the component and the position in the two name tables, so
        // the tables must follow the order of the enumeration.
        const auto component = static_cast<FrameImageComponent>(part);
        const String frameName = TreeFromUtf8(ITEM_FRAME_PROPERTIES[part]);
        const String brushName = TreeFromUtf8(BRUSH_PROPERTIES[part]);
        // A look without the property, or with an empty value, clears the image instead of keeping
        // an old one.
        m_ItemFrameImages[component] =
            isPropertyPresent(frameName) ? TreeImageOrNull(getProperty(frameName)) : nullptr;
        m_BrushImages[component] =
            isPropertyPresent(brushName) ? TreeImageOrNull(getProperty(brushName)) : nullptr;
    }
}

// ---- Heights and hit testing ---------------------------------------------------------------

Rect STree::GetItemArea() const
{
    // The look's area is used when it has a real size; otherwise the whole window stands in,
    // starting at its own origin, so rows can still be drawn and hit.
    const Rect area = getTreeRenderArea();
    if (area.getWidth() > 0.0f && area.getHeight() > 0.0f)
        return area;
    return Rect(0.0f, 0.0f, getAbsoluteWidth(), getAbsoluteHeight());
}

float STree::RowHeight(const TreeItem& item) const
{
    const float height = item.getPixelSize().d_height;
    // The line height is a minimum and not a fixed height: with 24 set, an item of 18 gets a row
    // of 24 and an item of 30 keeps 30.
    return m_UseLineHeight != 0 ? std::max(m_LineHeight, height) : height;
}

float STree::GetTotalItemsInListHeight() const
{
    float total = 0.0f;
    const std::function<void(const LBItemList&)> walk = [&](const LBItemList& items)
    {
        for (const TreeItem* item : items)
        {
            if (!item)
                continue;
            total += RowHeight(*item);
            // A closed branch counts as its own row alone. A parent and two children of 20 each
            // add up to 60 when open and to 20 when closed.
            if (item->getIsOpen() && item->getItemCount() > 0)
                walk(item->getItemList());
        }
    };
    walk(d_listItems);
    return total;
}

TreeItem* STree::GetItemFromListAtPoint(const Vector2& pt) const
{
    const Rect area = GetItemArea();
    if (!area.isPointInRect(pt))
        return nullptr;
    const Scrollbar* vert = getVertScrollbar();
    // The first row starts above the area by the scrolled distance. With an area top of 10, a
    // scroll position of 30 and rows of 20, the rows begin at -20, 0 and 20, so a point at y = 25
    // hits the third.
    float top = area.d_top - (vert ? vert->getScrollPosition() : 0.0f);
    TreeItem* found = nullptr;
    const std::function<bool(const LBItemList&)> walk = [&](const LBItemList& items)
    {
        for (TreeItem* item : items)
        {
            if (!item)
                continue;
            const float bottom = top + RowHeight(*item);
            // The lower edge is excluded, so a point on the border of two rows belongs to the
            // lower one. The item's indent and width play no part.
            if (pt.d_y >= top && pt.d_y < bottom)
            {
                found = item;
                return true;
            }
            top = bottom;
            // The running top is shared with the nested call, so the next sibling continues below
            // the last visible descendant. A hit further down ends the whole walk.
            if (item->getIsOpen() && item->getItemCount() > 0 && walk(item->getItemList()))
                return true;
        }
        return false;
    };
    walk(d_listItems);
    return found;
}

void STree::ConfigureLineHeights()
{
    Scrollbar* vert = getVertScrollbar();
    if (!vert)
        return;
    vert->setDocumentSize(GetTotalItemsInListHeight());
    // Setting the position to itself makes the scrollbar fit it to the new document size, for
    // example after a branch was closed near the end.
    vert->setScrollPosition(vert->getScrollPosition());
}

void STree::onListContentsChanged(WindowEventArgs& e)
{
    // Comes first, so that the handlers below never meet a hover or edit pointer to an item that
    // has gone.
    ForgetRemovedItems();
    Tree::onListContentsChanged(e);
    // Comes after the base handler, so that the document size computed from this tree's row
    // heights is the one that stands.
    ConfigureLineHeights();
}

// ---- Drawing -------------------------------------------------------------------------------

void STree::populateGeometryBuffer()
{
    // Read again for every rebuild of the geometry, so a changed look property shows at the next
    // redraw.
    RefreshImages();
    GeometryBuffer* buffer = getGeometryBuffer();
    if (!buffer)
        return;
    const Rect area = GetItemArea();
    const Scrollbar* vert = getVertScrollbar();
    const Scrollbar* horz = getHorzScrollbar();
    // DrawItemList moves this point on as it goes; scrolling right or down shifts the start left
    // or up.
    Vector2 position(area.d_left - (horz ? horz->getScrollPosition() : 0.0f),
                     area.d_top - (vert ? vert->getScrollPosition() : 0.0f));
    DrawItemList(d_listItems, area, position, *buffer, getEffectiveAlpha(), getEffectiveScale());
}

void STree::DrawItemList(const LBItemList& items, const Rect& area, Vector2& position,
                         GeometryBuffer& buffer, float alpha, float scale)
{
    for (TreeItem* item : items)
    {
        if (!item)
            continue;
        const Size size = item->getPixelSize();
        // The rule of RowHeight, applied to the size already measured so that the item is not
        // measured twice. A change to one has to be made in both.
        const float height =
            m_UseLineHeight != 0 ? std::max(m_LineHeight, size.d_height) : size.d_height;
        const Rect itemRect(position.d_x, position.d_y, position.d_x + size.d_width,
                            position.d_y + height);
        const Rect visible = itemRect.getIntersection(area);
        // Without a button image the button is an empty rectangle at the row's top left corner.
        Rect button(itemRect.d_left, itemRect.d_top, itemRect.d_left, itemRect.d_top);
        // The close image stands for both states here, and the open image steps in when there is
        // none, so the button's place does not move when the branch toggles.
        if (const Image* image = m_CloseButton ? m_CloseButton : m_OpenButton)
        {
            const float top = itemRect.d_top + (height - image->getHeight()) * 0.5f;
            button = Rect(itemRect.d_left, top, itemRect.d_left + image->getWidth(),
                          top + image->getHeight());
        }
        // CalcEditBoxPosition reads this location, so it is stored even for a row scrolled out of
        // view.
        if (item->getItemCount() > 0)
            item->setButtonLocation(button);
        if (visible.getWidth() > 0.0f)
            item->draw(buffer, itemRect, alpha, &area, getGlyphType(), scale);
        // Rows that were not drawn still take their height, or the rows after them would move up.
        position.d_y += height;
        if (item->getItemCount() > 0 && item->getIsOpen())
        {
            const float indent =
                (m_OpenButton ? m_OpenButton->getWidth() : 0.0f) + m_ItemOffset + ChildIndent;
            // The indent is taken back after the branch while the vertical position is not: the
            // next sibling lines up with this item but sits below its descendants.
            position.d_x += indent;
            DrawItemList(item->getItemList(), area, position, buffer, alpha, scale);
            position.d_x -= indent;
        }
        // Moves the box along with its item when scrolling or toggling a branch shifts the row.
        if (m_EditBox && item == m_EditedItem)
        {
            const Vector2 at = CalcEditBoxPosition(*m_EditedItem);
            m_EditBox->setPosition(UVector2(UDim(0.0f, at.d_x), UDim(0.0f, at.d_y)));
        }
    }
}

Vector2 STree::CalcEditBoxPosition(const STreeItemBase& item) const
{
    const Rect& location = item.getButtonLocation();
    float x = location.d_left;
    const Image* button = TreeStateButton(*this, item);
    // The box starts right of the button so that the button stays visible: a button at 10 that is
    // 16 wide gives 10 + 16 + 5 = 31.
    if (item.getItemCount() > 0 && button)
        x += button->getWidth() + TREE_BUTTON_GAP;
    const float height = m_EditBox ? m_EditBox->getAbsoluteHeight() : 0.0f;
    // Centres the box on the button's height: a button from 40 to 56 and a box 20 high give (40 +
    // 56 - 20) / 2 = 38.
    return Vector2(x, (location.d_top + location.d_bottom - height) * 0.5f);
}

// ---- Script operations ---------------------------------------------------------------------

TreeItem* STree::FindFirstItemWithAnsiText(const char* text)
{
    return text ? findFirstItemWithText(TreeFromAnsi(text)) : nullptr;
}

TreeItem* STree::FindNextItemWidthAnsiText(const char* text, const TreeItem* startItem)
{
    return text ? findNextItemWithText(TreeFromAnsi(text), startItem) : nullptr;
}

TreeItem* STree::FindTopItemWithID(uint id, const TreeItem* parent) const
{
    // One level is searched, the children of `parent` or the top items; deeper items are not
    // found, unlike with TreeFindByID.
    const LBItemList& items = parent ? parent->getItemList() : d_listItems;
    const auto found =
        std::find_if(items.begin(), items.end(),
                     [id](const TreeItem* item) { return item && item->getID() == id; });
    return found != items.end() ? *found : nullptr;
}

void STree::SetEditMaxLength(size_t count)
{
    // The limit is not stored in the tree, so a call made before a box is adopted has no effect
    // later.
    if (m_EditBox)
        m_EditBox->setMaxTextLength(count);
}

void STree::SetItemSelectStateByID(uint id, bool state)
{
    TreeItem* item = TreeFindByID(d_listItems, id);
    if (!item || !item->canSelect())
        return;
    // Without multiple selection the others are cleared before the item is set, as clearing
    // afterwards would undo it.
    if (state && !d_multiselect)
        clearAllSelections_impl();
    item->setSelected(state);
    d_lastSelected = state ? item : nullptr;
    TreeEventArgs args(this);
    args.treeItem = item;
    // Fired even when the item already had the requested state, since the old state is not
    // compared.
    onSelectionChanged(args);
}

// ---- Editing -------------------------------------------------------------------------------

void STree::StartEdit(TreeItem* item)
{
    auto* editable = dynamic_cast<STreeItemBase*>(item);
    // The cast turns both a null item and one of another type into null, so callers may pass a
    // missed hit straight in. Starting again on the item being edited is ignored, which keeps what
    // was typed so far.
    if (!m_EditBox || !editable || editable->GetCanEdit() == 0 || editable == m_EditedItem)
        return;
    // Cancels an edit of another item. It must run before m_EditedItem and m_SavedText are
    // overwritten, because it needs both to give that item its old text back.
    FinishEdit(false);
    m_EditedItem = editable;
    const Vector2 at = CalcEditBoxPosition(*editable);
    m_EditBox->setPosition(UVector2(UDim(0.0f, at.d_x), UDim(0.0f, at.d_y)));
    // The box reaches to the tree's right edge: a tree 200 wide with the box at 31 leaves it 169.
    m_EditBox->setWidth(UDim(0.0f, getAbsoluteWidth() - at.d_x));
    m_SavedText = editable->getText();
    const char* ansi = String::utf8ToAnsi(m_SavedText);
    m_EditBox->Overwrite(ansi);
    m_EditBox->SetSelection(0, static_cast<uint32_t>(std::strlen(ansi)));
    // Blanked so that the text does not show along with the box. From here on m_SavedText holds
    // the old text, and whatever ends the edit while the item lives has to put a text back.
    editable->setText(String());
    invalidateWithFlags(TREE_REDRAW);
    m_EditBox->show();
    m_EditBox->activate();
}

void STree::FinishEdit(bool accept)
{
    // The edited item is used below, so a removed one must be forgotten first.
    ForgetRemovedItems();
    // With no edit running this returns without an event, so callers need not check beforehand.
    if (!m_EditBox || !m_EditBox->isVisible() || !m_EditedItem)
        return;
    // The accepted text replaces the saved one, so the single setText below serves both accepting
    // and cancelling.
    if (accept)
        m_SavedText = TreeFromAnsi(m_EditBox->GetElemsText().c_str());
    m_EditedItem->setText(m_SavedText);
    m_SavedText = String();
    // Cleared before the event goes out, so a handler finds no edit in progress and may start a
    // new one.
    m_EditedItem = nullptr;
    m_EditBox->ClearText();
    m_EditBox->hide();
    invalidateWithFlags(TREE_REDRAW);
    // A cancelled edit ends silently. The event carries the tree and not the edited item.
    if (accept)
    {
        WindowEventArgs args(this);
        fireEvent(SUIE_EditTreeItemFinished, args);
    }
}

void STree::onKeyDown(KeyEventArgs& e)
{
    if (m_EditBox && m_EditBox->isVisible())
    {
        if (e.scancode == TREE_KEY_RETURN)
        {
            // Return on an empty box cancels instead of accepting, so an item cannot be renamed to
            // nothing this way.
            FinishEdit(!m_EditBox->GetElemsText().empty());
            ++e.handled;
            return;
        }
        if (e.scancode == TREE_KEY_ESCAPE)
        {
            FinishEdit(false);
            ++e.handled;
            return;
        }
    }
    // Other keys, and these two while the box is hidden, take the base tree's path.
    Tree::onKeyDown(e);
}

// ---- Presses, double presses and hover -----------------------------------------------------

void STree::PressItemAt(const Vector2& position, bool keepOthers)
{
    const Vector2 local = CoordConverter::screenToWindow(this, &position);
    TreeItem* item = GetItemFromListAtPoint(local);
    // A press on another row or on empty space ends the edit, and m_SwitchEdit decides whether the
    // typed text is kept. A press on the edited item leaves the edit running.
    if (item != m_EditedItem)
        FinishEdit(m_SwitchEdit);
    if (!item)
    {
        // The event is fired just when clearing changed something, so repeated presses on empty
        // space stay quiet.
        if (!keepOthers && clearAllSelections_impl())
        {
            TreeEventArgs args(this);
            onSelectionChanged(args);
        }
        invalidateWithFlags(TREE_REDRAW);
        return;
    }
    TreeEventArgs args(this);
    args.treeItem = item;
    if (item->getItemCount() > 0)
    {
        item->toggleIsOpen();
        if (item->getIsOpen())
        {
            // The last child is brought into view first and the item second, so the item wins when
            // the branch is taller than the view.
            ensureItemIsVisible(item->getTreeItemFromIndex(item->getItemCount() - 1));
            ensureItemIsVisible(item);
            onBranchOpened(args);
        }
        else
        {
            onBranchClosed(args);
        }
        configureScrollbars();
        // Follows configureScrollbars so that the scroll range counts this tree's row heights
        // after the toggle.
        ConfigureLineHeights();
    }
    if (item->canSelect())
    {
        // The toggle is of the state before the others were cleared, so that a second press
        // deselects the item.
        const bool wasSelected = item->isSelected();
        if (!keepOthers)
            clearAllSelections_impl();
        item->setSelected(!wasSelected);
        // Read after the toggle, so a deselected item is not kept as the last selected one.
        d_lastSelected = item->isSelected() ? item : nullptr;
        onSelectionChanged(args);
    }
    invalidateWithFlags(TREE_REDRAW);
}

void STree::onMouseButtonDown(MouseEventArgs& e)
{
    // Calls the Window handler and skips Tree's, whose own press handling would act on the item a
    // second time.
    Window::onMouseButtonDown(e);
    if (e.button != LeftButton)
    {
        // Another button cancels the edit and neither selects nor toggles anything; the event is
        // not marked as handled here.
        FinishEdit(false);
        return;
    }
    // Other selections survive when Control is held and the tree allows several; either alone is
    // not enough.
    PressItemAt(e.position, (e.sysKeys & Control) && d_multiselect);
    ++e.handled;
}

void STree::onTouchDown(TouchEventArgs& e)
{
    Window::onTouchDown(e);
    // A touch brings no Control key, so a tree with multiple selection keeps the others on every
    // touch.
    PressItemAt(e.position, d_multiselect);
    ++e.handled;
}

void STree::onMouseDoubleClicked(MouseEventArgs& e)
{
    Tree::onMouseDoubleClicked(e);
    // A miss gives a null item, which StartEdit ignores.
    StartEdit(GetItemFromListAtPoint(CoordConverter::screenToWindow(this, &e.position)));
    ++e.handled;
}

void STree::onTouchDoubleClick(TouchEventArgs& e)
{
    Tree::onTouchDoubleClick(e);
    StartEdit(GetItemFromListAtPoint(CoordConverter::screenToWindow(this, &e.position)));
    ++e.handled;
}

void STree::HoverAt(const Vector2& position)
{
    // The old hover item is told below that it lost the hover, so it must be known to exist still.
    ForgetRemovedItems();
    auto* item = dynamic_cast<STreeItemBase*>(
        GetItemFromListAtPoint(CoordConverter::screenToWindow(this, &position)));
    // Moves within one row end here and cause no redraw. An item that is not an STreeItemBase
    // counts as no item.
    if (item == m_HoverItem)
        return;
    if (m_HoverItem)
        m_HoverItem->SetHovered(0);
    if (item)
        item->SetHovered(1);
    m_HoverItem = item;
    invalidateWithFlags(TREE_REDRAW);
}

void STree::onMouseMove(MouseEventArgs& e)
{
    Tree::onMouseMove(e);
    HoverAt(e.position);
}

void STree::onTouchMove(TouchEventArgs& e)
{
    Tree::onTouchMove(e);
    HoverAt(e.position);
}

// ---- Reset ---------------------------------------------------------------------------------

void STree::DropItems()
{
    // The edit box may already be gone with the other children: the edit just ends.
    m_HoverItem = nullptr;
    m_EditedItem = nullptr;
    // Resetting the list may delete the items, so the pointers to them are cleared beforehand.
    resetList_impl();
}

STreeItemBase* STree::GetHoverItem() const
{
    // Checked at each call, so an item already removed from the list answers null even before
    // ForgetRemovedItems has run.
    return isTreeItemInList(m_HoverItem) ? m_HoverItem : nullptr;
}

STreeItemBase* STree::GetEditedItem() const
{
    return isTreeItemInList(m_EditedItem) ? m_EditedItem : nullptr;
}

void STree::ForgetRemovedItems()
{
    // Only pointers are compared: a removed item may already be deleted.
    if (m_HoverItem && !isTreeItemInList(m_HoverItem))
        m_HoverItem = nullptr;
    // The item the saved text belonged to has gone, so the text is dropped, the box is emptied and
    // hidden, and no finished event is fired.
    if (m_EditedItem && !isTreeItemInList(m_EditedItem))
    {
        m_EditedItem = nullptr;
        m_SavedText = String();
        if (m_EditBox)
        {
            m_EditBox->ClearText();
            m_EditBox->hide();
        }
    }
}

// ---- Property classes ----------------------------------------------------------------------

namespace STreeProperties
{
SCloseButton::SCloseButton() : SWidgetProperty("CloseButton", "Image of close button", "image", "")
{
}

String SCloseButton::get(const PropertyReceiver* receiver) const
{
    const Image* image = static_cast<const STree*>(receiver)->GetCloseButton();
    // No image reads as an empty string, which set turns back into no image, so the value survives
    // being read and written back.
    return image ? PropertyHelper::imageToString(image) : String();
}

void SCloseButton::set(PropertyReceiver* receiver, const String& value)
{
    static_cast<STree*>(receiver)->SetCloseButton(TreeImageOrNull(value));
}

SOpenButton::SOpenButton() : SWidgetProperty("OpenButton", "Image of open button", "image", "")
{
}

String SOpenButton::get(const PropertyReceiver* receiver) const
{
    const Image* image = static_cast<const STree*>(receiver)->GetOpenButton();
    return image ? PropertyHelper::imageToString(image) : String();
}

void SOpenButton::set(PropertyReceiver* receiver, const String& value)
{
    // An empty value removes the image; child rows are then indented without a button's width.
    static_cast<STree*>(receiver)->SetOpenButton(TreeImageOrNull(value));
}

STreeLineHeight::STreeLineHeight() : SAccessorProperty("TreeLineHeight", "", "float", "0")
{
}

SItemOffset::SItemOffset() : SAccessorProperty("ItemOffset", "", "float", "0")
{
}

SUseLineHeight::SUseLineHeight() : SAccessorProperty("UseLineHeight", "", "bool", "False")
{
}
} // namespace STreeProperties
} // namespace CEGUI
