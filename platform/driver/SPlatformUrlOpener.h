#pragma once

#include <cstdint>

/// Opens web addresses in the desktop's browser: "xdg-open" started with an
/// argument vector (never through a shell), and only for http and https
/// addresses, so that no text can name a local program or file. Any thread.
class SPlatformUrlOpener
{
public:
    /// 1 when `url` starts with "http://" or "https://" (scheme in any letter case), has
    /// something after it and holds no control characters; else 0.
    static uint32_t IsWebAddress(const char* url);
    /// Starts `program` (looked up in PATH; "xdg-open" by default) with the address as its one
    /// argument and does not wait for it (the child is reaped in the background). 1 when it
    /// started; 0 for an address IsWebAddress refuses or when the program cannot be started.
    static uint32_t Open(const char* url, const char* program = "xdg-open");
};
