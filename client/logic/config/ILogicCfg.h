#pragma once

#include <cstdint>

#include "engine/base/core/ITolvek.h"

/// A loaded configuration table. Built (ReadFile, then Load) on the thread
/// that loads the registry or on the update thread, read without locks
/// afterwards; its values do not change once Load has returned.
class ILogicCfg : public ITolvek
{
public:
    /// Builds the records from the content ReadFile read; values the file does not mark for
    /// update come from `previous` (the installed instance of the same table, or null). 1, or 0
    /// when there is no content, it does not parse, or memory runs out.
    virtual int32_t Load(ILogicCfg* previous) = 0;
    /// Reads the table's file whole into memory; a failure shows as a failed Load.
    virtual void ReadFile() = 0;
    /// The bytes the table's records hold.
    virtual uint32_t GetMemSize() = 0;

protected:
    ~ILogicCfg() override = default;
};
