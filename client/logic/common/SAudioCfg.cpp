/*
 * Declares the audio table's single text column and creates tables from that declaration, with one
 * creator shared by all callers of GetInstance.
 */
#include "client/logic/common/SAudioCfg.h"

SAudioCfg::SAudioCfg(const char* path, const STabConfigDec* dec) : STabConfigHelper(path, dec)
{
}

SAudioCfg::~SAudioCfg() = default;

SAudioCfgCreator::SAudioCfgCreator() : STabConfigCreator("./settings/other/audiocfg.txt")
{
    DecColStr("audio_name", 64);
}

ILogicCfg* SAudioCfgCreator::Create()
{
    return new SAudioCfg(m_path.c_str(), &m_dec);
}

SAudioCfgCreator* SAudioCfgCreator::GetInstance()
{
    static SAudioCfgCreator creator;
    return &creator;
}
