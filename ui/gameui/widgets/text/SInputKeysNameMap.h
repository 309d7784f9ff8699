#pragma once

#include "ui/third/cegui/base/String.h"

#include <cstdint>
#include <map>

/// Short display names of keyboard keys (by the toolkit's key scan code) and of the system-key
/// bits of key and mouse events, for the UI scripts. One map for the program, filled on first
/// use.
class SInputKeysNameMap
{
public:
    /// The program's map, made on the first call and destroyed at program exit.
    static SInputKeysNameMap& Instance();

    /// The name of key `code` (its low 8 bits), or the empty string.
    CEGUI::String GetKeyName(uint32_t code) const;
    /// The name of system-key bit `code` (its low 8 bits), or the empty string: only a single
    /// bit has a name.
    CEGUI::String GetSysKeyName(uint32_t code) const;

    SInputKeysNameMap(const SInputKeysNameMap&) = delete;
    SInputKeysNameMap& operator=(const SInputKeysNameMap&) = delete;

private:
    using NameMap = std::map<uint8_t, CEGUI::String>;

    SInputKeysNameMap();

    static CEGUI::String Find(const NameMap& names, uint32_t code);

    NameMap m_KeyNames;
    NameMap m_SysKeyNames;
};
