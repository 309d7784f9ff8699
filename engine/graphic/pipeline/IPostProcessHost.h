#pragma once

#include <cstdint>

class IAdapter;
class IMap;
class SEngineCapabilityTable;

/// What the post processor reads of its owner while it sizes its targets and composes a frame:
/// the device, the quality table, the loaded map's post values, the scene's clear colour and
/// the sizes of the main and off-screen views. Render thread only.
class IPostProcessHost
{
public:
    /// The current map when it is loaded, or null.
    virtual IMap* GetLoadedCurrentMap() = 0;
    /// The device (borrowed), or null before one is made.
    virtual IAdapter* GetDevice() const = 0;
    /// The render quality table.
    virtual SEngineCapabilityTable& GetQualityTable() = 0;
    /// The colour the scene's targets are cleared to.
    virtual uint32_t GetSceneClearColor() const = 0;
    /// The main view's size in pixels.
    virtual uint32_t GetClientWidth() const = 0;
    virtual uint32_t GetClientHeight() const = 0;
    /// The off-screen view's size in pixels.
    virtual uint32_t GetOffscreenWidth() const = 0;
    virtual uint32_t GetOffscreenHeight() const = 0;

protected:
    ~IPostProcessHost() = default;
};
