#pragma once

#include <cstdint>

/// Platform operations that a test can make fail, as a device may refuse them.
enum SPlatformFault : uint32_t
{
    SPLATFORM_FAULT_VIEW_INIT = 0,        ///< SPlatformView::InitWithFrame returns 0
    SPLATFORM_FAULT_CONTEXT_CREATE = 1,   ///< SPlatformGLContext::Create returns null
    SPLATFORM_FAULT_DRAWABLE_STORAGE = 2, ///< RenderbufferStorageFromDrawable returns 0
    SPLATFORM_FAULT_PRESENT = 3,          ///< PresentRenderbuffer returns 0
    SPLATFORM_FAULT_COUNT = 4,
};

/// Turns the fault on (nonzero) or off; any thread.
void SPlatformSetFault(SPlatformFault fault, uint32_t on);
/// 1 while the fault is on.
uint32_t SPlatformHasFault(SPlatformFault fault);
/// Turns every fault off.
void SPlatformClearFaults();
