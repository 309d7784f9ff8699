#pragma once

#include <cstdint>
#include <string>

class IResourceLoader;
class SGraphicObject;
class SMapTrackStore;
struct SResourceRegistry;
struct SSceneHost;

/// A decoded image as the host's image decoder fills it: premultiplied RGBA
/// pixels (owned by the record until the release function frees them), the
/// size in pixels and the bytes per row.
struct SDecodedImage
{
    void* pixels = nullptr;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t pitch = 0;
};

/// Decodes the image file at a local path into the record; nonzero when it was decoded.
using SDecodeImageFileFunc = int32_t (*)(const char* path, SDecodedImage* image);
/// Frees the pixels of a decoded image and sets the pointer to null.
using SFreeImageDataFunc = void (*)(SDecodedImage* image);

/// What the resource layer needs of the graphics facade: its switches, the
/// registry, the loader and the camera-track store it owns, its open maps,
/// the parts it hands the resources, the host's image decoder and its log output. The facade
/// installs itself at start-up with SSetResourceHost; any thread that loads resources may call it
/// (FindOpenMap only on the thread that runs the loader's completions).
class IResourceHost
{
public:
    /// Nonzero when on-demand downloading of game resources is configured.
    virtual int32_t IsDownloadEnabled() = 0;
    /// Nonzero while on-demand downloads may run (1 unless the game turned them off).
    virtual int32_t IsDownloadAllowed() = 0;
    /// Nonzero while the facade is in its low-memory state.
    virtual int32_t IsLowMemState() = 0;
    /// The process's resource registry, or null when there is none.
    virtual SResourceRegistry* GetResourceRegistry() = 0;
    /// The resource loader, or null when there is none.
    virtual IResourceLoader* GetResourceLoader() = 0;
    /// The camera-track store, or null when there is none.
    virtual SMapTrackStore* GetTrackStore() = 0;
    /// The open map (of at most four) whose resource key is `key` (borrowed), or null.
    virtual SGraphicObject* FindOpenMap(uint32_t key) = 0;
    /// The facade's parts the loaded resources work with (borrowed, outliving them), or null:
    /// materials, textures and meshes are made by class name and freed wherever their last
    /// reference goes, so they find them here.
    virtual const SSceneHost* GetSceneParts() const = 0;
    /// The host's image decoder, or null when it gave none.
    virtual SDecodeImageFileFunc GetImageDecoder() = 0;
    /// The host's release function of decoded images, or null when it gave none.
    virtual SFreeImageDataFunc GetImageRelease() = 0;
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
