/*
 * Fills a class's property table and walks it with the single cursor kept beside it.
 */
#include "ui/third/cegui/property/PropertyChain.h"

namespace CEGUI
{
PropertyInitializer::PropertyInitializer(std::initializer_list<Property*> properties)
{
    for (Property* property : properties)
    {
        PropertySet::registerStaticProperty(property, d_table);
        // A property whose hash was already taken is listed here too, though the table leaves it
        // out.
        if (property != nullptr)
            d_registered.push_back(property);
    }
    // Until `begin` is called, `next` returns null.
    d_cursor = d_table.end();
}

Property* PropertyInitializer::next()
{
    if (d_cursor == d_table.end())
        return nullptr;
    return (d_cursor++)->second;
}
} // namespace CEGUI
