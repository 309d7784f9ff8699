#include "ui/third/cegui/base/LogRoute.h"

#include "ui/third/cegui/base/String.h"

namespace CEGUI
{
namespace
{
LogRouteFunction& routeSlot()
{
    static LogRouteFunction route = nullptr;
    return route;
}
} // namespace

void setLogRoute(LogRouteFunction route)
{
    routeSlot() = route;
}

LogRouteFunction getLogRoute()
{
    return routeSlot();
}

void logThroughRoute(const String& message)
{
    LogRouteFunction route = routeSlot();
    if (route != nullptr)
        route(message);
}

void logThroughRoute(const char* message)
{
    // Building the String costs an allocation: skip it when nobody listens.
    if (routeSlot() == nullptr || message == nullptr)
        return;
    logThroughRoute(String(message));
}
} // namespace CEGUI
