#pragma once

#include <cstdint>

#include "engine/graphic/device/IColorArgumentSource.h"
#include "engine/scene/material/SFilter.h"

/// The base of the filters that stand for a colour instead of a texture: a constant colour, an
/// animated colour or the mesh's vertex colour. A failed load is logged with the class and the
/// object name. Not creatable by name.
class SColorArgument : public SFilter, public IColorArgumentSource
{
    S_DECLARE_CLASS(SColorArgument)

public:
    /// Logs "<class> Load Failed! Name : <name>" for a result of 0, then ends the load.
    void FileOverlapAsynComplete(void* reserved, int32_t result) override;
    /// The colour now, 0xAARRGGBB; 0 here.
    uint32_t GetColor() override { return 0; }
    /// Only a constant colour takes a colour.
    void SetColor(uint32_t /*color*/) override {}

    IColorArgumentSource* AsColorArgument() override { return this; }

protected:
    SColorArgument() = default;
    ~SColorArgument() override = default;
};
