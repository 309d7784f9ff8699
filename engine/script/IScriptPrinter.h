#pragma once

/// The text sink of a script environment: script output and script error
/// texts arrive here piece by piece, each piece as printed (no line break is
/// added). Called on the thread that runs the environment.
class IScriptPrinter
{
public:
    /// Receives one printed piece of text.
    virtual void PrintMsg(const char* text) = 0;

protected:
    virtual ~IScriptPrinter() = default;
};
