#include "ui/third/cegui/falagard/PropertyInitialiser.h"

#include "ui/third/cegui/property/PropertySet.h"

namespace CEGUI
{
PropertyInitialiser::PropertyInitialiser(const String& property, const String& value,
                                         const String& propertyType, bool selfDefault)
    : d_propertyName(property), d_propertyValue(value), d_propertyType(propertyType),
      d_selfDefault(selfDefault)
{
}

void PropertyInitialiser::apply(PropertySet& target) const
{
    // Looks name properties that only some window classes have; the others skip them quietly.
    if (target.isPropertyPresent(d_propertyName))
        target.setProperty(d_propertyName, d_propertyValue);
}
} // namespace CEGUI
