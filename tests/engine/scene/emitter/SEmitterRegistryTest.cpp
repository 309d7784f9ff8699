// The emitter family in the class registry: every class an effect file names is created by its
// exact name, of the kind its base says, and copies refuse another class.
#include <gtest/gtest.h>

#include <string>

#include "engine/base/core/SCRuntime.h"
#include "engine/scene/effect/SEffect.h"
#include "engine/scene/emitter/SBeamEmitter.h"
#include "engine/scene/emitter/SEffectEmitter.h"
#include "engine/scene/emitter/SMeshEmitter.h"
#include "engine/scene/emitter/SSimpleEmitter.h"
#include "engine/scene/emitter/SSkeletalmeshEmitter.h"
#include "engine/scene/emitter/SSpriteEmitter.h"
#include "engine/scene/particle/SParticleEmitter.h"
#include "tests/engine/base/resource/TResourceFakes.h"
#include "tests/engine/scene/TSceneHost.h"
#include "tests/engine/scene/TSceneMaterials.h"

namespace
{
// One row of the expected class tree: the exact registered name and the name of the direct base.
struct TFamilyMember
{
    const char* name;
    const char* base;
};

// The whole family with the base each class names.
const TFamilyMember FAMILY[] = {
    {"SParticleEmitter", "SGraphicObject"},    {"SSpriteEmitter", "SParticleEmitter"},
    {"SSimpleEmitter", "SParticleEmitter"},    {"SCircleSmipleEmitter", "SSimpleEmitter"},
    {"STrailEmitter", "SParticleEmitter"},     {"STraceRibbonEmitter", "SParticleEmitter"},
    {"SSparkEmitter", "SParticleEmitter"},     {"SRibbonEmitter", "SParticleEmitter"},
    {"SRingEmitter", "SParticleEmitter"},      {"SBeamEmitter", "SParticleEmitter"},
    {"SProjectEmitter", "SParticleEmitter"},   {"SFogEmitter", "SParticleEmitter"},
    {"SAnimCoverEmitter", "SParticleEmitter"}, {"SLightEmitter", "SParticleEmitter"},
    {"SCorrosionEmitter", "SParticleEmitter"}, {"SMotionBlurEmitter", "SParticleEmitter"},
    {"SEffectEmitter", "SParticleEmitter"},    {"SSkeletalmeshEmitter", "SParticleEmitter"},
    {"SMeshEmitter", "SParticleEmitter"},      {"SParticleSound", "SGraphicObject"},
};
} // namespace

TEST(SEmitterRegistryTest, EveryClassOfTheFamilyIsCreatedByItsNameWithItsBase)
{
    TSceneHost host;
    // Ties the table to the size of the family, so a row dropped or added by mistake is noticed.
    EXPECT_EQ(20u, sizeof(FAMILY) / sizeof(FAMILY[0]));
    for (const TFamilyMember& member : FAMILY)
    {
        const SCRuntime* runtime = SCRuntime::FindClass(member.name);
        // The checks on runtime and base stop the test on null, because the next lines read
        // through both pointers.
        ASSERT_NE(nullptr, runtime) << member.name;
        ASSERT_NE(nullptr, runtime->base) << member.name;
        EXPECT_STREQ(member.base, runtime->base->className) << member.name;
        SObject* made = SCRuntime::CreateObjectByName(member.name);
        ASSERT_NE(nullptr, made) << member.name;
        // Compares addresses: the object must return the very record found in the registry, not
        // merely one with an equal name.
        EXPECT_EQ(runtime, made->GetRuntimeClass()) << member.name << " answers its own class";
        // SParticleSound is the one row that is not an emitter. SParticleEmitter shares its base,
        // but counts as a kind of itself.
        const bool emitter = std::string(member.name) != "SParticleSound";
        EXPECT_EQ(emitter, made->IsKindOf(&SParticleEmitter::s_runtime)) << member.name;
        // The created object comes with a reference that belongs to the caller, so each pass gives
        // it back.
        made->Release();
    }
    // Each name is registered once.
    for (const TFamilyMember& member : FAMILY)
    {
        int count = 0;
        // FindClass returns a single record and could not reveal a second one under the same name,
        // so the whole linked list is walked and counted.
        for (const SCRuntime* r = SCRuntime::GetFirst(); r != nullptr; r = r->next)
            if (std::string(r->className) == member.name)
                ++count;
        EXPECT_EQ(1, count) << member.name;
    }
}

TEST(SEmitterRegistryTest, TheCircleEmitterIsASimpleEmitter)
{
    TSceneHost host;
    SObject* circle = SCRuntime::CreateObjectByName("SCircleSmipleEmitter");
    ASSERT_NE(nullptr, circle);
    // IsKindOf has to follow the chain through SSimpleEmitter up to SParticleEmitter, two steps
    // above the circle emitter.
    EXPECT_TRUE(circle->IsKindOf(&SSimpleEmitter::s_runtime));
    EXPECT_TRUE(circle->IsKindOf(&SParticleEmitter::s_runtime));
    circle->Release();
    SObject* sprite = SCRuntime::CreateObjectByName("SSpriteEmitter");
    // The sprite emitter is the counter-example: it shares the SParticleEmitter base but does not
    // pass through SSimpleEmitter.
    EXPECT_FALSE(sprite->IsKindOf(&SSimpleEmitter::s_runtime));
    sprite->Release();
}

TEST(SEmitterRegistryTest, ANameOffByOneLetterOrInCaseCreatesNothing)
{
    // The lookup is exact, including the odd spellings. "SCircleSimpleEmitter" finds nothing
    // because the class is registered as "SCircleSmipleEmitter", and "SSkeletalMeshEmitter" fails
    // on its capital M. Tidying a registered name would therefore break files that use it.
    for (const char* name : {"SCircleSimpleEmitter", "SSkeletalMeshEmitter", "smeshemitter",
                             "SMeshEmitte", "SMeshEmitterX", "SBeamemitter", ""})
        EXPECT_EQ(nullptr, SCRuntime::CreateObjectByName(name)) << name;
}

TEST(SEmitterRegistryTest, ACopyIntoAnotherKindCopiesTheBaseAndRefuses)
{
    TSceneHost host;
    TObjectPtr<SSpriteEmitter> sprite = TCreate<SSpriteEmitter>("SSpriteEmitter");
    TObjectPtr<SBeamEmitter> beam = TCreate<SBeamEmitter>("SBeamEmitter");
    sprite->MaxParticleCount = 37;
    sprite->LifetimeA = 9.0f;
    // A result of 0 does not mean the target is unchanged: the settings of the shared base are
    // copied before the class mismatch is reported.
    EXPECT_EQ(0, sprite->CopyTo(beam.get()));
    EXPECT_EQ(37, beam->MaxParticleCount) << "the base settings went across";
    EXPECT_EQ(9.0f, beam->LifetimeA);
}

TEST(SEmitterRegistryTest, AnEffectFileCarriesTheNestedKinds)
{
    TSceneHost host;
    TObjectPtr<SEffect> written = TCreate<SEffect>("SEffect");
    written->SetName("nested");
    const char* kinds[] = {"SEffectEmitter", "SSkeletalmeshEmitter", "SMeshEmitter"};
    int32_t count = 0;
    for (const char* kind : kinds)
    {
        TObjectPtr<SParticleEmitter> e = TCreate<SParticleEmitter>(kind);
        ASSERT_NE(nullptr, e) << kind;
        // The counts 20, 21 and 22 mark each emitter, so a swapped order would show after reading.
        e->MaxParticleCount = 20 + count++;
        written->AddEmitter(e.get());
    }
    // The casts rely on the order of kinds above. Each sets a field that only that class has,
    // which tests the derived bodies as well as the base part.
    static_cast<SEffectEmitter*>(written->GetParticleEmitter(0))->EffectName = "spark.effect";
    static_cast<SSkeletalmeshEmitter*>(written->GetParticleEmitter(1))->AnimationName = "fly";
    static_cast<SMeshEmitter*>(written->GetParticleEmitter(2))->OrbitRadius = 7.0f;
    const std::string bytes = TWritten(*written);
    TObjectPtr<SEffect> read = TCreate<SEffect>("SEffect");
    TReadArchive in(bytes, 366);
    read->Serialize(*in);
    // Reading must have succeeded with exactly three emitters before the loop and the casts below
    // can use them.
    ASSERT_FALSE(in->HasFailed());
    ASSERT_EQ(3, read->GetEmitterCount());
    for (int32_t i = 0; i < 3; ++i)
    {
        SParticleEmitter* e = read->GetParticleEmitter(i);
        ASSERT_NE(nullptr, e) << kinds[i];
        // The class is checked before the casts further down, which do no check of their own.
        EXPECT_STREQ(kinds[i], e->GetRuntimeClass()->className);
        EXPECT_EQ(20 + i, e->MaxParticleCount) << kinds[i];
    }
    EXPECT_EQ("spark.effect",
              static_cast<SEffectEmitter*>(read->GetParticleEmitter(0))->EffectName);
    EXPECT_EQ("fly",
              static_cast<SSkeletalmeshEmitter*>(read->GetParticleEmitter(1))->AnimationName);
    // The last emitter's own field comes out right only if the two bodies before it were read at
    // their exact length.
    EXPECT_EQ(7.0f, static_cast<SMeshEmitter*>(read->GetParticleEmitter(2))->OrbitRadius);
    written->RemoveAllEmitters();
    read->RemoveAllEmitters();
}
