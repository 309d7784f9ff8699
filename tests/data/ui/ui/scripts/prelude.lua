-- The UI test prelude: the script tables the UI manager and the input routing call. Every call
-- of a function of Ctrl, MainUI or OnChatEvent is recorded in Calls as its text, with ":" when
-- the table itself came first ("MainUI.Deactivate()", "MainUI:GetViewUpPos()",
-- "Ctrl.TouchDown(10,20,5)"). A test may give a table a real function in place of the recorder.
Calls = {}

local function Recorder(name)
    local recorder = {}
    return setmetatable(recorder, {
        __index = function(_, method)
            return function(...)
                local count = select('#', ...)
                local args = {...}
                local first = 1
                local separator = "."
                if count > 0 and args[1] == recorder then
                    first = 2
                    separator = ":"
                end
                local texts = {}
                for i = first, count do
                    texts[#texts + 1] = tostring(args[i])
                end
                Calls[#Calls + 1] = name .. separator .. method .. "(" ..
                                        table.concat(texts, ",") .. ")"
            end
        end
    })
end

Ctrl = Recorder("Ctrl")
MainUI = Recorder("MainUI")
OnChatEvent = Recorder("OnChatEvent")
