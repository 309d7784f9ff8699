#pragma once

// The one route every failure message of the UI toolkit takes. It is empty
// while no UI system exists, and then nothing is logged; the UI system installs
// its own logging function when it is created and clears the route when it is
// destroyed. Main (UI) thread only.
namespace CEGUI
{
class String;

/// A function that receives one failure message of the toolkit.
using LogRouteFunction = void (*)(const String& message);

/// Installs `route` (null clears it); the previous route is dropped.
void setLogRoute(LogRouteFunction route);
/// The installed route, or null.
LogRouteFunction getLogRoute();
/// Hands `message` to the installed route; does nothing without one.
void logThroughRoute(const String& message);
/// Hands the text `message` (each byte one code point) to the installed route; does nothing
/// without one.
void logThroughRoute(const char* message);
} // namespace CEGUI
