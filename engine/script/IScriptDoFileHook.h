#pragma once

/// Asked by a script environment before every file it runs with DoFile.
/// Called on the thread that runs the environment.
class IScriptDoFileHook
{
public:
    /// Nonzero lets the chunk `name` run; 0 refuses it (DoFile then returns 0).
    virtual int OnDoFile(const char* name) = 0;

protected:
    virtual ~IScriptDoFileHook() = default;
};
