/*
 * Defines one numbered family of reward tables and routes registration, clearing, fetching and
 * lookup through a single family object made on first use. The family gets its columns and its
 * table objects from the creator implemented here. Readers stay with the caller, whose slot array
 * is passed in on each call.
 */
#include "client/logic/world/SInstRwdSingleCfg.h"

#include "client/logic/world/SInstRwdCfg.h"

namespace
{
STabConfigFamily& InstRwdSingleFamily()
{
    // Must stay ahead of the family that receives its address: function statics are destroyed in
    // reverse order, so the creator outlives the family.
    static SInstRwdSingleCreatorImp declaring;
    static STabConfigFamily family(&declaring, SINSTRWD_CFG_COUNT,
                                   "./settings/map/instrwd/rsingle%d.txt", "instrwdsingle%d",
                                   STabConfigFamily::CONTIGUOUS, 0);
    return family;
}
} // namespace

SInstRwdSingleCfg::SInstRwdSingleCfg(const char* path, const STabConfigDec* dec)
    : STabConfigHelper(path, dec)
{
}

SInstRwdSingleCfg::~SInstRwdSingleCfg() = default;

SInstRwdSingleCreatorImp::SInstRwdSingleCreatorImp()
{
    // Declaration order gives the positions COL_PROB to COL_ITEM_CNT, 0 to 3.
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
    return InstRwdSingleFamily().RegisterAll();
}

void SClearInstRwdSingleCfgs(ILogicCfgReader** readers)
{
    InstRwdSingleFamily().ClearReaders(readers);
}

void SFetchInstRwdSingleCfgs(ILogicCfgReader** readers,
                             std::map<std::string, ILogicCfgReader*>* taken)
{
    InstRwdSingleFamily().FetchReaders(readers, taken);
}

SInstRwdSingleCfg* SLookupInstRwdSingleCfg(ILogicCfgReader* const* readers, int32_t id)
{
    // Every member is built by the family's creator, so the cast is exact.
    return static_cast<SInstRwdSingleCfg*>(InstRwdSingleFamily().Lookup(readers, id));
}
