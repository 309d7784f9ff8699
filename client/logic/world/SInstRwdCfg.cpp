/*
 * Builds the instance reward tables, which share one column declaration and differ by path, and
 * sums the weights of each at load. One STabConfigFamily serves registration, clearing, fetching
 * and lookup, so all four work with the same count and name patterns.
 */
#include "client/logic/world/SInstRwdCfg.h"

namespace
{
STabConfigFamily& InstRwdFamily()
{
    // Must stay ahead of the family, which takes its address; statics are destroyed in reverse
    // order, so it also outlives the family.
    static SInstRwdCreatorImp declaring;
    static STabConfigFamily family(&declaring, SINSTRWD_CFG_COUNT, "./settings/map/instrwd/r%d.txt",
                                   "instrwd%d", STabConfigFamily::CONTIGUOUS, 0);
    return family;
}
} // namespace

SInstRwdCfg::SInstRwdCfg(const char* path, const STabConfigDec* dec) : STabConfigHelper(path, dec)
{
}

SInstRwdCfg::~SInstRwdCfg() = default;

int32_t SInstRwdCfg::Load(ILogicCfg* previous)
{
    // The rows must be loaded before they can be summed; on failure the weight sum keeps its
    // earlier value.
    if (!STabConfigHelper::Load(previous))
        return 0;
    // Weights come from the file: the sum wraps in 32 bits rather than
    // overflowing.
    uint32_t sum = 0;
    const int32_t rows = GetRowNum();
    for (int32_t row = 0; row < rows; ++row)
        sum += static_cast<uint32_t>(GetInt(row, COL_RANGE));
    m_weightSum = static_cast<int32_t>(sum);
    return 1;
}

SInstRwdCreatorImp::SInstRwdCreatorImp()
{
    // The order must match COL_RANGE, COL_ITEM, COL_ITEM_COLOR and COL_ITEM_CNT, 0 to 3.
    DecColInt("inst_rwd_attr_range");
    DecColStr("inst_rwd_attr_item", 64);
    DecColInt("inst_rwd_attr_item_color");
    DecColInt("inst_rwd_attr_item_cnt");
}

ILogicCfg* SInstRwdCreatorImp::CreateAt(const char* path)
{
    return new SInstRwdCfg(path, &m_dec);
}

int32_t SGlobalRegInstRwdCfg()
{
    return InstRwdFamily().RegisterAll();
}

void SClearInstRwdCfgs(ILogicCfgReader** readers)
{
    InstRwdFamily().ClearReaders(readers);
}

void SFetchInstRwdCfgs(ILogicCfgReader** readers, std::map<std::string, ILogicCfgReader*>* taken)
{
    InstRwdFamily().FetchReaders(readers, taken);
}

SInstRwdCfg* SLookupInstRwdCfg(ILogicCfgReader* const* readers, int32_t id)
{
    // Every member is built by the family's creator, so the cast is exact.
    return static_cast<SInstRwdCfg*>(InstRwdFamily().Lookup(readers, id));
}
