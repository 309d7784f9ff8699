/*
 * Lets a test build a material tree by hand and read back how it was used. A node's As... method
 * returns the node itself as the matching source interface, and the getters behind that interface
 * return public fields as they stand, so a value written to a field shows at the next read. The
 * setters are a second way into some of those fields, for code that knows only the engine's
 * interfaces. Fields without a setter are written directly.
 */
#pragma once

// Stand-ins of the material family's filters, registered under the family's
// names and bases ("SFilter", "STexCoordFilter" with "SPannerFilter",
// "SRotatorFilter" and "SCoordsFilter", "SColorFilter", "SColorArgument" with
// "SConstColor" and "SVertexColor", "SBlendOperator", "SBumpOperator"), and of
// the final material ("SUserMaterial", "SFinalMaterial"), on top of the
// texture stand-ins. Inputs and slots are borrowed: tests keep every material
// of a tree alive themselves.
#include <cstdint>

#include "engine/base/math/SMatrix4.h"
#include "engine/graphic/device/IBlendOperatorSource.h"
#include "engine/graphic/device/IBumpOperatorSource.h"
#include "engine/graphic/device/IColorArgumentSource.h"
#include "engine/graphic/device/IColorFilterSource.h"
#include "engine/graphic/device/IFilterSource.h"
#include "engine/graphic/device/IFinalMaterialSource.h"
#include "engine/graphic/device/ITexCoordFilterSource.h"
#include "engine/sceneapi/IFinalMaterial.h"
#include "tests/engine/graphic/device/TTextureStandIns.h"

// "SFilter": abstract.
class TStandInFilter : public TStandInMaterial, public IFilterSource
{
    S_DECLARE_CLASS(TStandInFilter)

public:
    // The subclasses inherit this answer, so a blend operator or a constant colour is also a
    // filter to its caller. Code that tells kinds apart must ask for the narrower kind, such as
    // AsBlendOperator, before it settles for a plain filter.
    IFilterSource* AsFilter() override { return this; }
    IMaterialSource* GetInput() override { return Input; }
    void SetInput(uint32_t slot, SGraphicObject* input) override
    {
        // The base sees every slot, but only slot 0 reaches Input. The dynamic_cast crosses from
        // SGraphicObject to the material interface, so a null input, or an object that is no
        // IMaterialSource, sets Input to null instead of keeping the old one.
        TStandInMaterial::SetInput(slot, input);
        if (slot == 0)
            Input = dynamic_cast<IMaterialSource*>(input);
    }

    // Borrowed, never released here. TMaterialTest::Over writes it directly, without going through
    // SetInput.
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
        // Counted before the matrix is chosen, so an update that answers null counts as well. The
        // pointer returned is to the filter's own field: it lasts as long as the filter, and a
        // later change to TexMatrix shows through it.
        ++Updates;
        return HasMatrix != 0 ? &TexMatrix : nullptr;
    }
    // The four words are independent: GetCoordSource answers even while UseCoordSource is 0, so a
    // test that wants a source reported must set both.
    uint32_t UsesCoordSource() override { return UseCoordSource; }
    uint32_t GetCoordSource() override { return CoordSource; }
    uint32_t GetCoordInfoWord() override { return CoordInfoWord; }
    uint32_t GetStageWord() override { return StageWord; }

    SMatrix4 TexMatrix = SMatrix4::IDENTITY;
    // 0 makes UpdateFilter answer null; any other value hands out TexMatrix, which is the identity
    // until a test changes it.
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
        // Assigned in the body because the fields belong to the base class and cannot stand in
        // this constructor's initializer list. HasMatrix stays 1 and StageWord 0, so a fresh
        // filter also hands out an identity matrix.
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
    void SetColor(uint32_t argb) override
    {
        // The base runs first, then the colour is kept for GetFilterColor. Writing Color directly,
        // as a test may, skips the base call.
        TStandInFilter::SetColor(argb);
        Color = argb;
    }
    uint32_t GetColorScaleMode() override { return ColorScaleMode; }

    uint32_t Color = 0;
    uint32_t ColorScaleMode = 6;

protected:
    ~TStandInColorFilter() override = default;
};

// "SColorArgument": abstract; a colour as tests set it.
class TStandInColorArgument : public TStandInFilter, public IColorArgumentSource
{
    S_DECLARE_CLASS(TStandInColorArgument)

public:
    IColorArgumentSource* AsColorArgument() override { return this; }
    uint32_t GetColor() override { return Color; }
    // Keeps the colour only; unlike the colour filter's setter, it does not run the base's
    // SetColor.
    void SetColor(uint32_t color) override { Color = color; }

    uint32_t Color = 0;

protected:
    ~TStandInColorArgument() override = default;
};

// "SConstColor".
class TStandInConstColor : public TStandInColorArgument
{
    S_DECLARE_CLASS(TStandInConstColor)

protected:
    ~TStandInConstColor() override = default;
};

// "SVertexColor": a colour argument without a colour of its own.
class TStandInVertexColor : public TStandInColorArgument
{
    // Still answers AsColorArgument, and the inherited GetColor gives 0 unless a test sets a
    // colour.
    S_DECLARE_CLASS(TStandInVertexColor)

protected:
    ~TStandInVertexColor() override = default;
};

// "SBlendOperator": two operands under a mask, with the operations.
class TStandInBlendOperator : public TStandInFilter, public IBlendOperatorSource
{
    S_DECLARE_CLASS(TStandInBlendOperator)

public:
    IBlendOperatorSource* AsBlendOperator() override { return this; }
    IMaterialSource* GetMaterial1() override { return Material1; }
    IMaterialSource* GetMaterial2() override { return Material2; }
    IMaterialSource* GetMask() override { return Mask; }
    uint32_t GetColorOp() override { return ColorOp; }
    uint32_t GetAlphaOp() override { return AlphaOp; }
    uint32_t GetInvertMask() override { return InvertMask; }
    void SetInput(uint32_t slot, SGraphicObject* input) override
    {
        // Slot 0 lands in two fields: the base sets Input and the code below sets Material1. After
        // SetInput(0, a) and SetInput(1, b), Input and Material1 are a and Material2 is b. Mask
        // has no slot here and is set directly. TMaterialTest::Over fills Input alone, so
        // Material1 stays null after it.
        TStandInFilter::SetInput(slot, input);
        if (slot == 1)
            Material2 = dynamic_cast<IMaterialSource*>(input);
        else if (slot == 0)
            Material1 = dynamic_cast<IMaterialSource*>(input);
    }
    void SetOperation(uint32_t operation) override
    {
        TStandInFilter::SetOperation(operation);
        // Only the colour operation follows; AlphaOp keeps its value, 0 by default, until a test
        // writes it.
        ColorOp = operation;
    }

    IMaterialSource* Material1 = nullptr;
    IMaterialSource* Material2 = nullptr;
    IMaterialSource* Mask = nullptr;
    uint32_t ColorOp = 6;
    uint32_t AlphaOp = 0;
    uint32_t InvertMask = 0;

protected:
    ~TStandInBlendOperator() override = default;
};

// "SBumpOperator": base, bump map and displaced material, with the bump values.
class TStandInBumpOperator : public TStandInFilter, public IBumpOperatorSource
{
    S_DECLARE_CLASS(TStandInBumpOperator)

public:
    IBumpOperatorSource* AsBumpOperator() override { return this; }
    IMaterialSource* GetBaseMaterial() override { return BaseMaterial; }
    IMaterialSource* GetBumpMap() override { return BumpMap; }
    IMaterialSource* GetEnvMaterial() override { return EnvMaterial; }
    float GetBumpScale() override { return BumpScale; }
    float GetBumpOffset() override { return BumpOffset; }
    // Points at the operator's own four floats, so the caller must not keep it past the operator's
    // life.
    const float* GetBumpMatrix() override { return BumpMatrix; }
    uint32_t GetAnimateBump() override { return AnimateBump; }
    float GetBumpAnimAmount() override { return BumpAnimAmount; }
    uint32_t GetBumpMode() override { return BumpMode; }

    // The inherited SetInput fills only Input, so these three stay null until a test assigns them.
    IMaterialSource* BaseMaterial = nullptr;
    IMaterialSource* BumpMap = nullptr;
    IMaterialSource* EnvMaterial = nullptr;
    float BumpScale = 0.0f;
    float BumpOffset = 1.0f;
    float BumpMatrix[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    uint32_t AnimateBump = 0;
    float BumpAnimAmount = 0.04f;
    uint32_t BumpMode = 0;

protected:
    ~TStandInBumpOperator() override = default;
};

// "SUserMaterial": abstract.
class TStandInUserMaterial : public TStandInMaterial
{
    S_DECLARE_CLASS(TStandInUserMaterial)

protected:
    ~TStandInUserMaterial() override = default;
};

// "SFinalMaterial": the materials of its roles.
class TStandInFinalMaterial : public TStandInUserMaterial,
                              public IFinalMaterialSource,
                              public IFinalMaterial
{
    S_DECLARE_CLASS(TStandInFinalMaterial)

public:
    // Kept for a test to read back from Mode; no getter here depends on it.
    void SetModeValue(int32_t mode) override { Mode = mode; }
    IFinalMaterialSource* AsFinalMaterial() override { return this; }
    IMaterialSource* GetDiffuse() override { return Diffuse; }
    IMaterialSource* GetOpacity() override { return Opacity; }
    IMaterialSource* GetSpecular() override { return Specular; }
    IMaterialSource* GetSpecularMask() override { return SpecularMask; }
    IMaterialSource* GetSelfIllum() override { return SelfIllum; }
    IMaterialSource* GetSelfIllumMask() override { return SelfIllumMask; }
    IMaterialSource* GetDetail() override { return Detail; }
    // Diffuse and opacity can be replaced through setters, which store the pointer as given, null
    // included, and take no reference. The other roles are reached only through their fields.
    void SetDiffuse(IMaterialSource* diffuse) override { Diffuse = diffuse; }
    void SetOpacity(IMaterialSource* opacity) override { Opacity = opacity; }

    IMaterialSource* Diffuse = nullptr;
    IMaterialSource* Opacity = nullptr;
    IMaterialSource* Specular = nullptr;
    IMaterialSource* SpecularMask = nullptr;
    IMaterialSource* SelfIllum = nullptr;
    IMaterialSource* SelfIllumMask = nullptr;
    IMaterialSource* Detail = nullptr;
    int32_t Mode = 0;

protected:
    ~TStandInFinalMaterial() override = default;
};
