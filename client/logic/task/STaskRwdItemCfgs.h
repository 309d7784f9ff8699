#pragma once

#include <cstdint>
#include <map>
#include <string>

class ILogicCfgReader;

/// The reader slots of the task reward-item tables: slot i holds the reader
/// of "taskrewarditem<i + 1>" with the total win and lose weights of its
/// table. The readers belong to the name map they were recorded in. Logic
/// thread.
struct STaskRwdItemCfgs
{
    static constexpr int32_t SLOT_COUNT = 10;

    ILogicCfgReader* readers[SLOT_COUNT] = {}; // borrowed from the name map
    int64_t winWeight[SLOT_COUNT] = {};
    int64_t loseWeight[SLOT_COUNT] = {};
};

/// Empties the slots and sets every total to 0.
void SClearTaskRwdItemCfgs(STaskRwdItemCfgs* holder);
/// Fills each slot with the reader of its registered name (the one in `taken`, else a new one
/// added to `taken`), skipping names nobody registered, and totals the weights of each table the
/// reader holds.
void SFetchTaskRwdItemCfgs(STaskRwdItemCfgs* holder,
                           std::map<std::string, ILogicCfgReader*>* taken);
