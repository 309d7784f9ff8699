#pragma once

#include <cstdint>

#include "client/logic/config/STabConfigCreator.h"
#include "client/logic/config/STabConfigHelper.h"

/// The combat camera sets ("CombatCameraCtrl"): set number N is data row
/// N - 1; each set holds three cameras, one per camera style, in eleven
/// columns each. Read without locks once loaded.
class SCameraCombatCfg : public STabConfigHelper
{
public:
    /// The camera styles of a set.
    static constexpr int32_t STYLE_COUNT = 3;
    /// The columns of one style, after column 0 (the set id).
    static constexpr int32_t STYLE_COLUMNS = 11;
    /// Column offsets within a style's group (add 1 + STYLE_COLUMNS * style).
    static constexpr int32_t COL_RESNAME = 0;
    static constexpr int32_t COL_CIRCLENAME = 1;
    static constexpr int32_t COL_ROUTINENAME = 2;
    static constexpr int32_t COL_POS_X = 3;
    static constexpr int32_t COL_POS_Y = 4;
    static constexpr int32_t COL_POS_Z = 5;
    static constexpr int32_t COL_DIR = 9;
    static constexpr int32_t COL_DIST = 10;

    /// An empty table (count 1) of the file at `path` with the creator's declaration.
    SCameraCombatCfg(const char* path, const STabConfigDec* dec);

    /// The column of `offset` in the group of `style`.
    static int32_t StyleCol(int32_t style, int32_t offset)
    {
        return 1 + STYLE_COLUMNS * style + offset;
    }

protected:
    ~SCameraCombatCfg() override;
};

/// The creator of "CombatCameraCtrl": "./settings/other/combatcameractrl.txt".
class SCameraCombatCfgCreator : public STabConfigCreator
{
public:
    SCameraCombatCfgCreator();
    /// A new, empty SCameraCombatCfg (caller releases).
    ILogicCfg* Create() override;
    /// The process's creator of "CombatCameraCtrl".
    static SCameraCombatCfgCreator* GetInstance();
};

/// The combat camera sets held by the core's reader (borrowed), null while the reader is
/// missing or holds no table.
SCameraCombatCfg* SGetCameraCombatCfg();
