#pragma once

#include "ui/third/cegui/base/String.h"
#include "ui/third/cegui/falagard/BaseDim.h"

namespace CEGUI
{
class PropertyDefinitionBase;

/// A value read from a look definition (not owned; null when the file named none), of the
/// window or of its child of the suffix, as a `UDim` or, in the UVector2 form, one axis of a
/// `UVector2`.
class PropertyDim : public BaseDim
{
public:
    PropertyDim(const String& nameSuffix, PropertyDefinitionBase* definition, DimensionType dim,
                PropertyDimType kind = PDT_UDIM)
        : d_property(definition), d_childSuffix(nameSuffix), d_type(dim), d_valueType(kind)
    {
    }

    /// 32 plus the suffix, the definition's own estimate and the operand.
    size_t GetUsedBytes() const override;
    std::unique_ptr<BaseDim> clone() const override { return std::make_unique<PropertyDim>(*this); }

    PropertyDefinitionBase* getPropertyDefinition() const { return d_property; }
    const String& getWidgetNameSuffix() const { return d_childSuffix; }
    DimensionType getSourceDimension() const { return d_type; }
    PropertyDimType getValueType() const { return d_valueType; }

protected:
    float getValue_impl(const Window& wnd) const override;
    /// The window form, operand included (the operand then applies once more).
    float getValue_impl(const Window& wnd, const Rect& container) const override;

private:
    float getUDimValue(const Window& wnd) const;
    float getUVector2Value(const Window& wnd) const;

    PropertyDefinitionBase* d_property;
    String d_childSuffix;
    DimensionType d_type;
    PropertyDimType d_valueType;
};
} // namespace CEGUI
