#pragma once

#include <cstdint>

#include "engine/base/resource/IResourceHost.h"
#include "engine/graphic/device/SAdapterProgress.h"

class SPlatformView;

/// The host's hook that the device reaches during the display set-up: a record of two counts,
/// done and total.
using SGraphicDisplayHook = void (*)(const uint32_t* doneAndTotal);
/// Runs a script text on the logic side; `record` is the callback record it came with (null when
/// called at once).
using SGraphicScriptCallBack = void (*)(const char* text, const void* record);

/// What the host hands the facade's Init, built on its stack and read once.
struct SGraphicInitInfo
{
    SPlatformView* view = nullptr;                   ///< the view the device draws into (borrowed)
    uint32_t width = 0;                              ///< pixels
    uint32_t height = 0;                             ///< pixels
    uint32_t threaded = 0;                           ///< nonzero: a render thread, with the rings
    uint32_t displayMode = 1;                        ///< kept, and passed to the device
    uint32_t deviceValue = 0;                        ///< passed to the device unchanged
    uint32_t textureQuality = 0;                     ///< top mip levels the device skips (0 none)
    uint32_t multisample = 0;                        ///< kept, and passed to the device
    uint32_t lowDensityScreen = 0;                   ///< read by the quality table's loader
    SAdapterProgressText progress = nullptr;         ///< progress texts, may be null
    void* progressData = nullptr;                    ///< user data of `progress`
    SGraphicDisplayHook displayHook = nullptr;       ///< reached from the device's display set-up
    uint32_t downloadOnDemand = 0;                   ///< download missing resources on demand
    SDecodeImageFileFunc loaderQueryHook = nullptr;  ///< the host's image decoder, for the loader
    SFreeImageDataFunc loaderNotifyHook = nullptr;   ///< the host's release of decoded images
    SGraphicScriptCallBack scriptCallback = nullptr; ///< runs script texts on the logic side
};
