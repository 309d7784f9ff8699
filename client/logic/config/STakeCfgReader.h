#pragma once

#include <cstdint>
#include <map>
#include <string>

class ILogicCfgReader;

/// Puts a reader of the registered table `name` into `slot` (when given): the one in `taken`
/// under that name, else a new one from the process registry, added to `taken`, which holds its
/// reference. 1, or 0 with the slot null when `taken` is null, there is no registry or no table
/// of that name is registered.
int32_t STakeCfgReader(std::map<std::string, ILogicCfgReader*>* taken, const char* name,
                       ILogicCfgReader** slot);
