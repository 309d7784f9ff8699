// A material graph saved as its resource file and loaded back through the resource registry
// and the loader (its loop run on the test thread): the stored fields come back equal and the
// textures the graph names are the registry's shared objects.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/resource/SFileAsynLoader.h"
#include "engine/base/resource/SResourceRegistry.h"
#include "engine/scene/material/SBlendOperator.h"
#include "engine/scene/material/SBumpOperator.h"
#include "engine/scene/material/SConstColor.h"
#include "engine/scene/material/SFinalMaterial.h"
#include "engine/scene/material/SPannerFilter.h"
#include "engine/scene/material/SRotatorFilter.h"
#include "engine/scene/texture/STexture.h"
#include "tests/engine/base/resource/TLoaderFakes.h"
#include "tests/engine/base/support/TTempDir.h"
#include "tests/engine/scene/TSceneMaterials.h"

namespace
{
class SMaterialGraphLoadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_dir.Path().empty());
        // The relative paths below, such as "Texture", resolve inside the temporary directory from
        // here on, so this comes before the first file is written.
        m_cwd = std::make_unique<TCurrentDir>(m_dir.Path());
        std::filesystem::create_directories("Texture");
        m_host.m_loader = &m_loader;
        m_loader.SetTestPakfileMgr(&m_manager);
        // No loader thread runs, so a queued load makes progress only when Loaded() drives the
        // loop. That keeps the order of loads fixed.
        ASSERT_EQ(1, m_loader.StartWithoutThread());
    }
    void TearDown() override
    {
        // The loader is stopped before the held resources are let go, so no load is still being
        // worked on for an object that loses its reference here.
        m_loader.Stop();
        m_held.clear();
    }

    // A saved texture of one RGBA texel, unregistered.
    TObjectPtr<STexture> SavedTexture(const char* name, uint8_t first)
    {
        // Made() does not enter the object in the registry. The later lookup by the same name
        // therefore has to produce a second object and fill it from the file.
        TObjectPtr<STexture> texture = Made<STexture>("STexture", name);
        texture->Format = 1;
        texture->Width = 1;
        texture->Height = 1;
        texture->MipLevels = 1;
        STextureData level;
        level.Width = 1;
        level.Height = 1;
        // The four bytes depend on `first`: wood with 10 gets 10, 11, 12, 255 and stone with 20
        // gets 20, 21, 22, 255. A texture loaded from the wrong file would show in its bytes.
        level.Data = {first, static_cast<uint8_t>(first + 1), static_cast<uint8_t>(first + 2), 255};
        texture->Mips.push_back(level);
        EXPECT_EQ(1, texture->Save());
        return texture;
    }

    template <class T> TObjectPtr<T> Made(const char* className, const char* name)
    {
        TObjectPtr<T> object = TCreate<T>(className);
        object->SetName(name);
        return object;
    }

    // The registry's resource of that class and name (held by the test), loaded through the
    // loader together with the loads its completion queued.
    SGraphicObject* Loaded(const char* className, const char* name)
    {
        SGraphicObject* object = SResourceFindOrCreate(&m_host.m_registry, className, name, 1);
        // The reference that came with the lookup passes to m_held, so the raw pointer returned
        // below stays valid until TearDown.
        m_held.emplace_back(object);
        EXPECT_EQ(1, object->LoadOverlapped(0));
        // Two passes are needed: the first completes the requested file, and that completion
        // queues the textures it names; the second completes those.
        for (int pass = 0; pass < 2; ++pass)
        {
            m_loader.RunLoopPass();
            m_loader.ProcessTasks(0);
        }
        EXPECT_EQ(1, object->IsLoaded());
        return object;
    }

    SGraphicObject* Registered(const char* name)
    {
        // The result is borrowed, with no reference added for the caller, so the reference counts
        // compared in the test are not disturbed by looking.
        return SResourceFind(&m_host.m_registry,
                             SResourceKey(&m_host.m_registry, "STexture", name));
    }

    // Members are destroyed from the bottom up. The loader goes before the host and the pakfile
    // manager it was given, and the working directory object goes before the temporary directory.
    TTempDir m_dir;
    std::unique_ptr<TCurrentDir> m_cwd;
    TMaterialServices m_services;
    TResourceHost m_host;
    TRecordingPakfileMgr m_manager;
    SFileAsynLoader m_loader;
    std::vector<TObjectPtr<SGraphicObject>> m_held;
};

// Puts `material` into `slot` with a reference of its own.
void Put(SMaterial*& slot, SMaterial* material)
{
    // The local pointer and the slot each need a count of their own. The slot must be empty
    // beforehand, since its former value is overwritten without a release.
    material->AddRef();
    slot = material;
}
} // namespace

TEST_F(SMaterialGraphLoadTest, AFinalMaterialGraphComesBackWithEqualFieldsAndSharedTextures)
{
    // The four texture files have to be on disk before the graph is loaded, because the graph
    // refers to textures by name.
    TObjectPtr<STexture> wood = SavedTexture("wood", 10);
    TObjectPtr<STexture> stone = SavedTexture("stone", 20);
    TObjectPtr<STexture> mask = SavedTexture("mask", 30);
    TObjectPtr<STexture> bumps = SavedTexture("bumps", 40);

    // Diffuse: the wood texture rotated, then panned.
    TObjectPtr<SRotatorFilter> rotator = Made<SRotatorFilter>("SRotatorFilter", "turn");
    rotator->RotateA = 0.75f;
    rotator->RotateB = 0.125f;
    rotator->WaveRateC = 2.0f;
    rotator->WavePhaseA = 0.5f;
    rotator->RotateMode = SRotatorFilter::MODE_TURNING;
    rotator->OffsetU = 0.5f;
    rotator->OffsetV = 0.25f;
    rotator->SetInput(wood.get());
    TObjectPtr<SPannerFilter> panner = Made<SPannerFilter>("SPannerFilter", "pan");
    panner->PanRate = 0.5f;
    panner->PanDirU = 1;
    panner->PanDirV = 0;
    panner->StageWord = 3;
    panner->FilterWord = 7;
    panner->SetInput(rotator.get());

    // This node and the filters and operators around it are not saved on their own; they travel
    // inside the file of the final material.
    TObjectPtr<SConstColor> opacity = Made<SConstColor>("SConstColor", "half");
    opacity->Color = 0x80FFFFFFu;

    // Wood is put into the graph at four places and stone at two, so that sharing can be told from
    // separate copies after the load.
    TObjectPtr<SBlendOperator> blend = Made<SBlendOperator>("SBlendOperator", "blend");
    blend->ColorOp = 11;
    blend->AlphaOp = 2;
    blend->InvertMask = 1;
    blend->SlotWord2 = 5;
    Put(blend->Material1, wood.get());
    Put(blend->Material2, stone.get());
    Put(blend->Mask, mask.get());

    TObjectPtr<SBumpOperator> bump = Made<SBumpOperator>("SBumpOperator", "bump");
    bump->BumpScale = 0.5f;
    bump->BumpOffset = 2.0f;
    bump->BumpMatrix[1] = 0.25f;
    bump->AnimateBump = 1;
    bump->BumpAnimAmount = 0.08f;
    bump->BumpMode = 1;
    Put(bump->BaseMaterial, stone.get());
    Put(bump->BumpMap, bumps.get());
    Put(bump->EnvMaterial, wood.get());

    TObjectPtr<SFinalMaterial> saved = Made<SFinalMaterial>("SFinalMaterial", "graph");
    saved->TwoSided = 1;
    saved->AlphaRef = 96;
    saved->ExtraText = "bark";
    // Each word gets its own value, 100 for index 0 and 106 for index 6, so words stored in the
    // wrong order would not compare equal.
    for (int i = 0; i < SFinalMaterial::WORD_COUNT; ++i)
        saved->FinalWords[i] = static_cast<uint32_t>(100 + i);
    Put(saved->Diffuse, panner.get());
    Put(saved->Opacity, opacity.get());
    Put(saved->Specular, blend.get());
    Put(saved->SpecularMask, wood.get());
    Put(saved->Detail, bump.get());
    // One call writes the whole graph, with the nested nodes reached through its slots.
    ASSERT_EQ(1, saved->Save());
    EXPECT_TRUE(std::filesystem::exists("Texture/graph.SFinalMaterial"));

    // The pointer is borrowed from m_held. A null here means that the registry made another class
    // for that name.
    SFinalMaterial* loaded = dynamic_cast<SFinalMaterial*>(Loaded("SFinalMaterial", "graph"));
    ASSERT_NE(nullptr, loaded);
    // Every stored field of the graph, down to the names and the slot records.
    EXPECT_EQ(TWritten(*saved), TWritten(*loaded));
    EXPECT_EQ(1u, loaded->TwoSided);
    EXPECT_EQ("bark", loaded->ExtraText);
    EXPECT_EQ(106u, loaded->FinalWords[6]);
    EXPECT_EQ(1, loaded->IsTransparent());

    SPannerFilter* pan = dynamic_cast<SPannerFilter*>(loaded->Diffuse);
    ASSERT_NE(nullptr, pan);
    EXPECT_EQ(0.5f, pan->PanRate);
    EXPECT_EQ(0u, pan->PanDirV);
    EXPECT_EQ(3u, pan->StageWord);
    // The panner's input must come back as the rotator, which shows that a chain two filters deep
    // keeps its order.
    SRotatorFilter* turn = dynamic_cast<SRotatorFilter*>(pan->GetInputMaterial());
    ASSERT_NE(nullptr, turn);
    EXPECT_STREQ("turn", turn->GetName());
    EXPECT_EQ(0.75f, turn->RotateA);
    EXPECT_EQ(0.125f, turn->RotateB);
    EXPECT_EQ(2.0f, turn->WaveRateC);
    EXPECT_EQ(SRotatorFilter::MODE_TURNING, turn->RotateMode);
    EXPECT_EQ(0.25f, turn->OffsetV);
    SConstColor* half = dynamic_cast<SConstColor*>(loaded->Opacity);
    ASSERT_NE(nullptr, half);
    EXPECT_EQ(0x80FFFFFFu, half->Color);
    SBlendOperator* blended = dynamic_cast<SBlendOperator*>(loaded->Specular);
    ASSERT_NE(nullptr, blended);
    EXPECT_EQ(11u, blended->ColorOp);
    EXPECT_EQ(1u, blended->InvertMask);
    EXPECT_EQ(5u, blended->SlotWord2);
    SBumpOperator* bumped = dynamic_cast<SBumpOperator*>(loaded->Detail);
    ASSERT_NE(nullptr, bumped);
    EXPECT_EQ(2.0f, bumped->BumpOffset);
    EXPECT_EQ(0.25f, bumped->BumpMatrix[1]);
    // 0.08 has no exact binary form, but the exact comparison is right: the value has to pass
    // through the file with its bits unchanged.
    EXPECT_EQ(0.08f, bumped->BumpAnimAmount);
    EXPECT_EQ(1u, bumped->BumpMode);

    // Each texture is one object of the registry, wherever the graph names it.
    SGraphicObject* sharedWood = Registered("wood");
    SGraphicObject* sharedStone = Registered("stone");
    ASSERT_NE(nullptr, sharedWood);
    ASSERT_NE(nullptr, sharedStone);
    // The saved texture and the registry's texture are different objects with the same name, so
    // the pointer checks below cannot be met by the objects built above.
    EXPECT_NE(wood.get(), sharedWood);
    EXPECT_EQ(sharedWood, turn->GetInputMaterial());
    EXPECT_EQ(sharedWood, blended->Material1);
    EXPECT_EQ(sharedWood, bumped->EnvMaterial);
    EXPECT_EQ(sharedWood, loaded->SpecularMask);
    EXPECT_EQ(sharedStone, blended->Material2);
    EXPECT_EQ(sharedStone, bumped->BaseMaterial);
    EXPECT_EQ(Registered("mask"), blended->Mask);
    EXPECT_EQ(Registered("bumps"), bumped->BumpMap);
    // The registry's reference and one per place that names it.
    EXPECT_EQ(5u, sharedWood->GetRefCount());
    EXPECT_EQ(3u, sharedStone->GetRefCount());

    // The texture in a slot of the final material itself was queued and loaded from its file.
    STexture* woodTexture = dynamic_cast<STexture*>(sharedWood);
    ASSERT_NE(nullptr, woodTexture);
    EXPECT_EQ(1, woodTexture->IsLoaded());
    ASSERT_EQ(1u, woodTexture->Mips.size());
    // Equal bytes show that the file's content arrived, not just an object marked as loaded.
    EXPECT_EQ(wood->Mips[0].Data, woodTexture->Mips[0].Data);
    EXPECT_TRUE(m_host.TakeLines().empty());
}
