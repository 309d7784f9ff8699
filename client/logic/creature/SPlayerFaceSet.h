#pragma once

#include <cstdint>

#include "client/logic/config/STabConfigCreator.h"
#include "client/logic/config/STabConfigHelper.h"

/// The player face table ("PlayerFace"): one row per face with its id and
/// image name. Read without locks once loaded.
class SPlayerFaceSet : public STabConfigHelper
{
public:
    /// Column positions.
    static constexpr int32_t COL_FACE_ID = 0;
    static constexpr int32_t COL_FACE_IMAGE = 1;

    /// An empty table (count 1) of the file at `path` with the creator's declaration.
    SPlayerFaceSet(const char* path, const STabConfigDec* dec);

protected:
    ~SPlayerFaceSet() override;
};

/// The creator of "PlayerFace": "./settings/player/face.txt" with its two columns.
class SPlayerFaceSetCreator : public STabConfigCreator
{
public:
    SPlayerFaceSetCreator();
    /// A new, empty SPlayerFaceSet (caller releases).
    ILogicCfg* Create() override;
    /// The process's creator of "PlayerFace".
    static SPlayerFaceSetCreator* GetInstance();
};

/// The face table held by the core's reader (borrowed), null while the reader is missing or
/// holds no table.
SPlayerFaceSet* SGetPlayerFaceSet();
