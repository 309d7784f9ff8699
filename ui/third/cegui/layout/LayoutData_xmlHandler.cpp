/*
 * Parser callbacks are turned into a tree of points here. A stack pairs each open window's name
 * with a plain pointer into the tree that the root owns: a start tag pushes, a property writes to
 * the innermost entry, an end tag pops. After a failure both start and end callbacks return at
 * once, so the root stays null until the handler goes.
 */
#include "ui/third/cegui/layout/LayoutData_xmlHandler.h"

#include "ui/third/cegui/base/LogRoute.h"
#include "ui/third/cegui/base/PropertyHelper.h"
#include "ui/third/cegui/xml/XMLAttributes.h"

#include <cstring>
#include <string>

namespace CEGUI
{
namespace
{
// True when `name` is `stem` followed by one or more decimal digits: the numbered per-effect
// property names. Other names that merely contain the stem ("PlayUIEffectOnce1",
// "UIEffectCanClip1") are settings of an effect, not its name or scale.
bool isNumberedProperty(const std::string& name, const char* stem)
{
    const size_t stemLength = std::strlen(stem);
    // The bare stem is refused, as at least one digit must follow. With the stem "UIEffect",
    // "UIEffect12" passes, while "UIEffectScale1" stops at the "S".
    if (name.size() <= stemLength || name.compare(0, stemLength, stem) != 0)
        return false;
    for (size_t i = stemLength; i < name.size(); ++i)
    {
        if (name[i] < '0' || name[i] > '9')
            return false;
    }
    return true;
}
} // namespace

void LayoutData_xmlHandler::elementStart(const String& element, const XMLAttributes& attributes)
{
    if (d_failed)
        return;
    if (element == "Window")
        elementWindowStart(attributes);
    else if (element == "Property")
        elementPropertyStart(attributes);
}

void LayoutData_xmlHandler::elementEnd(const String& element)
{
    if (d_failed)
        return;
    if (element == "Window" && !d_openWindows.empty())
        d_openWindows.pop_back();
}

void LayoutData_xmlHandler::elementWindowStart(const XMLAttributes& attributes)
{
    const String name = attributes.getValueAsString("Name");
    if (name.empty())
    {
        logThroughRoute("The name of the data is empty.");
        fail();
        return;
    }
    PointInfo* data = nullptr;
    if (d_openWindows.empty())
    {
        // A later top-level window replaces the tree read so far.
        d_root = std::make_unique<PointInfo>();
        data = d_root.get();
    }
    else
    {
        // A repeated name replaces a sibling whose element has already ended, so no pointer on the
        // stack is left dangling.
        data = &d_openWindows.back().second->addChild(name);
    }
    d_openWindows.emplace_back(name, data);
}

void LayoutData_xmlHandler::elementPropertyStart(const XMLAttributes& attributes)
{
    if (d_openWindows.empty() || !attributes.exists("Value"))
        return;
    const String value = attributes.getValueAsString("Value");
    if (value.empty())
        return;
    PointInfo& data = *d_openWindows.back().second;
    const String name = attributes.getValueAsString("Name");
    const std::string utf8Name(name.c_str());
    // The number in a name is not used as an index: values are appended as they come, so
    // "UIEffect3" read first lands at index 0.
    if (utf8Name == "UnifiedXPosition")
        data.setXPosition(PropertyHelper::stringToUDim(value));
    else if (utf8Name == "UnifiedYPosition")
        data.setYPosition(PropertyHelper::stringToUDim(value));
    else if (isNumberedProperty(utf8Name, "UIEffectScale"))
        data.addEffectScale(PropertyHelper::stringToFloat(value));
    else if (isNumberedProperty(utf8Name, "UIEffect"))
        data.addEffect(value);
}

void LayoutData_xmlHandler::fail()
{
    // The message must be built before the stack is cleared. The nameless window is not in it,
    // since it was never pushed.
    String message("Clear loaded data. Window loaded: \n");
    for (size_t i = 0; i < d_openWindows.size(); ++i)
    {
        if (i > 0)
            message += "\n";
        message += String("data: ") + d_openWindows[i].first;
    }
    logThroughRoute(message);
    d_failed = true;
    d_openWindows.clear();
    d_root.reset();
}
} // namespace CEGUI
