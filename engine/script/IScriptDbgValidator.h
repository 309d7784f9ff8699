#pragma once

#include <cstdint>

/// The login check of the remote script debugger server. Called on the
/// server's thread.
class IScriptDbgValidator
{
public:
    /// Nonzero when `user` may log in with `password` (both NUL-terminated,
    /// at most 63 bytes each).
    virtual int32_t Validate(const char* user, const char* password) = 0;

protected:
    virtual ~IScriptDbgValidator() = default;
};
