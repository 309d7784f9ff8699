#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "client/gameios/updater/SUpdateKeyName.h"
#include "engine/base/system/SVERSION.h"

class SIniCtrl;

// Reading the updater's INI files: the update configuration file (plain or
// scrambled), the update lists and the local version file. Values are read
// whole or not at all: a text that does not fit its limit fails its read. Any
// thread may call these, on stores of its own.

/// Bytes of a text value's buffer: a value must be shorter.
constexpr size_t SUPDATE_TEXT_SIZE = 256;
/// Bytes of the buffers of `CmdFirst` and `CmdLast`.
constexpr size_t SUPDATE_CMD_SIZE = 102400;

/// Reads the whole plain file and parses it into the store; 1, or 0 when it cannot be opened
/// or read completely, or the store cannot hold it.
int32_t ReadIni(const char* path, SIniCtrl& store);
/// ReadIni of a file scrambled with SUPDATE_SCRAMBLE_KEY: the bytes are descrambled first.
int32_t ReadScrambledIni(const char* path, SIniCtrl& store);

/// 1 with the value of the key in `text` when it exists and is shorter than `size` bytes; 0
/// with `text` untouched otherwise.
int32_t SUpdateReadText(SIniCtrl& store, const char* section, const char* key, size_t size,
                        std::string& text);
/// 1 with the value as a signed 32-bit decimal number when the key exists; 0 otherwise.
int32_t SUpdateReadInt(SIniCtrl& store, const char* section, const char* key, int32_t& value);
/// 1 with the value as a signed 64-bit decimal number when the key exists and its text is
/// shorter than SUPDATE_TEXT_SIZE bytes; 0 otherwise.
int32_t SUpdateReadInt64(SIniCtrl& store, const char* section, const char* key, int64_t& value);
/// Reads the four keys of a version family of section "Version", `first` naming its major key
/// (SUKN_MAJOR_VERSION, SUKN_PAK_VERSION_MAJOR or SUKN_APP_VERSION_MAJOR); 1 with the version, or
/// 0 with `version` untouched and `missing` (when given) set to the first key that is missing.
int32_t SUpdateReadVersion(SIniCtrl& store, SUpdateKeyIndex first, SVERSION& version,
                           SUpdateKeyIndex* missing);
/// Sets the four keys of that version family in section "Version" (decimal); 1, or 0 when the
/// store cannot take them.
int32_t SUpdateWriteVersion(SIniCtrl& store, SUpdateKeyIndex first, const SVERSION& version);
/// The name of that index with `number` in place of its "%d".
std::string SUpdateKeyFormat(SUpdateKeyIndex index, int32_t number);
