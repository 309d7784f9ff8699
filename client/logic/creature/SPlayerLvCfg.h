#pragma once

#include <cstdint>

#include "client/logic/config/STabConfigCreator.h"
#include "client/logic/config/STabConfigHelper.h"

class STabConfigRow;

/// One level-up table of a profession ("PlayerLv<p>0",
/// "./settings/player/playerlv/levelup_<p>_0.txt"): row lv - 1 is level lv,
/// with the experience needed to leave the level and the level's base
/// attributes. Read without locks once loaded.
class SPlayerLvCfg : public STabConfigHelper
{
public:
    /// Column positions; the base attributes are COL_LIFEUPLIMIT .. COL_BREAK_RST.
    static constexpr int32_t COL_LV = 0;
    static constexpr int32_t COL_EXP_LOW = 1;
    static constexpr int32_t COL_EXP_HIGH = 2;
    static constexpr int32_t COL_LIFEUPLIMIT = 3;
    static constexpr int32_t COL_EXPLODERESIST = 4;
    static constexpr int32_t COL_EXPLODE = 5;
    static constexpr int32_t COL_MINISTUN = 6;
    static constexpr int32_t COL_MINISTUNRESIST = 7;
    static constexpr int32_t COL_ATTACK = 8;
    static constexpr int32_t COL_DEFENSE = 9;
    static constexpr int32_t COL_MAGATTACK = 10;
    static constexpr int32_t COL_MAGDEFENSE = 11;
    static constexpr int32_t COL_BREAK = 12;
    static constexpr int32_t COL_BREAK_RST = 13;
    static constexpr int32_t COL_TIP = 14;
    static constexpr int32_t COL_STATUS = 15;
    /// Professions 0 .. PROF_COUNT - 1 have a table, each of the one series 0.
    static constexpr int32_t PROF_COUNT = 4;

    /// An empty table (count 1) of the file at `path` with the creator's declaration.
    SPlayerLvCfg(const char* path, const STabConfigDec* dec);

    /// The table's load, then the experience check of every row: a negative high part, or a
    /// high part of 0 with a negative low part, fails the load.
    int32_t Load(ILogicCfg* previous) override;

    /// The experience of a level row: high part x 2^32 + low part (taken unsigned); 0 for an
    /// empty handle.
    static int64_t GetLvExp(const STabConfigRow& row);

    /// For every profession p: gives creator p the file "levelup_<p>_0.txt" and registers it as
    /// "PlayerLv<p>0" (flag 1) with the process registry. 1, or 0 at once without a registry or
    /// at the first refused registration. Logic thread.
    static int32_t RegisterAll();

protected:
    ~SPlayerLvCfg() override;
};

/// The creator of one level-up table: the shared 16 columns, its own path.
class SPlayerLvCfgCreator : public STabConfigCreator
{
public:
    SPlayerLvCfgCreator();
    /// A new, empty SPlayerLvCfg (caller releases).
    ILogicCfg* Create() override;
    /// The process's creator of profession `prof`'s table, null outside 0 .. PROF_COUNT - 1.
    static SPlayerLvCfgCreator* GetInstance(int32_t prof);
};
