#pragma once

#include <string>

struct ifaddrs;
struct lua_State;

/// The script module SApp of the Client state: device, application and
/// network facts, the host's frame timing peaks, and two blocking HTTP
/// transfers of one file. Its functions run on the thread that runs the
/// state (the main thread) and read the application delegate and the host
/// (g_App) as they find them at each call.
class SAppModule
{
public:
    /// The longest URL or path a transfer takes, in bytes; a longer one refuses the call.
    static constexpr size_t MAX_TEXT_BYTES = 255;

    /// Registers the module table SApp with its twenty functions and the sample's two (the run's
    /// end, the core's waiting exit) in `state` through tolua++; nothing for a null state. The
    /// stack is left as found.
    static void Open(lua_State* state);

    /// The interface that stands for the device's "en0": the first in `list` that is up and
    /// not the loopback one; its last IPv4 address in `list` as dotted text, or "error" when it
    /// has none or there is no such interface.
    static std::string PickLocalIP(const ifaddrs* list);
};
