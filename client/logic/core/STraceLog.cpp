/*
 * Mirrors a trace text to two independent sinks, so without a client log it still reaches the
 * debug console.
 */
#include "client/logic/core/STraceLog.h"

#include "client/logic/core/SClientCoreValues.h"
#include "engine/base/io/SOutput.h"
#include "engine/base/system/SPlatform.h"

void STraceLog(const char* text)
{
    if (text == nullptr || text[0] == '\0')
        return;
    if (SOutput* log = SGetClientLog())
    {
        log->WriteCString(text);
        log->EndLine(0);
    }
    SOutputDebugString(text);
    SOutputDebugString("\n");
}
