#pragma once

#include <cstdint>

#include "client/logic/config/STabConfigCreator.h"
#include "client/logic/config/STabConfigHelper.h"

/// The sound files the game plays by audio id ("AudioCfg"): audio id N is data
/// row N - 1 of the column "audio_name"; an empty name means no sound. Read
/// without locks once loaded.
class SAudioCfg : public STabConfigHelper
{
public:
    /// An empty table (count 1) of the file at `path` with the creator's declaration.
    SAudioCfg(const char* path, const STabConfigDec* dec);

protected:
    ~SAudioCfg() override;
};

/// The creator of "AudioCfg": "./settings/other/audiocfg.txt" with the string column "audio_name".
class SAudioCfgCreator : public STabConfigCreator
{
public:
    SAudioCfgCreator();
    /// A new, empty SAudioCfg (caller releases).
    ILogicCfg* Create() override;
    /// The process's creator of "AudioCfg".
    static SAudioCfgCreator* GetInstance();
};

/// The audio settings held by the core's reader (borrowed; valid until the readers are released),
/// null while the reader is missing or holds no table.
SAudioCfg* SGetAudioCfg();
