/*
 * Collects the readers of the numbered reward-item tables into a holder and totals their win and
 * lose weights, so that users of the holder need not sum the rows again. The holder only borrows
 * the readers, so clearing it frees nothing.
 */
#include "client/logic/task/STaskRwdItemCfgs.h"

#include <cstdio>

#include "client/logic/config/ILogicCfgReader.h"
#include "client/logic/config/STakeCfgReader.h"
#include "client/logic/task/STaskRwdItemSet.h"

void SClearTaskRwdItemCfgs(STaskRwdItemCfgs* holder)
{
    if (holder)
        *holder = STaskRwdItemCfgs{};
}

void SFetchTaskRwdItemCfgs(STaskRwdItemCfgs* holder, std::map<std::string, ILogicCfgReader*>* taken)
{
    if (!holder)
        return;
    char name[32];
    for (int32_t i = 1; i <= STaskRwdItemCfgs::SLOT_COUNT; ++i)
    {
        std::snprintf(name, sizeof(name), "taskrewarditem%d", i);
        ILogicCfgReader* reader = nullptr;
        // A skipped slot keeps what it held before; clear the holder first when it is filled
        // again.
        if (!STakeCfgReader(taken, name, &reader))
            continue;
        const size_t slot = static_cast<size_t>(i - 1);
        holder->readers[slot] = reader;
        // Only names built with a reward-item creator are expected here.
        const auto* table = static_cast<const STaskRwdItemSet*>(reader->GetCfg());
        // The reader is recorded even without a table, and the totals then stay unchanged.
        if (!table)
            continue;
        holder->winWeight[slot] = table->SumColumn(STaskRwdItemSet::COL_WIN_ITEMWEIGHT);
        holder->loseWeight[slot] = table->SumColumn(STaskRwdItemSet::COL_LOSE_ITEMWEIGHT);
    }
}
