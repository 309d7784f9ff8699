#pragma once

#include <cstdint>

class SPlatformView;

/// The display-mode record the graphics facade hands the device when it sets
/// up or resets the display. The device reads the width, the height and the
/// view; the other fields are the facade's and pass through unread.
struct SAdapterDisplayMode
{
    uint32_t Kind = 1;        ///< always 1
    uint32_t DisplayMode = 0; ///< the facade's display mode
    uint32_t Multisample = 0; ///< multisampling wanted (the device renders single-sampled)
    uint32_t DeviceValue = 0; ///< the host's device value
    uint32_t Reserved0 = 0;
    uint32_t Threaded = 0; ///< nonzero when the facade renders on its own thread
    uint32_t Reserved1 = 0;
    uint32_t Reserved2 = 2;
    uint32_t Width = 0;            ///< display width in pixels
    uint32_t Height = 0;           ///< display height in pixels
    SPlatformView* View = nullptr; ///< the view that receives the frames (borrowed)
};
