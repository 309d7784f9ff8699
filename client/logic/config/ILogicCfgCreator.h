#pragma once

#include <cstdint>

class ILogicCfg;

/// The default width of string columns and string keys that scripts declare.
constexpr int32_t TVK_INICFG_DEF_STR_VAL_MAXLEN = 64;

/// The builder of empty instances of one configuration table. It outlives
/// every table it created: tables refer to its declarations.
class ILogicCfgCreator
{
public:
    virtual ~ILogicCfgCreator() = default;
    /// A new, empty table (count 1, caller releases) bound to the creator's file and
    /// declarations; nothing is read. Null when none can be made.
    virtual ILogicCfg* Create() = 0;
};
