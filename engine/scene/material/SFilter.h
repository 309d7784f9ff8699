#pragma once

#include <cstdint>

#include "engine/graphic/device/IFilterSource.h"
#include "engine/scene/material/SMaterial.h"

struct SMatrix4;

/// The base of the materials that wrap one input material and change how it is sampled or
/// coloured; filters chain through their inputs. The input is held with one reference (an
/// embedded input is owned alone, a referenced texture is shared with the registry). Not
/// creatable by name. Render thread only, as every material.
class SFilter : public SMaterial, public IFilterSource
{
    S_DECLARE_CLASS(SFilter)

public:
    /// The archive version from which the input is stored behind a reference flag.
    static constexpr uint32_t INPUT_FLAG_VERSION = 301;

    /// The material body, FilterWord and the input: a texture as a reference, any other
    /// material embedded (older files: a reference without a flag).
    void Serialize(SArchive& archive) override;
    /// The input's size (none: 0) and the object's own.
    uint32_t GetMemorySize() override;
    /// The class name.
    const char* GetDisplayName() override;
    /// The input's size, else DefaultSize.
    float GetWidth() override;
    float GetHeight() override;
    /// The input's, else 0.
    int32_t IsTransparent() override;
    /// The texture-coordinate matrix for the current time (owned by the filter), or null.
    virtual const SMatrix4* UpdateFilter() { return nullptr; }
    /// The colour the filter stands for, 0xAARRGGBB; 0 here.
    virtual uint32_t GetColor() { return 0; }

    /// Takes a reference to `input` (null: none) and drops the one held.
    void SetInput(SMaterial* input);
    SMaterial* GetInputMaterial() const { return m_input; }

    IFilterSource* AsFilter() override { return this; }
    IMaterialSource* GetInput() override;

    uint32_t FilterWord = 0;
    float DefaultSize = 0.0f;
    uint32_t FilterReserved = 0;

protected:
    SFilter() = default;
    /// Releases the input.
    ~SFilter() override;
    /// The bytes of the concrete class, for GetMemorySize.
    virtual uint32_t GetObjectSize() { return sizeof(SFilter); }

private:
    void ReadInput(SArchive& archive);
    void WriteInput(SArchive& archive);

    SMaterial* m_input = nullptr; // one reference
};
