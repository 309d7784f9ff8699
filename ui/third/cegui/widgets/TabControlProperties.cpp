/*
 * Exposes a tab control's height, text padding and button-row position as text properties. A
 * getter casts the receiver to TabControl, reads the value and formats it; a setter parses the
 * text and goes through the control's own setter rather than its fields, so both routes to a
 * setting behave alike.
 */
#include "ui/third/cegui/widgets/TabControlProperties.h"

#include "ui/third/cegui/base/PropertyHelper.h"
#include "ui/third/cegui/widgets/TabControl.h"

namespace CEGUI
{
namespace
{
// The cast is unchecked, so these properties may be used on TabControl receivers alone; with
// another type the behaviour is undefined.
const TabControl* tabControlOf(const PropertyReceiver* receiver)
{
    return static_cast<const TabControl*>(receiver);
}

TabControl* tabControlOf(PropertyReceiver* receiver)
{
    return static_cast<TabControl*>(receiver);
}
} // namespace

namespace TabControlProperties
{
TabHeight::TabHeight()
    : Property("TabHeight", "Property to get/set the height of the tabs.", "udim",
               "{0.050000,0.000000}")
{
}

String TabHeight::get(const PropertyReceiver* receiver) const
{
    return PropertyHelper::udimToString(tabControlOf(receiver)->getTabHeight());
}

void TabHeight::set(PropertyReceiver* receiver, const String& value)
{
    tabControlOf(receiver)->setTabHeight(PropertyHelper::stringToUDim(value));
}

TabTextPadding::TabTextPadding()
    : Property("TabTextPadding", "Property to get/set the padding either side of the tab buttons.",
               "udim", "{0.000000,5.000000}")
{
}

String TabTextPadding::get(const PropertyReceiver* receiver) const
{
    return PropertyHelper::udimToString(tabControlOf(receiver)->getTabTextPadding());
}

void TabTextPadding::set(PropertyReceiver* receiver, const String& value)
{
    tabControlOf(receiver)->setTabTextPadding(PropertyHelper::stringToUDim(value));
}

// The default is spelled "top" while get answers "Top"; the parser takes both spellings.
TabPanePosition::TabPanePosition()
    : Property(
          "TabPanePosition",
          "Property to get/set the position of the buttons pane.  Value is \"Top\" or \"Bottom\".",
          "string", "top")
{
}

// Both answers are spellings that set accepts, so a value read here can be written back.
String TabPanePosition::get(const PropertyReceiver* receiver) const
{
    return tabControlOf(receiver)->getTabPanePosition() == TabControl::Top ? String("Top")
                                                                           : String("Bottom");
}

void TabPanePosition::set(PropertyReceiver* receiver, const String& value)
{
    TabControl::setTabPanePositionFromText(*tabControlOf(receiver), value);
}
} // namespace TabControlProperties
} // namespace CEGUI
