/*
 * Turns a window property into a pixel length for a look's dimension. The value type picks one of
 * two readers; each finds the source window by the child suffix, reads the property there and
 * scales it by that window's own pixel size. Failures are logged or read as zero, and nothing is
 * thrown here.
 */
#include "ui/third/cegui/falagard/PropertyDim.h"

#include "ui/third/cegui/base/LogRoute.h"
#include "ui/third/cegui/base/PropertyHelper.h"
#include "ui/third/cegui/falagard/PropertyDefinitionTmpl.h"
#include "ui/third/cegui/window/Window.h"

namespace CEGUI
{
namespace
{
void logUnknownType()
{
    logThroughRoute("PropertyDim::getValue - unknown or unsupported DimensionType encountered.");
}
} // namespace

size_t PropertyDim::GetUsedBytes() const
{
    return 32 + d_childSuffix.GetUsedBytes() + (d_property ? d_property->GetUsedBytes() : 0) +
           operandUsedBytes();
}

float PropertyDim::getValue_impl(const Window& wnd) const
{
    return d_valueType == PDT_UVECTOR2 ? getUVector2Value(wnd) : getUDimValue(wnd);
}

// The rectangle plays no part, because the scale comes from the source window's size.
float PropertyDim::getValue_impl(const Window& wnd, const Rect&) const
{
    return getValue(wnd);
}

float PropertyDim::getUDimValue(const Window& wnd) const
{
    const Window* source = findSourceWindow(wnd, d_childSuffix);
    if (!source)
    {
        logThroughRoute(
            "PropertyDim::getUDimValue(const Window& wnd) const: sourceWindow is null. ");
        return 0.0f;
    }
    // Without a width or height to scale by, the text is read as a plain number and returned
    // unscaled.
    if (d_type == DT_INVALID)
        return d_property ? PropertyHelper::stringToFloat(d_property->get(source)) : 0.0f;
    const UDim value = PropertyHelper::stringToUDim(d_property ? d_property->get(source) : "");
    // A scale of 0.5 with an offset of 10 gives 110 for a source window 200 wide.
    switch (d_type)
    {
    case DT_WIDTH:
        return value.asAbsolute(source->getPixelSize().d_width);
    case DT_HEIGHT:
        return value.asAbsolute(source->getPixelSize().d_height);
    default:
        logUnknownType();
        return 0.0f;
    }
}

float PropertyDim::getUVector2Value(const Window& wnd) const
{
    const Window* source = findSourceWindow(wnd, d_childSuffix);
    if (!source)
    {
        logThroughRoute("PropertyDim::getUVector2Value(const Window& wnd): sourceWindow is null. ");
        return 0.0f;
    }
    if (d_type == DT_INVALID)
        return d_property ? PropertyHelper::stringToFloat(d_property->get(source)) : 0.0f;
    // A definition of another type reads as the zero point.
    UVector2 value;
    // Reads the typed value directly, without a trip through text as in getUDimValue.
    if (const auto* point = dynamic_cast<const PropertyUVector2Tmpl*>(d_property))
        point->getTypedValue(source, value);
    // The type picks both the coordinate and the size: y at scale 0.25 and offset 4 gives 24 in a
    // window 80 high.
    switch (d_type)
    {
    case DT_WIDTH:
        return value.d_x.asAbsolute(source->getPixelSize().d_width);
    case DT_HEIGHT:
        return value.d_y.asAbsolute(source->getPixelSize().d_height);
    default:
        logUnknownType();
        return 0.0f;
    }
}
} // namespace CEGUI
