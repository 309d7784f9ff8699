#pragma once

#include <cstdint>

#include "client/logic/config/STabConfigCreator.h"
#include "client/logic/config/STabConfigHelper.h"

/// The combat positions ("CombatPosCamera"): position id N is data row N - 1,
/// tying a map, six spawn-group names and one camera together; read by the
/// scripts. Read without locks once loaded.
class SCombatPosCameraCfg : public STabConfigHelper
{
public:
    static constexpr int32_t COL_MAPID = 2;
    static constexpr int32_t COL_POSNAME0 = 3;
    static constexpr int32_t POSNAME_COUNT = 6;

    /// An empty table (count 1) of the file at `path` with the creator's declaration.
    SCombatPosCameraCfg(const char* path, const STabConfigDec* dec);

    /// The map id of combat position `id`; -1 outside the table.
    int32_t GetSpawnMapId(int32_t id) const;
    /// Spawn-group name `n` (0 .. 5: text column n + 3) of combat position `id`; "" outside the
    /// table.
    const char* GetSpawnGrpName(int32_t id, int32_t n) const;

protected:
    ~SCombatPosCameraCfg() override;
};

/// The creator of "CombatPosCamera": "./settings/map/combatposcamera.txt".
class SCombatPosCameraCfgCreator : public STabConfigCreator
{
public:
    SCombatPosCameraCfgCreator();
    /// A new, empty SCombatPosCameraCfg (caller releases).
    ILogicCfg* Create() override;
    /// The process's creator of "CombatPosCamera".
    static SCombatPosCameraCfgCreator* GetInstance();
};

/// The combat positions held by the core's reader (borrowed), null while the reader is missing
/// or holds no table.
SCombatPosCameraCfg* SGetCombatPosCameraCfg();
