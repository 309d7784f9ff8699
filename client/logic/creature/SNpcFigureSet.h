#pragma once

#include <cstdint>

#include "client/logic/config/STabConfigCreator.h"
#include "client/logic/config/STabConfigHelper.h"
#include "client/logic/config/STabConfigRow.h"

class SNpcMotionSet;
struct SMotionRecord;

/// Positions of the NPC figure columns.
struct SNpcFigureCol
{
    static constexpr int32_t NPC_FIGURE_ID = 0;
    static constexpr int32_t NPC_FIGURE_RES = 1;
    static constexpr int32_t NPC_FIGURE_FLAG = 2;
    static constexpr int32_t NPC_FIGURE_R = 3;
    static constexpr int32_t NPC_FIGURE_H = 4;
    static constexpr int32_t NPC_FIGURE_HURT_EF = 5;
    static constexpr int32_t NPC_FIGURE_DEATH_RES = 6;
    static constexpr int32_t NPC_FIGURE_SKILLWAIT_RES = 7;
    static constexpr int32_t NPC_FIGURE_PICK_EF = 8;
    static constexpr int32_t NPC_FIGURE_DEATH_EF = 9;
    static constexpr int32_t NPC_FIGURE_REVIVE_EF = 10;
    /// Distances per 50-ms frame; values above 1024 count in 1/1024 units.
    static constexpr int32_t NPC_FIGURE_RUN_DISTANCE = 11;
    static constexpr int32_t NPC_FIGURE_WALK_DISTANCE = 12;
    static constexpr int32_t NPC_FIGURE_RUNBACK_DISTANCE = 13;
    static constexpr int32_t NPC_FIGURE_WALKBACK_DISTANCE = 14;
    static constexpr int32_t NPC_FIGURE_POPUP_P = 15;
    /// Divided by 20 after the load unless -1.
    static constexpr int32_t NPC_FIGURE_POPUP_SPEED_LIMIT = 16;
    static constexpr int32_t NPC_FIGURE_POPUP_TIMES_LIMIT = 17;
    static constexpr int32_t NPC_FIGURE_BODYTYPE = 18;
    static constexpr int32_t NPC_FIGURE_COMBATFORWARD_RUN_P = 19;
    static constexpr int32_t NPC_FIGURE_COMBATBACKWARD_RUN_P = 20;
    static constexpr int32_t NPC_FIGURE_COMBATBACKWARD_TYPE = 21;
    /// The number of columns.
    static constexpr int32_t COUNT = 22;
};

/// The NPC figures ("NpcFigure"): one row per body type, figure id N in data
/// row N - 1 (the `npc_figure_id` column is not consulted, so rows come in id
/// order from 1). Read without locks once loaded.
class SNpcFigureSet : public STabConfigHelper
{
public:
    /// An empty table (count 1) of the file at `path` with the creator's declaration.
    SNpcFigureSet(const char* path, const STabConfigDec* dec);

    /// The table's load, then every `npc_figure_popup_speed_limit` but -1 divided by 20
    /// (truncated toward zero); 0, converting nothing, when the load fails.
    int32_t Load(ILogicCfg* previous) override;
    /// The 1-based number of the first row whose `npc_figure_res` is `res` exactly (case
    /// counts); 0 for a null or empty name or when no row has it.
    int32_t FindRowByRes(const char* res) const;
    /// The motion of the figure whose `npc_figure_res` is `res` for the animation named `aniName`
    /// (its id through SGetNpcAniCfgSet): null without a motion set, for an unknown resource or
    /// name, for the animation of id 0, or when the motion set has none.
    SMotionRecord* FindAni(const SNpcMotionSet* motions, const char* res,
                           const char* aniName) const;

protected:
    ~SNpcFigureSet() override;
};

/// The creator of "NpcFigure": "./settings/npc/npcfigures.txt" with its 22 columns.
class SNpcFigureSetCreator : public STabConfigCreator
{
public:
    SNpcFigureSetCreator();
    /// A new, empty SNpcFigureSet (caller releases).
    ILogicCfg* Create() override;
    /// The process's creator of "NpcFigure".
    static SNpcFigureSetCreator* GetInstance();
};

/// A row of the figure table bound by figure id, with the id it was fetched
/// for. Cells read through the row handle: -1 or "" while invalid. Valid
/// while the table it was fetched from lives.
class SNpcFigureRow : public STabConfigRow
{
public:
    /// Clears the row, remembers the id and binds data row figureId - 1 of the loaded table
    /// (SGetNpcFigureSet); the row stays invalid for an id outside the rows or without a table.
    SNpcFigureRow& Fetch(int32_t figureId);
    /// The id of the last Fetch, 0 before.
    int32_t GetFigureId() const { return m_figureId; }

private:
    int32_t m_figureId = 0;
};

/// The NPC figures held by the core's reader (borrowed), null while the reader is missing or
/// holds no table.
SNpcFigureSet* SGetNpcFigureSet();
