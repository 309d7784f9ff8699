/*
 * Writes a line to the client log, if one is set, and to the debug output either way; empty text
 * is skipped.
 */
#include "client/logic/STraceLog.h"

#include "client/logic/SClientCoreValues.h"
#include "engine/base/SOutput.h"
#include "engine/base/SPlatform.h"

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
