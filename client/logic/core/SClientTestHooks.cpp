/*
 * Builds the trace text in a local buffer and hands it over whole; the second hook is empty.
 */
#include "client/logic/core/SClientTestHooks.h"

#include "client/logic/core/STraceLog.h"
#include "engine/base/io/SMemOutput.h"

void SPlatformTest(int32_t value)
{
    SMemOutput<1024> text(0);
    text.WriteText("uVal:");
    text.WriteInt32(value);
    text.WriteText(" nTransed ");
    // Fixed whatever the value: 7 gives "uVal:7 nTransed -1".
    text.WriteInt32(-1);
    text.EndLine(0);
    STraceLog(text.GetBuffer());
}

void SCTest(uint32_t n)
{
    (void)n;
}
