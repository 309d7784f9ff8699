#pragma once

#include "engine/base/core/SSmtPtr.h"

class ILogicCfg;
class ILogicCfgReader;

/// A reader of a registered table held for one scope: the load of a table
/// that reads another one (registered before it) holds it this way, so the
/// table it reads stays alive even if an update replaces it meanwhile. The
/// reader leaves with the scope. Used on the thread that runs the load.
class SLogicCfgHold
{
public:
    /// Takes a reader of `name` from the process's registry; holds nothing without a registry or
    /// for a null or unregistered name.
    explicit SLogicCfgHold(const char* name);
    ~SLogicCfgHold();
    SLogicCfgHold(const SLogicCfgHold&) = delete;
    SLogicCfgHold& operator=(const SLogicCfgHold&) = delete;

    /// The table the reader holds (borrowed, valid for the scope), null when there is none.
    ILogicCfg* Get() const;

private:
    SSmtPtr<ILogicCfgReader> m_reader;
};
