/*
 * Builds the GL function table on first use and hands out the same modifiable instance afterwards.
 * MakeTable expands the header's two lists into assignments, taking core addresses at link time
 * and asking the platform layer for extensions.
 */
#include "engine/graphic/device/SGLDispatch.h"

#include "platform/SPlatformGLContext.h"

namespace
{
SGLDispatch MakeTable()
{
    SGLDispatch table;
#define SGL_DISPATCH_CORE_ENTRY(name) table.name = &gl##name;
    // Expands to one assignment per listed function, such as table.Clear = &glClear.
    SGL_CORE_FUNCTIONS(SGL_DISPATCH_CORE_ENTRY)
#undef SGL_DISPATCH_CORE_ENTRY
#define SGL_DISPATCH_EXTENSION_ENTRY(name, type)                                                   \
    table.name = reinterpret_cast<type>(SPlatformGLContext::GetProcAddress("gl" #name));
    SGL_EXTENSION_FUNCTIONS(SGL_DISPATCH_EXTENSION_ENTRY)
#undef SGL_DISPATCH_EXTENSION_ENTRY
    return table;
}
} // namespace

SGLDispatch& SGLGetDispatch()
{
    // A function-local static is initialised once, even when threads race to the first call, so
    // entries swapped later are not overwritten by a refill.
    static SGLDispatch table = MakeTable();
    return table;
}
