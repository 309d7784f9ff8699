#include "client/logic/world/SInstRwdSingleCfg.h"

#include "client/logic/world/SInstRwdCfg.h"

namespace SInstRwdSingleCfgFamily
{
STabConfigFamily& Get()
{
    static SInstRwdSingleCreatorImp declaring;
    static STabConfigFamily family(&declaring, SINSTRWD_CFG_COUNT,
                                   "./settings/map/instrwd/rsingle%d.txt", "instrwdsingle%d",
                                   STabConfigFamily::CONTIGUOUS, 0);
    return family;
}
} // namespace SInstRwdSingleCfgFamily

SInstRwdSingleCfg::SInstRwdSingleCfg(const char* path, const STabConfigDec* dec)
    : STabConfigHelper(path, dec)
{
}

SInstRwdSingleCfg::~SInstRwdSingleCfg() = default;

SInstRwdSingleCreatorImp::SInstRwdSingleCreatorImp()
{
    DecColInt("inst_rwd_prob_attr_prob");
    DecColStr("inst_rwd_prob_attr_item", 64);
    DecColInt("inst_rwd_prob_attr_item_color");
    DecColInt("inst_rwd_prob_attr_item_cnt");
}

ILogicCfg* SInstRwdSingleCreatorImp::CreateAt(const char* path)
{
    return new SInstRwdSingleCfg(path, &m_dec);
}

int32_t SGlobalRegInstRwdSingleCfg()
{
    return SInstRwdSingleCfgFamily::Get().RegisterAll();
}

void SClearInstRwdSingleCfgs(ILogicCfgReader** readers)
{
    SInstRwdSingleCfgFamily::Get().ClearReaders(readers);
}

void SFetchInstRwdSingleCfgs(ILogicCfgReader** readers,
                             std::map<std::string, ILogicCfgReader*>* taken)
{
    SInstRwdSingleCfgFamily::Get().FetchReaders(readers, taken);
}

SInstRwdSingleCfg* SLookupInstRwdSingleCfg(ILogicCfgReader* const* readers, int32_t id)
{
    // Every member is built by the family's creator, so the cast is exact.
    return static_cast<SInstRwdSingleCfg*>(SInstRwdSingleCfgFamily::Get().Lookup(readers, id));
}
