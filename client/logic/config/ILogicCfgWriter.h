#pragma once

#include <cstdint>

#include "engine/base/core/ITolvek.h"

/// A writer of one registered table: prepares a new instance, installs it
/// and releases the replaced one once every reader has switched. Used on one
/// thread (the updating one) while readers read on theirs.
class ILogicCfgWriter : public ITolvek
{
public:
    /// Makes a new instance with the entry's creator and reads its file.
    virtual void Prepare() = 0;
    /// Loads the prepared instance against the installed one and installs it; 1, or 0 when
    /// nothing is prepared or the load fails (the prepared instance is released, the entry is
    /// unchanged).
    virtual int32_t Commit() = 0;
    /// 1 when every reader of the entry has switched to the installed instance.
    virtual int32_t IsAllSwitched() = 0;
    /// Releases the replaced instance once every reader has switched; returns 1.
    virtual int32_t ReleaseOld() = 0;
    /// Installs the replaced instance again and releases the new one; 0 when a reader has
    /// switched already (nothing changes), else 1.
    virtual int32_t Rollback() = 0;

protected:
    ~ILogicCfgWriter() override = default;
};
