#pragma once

#include <cstdint>

/// The commands a remote debugger front end gives to the debugger of one
/// script environment. They arrive as Lua method calls on the script's
/// thread; a command given in a state where it has no meaning does nothing.
class IScriptDbgC2SRPCProvider
{
public:
    /// Adds a breakpoint at `line` of the chunk whose short source is `file`.
    virtual void AddBreakPoint(const char* file, uint32_t line) = 0;
    /// Removes that breakpoint; one that is not set changes nothing.
    virtual void RemoveBreakPoint(const char* file, uint32_t line) = 0;
    /// Adds a watch expression; while paused it is evaluated and sent at once.
    virtual void AddWatchExpression(const char* expression) = 0;
    /// Removes a watch expression; one that is not set changes nothing.
    virtual void RemoveWatchExpression(const char* expression) = 0;
    /// While paused: stop again at the next line executed.
    virtual void StepInto() = 0;
    /// While paused: stop again at the next line of this function or a caller.
    virtual void StepOver() = 0;
    /// While paused: stop again at the next line of a caller.
    virtual void StepOut() = 0;
    /// While paused: run on until a breakpoint.
    virtual void Go() = 0;
    /// While running: stop at the line being executed.
    virtual void Pause() = 0;
    /// While paused: runs `text` in the scope of the selected stack level.
    virtual void DoString(const char* text) = 0;
    /// While paused: selects the stack level `level` when it exists.
    virtual void ChangeCurStackLayer(uint32_t level) = 0;

protected:
    virtual ~IScriptDbgC2SRPCProvider() = default;
};
