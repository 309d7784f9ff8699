#pragma once

#include <cstdint>

/// Supplies chunk bytes to a script environment in place of the package file
/// system. Called on the thread that runs the environment.
class IScriptLoader
{
public:
    /// Nonzero when the bytes of chunk `name` were supplied in `data` and
    /// `size`; 0 makes the load fail. The loader keeps the bytes, which must
    /// stay valid until the loading call returns.
    virtual int LoadScript(const char* name, const char** data, uint32_t* size) = 0;

protected:
    virtual ~IScriptLoader() = default;
};
