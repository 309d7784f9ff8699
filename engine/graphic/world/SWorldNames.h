#pragma once

#include <cstdint>

/// Names that the logic hands to the world operations and that the facade joins into file
/// paths ("Map/" + name + ".Nav", resource paths).
class SWorldNames
{
public:
    /// 1 when the name stays inside the game folder once joined: not absolute and without a
    /// ".." segment; else 0 with the line "Warning: <what> Name Refused: <name>". Null: 0, silent.
    static int32_t Accept(const char* name, const char* what);
};
