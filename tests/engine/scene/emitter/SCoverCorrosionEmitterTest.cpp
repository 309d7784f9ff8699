// The emitters that drive the skeletal instance their effect hangs on: the colour cover and the
// corrosion (dissolve) pass, through a recording stand-in of the instance, and the cover's
// words on a real character.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/effect/SEffect.h"
#include "engine/scene/emitter/SAnimCoverEmitter.h"
#include "engine/scene/emitter/SCorrosionEmitter.h"
#include "engine/scene/emitter/SDrivenParticleColor.h"
#include "engine/scene/material/SMaterial.h"
#include "engine/scene/octree/SOctreeSceneManager.h"
#include "engine/scene/skeletal/instance/SSkeletalInstance.h"
#include "tests/engine/base/resource/TResourceFakes.h"
#include "tests/engine/scene/TFixtureWriter.h"
#include "tests/engine/scene/TSceneHost.h"
#include "tests/engine/scene/TSceneMaterials.h"
#include "tests/engine/scene/TSceneRenderInterface.h"
#include "tests/engine/scene/octree/TOctreeFakes.h"
#include "tests/engine/scene/skeletal/TPoseCharacter.h"

namespace
{
// A skeletal stand-in that records what the drivers set.
class TCoveredSkeletal final : public TOctreeSkeletal
{
public:
    // The 40 is the box size the tests read back as maximum.x of the effect's local box once the
    // effect hangs on this instance.
    TCoveredSkeletal() : TOctreeSkeletal("covered", SVector3::ZERO, 40.0f) {}

    uint32_t GetAttachFlags() override { return AttachFlags; }
    void SetAttachFlags(uint32_t flags) override { AttachFlags = flags; }
    // Appends instead of overwriting, so a test can clear the list and then tell "not called" from
    // "called again with the same value". Cover colours, corrosion calls and passes are kept the
    // same way.
    void SetVisibleAlpha(float alpha) override { VisibleAlpha.push_back(alpha); }
    void SetCoveredRecursive(int32_t covered) override { Covered = covered; }
    void SetCoverColorRecursive(uint32_t argb) override { CoverColors.push_back(argb); }
    void SetCoverMode(uint32_t on) override { CoverMode = on; }
    void SetCorrosionMaterial(uint32_t on, const SCorrosionRecord& record,
                              SGraphicObject* material) override
    {
        // The record is stored by value, so later changes to the driver's record don't reach it.
        // The material is a bare pointer, so the test must keep the material alive while it
        // compares.
        Corrosion.push_back({on, record, material});
    }
    void DrawMaterialPass(IRenderInterface*, SGraphicObject* material) override
    {
        Passes.push_back(material);
    }

    struct TCorrosionCall
    {
        uint32_t on;
        SCorrosionRecord record;
        SGraphicObject* material;
    };
    // Starts with a bit other than bit 0, so a driver that overwrites the whole word is noticed:
    // 0x10 must become 0x11 and later 0x10 again.
    uint32_t AttachFlags = 0x10;
    std::vector<float> VisibleAlpha;
    int32_t Covered = 0;
    std::vector<uint32_t> CoverColors;
    uint32_t CoverMode = 0;
    std::vector<TCorrosionCall> Corrosion;
    std::vector<SGraphicObject*> Passes;

private:
    ~TCoveredSkeletal() override = default;
};

// An effect in a scene hanging on a stand-in instance, playing one emitter of kind T whose
// particle has colour (1, g, b, a) by a flat colour curve.
template <class T> struct TCoverBench
{
    // Declared first because members are built in this order and destroyed in reverse: the host
    // stands before the scene asks for TCurrentSceneParts() and outlasts everything below it.
    TSceneHost Host;
    TOctreeScenePtr Scene{new SOctreeSceneManager(TCurrentSceneParts())};
    TObjectPtr<SEffect> Effect = TCreate<SEffect>("SEffect");
    TObjectPtr<TCoveredSkeletal> Instance{new TCoveredSkeletal()};
    TObjectPtr<T> Emitter;

    explicit TCoverBench(const char* className) : Emitter(TCreate<T>(className))
    {
        Host.CurrentRow().ParticleDensity = 100;
        Scene->AddSceneNode(Instance.get());
        Scene->AddSceneNode(Effect.get());
        // Makes the instance the target the emitter drives as long as no followed id on the effect
        // names another node.
        Effect->SetOwner(Instance.get());
        Effect->AddEmitter(Emitter.get());
        // Equal ends leave no random spread: the particle gets exactly 10 seconds, so it outlives
        // the short steps of the tests that read its colour.
        Emitter->LifetimeA = Emitter->LifetimeB = 10.0f;
        // With both ends at 1 the particle's own colour is the same in every run; Colour() then
        // lays a curve over it where a test needs other channels.
        Emitter->ColorRandom = SRangeVector::Uniform(1.0f);
    }
    // The emitter goes first, while the effect, the instance and the scene it may still reach are
    // alive. A test that has already dropped its emitter can pass through here again, since both
    // calls then find nothing to release.
    ~TCoverBench()
    {
        Effect->RemoveAllEmitters();
        Emitter.reset();
        // An instance detaches what hangs on it before it goes.
        Effect->SetOwner(nullptr);
        Scene->RemoveSceneNode(Effect.get());
        Scene->RemoveSceneNode(Instance.get());
    }

    // Two keys with the same value at 0 and 1 give the same colour at any age, so the expected
    // numbers don't depend on how far a test has advanced the particle. Red stays 1.
    void Colour(float g, float b, float a)
    {
        Emitter->ColorCurveOn = 1;
        Emitter->ColorCurve = {SParticleColorScale{1.0f, g, b, a, 0.0f},
                               SParticleColorScale{1.0f, g, b, a, 1.0f}};
    }
    // Start() alone makes no particle; the birth happens in the update, which also drives the
    // instance for the first time. A failed ASSERT leaves just this method, so the calling test
    // still runs on after it.
    void Birth()
    {
        Emitter->Start(1);
        Emitter->Update(0.01f);
        ASSERT_EQ(1u, Emitter->CountLiveParticles());
    }
};

TObjectPtr<SMaterial> LoadedMaterial()
{
    TObjectPtr<SMaterial> m = TCreate<SMaterial>("SParticleMaterial");
    // Calls the load's completion directly, so no file or waiting is needed; from here on the
    // emitters treat the material as loaded. The class prefix picks SGraphicObject's own version
    // even if SMaterial overrides it.
    m->SGraphicObject::FileOverlapAsynComplete(nullptr, 1);
    return m;
}
} // namespace

// Follows one cover through its life: it takes the instance over at birth, scales with the
// effect's fade, and hands the instance back when it goes.
TEST(SCoverEmitterTest, ACoverInPlaceOfTheModelTakesTheDrawnColourAndHidesTheModel)
{
    TCoverBench<SAnimCoverEmitter> bench("SAnimCoverEmitter");
    SAnimCoverEmitter& cover = *bench.Emitter;
    EXPECT_EQ(1, cover.MaxParticleCount);
    cover.CoverReplacesModel = 1;
    // 3 has bits 0 and 1 set, but the instance must receive 3 & 1 = 1, not the whole word.
    cover.CoverMode = 3;
    bench.Colour(0.5f, 0.25f, 0.25f);
    bench.Birth();
    // Object ids are unsigned while the driven id is signed, because -1 stands for no target;
    // hence the cast here and in the other tests.
    EXPECT_EQ(static_cast<int32_t>(bench.Instance->GetObjectId()), cover.GetDrivenId());
    EXPECT_EQ(40.0f, bench.Effect->GetLocalBox().maximum.x) << "the owner takes the instance's box";
    // Bit 0 is added to the 0x10 that was there: 0x10 | 0x01 = 0x11.
    EXPECT_EQ(0x11u, bench.Instance->AttachFlags);
    ASSERT_FALSE(bench.Instance->VisibleAlpha.empty());
    // The model gets what the cover leaves over: 1 - 0.25 = 0.75.
    EXPECT_FLOAT_EQ(0.75f, bench.Instance->VisibleAlpha.back());
    EXPECT_EQ(1, bench.Instance->Covered);
    EXPECT_EQ(1u, bench.Instance->CoverMode) << "bit 0 of the mode";
    ASSERT_FALSE(bench.Instance->CoverColors.empty());
    // Packed as alpha, red, green, blue, with fractions cut off and not rounded: 0.25 * 255 =
    // 63.75 gives 0x3F, 1 gives 0xFF, 0.5 * 255 = 127.5 gives 0x7F, and blue is 0x3F again.
    EXPECT_EQ(0x3FFF7F3Fu, bench.Instance->CoverColors.back());

    // A fading effect scales all four channels.
    bench.Effect->GetFade()->flags = SNodeFade::FADING;
    // Halving comes before packing, so alpha is 0.125 * 255 = 31.875, or 0x1F, red 0x7F, green
    // 0x3F and blue 0x1F.
    bench.Effect->GetFade()->value = 0.5f;
    cover.Update(0.01f);
    EXPECT_EQ(0x1F7F3F1Fu, bench.Instance->CoverColors.back());

    // Its end gives the model its look back (the instance found by its id).
    bench.Host.Nodes[static_cast<int32_t>(bench.Instance->GetObjectId())] = bench.Instance.get();
    // Emptied so that the comparison below sees just the calls made while the emitter goes: a
    // single one, with alpha 1.
    bench.Instance->VisibleAlpha.clear();
    bench.Effect->RemoveAllEmitters();
    // Both the effect's reference and the bench's have to go before the emitter can end. The
    // reference "cover" must not be used after this line.
    bench.Emitter.reset();
    EXPECT_EQ(0x10u, bench.Instance->AttachFlags);
    EXPECT_EQ(std::vector<float>({1.0f}), bench.Instance->VisibleAlpha);
    // The table holds a bare pointer to the instance, so it is emptied before the bench lets the
    // instance go.
    bench.Host.Nodes.clear();
}

TEST(SCoverEmitterTest, ACharacterKeepsTheCoverModeAndTheReplaceBitTheCoverGivesIt)
{
    TSceneHost host;
    host.CurrentRow().ParticleDensity = 100;
    host.FrameCounter = 1;
    TPoseCharacter character(host, "covered_character", {-1, 0});
    TObjectPtr<SSkeletalInstance> instance = character.MakeInstance();
    TOctreeScenePtr scene{new SOctreeSceneManager(TCurrentSceneParts())};
    scene->AddSceneNode(instance.get());
    TObjectPtr<SEffect> effect = TCreate<SEffect>("SEffect");
    scene->AddSceneNode(effect.get());
    effect->SetOwner(instance.get());
    TObjectPtr<SAnimCoverEmitter> cover = TCreate<SAnimCoverEmitter>("SAnimCoverEmitter");
    effect->AddEmitter(cover.get());
    cover->LifetimeA = cover->LifetimeB = 10.0f;
    cover->CoverReplacesModel = 1;
    cover->CoverMode = 2; // bit 0 clear: the cover mode goes off
    // A follower's own rotation (bit 2) is the node's and stays.
    instance->SetAttachFlags(0x04);
    // The flag has to be set beforehand; otherwise the check for a cleared flag after the update
    // would pass even if the cover did nothing.
    ASSERT_NE(0u, instance->flags & SSkeletalInstance::FLAG_COVER_MODE) << "set by the reset";
    cover->Start(1);
    cover->Update(0.01f);
    ASSERT_EQ(1u, cover->CountLiveParticles());
    EXPECT_EQ(0u, instance->flags & SSkeletalInstance::FLAG_COVER_MODE);
    // The follower's bit and the cover's bit stand side by side: 0x04 | 0x01 = 0x05.
    EXPECT_EQ(0x05u, instance->GetAttachFlags());
    cover->CoverMode = 1;
    // The mode is handed over again in an update, so a change on a living cover takes effect
    // without a restart.
    cover->Update(0.01f);
    EXPECT_NE(0u, instance->flags & SSkeletalInstance::FLAG_COVER_MODE);

    // The same order as in the bench's destructor, written out because this test builds its own
    // scene: emitter, owner link, effect, instance.
    effect->RemoveAllEmitters();
    cover.reset();
    effect->SetOwner(nullptr);
    scene->RemoveSceneNode(effect.get());
    scene->RemoveSceneNode(instance.get());
}

// Leaves CoverReplacesModel at its default, so the cover lies on top of a model that stays
// visible. The second half checks when the cover must keep its hands off the instance's alpha.
TEST(SCoverEmitterTest, ACoverOverTheModelUsesTheRawColourAndLeavesAFadeAlone)
{
    TCoverBench<SAnimCoverEmitter> bench("SAnimCoverEmitter");
    SAnimCoverEmitter& cover = *bench.Emitter;
    // Half brightness makes the drawn colour differ from the particle's own; without it both
    // packed words could be equal and the test couldn't tell which one was used.
    cover.Brightness = 0.5f;
    bench.Birth();
    // The particle's own colour as the simulation left it, not the drawn one.
    const SParticle& p = cover.Particles[0];
    float drawn[4];
    SDrivenParticleColor(cover, p, drawn);
    EXPECT_EQ(SPackDriverColor(p.color), bench.Instance->CoverColors.back());
    EXPECT_NE(SPackDriverColor(drawn), bench.Instance->CoverColors.back());
    EXPECT_EQ(0x10u, bench.Instance->AttachFlags);
    // Nothing is taken from the model here: its alpha is set to a full 1 and bit 0 of the attach
    // word stays clear.
    EXPECT_EQ(1.0f, bench.Instance->VisibleAlpha.back());

    bench.Instance->VisibleAlpha.clear();
    // The fade is put on the instance itself, not on the effect as in the first test. An alpha
    // written by the cover now would overwrite the value the fade is working on.
    bench.Instance->GetFade()->flags = SNodeFade::FADING | SNodeFade::FADING_OUT;
    cover.Update(0.01f);
    EXPECT_TRUE(bench.Instance->VisibleAlpha.empty()) << "a fading instance keeps its alpha";

    // A frozen alpha is not touched at all; the cover still goes on.
    bench.Instance->SetAlphaFrozen(1);
    // Bit 0 is set by hand so that an update which still cleared it would show as 0x10.
    bench.Instance->AttachFlags = 0x11;
    cover.Update(0.01f);
    EXPECT_EQ(0x11u, bench.Instance->AttachFlags);
}

// With ColorDrive at 0 the update still finds its target and takes over the box, but sends no
// colour, and Covered keeps its initial 0.
TEST(SCoverEmitterTest, WithoutColourDriveOnlyTheBoxAndTargetFollow)
{
    TCoverBench<SAnimCoverEmitter> bench("SAnimCoverEmitter");
    bench.Emitter->ColorDrive = 0;
    bench.Birth();
    EXPECT_EQ(static_cast<int32_t>(bench.Instance->GetObjectId()), bench.Emitter->GetDrivenId());
    EXPECT_EQ(40.0f, bench.Effect->GetLocalBox().maximum.x);
    EXPECT_TRUE(bench.Instance->CoverColors.empty());
    EXPECT_EQ(0, bench.Instance->Covered);
}

// Shows the order in which a target is sought. A followed id that names a node settles the matter,
// even if that node can't be driven; the owner is used when the id leads nowhere.
TEST(SCoverEmitterTest, AFollowedNodeThatIsNoSkeletalInstanceIsNoTarget)
{
    TCoverBench<SAnimCoverEmitter> bench("SAnimCoverEmitter");
    TObjectPtr<TOctreeNode> plain{new TOctreeNode("plain", 3, SVector3::ZERO, 5.0f)};
    bench.Scene->AddSceneNode(plain.get());
    bench.Effect->SetFollowedId(plain->GetObjectId());
    bench.Birth();
    // No fallback here: the plain node was found, so the emitter reports -1 although a drivable
    // instance is the effect's owner.
    EXPECT_EQ(-1, bench.Emitter->GetDrivenId());
    EXPECT_TRUE(bench.Instance->CoverColors.empty());

    // An id the scene does not know falls back to the instance the effect hangs on.
    bench.Effect->SetFollowedId(0x7FFFFFF0u);
    // The target is looked up again in the update, so the same living emitter moves from -1 to the
    // instance.
    bench.Emitter->Update(0.01f);
    EXPECT_EQ(static_cast<int32_t>(bench.Instance->GetObjectId()), bench.Emitter->GetDrivenId());
    bench.Effect->SetFollowedId(0xFFFFFFFFu);
    bench.Scene->RemoveSceneNode(plain.get());
}

// The extra pass is drawn in SubmitBatch(), not in Update(). It needs both MaterialPass and a
// loaded material, and an unloaded one is skipped without an error.
TEST(SCoverEmitterTest, TheMaterialPassDrawsTheInstanceAgainOnceTheMaterialHasLoaded)
{
    TCoverBench<SAnimCoverEmitter> bench("SAnimCoverEmitter");
    TSceneRenderInterface ri;
    // Created without the completion call that LoadedMaterial() makes, so it stays in the unloaded
    // state for the whole test.
    TObjectPtr<SMaterial> waiting = TCreate<SMaterial>("SParticleMaterial");
    bench.Emitter->MaterialPass = 1;
    bench.Emitter->SetCoverMaterial(waiting.get());
    bench.Birth();
    bench.Emitter->SubmitBatch(&ri, nullptr);
    EXPECT_TRUE(bench.Instance->Passes.empty()) << "not loaded";

    TObjectPtr<SMaterial> loaded = LoadedMaterial();
    bench.Emitter->SetCoverMaterial(loaded.get());
    bench.Emitter->SubmitBatch(&ri, nullptr);
    EXPECT_EQ(std::vector<SGraphicObject*>({loaded.get()}), bench.Instance->Passes);
    bench.Emitter->MaterialPass = 0;
    bench.Emitter->SubmitBatch(&ri, nullptr);
    // The count stays at the one pass drawn before, so a cleared MaterialPass stops the drawing
    // even with a loaded material set.
    EXPECT_EQ(1u, bench.Instance->Passes.size());
}

// Fixes the stored layout and the copying. Just the end of the bytes is compared, because the base
// class writes its own part in front.
TEST(SCoverEmitterTest, TheBodyCarriesTheFourWordsAndTheMaterialReference)
{
    TSceneHost host;
    TObjectPtr<SAnimCoverEmitter> from = TCreate<SAnimCoverEmitter>("SAnimCoverEmitter");
    from->CoverMode = 5;
    from->CoverReplacesModel = 1;
    from->MaterialPass = 1;
    from->ColorDrive = 0;
    TWriteArchive out;
    from->Serialize(out);
    const std::string bytes = out.m_bytes;
    TFixtureWriter tail;
    // File order is CoverMode, CoverReplacesModel, MaterialPass, ColorDrive and the material
    // reference: five words, 20 bytes.
    tail.U32(5).U32(1).U32(1).U32(0).U32(0); // the last: no material
    EXPECT_EQ(tail.Bytes(), bytes.substr(bytes.size() - tail.Bytes().size()));
    TObjectPtr<SAnimCoverEmitter> to = TCreate<SAnimCoverEmitter>("SAnimCoverEmitter");
    TReadArchive in(bytes, 366);
    to->Serialize(*in);
    EXPECT_FALSE(in->HasFailed());
    EXPECT_EQ(5u, to->CoverMode);
    EXPECT_EQ(0u, to->ColorDrive);

    TObjectPtr<SMaterial> material = LoadedMaterial();
    from->SetCoverMaterial(material.get());
    TObjectPtr<SAnimCoverEmitter> copy = TCreate<SAnimCoverEmitter>("SAnimCoverEmitter");
    // Read after the source took its own reference, so the one extra count below belongs to the
    // copy: the material is shared and counted, not duplicated.
    const uint32_t before = material->GetRefCount();
    EXPECT_EQ(1, from->CopyTo(copy.get()));
    EXPECT_EQ(material.get(), copy->CoverMaterial);
    EXPECT_EQ(before + 1, material->GetRefCount());
    EXPECT_EQ(1u, copy->MaterialPass);
}

TEST(SCorrosionEmitterTest, TheRecordCarriesTheSettingsTheDrawnColourAndTheScrolledClock)
{
    TCoverBench<SCorrosionEmitter> bench("SCorrosionEmitter");
    SCorrosionEmitter& e = *bench.Emitter;
    TObjectPtr<SMaterial> material = LoadedMaterial();
    e.SetCorrosionMaterial(material.get());
    e.CorrosionMode = 7;
    e.WordA = 8;
    e.WordB = 9;
    e.ScrollSpeedU = 2.0f;
    e.ScrollSpeedV = -1.0f;
    e.ValueA = 0.1f;
    e.ValueB = 0.2f;
    e.ValueC = 0.3f;
    bench.Colour(0.5f, 0.25f, 0.75f);
    bench.Birth(); // the clock was 0 for this record, then 0.01
    // The record is made before the clock moves on, so this one still sees 0.01 and the 2 seconds
    // would show in the next record.
    e.Update(2.0f);
    ASSERT_FALSE(bench.Instance->Corrosion.empty());
    const auto& call = bench.Instance->Corrosion.back();
    EXPECT_EQ(1u, call.on);
    EXPECT_EQ(material.get(), call.material);
    EXPECT_EQ(7u, call.record.mode);
    EXPECT_EQ(8u, call.record.wordA);
    EXPECT_EQ(9u, call.record.wordB);
    // Index 1 is green. Unlike the cover's packed word, the colour travels here as floats, with
    // the alpha also in a field of its own.
    EXPECT_FLOAT_EQ(0.5f, call.record.color[1]);
    EXPECT_FLOAT_EQ(0.75f, call.record.alpha);
    // Speed times clock: 2 * 0.01 = 0.02 here and -1 * 0.01 = -0.01 below. A clock advanced first
    // would give 4.02.
    EXPECT_FLOAT_EQ(0.02f, call.record.offsetU);
    EXPECT_FLOAT_EQ(-0.01f, call.record.offsetV);
    EXPECT_FLOAT_EQ(0.1f, call.record.valueA);
    EXPECT_FLOAT_EQ(0.3f, call.record.valueC);
    EXPECT_EQ(static_cast<int32_t>(bench.Instance->GetObjectId()), e.GetDrivenId());
}

TEST(SCorrosionEmitterTest, TheClockWrapsEveryTenSeconds)
{
    TCoverBench<SCorrosionEmitter> bench("SCorrosionEmitter");
    SCorrosionEmitter& e = *bench.Emitter;
    e.Start(1);
    // The clock carries over from row to row: 4, then 9.9, then 10 which wraps to 0, then 9.5,
    // then 11 which wraps to 1. The last row shows that the excess is kept and not dropped.
    const struct
    {
        float step;
        float clock;
    } steps[] = {{4.0f, 4.0f}, {5.9f, 9.9f}, {0.1f, 0.0f}, {9.5f, 9.5f}, {1.5f, 1.0f}};
    for (const auto& s : steps)
    {
        e.Update(s.step);
        EXPECT_NEAR(s.clock, e.GetClock(), 1e-4f) << s.step;
    }
}

// A default-built record is the neutral state. The blocks below take the ways a drive can be
// missing or end, each with a fresh bench so that no recorded call leaks into the next.
TEST(SCorrosionEmitterTest, TheNeutralRecordComesBackWhenNothingDrivesThePass)
{
    const SCorrosionRecord neutral;
    EXPECT_EQ(2u, neutral.mode);
    EXPECT_EQ(2u, neutral.wordA);
    EXPECT_EQ(2u, neutral.wordB);
    EXPECT_EQ(1.0f, neutral.color[3]);
    EXPECT_EQ(0.0f, neutral.alpha);
    EXPECT_EQ(1.0f, neutral.valueB);

    // Recognises the release of an instance: switched off, no material, and default values in the
    // fields a drive would have changed.
    auto neutralOff = [](const TCoveredSkeletal::TCorrosionCall& call)
    {
        return call.on == 0 && call.material == nullptr && call.record.mode == 2 &&
               call.record.alpha == 0.0f && call.record.offsetU == 0.0f;
    };
    {
        // No particle slot used yet.
        TCoverBench<SCorrosionEmitter> bench("SCorrosionEmitter");
        // No Start() before it, so there is no particle to read. The instance is still told once
        // that the pass is off, and no driven id is kept.
        bench.Emitter->Update(0.01f);
        ASSERT_EQ(1u, bench.Instance->Corrosion.size());
        EXPECT_TRUE(neutralOff(bench.Instance->Corrosion[0]));
        EXPECT_EQ(-1, bench.Emitter->GetDrivenId());
    }
    {
        // The target goes: the instance last driven gets the neutral record once.
        TCoverBench<SCorrosionEmitter> bench("SCorrosionEmitter");
        bench.Birth();
        bench.Effect->SetOwner(nullptr);
        // With the owner link cut, the emitter has just the remembered id, and the host must be
        // able to turn it into the instance.
        bench.Host.Nodes[static_cast<int32_t>(bench.Instance->GetObjectId())] =
            bench.Instance.get();
        bench.Instance->Corrosion.clear();
        bench.Emitter->Update(0.01f);
        // The second update proves that the release isn't repeated: the driven id is already -1,
        // so the count stays at 1.
        bench.Emitter->Update(0.01f);
        ASSERT_EQ(1u, bench.Instance->Corrosion.size());
        EXPECT_TRUE(neutralOff(bench.Instance->Corrosion[0]));
        EXPECT_EQ(-1, bench.Emitter->GetDrivenId());
        bench.Host.Nodes.clear();
    }
    {
        // The effect stops, and the emitter goes.
        TCoverBench<SCorrosionEmitter> bench("SCorrosionEmitter");
        bench.Effect->StopFadeTime = 1.0f;
        bench.Birth();
        bench.Instance->Corrosion.clear();
        // The neutral record arrives within Stop() itself, without a further update and despite
        // the StopFadeTime of 1. This block registers no host entry and the instance is reached
        // all the same.
        bench.Effect->Stop();
        ASSERT_EQ(1u, bench.Instance->Corrosion.size());
        EXPECT_TRUE(neutralOff(bench.Instance->Corrosion[0]));
        EXPECT_EQ(0u, bench.Emitter->Started);
    }
    {
        // The emitter goes while it drives the instance.
        TCoverBench<SCorrosionEmitter> bench("SCorrosionEmitter");
        bench.Birth();
        bench.Host.Nodes[static_cast<int32_t>(bench.Instance->GetObjectId())] =
            bench.Instance.get();
        // Drops the record made by the birth, so the single call counted below comes from the
        // emitter's end.
        bench.Instance->Corrosion.clear();
        bench.Effect->RemoveAllEmitters();
        bench.Emitter.reset();
        ASSERT_EQ(1u, bench.Instance->Corrosion.size());
        EXPECT_TRUE(neutralOff(bench.Instance->Corrosion[0]));
        bench.Host.Nodes.clear();
    }
}

// While its material loads, the emitter neither births, nor moves its clock, nor touches the
// instance.
TEST(SCorrosionEmitterTest, AnUnloadedMaterialHoldsTheWholeUpdate)
{
    TCoverBench<SCorrosionEmitter> bench("SCorrosionEmitter");
    TObjectPtr<SMaterial> material = TCreate<SMaterial>("SParticleMaterial");
    bench.Emitter->SetCorrosionMaterial(material.get());
    bench.Emitter->Start(1);
    bench.Emitter->Update(1.0f);
    EXPECT_EQ(0u, bench.Emitter->CountLiveParticles()) << "no birth while it loads";
    EXPECT_EQ(0.0f, bench.Emitter->GetClock());
    EXPECT_TRUE(bench.Instance->Corrosion.empty());

    material->SGraphicObject::FileOverlapAsynComplete(nullptr, 1);
    bench.Emitter->Update(1.0f);
    EXPECT_EQ(1u, bench.Emitter->CountLiveParticles());
    // The second spent waiting isn't made up: after two updates of 1 second the clock reads 1, not
    // 2.
    EXPECT_EQ(1.0f, bench.Emitter->GetClock());
}

TEST(SCorrosionEmitterTest, TheBodyCarriesTheWordsAndValuesInFileOrder)
{
    TSceneHost host;
    TObjectPtr<SCorrosionEmitter> from = TCreate<SCorrosionEmitter>("SCorrosionEmitter");
    // The numbers count up in file order, which differs from the order of the names: WordB is
    // stored before WordA, and ValueA comes after ValueB and ValueC.
    from->CorrosionMode = 1;
    from->WordB = 2;
    from->WordA = 3;
    from->ScrollSpeedU = 4.0f;
    from->ScrollSpeedV = 5.0f;
    from->ValueB = 6.0f;
    from->ValueC = 7.0f;
    from->ValueA = 8.0f;
    TWriteArchive out;
    from->Serialize(out);
    const std::string bytes = out.m_bytes;
    TFixtureWriter tail;
    // The closing 0 is the empty material reference, after three words and five floats.
    tail.U32(1).U32(2).U32(3).F32(4.0f).F32(5.0f).F32(6.0f).F32(7.0f).F32(8.0f).U32(0);
    EXPECT_EQ(tail.Bytes(), bytes.substr(bytes.size() - tail.Bytes().size()));
    TObjectPtr<SCorrosionEmitter> to = TCreate<SCorrosionEmitter>("SCorrosionEmitter");
    TReadArchive in(bytes, 366);
    to->Serialize(*in);
    EXPECT_FALSE(in->HasFailed());
    // Reading back by name catches a swap made alike in writer and reader: the third stored word
    // must land in WordA, the last float in ValueA.
    EXPECT_EQ(3u, to->WordA);
    EXPECT_EQ(8.0f, to->ValueA);
    TObjectPtr<SCorrosionEmitter> copy = TCreate<SCorrosionEmitter>("SCorrosionEmitter");
    EXPECT_EQ(1, from->CopyTo(copy.get()));
    EXPECT_EQ(5.0f, copy->ScrollSpeedV);
}
