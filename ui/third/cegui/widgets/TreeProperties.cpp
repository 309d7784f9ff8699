/*
 * Gives five boolean settings of a tree a text form, so that code which knows only property names
 * can read and write them. A read casts the receiver down to a `Tree`, asks the tree's own getter
 * and turns the answer into text; a write parses the text and hands it to the matching setter. The
 * property objects add no state of their own: the value lives in the `Tree`, so one object can
 * serve many trees.
 */
#include "ui/third/cegui/widgets/TreeProperties.h"

#include "ui/third/cegui/base/PropertyHelper.h"
#include "ui/third/cegui/widgets/Tree.h"

namespace CEGUI
{
namespace
{
// The static cast takes the receiver to be a `Window`, which the caller must ensure; the dynamic
// cast then checks whether that window is a `Tree`. Null comes back when it is not, and a null
// receiver stays null through both casts.
const Tree* treeOf(const PropertyReceiver* receiver)
{
    return dynamic_cast<const Tree*>(static_cast<const Window*>(receiver));
}

// The same two casts for writing. A null result makes a `set` call end before the value is parsed.
Tree* treeOf(PropertyReceiver* receiver)
{
    return dynamic_cast<Tree*>(static_cast<Window*>(receiver));
}
} // namespace

namespace TreeProperties
{
// The default is given as text in the form that `get` returns for a tree, so the two can be
// compared as strings.
Sort::Sort()
    : Property("TreeSort",
               "Property to get/set the sort setting of the tree.  Value is either \"True\" or "
               "\"False\".",
               "bool", "False")
{
}

String Sort::get(const PropertyReceiver* receiver) const
{
    const Tree* tree = treeOf(receiver);
    // An empty string rather than "False" marks a receiver that is no tree, so it can be told from
    // a tree whose sorting is off.
    return tree ? PropertyHelper::boolToString(tree->isSortEnabled()) : String();
}

void Sort::set(PropertyReceiver* receiver, const String& value)
{
    if (Tree* tree = treeOf(receiver))
        tree->setSortingEnabled(PropertyHelper::stringToBool(value));
}

MultiSelect::MultiSelect()
    : Property("TreeMultiSelect",
               "Property to get/set the multi-select setting of the tree.  Value is either "
               "\"True\" or \"False\".",
               "bool", "False")
{
}

String MultiSelect::get(const PropertyReceiver* receiver) const
{
    const Tree* tree = treeOf(receiver);
    return tree ? PropertyHelper::boolToString(tree->isMultiselectEnabled()) : String();
}

void MultiSelect::set(PropertyReceiver* receiver, const String& value)
{
    if (Tree* tree = treeOf(receiver))
        tree->setMultiselectEnabled(PropertyHelper::stringToBool(value));
}

ForceHorzScrollbar::ForceHorzScrollbar()
    : Property("TreeForceHorzScrollbar",
               "Property to get/set the 'always show' setting for the horizontal scroll bar of the "
               "tree.  Value is either \"True\" or \"False\".",
               "bool", "False")
{
}

String ForceHorzScrollbar::get(const PropertyReceiver* receiver) const
{
    const Tree* tree = treeOf(receiver);
    return tree ? PropertyHelper::boolToString(tree->isHorzScrollbarAlwaysShown()) : String();
}

void ForceHorzScrollbar::set(PropertyReceiver* receiver, const String& value)
{
    if (Tree* tree = treeOf(receiver))
        tree->setShowHorzScrollbar(PropertyHelper::stringToBool(value));
}

ForceVertScrollbar::ForceVertScrollbar()
    : Property("TreeForceVertScrollbar",
               "Property to get/set the 'always show' setting for the vertical scroll bar of the "
               "tree.  Value is either \"True\" or \"False\".",
               "bool", "False")
{
}

String ForceVertScrollbar::get(const PropertyReceiver* receiver) const
{
    const Tree* tree = treeOf(receiver);
    return tree ? PropertyHelper::boolToString(tree->isVertScrollbarAlwaysShown()) : String();
}

void ForceVertScrollbar::set(PropertyReceiver* receiver, const String& value)
{
    if (Tree* tree = treeOf(receiver))
        tree->setShowVertScrollbar(PropertyHelper::stringToBool(value));
}

ItemTooltips::ItemTooltips()
    : Property("TreeItemTooltips",
               "Property to access the show item tooltips setting of the tree.  Value is either "
               "\"True\" or \"False\".",
               "bool", "False")
{
}

String ItemTooltips::get(const PropertyReceiver* receiver) const
{
    const Tree* tree = treeOf(receiver);
    return tree ? PropertyHelper::boolToString(tree->isItemTooltipsEnabled()) : String();
}

void ItemTooltips::set(PropertyReceiver* receiver, const String& value)
{
    if (Tree* tree = treeOf(receiver))
        tree->setItemTooltipsEnabled(PropertyHelper::stringToBool(value));
}
} // namespace TreeProperties
} // namespace CEGUI
