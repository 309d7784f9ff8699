#pragma once

#include <cstdint>

#include "client/logic/config/STabConfigCreator.h"
#include "client/logic/config/STabConfigHelper.h"

/// The instance fight table ("InstFight"): fight template id t in row t - 1,
/// with up to SPAWN_COUNT exchanged spawns of NPCs and up to three cameras.
/// Read without locks once loaded.
class SInstFightSet : public STabConfigHelper
{
public:
    /// The columns of exchanged spawn i start at COL_SPAWN + SPAWN_STRIDE * i: its spawn name,
    /// NPC template id, level and count.
    static constexpr int32_t COL_SPAWN = 16;
    static constexpr int32_t SPAWN_STRIDE = 4;
    static constexpr int32_t SPAWN_NPC = 1;
    static constexpr int32_t SPAWN_LV = 2;
    static constexpr int32_t SPAWN_NUM = 3;
    static constexpr int32_t SPAWN_COUNT = 10;
    /// The number of declared columns.
    static constexpr int32_t COL_COUNT = 95;

    /// An empty table (count 1) of the file at `path` with the creator's declaration.
    SInstFightSet(const char* path, const STabConfigDec* dec);

    /// The number of fight templates.
    int32_t GetTemplateNum() const { return GetRowNum(); }
    /// 1 when 1 <= id <= the row count.
    int32_t IsValidTemplateID(int32_t id) const { return id >= 1 && id <= GetRowNum() ? 1 : 0; }
    /// The NPC template id, level and count of exchanged spawn `i` (0 .. 9) of fight `id`; -1
    /// for a fight outside the rows, `i` outside 0 .. 9 or an empty cell.
    int32_t GetSpawnNpcId(int32_t id, int32_t i) const { return SpawnInt(id, i, SPAWN_NPC); }
    int32_t GetSpawnNpcLv(int32_t id, int32_t i) const { return SpawnInt(id, i, SPAWN_LV); }
    int32_t GetSpawnNpcCnt(int32_t id, int32_t i) const { return SpawnInt(id, i, SPAWN_NUM); }

protected:
    ~SInstFightSet() override;

private:
    int32_t SpawnInt(int32_t id, int32_t i, int32_t field) const;
};

/// The creator of "InstFight": "./settings/map/instfight.txt" with its 95 columns.
class SInstFightSetCreator : public STabConfigCreator
{
public:
    SInstFightSetCreator();
    /// A new, empty SInstFightSet (caller releases).
    ILogicCfg* Create() override;
    /// The process's creator of "InstFight".
    static SInstFightSetCreator* GetInstance();
};

/// The instance fight table held by the core's reader (borrowed), null while the reader is
/// missing or holds no table.
SInstFightSet* SGetInstFightSet();
