/*
 * Declares the three columns of the NPC scale table in the order of the COL_ positions and makes
 * empty tables from that declaration; swapping two declarations would change what a position
 * reads.
 */
#include "client/logic/creature/SNpcScaleCfg.h"

SNpcScaleCfg::SNpcScaleCfg(const char* path, const STabConfigDec* dec) : STabConfigHelper(path, dec)
{
}

SNpcScaleCfg::~SNpcScaleCfg() = default;

SNpcScaleCfgCreator::SNpcScaleCfgCreator() : STabConfigCreator("settings/npc/npcscale.txt")
{
    DecColInt("npc_scale_type");
    DecColStr("npc_scale_desc", 64);
    DecColInt("npc_scale_val");
}

ILogicCfg* SNpcScaleCfgCreator::Create()
{
    return new SNpcScaleCfg(m_path.c_str(), &m_dec);
}

SNpcScaleCfgCreator* SNpcScaleCfgCreator::GetInstance()
{
    static SNpcScaleCfgCreator creator;
    return &creator;
}
