#pragma once

// Stand-ins of the material family's filters, registered under the family's
// names and bases ("SFilter", "STexCoordFilter" with "SPannerFilter",
// "SRotatorFilter" and "SCoordsFilter", "SColorFilter", "SBlendOperator",
// "SBumpOperator"), on top of the texture stand-ins. A filter's input is
// borrowed: tests keep every material of a chain alive themselves.
#include <cstdint>

#include "engine/base/math/SMatrix4.h"
#include "engine/graphic/device/IColorFilterSource.h"
#include "engine/graphic/device/IFilterSource.h"
#include "engine/graphic/device/ITexCoordFilterSource.h"
#include "tests/engine/graphic/device/TTextureStandIns.h"

// "SFilter": abstract.
class TStandInFilter : public TStandInMaterial, public IFilterSource
{
    S_DECLARE_CLASS(TStandInFilter)

public:
    IFilterSource* AsFilter() override { return this; }
    IMaterialSource* GetInput() override { return Input; }

    IMaterialSource* Input = nullptr;

protected:
    ~TStandInFilter() override = default;
};

// "STexCoordFilter": abstract; its matrix (or none) and its settings as tests set them.
class TStandInTexCoordFilter : public TStandInFilter, public ITexCoordFilterSource
{
    S_DECLARE_CLASS(TStandInTexCoordFilter)

public:
    ITexCoordFilterSource* AsTexCoordFilter() override { return this; }
    const SMatrix4* UpdateFilter() override
    {
        ++Updates;
        return HasMatrix != 0 ? &TexMatrix : nullptr;
    }
    uint32_t UsesCoordSource() override { return UseCoordSource; }
    uint32_t GetCoordSource() override { return CoordSource; }
    uint32_t GetCoordInfoWord() override { return CoordInfoWord; }
    uint32_t GetStageWord() override { return StageWord; }

    SMatrix4 TexMatrix = SMatrix4::IDENTITY;
    int32_t HasMatrix = 1;
    uint32_t UseCoordSource = 0;
    uint32_t CoordSource = 0;
    uint32_t CoordInfoWord = 0;
    uint32_t StageWord = 0;
    uint32_t Updates = 0; // UpdateFilter calls so far

protected:
    ~TStandInTexCoordFilter() override = default;
};

// "SPannerFilter".
class TStandInPannerFilter : public TStandInTexCoordFilter
{
    S_DECLARE_CLASS(TStandInPannerFilter)

protected:
    ~TStandInPannerFilter() override = default;
};

// "SRotatorFilter".
class TStandInRotatorFilter : public TStandInTexCoordFilter
{
    S_DECLARE_CLASS(TStandInRotatorFilter)

protected:
    ~TStandInRotatorFilter() override = default;
};

// "SCoordsFilter": generates coordinates (view reflection unless a test says otherwise).
class TStandInCoordsFilter : public TStandInTexCoordFilter
{
    S_DECLARE_CLASS(TStandInCoordsFilter)

public:
    TStandInCoordsFilter()
    {
        UseCoordSource = 1;
        CoordSource = 3;
        CoordInfoWord = 1;
    }

protected:
    ~TStandInCoordsFilter() override = default;
};

// "SColorFilter".
class TStandInColorFilter : public TStandInFilter, public IColorFilterSource
{
    S_DECLARE_CLASS(TStandInColorFilter)

public:
    IColorFilterSource* AsColorFilter() override { return this; }
    uint32_t GetFilterColor() override { return Color; }
    uint32_t GetColorScaleMode() override { return ColorScaleMode; }

    uint32_t Color = 0;
    uint32_t ColorScaleMode = 6;

protected:
    ~TStandInColorFilter() override = default;
};

// "SBlendOperator": a filter whose inputs are materials of their own.
class TStandInBlendOperator : public TStandInFilter
{
    S_DECLARE_CLASS(TStandInBlendOperator)

protected:
    ~TStandInBlendOperator() override = default;
};

// "SBumpOperator": likewise.
class TStandInBumpOperator : public TStandInFilter
{
    S_DECLARE_CLASS(TStandInBumpOperator)

protected:
    ~TStandInBumpOperator() override = default;
};
