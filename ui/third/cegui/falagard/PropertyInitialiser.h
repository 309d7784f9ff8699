#pragma once

#include "ui/third/cegui/base/String.h"

namespace CEGUI
{
class PropertySet;

/// A property value that a widget look (or one of its child widgets) gives each window it is
/// applied to. The property type is kept as written and plays no part in applying; a
/// self-default initialiser does not count as the property's default. A value type.
class PropertyInitialiser
{
public:
    PropertyInitialiser(const String& property, const String& value,
                        const String& propertyType = String(), bool selfDefault = false);

    /// Sets the property on `target`; a property `target` does not have is ignored silently.
    void apply(PropertySet& target) const;

    const String& getTargetPropertyName() const { return d_propertyName; }
    const String& getInitialiserValue() const { return d_propertyValue; }
    const String& getPropertyType() const { return d_propertyType; }
    bool isSelfDefault() const { return d_selfDefault; }

private:
    String d_propertyName;
    String d_propertyValue;
    String d_propertyType;
    bool d_selfDefault;
};
} // namespace CEGUI
