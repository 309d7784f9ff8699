// The dissolve settings of a skeletal instance on their own: the record's defaults, the noise
// material's reference taken and dropped, and the corrosion pass filled field by field.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "engine/scene/material/SCorrosionMaterial.h"
#include "engine/scene/node/SSceneNode.h"
#include "engine/scene/skeletal/instance/render/SSkelCorrosion.h"
#include "tests/engine/scene/TSceneMaterials.h"

namespace
{
uint32_t Bits(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

TEST(SSkelCorrosionTest, DefaultsFillThePassWithTheRecordsDefaults)
{
    SSkelCorrosion corrosion;
    TObjectPtr<SCorrosionMaterial> pass = TCreate<SCorrosionMaterial>("SCorrosionMaterial");
    ASSERT_NE(nullptr, pass);
    pass->ColorMode = 9;
    pass->NoiseMode = 9;
    pass->UVScale[1] = 9.0f;
    corrosion.Fill(*pass);
    EXPECT_EQ(nullptr, corrosion.GetMaterial());
    EXPECT_EQ(2u, pass->ColorMode);
    EXPECT_EQ(2u, pass->ColorSubMode);
    EXPECT_EQ(2u, pass->NoiseMode);
    EXPECT_EQ(nullptr, pass->NoiseTexture);
    for (float channel : pass->Color)
        EXPECT_EQ(1.0f, channel);
    EXPECT_EQ(0.0f, pass->UVOffset[0]);
    EXPECT_EQ(0.0f, pass->UVOffset[1]);
    EXPECT_EQ(1.0f, pass->UVScale[0]);
    EXPECT_EQ(1.0f, pass->UVScale[1]);
    EXPECT_EQ(0u, Bits(pass->Threshold));
    EXPECT_EQ(1.0f, pass->ParamY);
}

// Each word of the record lands in its field of the pass; the alpha word keeps its bits; the
// pass's base material is left to the caller.
TEST(SSkelCorrosionTest, TheRecordFillsThePassFieldByField)
{
    TObjectPtr<SMaterial> noise = TCreate<SMaterial>("SParticleMaterial");
    TObjectPtr<SMaterial> base = TCreate<SMaterial>("SParticleMaterial");
    SCorrosionRecord record;
    record.mode = 1;
    record.wordA = 3;
    record.wordB = 4;
    record.color[0] = 0.1f;
    record.color[1] = 0.2f;
    record.color[2] = 0.3f;
    record.color[3] = 0.4f;
    record.alpha = -0.0f;
    record.offsetU = 0.5f;
    record.offsetV = 0.6f;
    record.valueA = 2.0f;
    record.valueB = 3.0f;
    record.valueC = 7.0f;
    SSkelCorrosion corrosion;
    corrosion.Set(record, noise.get());
    TObjectPtr<SCorrosionMaterial> pass = TCreate<SCorrosionMaterial>("SCorrosionMaterial");
    pass->Base = base.get();
    corrosion.Fill(*pass);
    EXPECT_EQ(1u, pass->ColorMode);
    EXPECT_EQ(3u, pass->ColorSubMode);
    EXPECT_EQ(4u, pass->NoiseMode);
    EXPECT_EQ(noise.get(), pass->NoiseTexture);
    EXPECT_EQ(base.get(), pass->Base);
    EXPECT_EQ(0.1f, pass->Color[0]);
    EXPECT_EQ(0.2f, pass->Color[1]);
    EXPECT_EQ(0.3f, pass->Color[2]);
    EXPECT_EQ(0.4f, pass->Color[3]);
    EXPECT_EQ(0.5f, pass->UVOffset[0]);
    EXPECT_EQ(0.6f, pass->UVOffset[1]);
    EXPECT_EQ(2.0f, pass->UVScale[0]);
    EXPECT_EQ(3.0f, pass->UVScale[1]);
    EXPECT_EQ(0x80000000u, Bits(pass->Threshold));
    EXPECT_EQ(7.0f, pass->ParamY);
    corrosion.ReleaseMaterial();
}

// A noise object that is no material gives the pass none.
TEST(SSkelCorrosionTest, ANoiseObjectThatIsNoMaterialGivesNone)
{
    TObjectPtr<SSceneNode> node = TCreate<SSceneNode>("SSceneNode");
    SSkelCorrosion corrosion;
    corrosion.Set(SCorrosionRecord(), node.get());
    EXPECT_EQ(node.get(), corrosion.GetMaterial());
    TObjectPtr<SCorrosionMaterial> pass = TCreate<SCorrosionMaterial>("SCorrosionMaterial");
    corrosion.Fill(*pass);
    EXPECT_EQ(nullptr, pass->NoiseTexture);
    corrosion.ReleaseMaterial();
}

// One reference while held: a new material's is taken before the old one's is dropped (the
// same one may be set again); released, or forgotten without dropping one.
TEST(SSkelCorrosionTest, HoldsOneReferenceOnTheMaterial)
{
    TObjectPtr<SMaterial> first = TCreate<SMaterial>("SParticleMaterial");
    TObjectPtr<SMaterial> second = TCreate<SMaterial>("SParticleMaterial");
    SSkelCorrosion corrosion;
    corrosion.Set(SCorrosionRecord(), first.get());
    EXPECT_EQ(2u, first->GetRefCount());
    corrosion.Set(SCorrosionRecord(), first.get());
    EXPECT_EQ(2u, first->GetRefCount());
    corrosion.Set(SCorrosionRecord(), second.get());
    EXPECT_EQ(1u, first->GetRefCount());
    EXPECT_EQ(2u, second->GetRefCount());
    corrosion.ReleaseMaterial();
    EXPECT_EQ(nullptr, corrosion.GetMaterial());
    EXPECT_EQ(1u, second->GetRefCount());

    corrosion.Set(SCorrosionRecord(), second.get());
    corrosion.ForgetMaterial();
    EXPECT_EQ(nullptr, corrosion.GetMaterial());
    EXPECT_EQ(2u, second->GetRefCount()) << "forgetting drops no reference";
    second->Release();
}
} // namespace
