#pragma once

// Stand-ins of the material kinds that compile with programs of their own,
// registered under the family's names ("STerrainMaterial", the particles with
// "SNoiseParticelMaterial" and "SCorrosionParticelMaterial" below
// "SParticleMaterial", the water, corrosion, normal-map, edge, depth-pass and
// shadow materials, the projector and the post effects), and of a frame
// filter. Each keeps its fields in the public record `F`; materials in it are
// borrowed: tests keep them alive.
#include <cstdint>
#include <vector>

#include "engine/base/math/SMatrix4.h"
#include "engine/graphic/device/IBloomPostRenderMaterialSource.h"
#include "engine/graphic/device/IBloomPreMaterialSource.h"
#include "engine/graphic/device/ICorrosionMaterialSource.h"
#include "engine/graphic/device/ICorrosionParticleMaterialSource.h"
#include "engine/graphic/device/IDepthOfFieldMaterialSource.h"
#include "engine/graphic/device/IDistortMaterialSource.h"
#include "engine/graphic/device/IEdgeMaterialSource.h"
#include "engine/graphic/device/IFadeMaterialSource.h"
#include "engine/graphic/device/IFluidMaterialSource.h"
#include "engine/graphic/device/IFrameFilterSource.h"
#include "engine/graphic/device/IGaussBlurMaterialSource.h"
#include "engine/graphic/device/IMotionBlurFadeMaterialSource.h"
#include "engine/graphic/device/IMotionBlurMaterialSource.h"
#include "engine/graphic/device/INoiseParticleMaterialSource.h"
#include "engine/graphic/device/INormalMapMaterialSource.h"
#include "engine/graphic/device/IParticleMaterialSource.h"
#include "engine/graphic/device/IProjectMaterialSource.h"
#include "engine/graphic/device/IShadowMaterialSource.h"
#include "engine/graphic/device/ITerrainMaterialSource.h"
#include "engine/graphic/device/IZPassMaterialSource.h"
#include "tests/engine/graphic/device/TMaterialStandIns.h"

// "STerrainMaterial": opaque and no-mask flags and its layers.
class TStandInTerrainMaterial : public TStandInMaterial, public ITerrainMaterialSource
{
    S_DECLARE_CLASS(TStandInTerrainMaterial)

public:
    // Overrides the base's query, so a caller with a plain material pointer learns that this one
    // is a terrain and gets its interface in one step.
    ITerrainMaterialSource* AsTerrainMaterial() override { return this; }
    uint32_t GetOpaque() override { return Opaque; }
    uint32_t GetNoMask() override { return NoMask; }
    // Derived from the vector, so the count cannot drift from the layers GetLayer serves.
    uint32_t GetLayerCount() override { return static_cast<uint32_t>(Layers.size()); }
    // Copies one layer out and returns 1, or returns 0 when the index is past the end. With two
    // layers, indices 0 and 1 succeed and index 2 gives 0; with no layers even index 0 gives 0.
    int32_t GetLayer(uint32_t index, STerrainLayer* layer) override
    {
        // On this path *layer is left as the caller had it, so the result must be checked before
        // the layer is read.
        if (index >= Layers.size())
            return 0;
        *layer = Layers[index];
        return 1;
    }

    // Set by the test on its own: neither this flag nor NoMask is worked out from the layers.
    uint32_t Opaque = 1;
    uint32_t NoMask = 0;
    std::vector<STerrainLayer> Layers;

protected:
    ~TStandInTerrainMaterial() override = default;
};

// A frame-animation filter: its matrix, and the texture size it was last asked for.
class TStandInFrameFilter : public TStandInTexCoordFilter, public IFrameFilterSource
{
    S_DECLARE_CLASS(TStandInFrameFilter)

public:
    IFrameFilterSource* AsFrameFilter() override { return this; }
    // The size does not influence the matrix; it is only recorded, so a test can check what the
    // caller passed. After a call with 64 and 32, AskedWidth is 64 and AskedHeight is 32, and the
    // next call overwrites both.
    const SMatrix4* GetFrameMatrix(uint32_t width, uint32_t height) override
    {
        AskedWidth = width;
        AskedHeight = height;
        // Points into this object, so it is valid only while the filter lives, and a later change
        // to FrameMatrix shows through a pointer obtained earlier.
        return &FrameMatrix;
    }

    // The identity until a test assigns another matrix.
    SMatrix4 FrameMatrix = SMatrix4::IDENTITY;
    // Both sizes start at 0, so a nonzero value proves that the matrix was asked for.
    uint32_t AskedWidth = 0;
    uint32_t AskedHeight = 0;

protected:
    ~TStandInFrameFilter() override = default;
};

// "SFluidMaterial".
class TStandInFluidMaterial : public TStandInMaterial, public IFluidMaterialSource
{
    S_DECLARE_CLASS(TStandInFluidMaterial)

public:
    IFluidMaterialSource* AsFluidMaterial() override { return this; }
    // Overwrites the caller's whole record, including anything the caller had put in it; the
    // pointer must not be null.
    void GetFields(SFluidMaterialFields* fields) override { *fields = F; }

    SFluidMaterialFields F;

protected:
    ~TStandInFluidMaterial() override = default;
};

// "SParticleMaterial".
class TStandInParticleMaterial : public TStandInMaterial, public IParticleMaterialSource
{
    S_DECLARE_CLASS(TStandInParticleMaterial)

public:
    // The noise and corrosion variants inherit this override, so they answer as plain particles
    // too.
    IParticleMaterialSource* AsParticleMaterial() override { return this; }
    void GetFields(SParticleMaterialFields* fields) override { *fields = F; }

    SParticleMaterialFields F;

protected:
    ~TStandInParticleMaterial() override = default;
};

// "SNoiseParticelMaterial".
class TStandInNoiseParticleMaterial : public TStandInParticleMaterial,
                                      public INoiseParticleMaterialSource
{
    // The using declaration below keeps the base's GetFields visible. Without it the overload for
    // the noise record would hide the one for the general particle record in calls made through
    // this class.
    S_DECLARE_CLASS(TStandInNoiseParticleMaterial)

public:
    using TStandInParticleMaterial::GetFields;
    INoiseParticleMaterialSource* AsNoiseParticleMaterial() override { return this; }
    // Chosen by the argument type: a SNoiseParticleMaterialFields pointer gets this class's
    // record, a SParticleMaterialFields pointer gets the base's.
    void GetFields(SNoiseParticleMaterialFields* fields) override { *fields = F; }

    // Hides the base's F. A test that wants to set the general particle fields of this object must
    // write TStandInParticleMaterial::F.
    SNoiseParticleMaterialFields F;

protected:
    ~TStandInNoiseParticleMaterial() override = default;
};

// "SCorrosionParticelMaterial".
class TStandInCorrosionParticleMaterial : public TStandInParticleMaterial,
                                          public ICorrosionParticleMaterialSource
{
    S_DECLARE_CLASS(TStandInCorrosionParticleMaterial)

public:
    using TStandInParticleMaterial::GetFields;
    ICorrosionParticleMaterialSource* AsCorrosionParticleMaterial() override { return this; }
    // Copies only the corrosion part; the general particle part comes from the inherited overload,
    // so a full picture takes both calls.
    void GetFields(SCorrosionParticleMaterialFields* fields) override { *fields = F; }

    // Hides the base's F in the same way as in the noise variant, so the two records are filled
    // separately.
    SCorrosionParticleMaterialFields F;

protected:
    ~TStandInCorrosionParticleMaterial() override = default;
};

// "SCorrosionMaterial".
class TStandInCorrosionMaterial : public TStandInMaterial, public ICorrosionMaterialSource
{
    S_DECLARE_CLASS(TStandInCorrosionMaterial)

public:
    ICorrosionMaterialSource* AsCorrosionMaterial() override { return this; }
    void GetFields(SCorrosionMaterialFields* fields) override { *fields = F; }
    // Replaces the whole record, not single fields. A caller that wants to change one value must
    // first read the record with GetFields, or the others are lost.
    void SetFields(const SCorrosionMaterialFields& fields) override { F = fields; }

    SCorrosionMaterialFields F;

protected:
    ~TStandInCorrosionMaterial() override = default;
};

// "SNormalMapMaterial".
class TStandInNormalMapMaterial : public TStandInMaterial, public INormalMapMaterialSource
{
    S_DECLARE_CLASS(TStandInNormalMapMaterial)

public:
    INormalMapMaterialSource* AsNormalMapMaterial() override { return this; }
    void GetFields(SNormalMapMaterialFields* fields) override { *fields = F; }

    // This source has no SetFields here, so the record changes only when a test writes to it.
    SNormalMapMaterialFields F;

protected:
    ~TStandInNormalMapMaterial() override = default;
};

// "SEdgeMaterial".
class TStandInEdgeMaterial : public TStandInMaterial, public IEdgeMaterialSource
{
    S_DECLARE_CLASS(TStandInEdgeMaterial)

public:
    IEdgeMaterialSource* AsEdgeMaterial() override { return this; }
    void GetFields(SEdgeMaterialFields* fields) override { *fields = F; }

    SEdgeMaterialFields F;

protected:
    ~TStandInEdgeMaterial() override = default;
};

// "SZPassMaterial".
class TStandInZPassMaterial : public TStandInMaterial, public IZPassMaterialSource
{
    S_DECLARE_CLASS(TStandInZPassMaterial)

public:
    IZPassMaterialSource* AsZPassMaterial() override { return this; }
    // Any pointers in the record are copied as pointers, so the caller shares their targets with
    // the test.
    void GetFields(SZPassMaterialFields* fields) override { *fields = F; }

    SZPassMaterialFields F;

protected:
    ~TStandInZPassMaterial() override = default;
};

// "SShadowMaterial".
class TStandInShadowMaterial : public TStandInMaterial, public IShadowMaterialSource
{
    S_DECLARE_CLASS(TStandInShadowMaterial)

public:
    IShadowMaterialSource* AsShadowMaterial() override { return this; }
    void GetFields(SShadowMaterialFields* fields) override { *fields = F; }
    // Keeps the record in step with the input slots: connecting slot 0 also sets F.Source, while
    // other slots leave it alone. A Source written by hand is therefore lost at the next SetInput
    // on slot 0.
    void SetInput(uint32_t slot, SGraphicObject* input) override
    {
        // The base handles the input for every slot first; the record is an addition to that, not
        // a replacement.
        TStandInMaterial::SetInput(slot, input);
        // The cast yields null when the input is null or is not an IMaterialSource, so clearing
        // slot 0 also clears the source.
        if (slot == 0)
            F.Source = dynamic_cast<IMaterialSource*>(input);
    }

    // Source in this record is a borrowed pointer, so the input must outlive its use here.
    SShadowMaterialFields F;

protected:
    ~TStandInShadowMaterial() override = default;
};

// "SProjectMaterial".
class TStandInProjectMaterial : public TStandInMaterial, public IProjectMaterialSource
{
    S_DECLARE_CLASS(TStandInProjectMaterial)

public:
    IProjectMaterialSource* AsProjectMaterial() override { return this; }
    void GetFields(SProjectMaterialFields* fields) override { *fields = F; }

    SProjectMaterialFields F;

protected:
    ~TStandInProjectMaterial() override = default;
};

// "SMotionBlurMaterial".
class TStandInMotionBlurMaterial : public TStandInMaterial, public IMotionBlurMaterialSource
{
    S_DECLARE_CLASS(TStandInMotionBlurMaterial)

public:
    IMotionBlurMaterialSource* AsMotionBlurMaterial() override { return this; }
    void GetFields(SMotionBlurMaterialFields* fields) override { *fields = F; }
    // Lets the code under test write back; a test can then read the result directly from F.
    void SetFields(const SMotionBlurMaterialFields& fields) override { F = fields; }

    SMotionBlurMaterialFields F;

protected:
    ~TStandInMotionBlurMaterial() override = default;
};

// "SDistortMaterial".
class TStandInDistortMaterial : public TStandInMaterial, public IDistortMaterialSource
{
    S_DECLARE_CLASS(TStandInDistortMaterial)

public:
    IDistortMaterialSource* AsDistortMaterial() override { return this; }
    void GetFields(SDistortMaterialFields* fields) override { *fields = F; }

    SDistortMaterialFields F;

protected:
    ~TStandInDistortMaterial() override = default;
};

// "SBloomPreMaterial".
class TStandInBloomPreMaterial : public TStandInMaterial, public IBloomPreMaterialSource
{
    S_DECLARE_CLASS(TStandInBloomPreMaterial)

public:
    IBloomPreMaterialSource* AsBloomPreMaterial() override { return this; }
    // Has no side effects, so repeated calls give the same record until a test changes F.
    void GetFields(SBloomPreMaterialFields* fields) override { *fields = F; }

    SBloomPreMaterialFields F;

protected:
    ~TStandInBloomPreMaterial() override = default;
};

// "SGaussBlurMaterial".
class TStandInGaussBlurMaterial : public TStandInMaterial, public IGaussBlurMaterialSource
{
    S_DECLARE_CLASS(TStandInGaussBlurMaterial)

public:
    IGaussBlurMaterialSource* AsGaussBlurMaterial() override { return this; }
    void GetFields(SGaussBlurMaterialFields* fields) override { *fields = F; }

    SGaussBlurMaterialFields F;

protected:
    ~TStandInGaussBlurMaterial() override = default;
};

// "SBloomPostRenderMaterial".
class TStandInBloomPostRenderMaterial : public TStandInMaterial,
                                        public IBloomPostRenderMaterialSource
{
    S_DECLARE_CLASS(TStandInBloomPostRenderMaterial)

public:
    IBloomPostRenderMaterialSource* AsBloomPostRenderMaterial() override { return this; }
    void GetFields(SBloomPostRenderMaterialFields* fields) override { *fields = F; }
    // Assigns the same record that GetFields reads, so a set followed by a get returns the values
    // just set.
    void SetFields(const SBloomPostRenderMaterialFields& fields) override { F = fields; }

    SBloomPostRenderMaterialFields F;

protected:
    ~TStandInBloomPostRenderMaterial() override = default;
};

// "SFadeMaterial".
class TStandInFadeMaterial : public TStandInMaterial, public IFadeMaterialSource
{
    S_DECLARE_CLASS(TStandInFadeMaterial)

public:
    IFadeMaterialSource* AsFadeMaterial() override { return this; }
    void GetFields(SFadeMaterialFields* fields) override { *fields = F; }

    SFadeMaterialFields F;

protected:
    ~TStandInFadeMaterial() override = default;
};

// "SDepthOfFieldMaterial".
class TStandInDepthOfFieldMaterial : public TStandInMaterial, public IDepthOfFieldMaterialSource
{
    S_DECLARE_CLASS(TStandInDepthOfFieldMaterial)

public:
    IDepthOfFieldMaterialSource* AsDepthOfFieldMaterial() override { return this; }
    void GetFields(SDepthOfFieldMaterialFields* fields) override { *fields = F; }
    // Overwrites what the test put in F, so a test that compares with its starting values must
    // keep its own copy.
    void SetFields(const SDepthOfFieldMaterialFields& fields) override { F = fields; }

    SDepthOfFieldMaterialFields F;

protected:
    ~TStandInDepthOfFieldMaterial() override = default;
};

// "SMotionBlurFadeMaterial".
class TStandInMotionBlurFadeMaterial : public TStandInMaterial, public IMotionBlurFadeMaterialSource
{
    S_DECLARE_CLASS(TStandInMotionBlurFadeMaterial)

public:
    IMotionBlurFadeMaterialSource* AsMotionBlurFadeMaterial() override { return this; }
    void GetFields(SMotionBlurFadeMaterialFields* fields) override { *fields = F; }
    void SetFields(const SMotionBlurFadeMaterialFields& fields) override { F = fields; }

    SMotionBlurFadeMaterialFields F;

protected:
    ~TStandInMotionBlurFadeMaterial() override = default;
};
