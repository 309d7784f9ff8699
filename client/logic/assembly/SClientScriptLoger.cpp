/*
 * Passes non-empty script text on to the client log through one printer shared by the whole
 * process.
 */
#include "client/logic/assembly/SClientScriptLoger.h"

#include "client/logic/core/SClientLogLine.h"

void SClientScriptLoger::PrintMsg(const char* text)
{
    if (text != nullptr && text[0] != '\0')
    {
        SClientLogLine(text);
    }
}

SClientScriptLoger& SClientScriptLoger::Get()
{
    static SClientScriptLoger printer;
    return printer;
}
