/*
 * Gives scripts and native code thin wrappers for system messages, text hashing and GUID texts,
 * replacing null input with an empty text or an early return before calling the engine.
 */
#include "client/logic/common/SCoreScriptFuncs.h"

#include <cstring>

#include "client/logic/common/SStringRes.h"
#include "client/logic/core/SClientCallScript.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/SEfStatMgr.h"
#include "client/logic/core/SEfStatScope.h"
#include "engine/base/codec/SCrc32.h"
#include "engine/base/codec/SGuid.h"
#include "engine/script/SScriptCallHelper.h"

void SSysMessage(const char* text, uint32_t a, uint32_t b, int32_t c)
{
    SClientCallScript("G_ChatMgr", "SysMessage", 1, text ? text : "", a, b, c);
}

void SSysMessageId(int32_t id, uint32_t a, uint32_t b, int32_t c)
{
    // The looked-up text takes the same path as a direct message, including the null check there.
    SSysMessage(SIdToString(id), a, b, c);
}

uint32_t SHashKey(const char* text)
{
    if (!text)
        return 0;
    const size_t length = std::strlen(text);
    // Longer texts than 32 bits can count are no keys of this client.
    if (length > static_cast<size_t>(INT32_MAX))
        return 0;
    // The check above keeps the length within int32_t, so this cast cannot change it.
    return SToCrc32(text, static_cast<int32_t>(length));
}

char* SGuidToText(const SGuid* guid, char* buffer)
{
    if (!buffer)
        return nullptr;
    if (!guid)
    {
        buffer[0] = '\0';
        return buffer;
    }
    guid->ToString(buffer);
    return buffer;
}

void SDumpMem()
{
}
