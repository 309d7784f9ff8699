#pragma once

#include <string>

#include "tests/client/logic/support/TClientScriptEnv.h"

// Installs an OnCoreEvent table whose functions record each call as one
// text: the event's name followed by its arguments, separated by blanks.
inline void InstallCoreEventRecorder(TClientScriptEnv& script)
{
    script.Run(R"(
        CoreEvents = {}
        local function Recorder(name)
            return function(...)
                local text = name
                for i = 1, select('#', ...) do
                    text = text .. ' ' .. tostring(select(i, ...))
                end
                CoreEvents[#CoreEvents + 1] = text
            end
        end
        OnCoreEvent = {}
        for _, name in ipairs({'ConRefresh', 'Ping', 'RequestingData',
                               'RequestingDataFinished', 'Disconnected'}) do
            OnCoreEvent[name] = Recorder(name)
        end
    )");
}

// The events recorded since the last call, joined by ", ", and forgets them.
inline std::string TakeCoreEvents(TClientScriptEnv& script)
{
    script.Run("CoreEventText = table.concat(CoreEvents, ', ') CoreEvents = {}");
    return script.Text("CoreEventText");
}
