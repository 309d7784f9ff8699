#pragma once

#include <cstdint>
#include <string>

class IResourceLoader;
class SMapTrackStore;
struct SResourceRegistry;

/// What the resource layer needs of the graphics facade: its switches, the
/// registry, the loader and the camera-track store it owns, and its log
/// output. The facade installs itself at start-up with SSetResourceHost; any
/// thread that loads resources may call it.
class IResourceHost
{
public:
    /// Nonzero when on-demand downloading of game resources is configured.
    virtual int32_t IsDownloadEnabled() = 0;
    /// Nonzero while the facade is in its low-memory state.
    virtual int32_t IsLowMemState() = 0;
    /// The process's resource registry, or null when there is none.
    virtual SResourceRegistry* GetResourceRegistry() = 0;
    /// The resource loader, or null when there is none.
    virtual IResourceLoader* GetResourceLoader() = 0;
    /// The camera-track store, or null when there is none.
    virtual SMapTrackStore* GetTrackStore() = 0;
    /// Writes one whole log line (without its line end); it begins with "Tolvek Graphic ".
    virtual void OutputLine(const char* line) = 0;

protected:
    virtual ~IResourceHost() = default;
};

/// Makes `host` (or null) the facade that the resource layer uses; the host outlives its use.
void SSetResourceHost(IResourceHost* host);
/// The installed host, or null.
IResourceHost* SGetResourceHost();
/// Writes "Tolvek Graphic " and `message` as one line through the installed host; nothing without
/// one.
void SGraphicOutputLine(const std::string& message);
