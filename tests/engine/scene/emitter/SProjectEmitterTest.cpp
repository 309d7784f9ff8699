// The projector emitter: each live particle holds a projector of the facade's list (a test
// double here: the facade itself hands out none), configured at birth, following its particle
// and handed back when the particle dies or the emitter stops.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/effect/SEffect.h"
#include "engine/scene/emitter/SProjectEmitter.h"
#include "engine/scene/light/SProject.h"
#include "engine/scene/texture/STexture.h"
#include "tests/engine/base/resource/TResourceFakes.h"
#include "tests/engine/scene/TFixtureWriter.h"
#include "tests/engine/scene/TSceneHost.h"
#include "tests/engine/scene/TSceneMaterials.h"
#include "tests/engine/scene/TVectorExpect.h"

namespace
{
// The bench puts two projectors in the host's list and makes the emitter under test the second one
// of its effect, so slot indices and the emitter's place can be told apart in the checks.
struct TProjectorBench
{
    // Members are destroyed in reverse order, so the host, declared first, outlives the
    // projectors, the effect and the emitter.
    TSceneHost Host;
    TObjectPtr<SProject> First = TCreate<SProject>("SProject");
    TObjectPtr<SProject> Second = TCreate<SProject>("SProject");
    TObjectPtr<SEffect> Effect = TCreate<SEffect>("SEffect");
    TObjectPtr<SProjectEmitter> Emitter = TCreate<SProjectEmitter>("SProjectEmitter");

    TProjectorBench()
    {
        Host.CurrentRow().ParticleDensity = 100;
        // The position in this list is the index the emitter's slots hold: First is 0, Second is
        // 1. The list gets raw pointers while the bench keeps the references.
        Host.Projectors = {First.get(), Second.get()};
        // This emitter only fills place 0, which gives the tested one EmitterIndex 1 instead of a
        // value a default could match. The release() call gives up the smart pointer's reference
        // without dropping it, so the next line has to.
        Effect->AddEmitter(TCreate<SProjectEmitter>("SProjectEmitter").release());
        Effect->Emitters[0]->Release(); // the effect keeps its own reference
        Effect->AddEmitter(Emitter.get());
        Emitter->LifetimeA = Emitter->LifetimeB = 10.0f;
        // Equal bounds on each axis leave the random draw one result, here red 1, green 0.5 and
        // blue 0, so the packed colour can be compared exactly.
        Emitter->ColorRandom = SRangeVector{1.0f, 1.0f, 0.5f, 0.5f, 0.0f, 0.0f};
        Emitter->SizeRange = SRangeVector::Uniform(3.0f);
    }
    ~TProjectorBench()
    {
        // The effect lets go of its emitters while the bench still holds its own reference to the
        // tested one, which is then dropped with the host still alive.
        Effect->RemoveAllEmitters();
        Emitter.reset();
    }
};
} // namespace

TEST(SProjectEmitterTest, ABirthTakesAProjectorAndConfiguresIt)
{
    TProjectorBench bench;
    SProjectEmitter& e = *bench.Emitter;
    EXPECT_EQ(1, e.MaxParticleCount);
    // The default of one particle would leave the second projector unused.
    e.MaxParticleCount = 2;
    e.ProjectorFlags = 2;
    e.ProjectorMode = 3;
    e.FieldOfView = 7.0f;
    e.FarDistance = 900.0f;
    e.Size = 4.0f;
    // Only the first axis is turned, by 0.5. The orientation check below shows that this does not
    // tilt the projector away from straight down.
    e.StartRotationRange = SRangeVector{0.5f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f};
    e.Start(2);
    // Start makes one slot per possible particle, each -1 for no projector. Projectors are taken
    // only in Update, when the particles are born.
    ASSERT_EQ(std::vector<int32_t>({-1, -1}), e.GetProjectorSlots());
    e.Update(0.01f);
    ASSERT_EQ(2u, e.CountLiveParticles());
    EXPECT_EQ(std::vector<int32_t>({0, 1}), e.GetProjectorSlots());
    EXPECT_EQ(std::vector<int32_t>({1, 1}), bench.Host.ProjectorInUse);

    const SProject& p = *bench.First;
    EXPECT_EQ(1u, p.InUse);
    // The ProjectorFlags value 2 arrives split over two fields: 0 in OptionA and 1 in OptionB.
    EXPECT_EQ(0u, p.OptionA);
    EXPECT_EQ(1u, p.OptionB);
    // Packed as alpha, red, green, blue: 1.0 gives FF, and 0.5 x 255 = 127.5 is cut to 127, which
    // is 7F.
    EXPECT_EQ(0xFFFF7F00u, p.Color);
    EXPECT_EQ(7.0f, p.FieldOfView);
    EXPECT_EQ(900.0f, p.Depth);
    EXPECT_EQ(3u, p.Mode);
    EXPECT_EQ(1, p.EmitterIndex) << "its place in the effect";
    EXPECT_EQ(3u, e.BlendModeInUse) << "the projector mode is the blend in use";
    // The projector looks along its local +z axis, so turning (0, 0, 1) by its orientation has to
    // give -y.
    TExpectNear({0.0f, -1.0f, 0.0f}, bench.First->GetOrientation().Rotate({0.0f, 0.0f, 1.0f}),
                "looks straight down");
    // The particle moved on: the projector hangs 200 above it, sized by the particle.
    const SParticle& particle = e.Particles[0];
    TExpectNear(particle.position + SVector3{0.0f, 200.0f, 0.0f}, bench.First->GetPosition(),
                "hangs above");
    // The emitter's Size multiplies the particle's current size: a particle still at its start
    // size of 3 would give 4 x 3 = 12.
    EXPECT_FLOAT_EQ(4.0f * particle.size.x, p.Size);
}

TEST(SProjectEmitterTest, ProjectorsGoBackWithTheirParticlesAndOnStop)
{
    TProjectorBench bench;
    SProjectEmitter& e = *bench.Emitter;
    e.MaxParticleCount = 3; // one more particle than projectors
    e.Start(3);
    e.Update(0.01f);
    ASSERT_EQ(3u, e.CountLiveParticles());
    EXPECT_EQ(std::vector<int32_t>({0, 1, -1}), e.GetProjectorSlots()) << "none left: it lives";

    // Without births the freed projector stays free. Otherwise a new particle could take it in the
    // same update and hide the -1 in slot 1.
    e.EmissionRate = 0.0f;
    // An age equal to the lifetime makes the next update retire this particle, the holder of
    // projector 1.
    e.Particles[1].age = e.Particles[1].lifetime;
    e.Update(0.01f);
    EXPECT_EQ(std::vector<int32_t>({0, -1, -1}), e.GetProjectorSlots());
    EXPECT_EQ(std::vector<int32_t>({1}), bench.Host.FreedProjectors);

    e.Stop();
    EXPECT_TRUE(e.GetProjectorSlots().empty());
    // The log keeps the order of return: 1 from the death, then 0 from Stop. Slots at -1 hand
    // nothing back, so projector 1 is not freed a second time.
    EXPECT_EQ(std::vector<int32_t>({1, 0}), bench.Host.FreedProjectors);
    // A restart begins with fresh empty slots, whatever was held before the stop.
    e.Start(3);
    EXPECT_EQ(std::vector<int32_t>({-1, -1, -1}), e.GetProjectorSlots());
}

TEST(SProjectEmitterTest, AFacadeWithoutProjectorsLeavesTheParticlesLiving)
{
    TProjectorBench bench;
    bench.Host.Projectors.clear();
    bench.Emitter->Start(1);
    bench.Emitter->Update(0.01f);
    EXPECT_EQ(1u, bench.Emitter->CountLiveParticles());
    EXPECT_EQ(std::vector<int32_t>({-1}), bench.Emitter->GetProjectorSlots());

    // An index beyond the list keeps the slot's index but configures nothing.
    bench.Host.Projectors = {nullptr};
    // The single entry is null: index 0 is handed out with no object behind it, so the update has
    // to test the pointer before it writes any setting.
    bench.Emitter->Start(1);
    bench.Emitter->Update(0.01f);
    EXPECT_EQ(std::vector<int32_t>({0}), bench.Emitter->GetProjectorSlots());
}

TEST(SProjectEmitterTest, TheAngleFollowsTheSpinInWorldSpace)
{
    TProjectorBench bench;
    SProjectEmitter& e = *bench.Emitter;
    // Different starts on the first two axes, 0.25 and 0.5, show which of them each angle mode
    // uses.
    e.StartRotationRange = SRangeVector{0.25f, 0.25f, 0.5f, 0.5f, 0.0f, 0.0f};
    e.Start(1);
    e.Update(0.01f);
    const SParticle& particle = e.Particles[0];
    // 57.295776 is 180 / pi, so the angle is in degrees. The first axis start is added to the
    // particle's rotation: at rotation 0 it would be about 14.3.
    EXPECT_NEAR(57.295776f * (0.25f + particle.rotation.x), bench.First->Angle, 1e-3f);
    e.AlternateAngle = 1;
    e.Spin = 1;
    e.Update(0.01f);
    // The alternate angle leaves out 0.25 and subtracts the second axis start instead. Since
    // particle is a reference, rotation.x is read here after the second update.
    EXPECT_NEAR(57.295776f * (particle.rotation.x - 0.5f), bench.First->Angle, 1e-3f);
}

TEST(SProjectEmitterTest, TheBodyCarriesTheElevenSettingsAndTheTexture)
{
    TSceneHost host;
    TObjectPtr<SProjectEmitter> from = TCreate<SProjectEmitter>("SProjectEmitter");
    // Nearly all the settings get values of their own, so two fields written in the wrong order
    // change the bytes.
    from->ProjectorFlags = 1;
    from->ColorFollowsParticle = 0;
    from->FieldOfView = 6.0f;
    from->FarDistance = 7.0f;
    from->Size = 8.0f;
    from->ProjectorMode = 9;
    from->TargetWidth = 10;
    from->TargetHeight = 11;
    from->FurtherWords[0] = 12;
    from->FurtherWords[1] = 13;
    from->AlternateAngle = 14;
    TWriteArchive out;
    from->Serialize(out);
    const std::string bytes = out.m_bytes;
    TFixtureWriter tail;
    // Eleven settings of four bytes each in the order written, then a zero word in the texture's
    // place, as none is set yet.
    tail.U32(1)
        .U32(0)
        .F32(6.0f)
        .F32(7.0f)
        .F32(8.0f)
        .U32(9)
        .U32(10)
        .U32(11)
        .U32(12)
        .U32(13)
        .U32(14)
        .U32(0);
    // Comparing from the end skips the base emitter's part of the body, whose length this test
    // does not need to know.
    EXPECT_EQ(tail.Bytes(), bytes.substr(bytes.size() - tail.Bytes().size()));
    TObjectPtr<SProjectEmitter> to = TCreate<SProjectEmitter>("SProjectEmitter");
    TReadArchive in(bytes, 366);
    to->Serialize(*in);
    EXPECT_FALSE(in->HasFailed());
    EXPECT_EQ(13u, to->FurtherWords[1]);
    EXPECT_EQ(7.0f, to->FarDistance);

    TObjectPtr<STexture> texture = TCreate<STexture>("STexture");
    // The texture is set only after the body was written, so it serves the copy check alone. The
    // copy has to point to the same texture object.
    from->SetTexture(texture.get());
    TObjectPtr<SProjectEmitter> copy = TCreate<SProjectEmitter>("SProjectEmitter");
    EXPECT_EQ(1, from->CopyTo(copy.get()));
    EXPECT_EQ(texture.get(), copy->Texture);
    EXPECT_EQ(9u, copy->ProjectorMode);
}
