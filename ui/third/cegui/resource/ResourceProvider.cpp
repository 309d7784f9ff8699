/*
 * Implements the part of resource loading that does not depend on where files come from: freeing a
 * loaded block, and acting on a file name that lies outside the permitted folders. The folder
 * tests are virtual, so a derived provider decides what counts as outside, while the message, the
 * logging and the outcome (an exception or a true result) stay uniform here.
 */
#include "ui/third/cegui/resource/ResourceProvider.h"

#include "ui/third/cegui/base/Exceptions.h"
#include "ui/third/cegui/base/LogRoute.h"
#include "ui/third/cegui/resource/RawDataContainer.h"

namespace CEGUI
{
namespace resource_provider
{
// For function "Font::load" and file "../a.ttf" this gives "Font::load: '../a.ttf' is outside the
// application's folders".
String outsideMessage(const String& function, const String& filename)
{
    return function + ": '" + filename + "' is outside the application's folders";
}
} // namespace resource_provider

void ResourceProvider::unloadRawDataContainer(RawDataContainer& data)
{
    // Release also nulls the pointer and zeroes the size, so unloading the same container twice
    // does no harm.
    data.release();
}

void ResourceProvider::refuseOutsideApplicationFolders(const String& function,
                                                       const String& filename,
                                                       const String& resourceGroup) const
{
    if (!isOutsideApplicationFolders(filename, resourceGroup))
        return;
    const String refused = resource_provider::outsideMessage(function, filename);
    // As for a file that cannot be loaded: the line is logged, whatever the caller makes of the
    // failure.
    logThroughRoute(refused);
    throw FileIOException(refused);
}

bool ResourceProvider::skipOutsideApplicationFolders(const String& function, const String& filename,
                                                     const String& resourceGroup) const
{
    if (!isOutsideApplicationFolders(filename, resourceGroup))
        return false;
    logThroughRoute(resource_provider::outsideMessage(function, filename));
    return true;
}

bool ResourceProvider::skipOutsideFontFolders(const String& function, const String& filename,
                                              const String& resourceGroup) const
{
    // Unless a provider overrides the font test, it gives the same answer as the application
    // folder test.
    if (!isOutsideFontFolders(filename, resourceGroup))
        return false;
    logThroughRoute(resource_provider::outsideMessage(function, filename));
    return true;
}
} // namespace CEGUI
