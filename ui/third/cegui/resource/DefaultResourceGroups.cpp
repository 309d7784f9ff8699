/*
 * Keeps a default group name per resource kind in one static array, reached through slot().
 */
#include "ui/third/cegui/resource/DefaultResourceGroups.h"

namespace CEGUI
{
String& DefaultResourceGroups::slot(Kind kind)
{
    static String groups[KindCount];
    // KindCount and above fall back to Imageset, keeping the index within the array.
    return groups[kind < KindCount ? kind : Imageset];
}

const String& DefaultResourceGroups::get(Kind kind)
{
    return slot(kind);
}

void DefaultResourceGroups::set(Kind kind, const String& resourceGroup)
{
    slot(kind) = resourceGroup;
}

const String& DefaultResourceGroups::resolve(Kind kind, const String& resourceGroup)
{
    return resourceGroup.empty() ? slot(kind) : resourceGroup;
}
} // namespace CEGUI
