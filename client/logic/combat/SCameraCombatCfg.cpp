/*
 * Declares the columns of the combat camera table and makes empty tables from that declaration.
 * The creator's constructor adds the columns one by one, and their order must match the offsets
 * that StyleCol computes.
 */
#include "client/logic/combat/SCameraCombatCfg.h"

#include <cstdio>

namespace
{

// The column name of `pattern` with the style number.
void DecStyleCol(STabConfigCreator* creator, const char* pattern, int32_t style, bool text)
{
    constexpr int32_t TEXT_WIDTH = 64;
    char name[64];
    // The pattern must hold exactly one %d; a name over 63 characters would be cut, not written
    // past the buffer.
    std::snprintf(name, sizeof(name), pattern, style);
    if (text)
        creator->DecColStr(name, TEXT_WIDTH);
    else
        creator->DecColInt(name);
}
} // namespace

SCameraCombatCfg::SCameraCombatCfg(const char* path, const STabConfigDec* dec)
    : STabConfigHelper(path, dec)
{
}

SCameraCombatCfg::~SCameraCombatCfg() = default;

SCameraCombatCfgCreator::SCameraCombatCfgCreator()
    : STabConfigCreator("./settings/other/combatcameractrl.txt")
{
    // Column 0, the reason why StyleCol starts counting at 1.
    DecColInt("combat_camera_id");
    // Each pass adds 3 names, 3 positions, 3 camera positions, dir and dist, which makes the 11 of
    // STYLE_COLUMNS. Style 1 therefore starts at column 12, and its dist is 1 + 11 + 10 = 22.
    for (int32_t style = 0; style < SCameraCombatCfg::STYLE_COUNT; ++style)
    {
        DecStyleCol(this, "camera_combat_%d_resname", style, true);
        DecStyleCol(this, "camera_combat_%d_circlename", style, true);
        DecStyleCol(this, "camera_combat_%d_routinename", style, true);
        DecStyleCol(this, "camera_combat_%d_pos_x", style, false);
        DecStyleCol(this, "camera_combat_%d_pos_y", style, false);
        DecStyleCol(this, "camera_combat_%d_pos_z", style, false);
        // The three camera position columns share one name, so all three read the file's
        // first column of that name; nothing reads them.
        for (int32_t i = 0; i < 3; ++i)
            DecStyleCol(this, "camera_combat_%d_camerapos_x", style, false);
        DecStyleCol(this, "camera_combat_%d_dir", style, false);
        DecStyleCol(this, "camera_combat_%d_dist", style, false);
    }
}

ILogicCfg* SCameraCombatCfgCreator::Create()
{
    return new SCameraCombatCfg(m_path.c_str(), &m_dec);
}

SCameraCombatCfgCreator* SCameraCombatCfgCreator::GetInstance()
{
    static SCameraCombatCfgCreator creator;
    return &creator;
}
