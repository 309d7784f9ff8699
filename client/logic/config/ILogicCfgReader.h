#pragma once

#include <cstdint>

#include "engine/base/core/ITolvek.h"

class ILogicCfg;

/// A reader of one registered table: it keeps the instance it holds until its
/// owner calls Update, so a table replaced meanwhile stays alive for it.
/// Used on one thread (the reading one); Update only where the owner holds no
/// pointers into the old table.
class ILogicCfgReader : public ITolvek
{
public:
    /// The table held (borrowed), null when the entry had none when the reader last looked.
    virtual ILogicCfg* GetCfg() = 0;
    /// 1 when the entry's installed table differs from the one held.
    virtual int32_t IsChanged() = 0;
    /// Takes the installed table when it differs from the one held and counts the reader as
    /// switched.
    virtual void Update() = 0;

protected:
    ~ILogicCfgReader() override = default;
};
