#pragma once

#include <cstdint>
#include <map>
#include <string>

class ILogicCfgReader;
class SAudioCfg;
class SMultivalCfg;
class SRepresentStyle;
class SStringRes;
class STextFilter;
class SToolTxt;

/// The number of name-generator tables ("namegen1" to "namegen32").
constexpr int32_t SNAMEGEN_CFG_COUNT = 32;

/// The logic core's reader record: one reader for each registered table the
/// core reads, taken once the tables are loaded and kept until the core ends;
/// the accessors below answer from them. Every reader taken is also kept by
/// name, and releasing goes by that map. Logic thread only.
struct SClientCfgReaders
{
    ILogicCfgReader* stringRes = nullptr;      ///< "StringRes"
    ILogicCfgReader* scriptRes = nullptr;      ///< "scriptres"
    ILogicCfgReader* representStyle = nullptr; ///< "RepresentStyle"
    ILogicCfgReader* multiVal = nullptr;       ///< "MultiVal"
    ILogicCfgReader* textFilter = nullptr;     ///< "TextFilter"
    ILogicCfgReader* audioCfg = nullptr;       ///< "AudioCfg"
    /// "namegen%d" of slot + 1; null where no generator is registered.
    ILogicCfgReader* nameGen[SNAMEGEN_CFG_COUNT] = {};
    /// Every reader taken, one reference each.
    std::map<std::string, ILogicCfgReader*> taken;
};

/// The core's reader record.
SClientCfgReaders* SGetClientCfgReaders();
/// Puts a reader of the registered table `name` into `slot` (when given): the one taken before
/// under that name, else a new one from the process registry, recorded by name. 1, or 0 with the
/// slot null when there is no registry or no table of that name is registered.
int32_t STakeClientCfgReader(const char* name, ILogicCfgReader** slot);
/// Releases every reader taken and empties the record.
void SReleaseClientCfgReaders();

/// The tables held by the core's readers (borrowed; valid until the readers are released), null
/// while the reader is missing or holds no table.
SStringRes* SGetStringRes();
SToolTxt* SGetToolTxt();
SMultivalCfg* SGetMultivalCfg();
SRepresentStyle* SGetRepresentStyle();
SAudioCfg* SGetAudioCfg();
STextFilter* SGetTextFilter();
/// The name-generator reader group: SNAMEGEN_CFG_COUNT slots, generator n in slot n - 1.
ILogicCfgReader** SGetNameGenCfg();
