/*
 * Checks how an emitter is built, stored, copied and created by name. Most storage tests follow
 * one path: an emitter is filled with known settings, a fixture builds the bytes its body should
 * have, and the bytes are read back into a fresh emitter for comparison. The fixture writes the
 * layout independently of the emitter, so a mistake made alike in its reading and writing still
 * shows. Parts of the fixture can be replaced to give older versions, odd objects or impossible
 * counts. Sounds, materials and meshes are reference counted, so tests that put raw pointers into
 * an emitter must also hand it a reference.
 */
#include "engine/scene/particle/SParticleEmitter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/material/SParticleMaterial.h"
#include "engine/scene/particle/SParticleSound.h"
#include "engine/scene/texture/STexture.h"
#include "tests/engine/scene/TSceneHost.h"
#include "tests/engine/scene/TSceneMaterials.h"
#include "tests/engine/scene/particle/TEmitterFixture.h"

namespace
{
// The name matters mainly to the tests of failed loads, because it appears in the logged line. The
// returned pointer owns the emitter.
TObjectPtr<SParticleEmitter> NewEmitter(const char* name = "fire")
{
    TObjectPtr<SParticleEmitter> emitter = TCreate<SParticleEmitter>("SParticleEmitter");
    emitter->SetName(name);
    return emitter;
}

// Two calls are expected to give equal settings. The version and copy tests rely on this: they
// build the expected emitter with a second call instead of keeping a copy of the first.
TObjectPtr<SParticleEmitter> DistinctEmitter()
{
    TObjectPtr<SParticleEmitter> emitter = NewEmitter();
    TSetDistinct(*emitter);
    return emitter;
}

// Reads `bytes` as a body of `version` into a new emitter; whether the archive stayed good and
// ended exactly at the end of the bytes.
struct TRead
{
    // Owned by the result, so the emitter can still be examined after ReadBody's archive is gone.
    TObjectPtr<SParticleEmitter> Emitter;
    bool Good = false;
    bool AtEnd = false;
};

// The version goes to the archive rather than to the emitter, and Serialize picks the layout from
// it. Passing a version other than the one the bytes were built for makes the later fields read
// from the wrong places.
TRead ReadBody(const std::string& bytes, uint32_t version, const char* name = "fire")
{
    TRead read;
    read.Emitter = NewEmitter(name);
    TReadArchive archive(bytes, version);
    read.Emitter->Serialize(*archive);
    read.Good = archive->HasFailed() == 0;
    // Kept apart from Good because a reader that takes too few bytes does not fail. It merely
    // stops early, and only this check shows it.
    read.AtEnd = archive->IsEOF() == 1;
    return read;
}

// Every stored field of both emitters, compared through the bench's own writer (sounds,
// material and spawn mesh left out).
std::string Settings(const SParticleEmitter& emitter)
{
    TEmitterFixture fixture;
    // A zero count replaces the emitter's own sound list in the bytes, so two emitters holding
    // different sound objects can still compare equal.
    fixture.Sounds = TU32(0);
    return fixture.Body(emitter);
}

// The returned pointer holds the sound's first reference. A test that stores the raw pointer in an
// emitter's Sounds must call AddRef or give this reference up with release, since the emitter
// releases its sounds when it goes.
TObjectPtr<SParticleSound> NewSound(const char* name, const char* file)
{
    TObjectPtr<SParticleSound> sound = TCreate<SParticleSound>("SParticleSound");
    sound->SetName(name);
    sound->FileName = file;
    return sound;
}
} // namespace

// Single checks cover the run-time fields, which the body does not hold. The byte comparison at
// the end covers the stored ones, including those not listed one by one.
TEST(SParticleEmitterTest, ConstructorSetsTheDefaultsOfStoredAndRunTimeFields)
{
    TObjectPtr<SParticleEmitter> e = NewEmitter();
    EXPECT_EQ(1.0f, e->EmitterRotation.w);
    EXPECT_EQ(10, e->MaxParticleCount);
    EXPECT_EQ(1u, e->EmitterLoop);
    EXPECT_EQ(1u, e->StoredWordB);
    // Index 0 is a real emitter of an effect, so the absence of a source has to be -1, here as in
    // the other emitter indexes below.
    EXPECT_EQ(-1, e->SourceEmitter);
    EXPECT_EQ(1.0f, e->CollisionExtent.z);
    EXPECT_EQ(-1, e->CollisionEmitter);
    EXPECT_EQ(1.0f, e->ColorRandom.zSecond);
    EXPECT_EQ(1.0f, e->Brightness);
    EXPECT_EQ(1.0f, e->NormalSpeedRange.xFirst);
    EXPECT_EQ(1.0f, e->VertexOffsetRange.ySecond);
    EXPECT_EQ(1.0f, e->FacingDirection.y);
    EXPECT_EQ(0.5f, e->SpinSignChance.z);
    EXPECT_EQ(1u, e->FirstRotation);
    EXPECT_EQ(5.0f, e->SizeRange.zFirst);
    EXPECT_EQ(1.0f, e->EmitterScale);
    EXPECT_EQ(1.0f, e->StretchSpeedLimit);
    EXPECT_EQ(1.0f, e->StretchFactor.x);
    EXPECT_EQ(10.0f, e->StoredValueC);
    EXPECT_EQ(1000.0f, e->EmissionRate);
    EXPECT_EQ(4.0f, e->LifetimeA);
    EXPECT_EQ(4.0f, e->LifetimeB);
    EXPECT_EQ(1u, e->ReplayResets);
    EXPECT_EQ(1.0f, e->BurstB);
    EXPECT_EQ(50000.0f, e->VelocityLimit.y);
    EXPECT_EQ(-1, e->VelocitySourceEmitter);
    EXPECT_EQ(1.0f, e->InheritRange.zFirst);
    const float turbulence[6] = {-1.0f, 1.0f, 1.0f, 1.0f, -1.0f, 1.0f};
    // Walks the range as six floats in a row, so the members must keep the order first and second
    // of x, then y, then z. The expected values read as x from -1 to 1, y fixed at 1 and z from -1
    // to 1.
    const float* range = &e->TurbulenceRange.xFirst;
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(turbulence[i], range[i]) << i;
    EXPECT_EQ(1.0f, e->SoundIndexA);
    EXPECT_EQ(1.0f, e->SoundChanceB);
    // The count is -1 until a pool is set up. Starting brings it to 0, which is why three births
    // after a Start give 3 in the simulation tests.
    EXPECT_EQ(-1, e->BirthCount);
    EXPECT_EQ(-1, e->VertexCounter);
    EXPECT_EQ(1.0f, e->FacingDirectionInUse.z);
    EXPECT_EQ(1u, e->FirstFrameFlag);
    EXPECT_EQ(0.0f, e->ShakeVectorA.x);
    EXPECT_EQ(10.0f, e->ShakeVectorD.z);
    EXPECT_EQ(3000.0f, e->ShakeDistance);
    EXPECT_EQ(1.0f, e->ShakeDuration);
    EXPECT_EQ(10.0f, e->ShakeFrequency);
    EXPECT_EQ(1u, e->ShakeByDistance);
    EXPECT_EQ(1.0f, e->ShakeValueG);
    EXPECT_EQ(1u, e->InRange);
    EXPECT_EQ(2u, e->BlendModeInUse);
    EXPECT_EQ(-1, e->LinkIndex);
    EXPECT_EQ(-1, e->FollowOriginIndex);
    // A default emitter writes the body the bench builds from the same defaults.
    EXPECT_EQ(TEmitterFixture().Body(*e), TWritten(*e));
}

TEST(SParticleEmitterTest, CurveKeysAddedWithoutValuesAreWhiteForColourAndZeroForTheOthers)
{
    TObjectPtr<SParticleEmitter> e = NewEmitter();
    // Growing a vector with resize value-initialises the new key, so what is checked here are the
    // defaults of the key types themselves. A key of zeros would turn particles black and
    // transparent.
    e->ColorCurve.resize(1);
    e->RevolveSpeedCurve.resize(1);
    e->AlphaTestCurve.resize(1);
    const SParticleColorScale& colour = e->ColorCurve[0];
    EXPECT_EQ(1.0f, colour.red);
    EXPECT_EQ(1.0f, colour.green);
    EXPECT_EQ(1.0f, colour.blue);
    EXPECT_EQ(1.0f, colour.alpha);
    EXPECT_EQ(0.0f, colour.time);
    EXPECT_EQ(0.0f, e->RevolveSpeedCurve[0].x);
    EXPECT_EQ(0.0f, e->AlphaTestCurve[0].value);
}

// The written bytes are first held against the fixture, then read back. A round trip alone would
// pass even if two fields were swapped in both directions.
TEST(SParticleEmitterTest, DistinctSettingsAreWrittenInTheFileOrderAndReadBackEqual)
{
    TSceneHost host;
    TObjectPtr<SParticleEmitter> source = DistinctEmitter();
    const std::string written = TWritten(*source);
    EXPECT_EQ(TEmitterFixture().Body(*source), written);

    // 366 is the version whose layout the emitter writes, so the reader has to be given the same
    // number.
    TRead read = ReadBody(written, 366);
    ASSERT_TRUE(read.Good);
    EXPECT_TRUE(read.AtEnd);
    EXPECT_EQ(Settings(*source), Settings(*read.Emitter));
    EXPECT_EQ(written, TWritten(*read.Emitter));
    EXPECT_EQ(source->Scripts[1].text, read.Emitter->Scripts[1].text);
    EXPECT_EQ(source->ColorCurve[1].alpha, read.Emitter->ColorCurve[1].alpha);
    EXPECT_EQ(source->UIScaling, read.Emitter->UIScaling);
}

// The body stores this switch twice, and the fixture can give the first copy a value of its own.
// The three pairs rule out merging: with an OR the pair 1 and 0 would read as 1, with an AND the
// pair 0 and 1 would read as 0, and taking the larger would turn 7 and 3 into 7.
TEST(SParticleEmitterTest, TheSecondCopyOfTheRevolveSwitchIsTheOneKept)
{
    TSceneHost host;
    const struct
    {
        uint32_t first;
        uint32_t second;
    } cases[] = {{7, 3}, {0, 1}, {1, 0}};
    for (const auto& c : cases)
    {
        TObjectPtr<SParticleEmitter> source = DistinctEmitter();
        source->Revolve = c.second;
        TEmitterFixture fixture;
        fixture.RevolveFirstCopy = c.first;
        TRead read = ReadBody(fixture.Body(*source), 366);
        ASSERT_TRUE(read.Good);
        EXPECT_EQ(c.second, read.Emitter->Revolve) << c.first;
        EXPECT_EQ(Settings(*source), Settings(*read.Emitter)) << c.first;
    }
}

// The fixture lays the same emitter out as each older version did. A reader that skips too many or
// too few words shifts the fields behind them, which shows in the settings or in the end position.
TEST(SParticleEmitterTest, OlderBodiesWithGarbageInTheDroppedWordsReadToTheSameSettings)
{
    TSceneHost host;
    // Each version where the body changes, and the ones just before.
    const uint32_t versions[] = {300, 321, 322, 331, 332, 333, 339, 340, 345,
                                 346, 347, 350, 351, 352, 356, 357, 360, 361};
    for (uint32_t version : versions)
    {
        TObjectPtr<SParticleEmitter> source = DistinctEmitter();
        TEmitterFixture fixture;
        fixture.Version = version;
        TRead read = ReadBody(fixture.Body(*source), version);
        ASSERT_TRUE(read.Good) << version;
        // Ending exactly at the end shows that each fixture's next field followed at once.
        EXPECT_TRUE(read.AtEnd) << version;
        TObjectPtr<SParticleEmitter> expected = DistinctEmitter();
        // A field that a version does not store cannot come back with its distinct value, so the
        // expected emitter has to lose it too before the comparison.
        TClearAbsent(*expected, version);
        EXPECT_EQ(Settings(*expected), Settings(*read.Emitter)) << version;
    }
}

TEST(SParticleEmitterTest, AVersion346BodyIs48BytesLongerThanTheCurrentOne)
{
    // 68 bytes of dropped words, less the 20 bytes of the fields added from 352 on.
    TObjectPtr<SParticleEmitter> source = DistinctEmitter();
    // Both sizes come from the same emitter, so curves and texts of variable length cancel out and
    // only the fixed difference of 68 - 20 = 48 bytes is left.
    TEmitterFixture old;
    old.Version = 346;
    EXPECT_EQ(TWritten(*source).size() + 48, old.Body(*source).size());
}

TEST(SParticleEmitterTest, SoundsAreEmbeddedAndKeepTheirPlaces)
{
    TSceneHost host;
    TObjectPtr<SParticleEmitter> source = DistinctEmitter();
    TObjectPtr<SParticleSound> hit = NewSound("hit", "Sound/hit.ogg");
    hit->Volume2 = 0.5f;
    hit->Loop = 1;
    // The null entry must survive storage as an empty place. Closing the gap would change which
    // sound an index means.
    source->Sounds = {hit.get(), nullptr};
    // The list now holds a raw pointer to a sound the test owns as well. This reference is the one
    // the emitter gives back when it is destroyed.
    hit->AddRef();

    TEmitterFixture fixture;
    EXPECT_EQ(fixture.Body(*source), TWritten(*source));
    TRead read = ReadBody(fixture.Body(*source), 366);
    ASSERT_TRUE(read.Good);
    ASSERT_EQ(2u, read.Emitter->Sounds.size());
    ASSERT_NE(nullptr, read.Emitter->Sounds[0]);
    // Reading builds a sound of its own; the result must not be the source's object.
    EXPECT_NE(hit.get(), read.Emitter->Sounds[0]);
    EXPECT_STREQ("hit", read.Emitter->Sounds[0]->GetName());
    EXPECT_EQ("Sound/hit.ogg", read.Emitter->Sounds[0]->FileName);
    EXPECT_EQ(0.5f, read.Emitter->Sounds[0]->Volume2);
    EXPECT_EQ(1u, read.Emitter->Sounds[0]->Loop);
    EXPECT_EQ(nullptr, read.Emitter->Sounds[1]);

    // An object of another class in a sound's place leaves the place empty.
    TFixtureWriter sounds;
    // A count of 2, then a present mark, the class and the object's name, followed by that
    // object's whole body. The body has to be consumed even though the object is refused, or the
    // good sound after it would be read from the wrong byte.
    sounds.U32(2).U32(1).Str("SParticleEmitter").Str("stray");
    sounds.Raw(TWritten(*NewEmitter()));
    TEmitterFixture::EmbeddedSound(sounds, hit.get());
    fixture.Sounds = sounds.Bytes();
    TRead stray = ReadBody(fixture.Body(*source), 366);
    ASSERT_TRUE(stray.Good);
    EXPECT_TRUE(stray.AtEnd);
    ASSERT_EQ(2u, stray.Emitter->Sounds.size());
    EXPECT_EQ(nullptr, stray.Emitter->Sounds[0]);
    ASSERT_NE(nullptr, stray.Emitter->Sounds[1]);
    EXPECT_EQ("Sound/hit.ogg", stray.Emitter->Sounds[1]->FileName);
}

TEST(SParticleEmitterTest, AnEmbeddedParticleMaterialIsKeptAndOneOfAnotherClassDropped)
{
    TSceneHost host;
    TObjectPtr<SParticleEmitter> source = DistinctEmitter();
    TObjectPtr<SParticleMaterial> material = TCreate<SParticleMaterial>("SParticleMaterial");
    material->SetName("glow");
    material->TintColor = 0x80FF4020u;
    source->SetMaterial(material.get());
    // One reference belongs to the test's pointer and one was taken by SetMaterial, so no AddRef
    // is needed here, unlike with Sounds and SpawnMesh.
    EXPECT_EQ(2u, material->GetRefCount());

    TWriteArchive embedded;
    SWriteEmbeddedObject(embedded, material.get());
    TEmitterFixture fixture;
    // The material is embedded whole, and the zero word after it says there is no spawn mesh.
    fixture.MaterialAndMesh = embedded.m_bytes + TU32(0);
    EXPECT_EQ(fixture.Body(*source), TWritten(*source));
    TRead read = ReadBody(fixture.Body(*source), 366);
    ASSERT_TRUE(read.Good);
    ASSERT_NE(nullptr, read.Emitter->Material);
    EXPECT_STREQ("glow", read.Emitter->Material->GetName());
    EXPECT_EQ(0x80FF4020u, read.Emitter->Material->TintColor);

    TWriteArchive other;
    // A sound in the material's place. It is read to its end and then dropped, so the mesh word
    // after it is still found and the settings stay equal.
    SWriteEmbeddedObject(other, NewSound("boom", "Sound/boom.ogg").get());
    fixture.MaterialAndMesh = other.m_bytes + TU32(0);
    TRead dropped = ReadBody(fixture.Body(*source), 366);
    ASSERT_TRUE(dropped.Good);
    EXPECT_TRUE(dropped.AtEnd);
    EXPECT_EQ(nullptr, dropped.Emitter->Material);
    EXPECT_EQ(Settings(*source), Settings(*dropped.Emitter));
}

TEST(SParticleEmitterTest, ASpawnMeshReferenceToAnythingButAStaticMeshReadsAsNone)
{
    TSceneHost host;
    TObjectPtr<SParticleEmitter> source = DistinctEmitter();
    // A texture is a registered resource class of another kind; a static mesh is kept.
    const char* const classes[] = {"STexture", "SNoSuchClass", "SStaticMesh"};
    for (const char* className : classes)
    {
        TEmitterFixture fixture;
        TFixtureWriter part;
        // A zero for no material, then the mesh as a class and a name only: unlike a material it
        // is referred to, not embedded. All three references must be read completely, whatever
        // becomes of the class.
        part.U32(0).Ref(className, "rock");
        fixture.MaterialAndMesh = part.Bytes();
        TRead read = ReadBody(fixture.Body(*source), 366);
        ASSERT_TRUE(read.Good) << className;
        EXPECT_TRUE(read.AtEnd) << className;
        const bool mesh = std::string(className) == "SStaticMesh";
        EXPECT_EQ(mesh, read.Emitter->SpawnMesh != nullptr) << className;
        EXPECT_EQ(Settings(*source), Settings(*read.Emitter)) << className;
    }
}

TEST(SParticleEmitterTest, ACountThatCannotFitInTheBytesLeftFailsTheLoadBeforeAllocating)
{
    // 0x40000000 entries of 4 bytes come to exactly 2^32 bytes, which is 0 in 32-bit arithmetic. A
    // size check that multiplies in 32 bits would let this count through.
    const std::string huge = TU32(0x40000000u);
    const char* const lists[] = {"colour",   "revolve speed", "revolve radius", "spin",   "size",
                                 "velocity", "sounds",        "alpha test",     "scripts"};
    for (const char* list : lists)
    {
        // A new host for each list keeps the logged lines of one case out of the next.
        TSceneHost host;
        TEmitterFixture fixture;
        const std::string name(list);
        if (name == "colour")
            fixture.ColourCurve = huge;
        else if (name == "revolve speed")
            fixture.RevolveSpeedCurve = huge;
        else if (name == "revolve radius")
            fixture.RevolveRadiusCurve = huge;
        else if (name == "spin")
            fixture.SpinCurve = huge;
        else if (name == "size")
            fixture.SizeCurve = huge;
        else if (name == "velocity")
            fixture.VelocityCurve = huge;
        else if (name == "sounds")
            fixture.Sounds = huge;
        else if (name == "alpha test")
            fixture.AlphaTestCurve = huge;
        else
            fixture.Scripts = huge;
        std::string body = fixture.Body(*NewEmitter());
        ASSERT_LT(body.size(), 2000u) << list;
        // Zero bytes follow the count, so the load has to fail because of the count and not
        // because the data ended right behind it. The assertion above ensures that resize only
        // lengthens the body.
        body.resize(2000, '\0');
        TRead read = ReadBody(body, 366, "bad");
        EXPECT_FALSE(read.Good) << list;
        EXPECT_EQ(
            std::vector<std::string>{"Tolvek Graphic SParticleEmitter Load Failed! Name : bad"},
            host.Resources.TakeLines())
            << list;
    }
}

TEST(SParticleEmitterTest, ABodyCutShortInsideTheDroppedWordsFails)
{
    TObjectPtr<SParticleEmitter> source = NewEmitter();
    TEmitterFixture fixture;
    fixture.Version = 346;
    const std::string body = fixture.Body(*source);
    // Up to the middle of the four dropped bytes after the emission rate.
    const std::string cut = body.substr(0, 11 * 4 + 2 * 4 + 2);
    TRead read = ReadBody(cut, 346);
    EXPECT_FALSE(read.Good);
}

// The source gets stored settings, unstored settings and run-time state, each different from the
// target's, so the checks can tell which of them CopyTo carries over.
TEST(SParticleEmitterTest, CopyToCopiesTheSettingsAndSharesMaterialMeshAndSounds)
{
    TSceneHost host;
    TObjectPtr<SParticleEmitter> source = DistinctEmitter();
    source->Disabled = 1;
    source->Capacity = 17;
    source->Burst = 5;
    source->RestSpeedSquared = 2.5f;
    source->EmitterScale = 3.0f;
    source->Started = 1;
    TObjectPtr<SParticleMaterial> material = TCreate<SParticleMaterial>("SParticleMaterial");
    source->SetMaterial(material.get());
    TObjectPtr<STexture> mesh = TCreate<STexture>("STexture");
    // SpawnMesh is assigned directly, which adds no reference. This one belongs to the source
    // emitter.
    mesh->AddRef();
    source->SpawnMesh = mesh.get();
    TObjectPtr<SParticleSound> sound = NewSound("hit", "Sound/hit.ogg");
    sound->AddRef();
    source->Sounds = {sound.get(), nullptr};

    TObjectPtr<SParticleEmitter> target = NewEmitter("copy");
    // This field is not copied. The target keeps its 77, and the expected emitter gets the same
    // value so that the byte comparison still holds.
    target->ShakeWordA = 77;
    TObjectPtr<SParticleMaterial> old = TCreate<SParticleMaterial>("SParticleMaterial");
    target->SetMaterial(old.get());
    ASSERT_EQ(1, source->CopyTo(target.get()));

    TObjectPtr<SParticleEmitter> expected = DistinctEmitter();
    expected->ShakeWordA = 77;
    EXPECT_EQ(Settings(*expected), Settings(*target));
    EXPECT_EQ(77u, target->ShakeWordA);
    EXPECT_EQ(1u, target->Disabled);
    EXPECT_EQ(17, target->Capacity);
    EXPECT_EQ(5, target->Burst);
    EXPECT_EQ(2.5f, target->RestSpeedSquared);
    // Run-time state stays the target's own.
    EXPECT_EQ(1.0f, target->EmitterScale);
    EXPECT_EQ(0u, target->Started);
    EXPECT_STREQ("copy", target->GetName());

    EXPECT_EQ(material.get(), target->Material);
    // The test's pointer, the source and the target make three. The target's former material falls
    // back to one, the test's own, because the copy released it.
    EXPECT_EQ(3u, material->GetRefCount());
    EXPECT_EQ(1u, old->GetRefCount());
    EXPECT_EQ(mesh.get(), target->SpawnMesh);
    EXPECT_EQ(3u, mesh->GetRefCount());
    ASSERT_EQ(2u, target->Sounds.size());
    EXPECT_EQ(sound.get(), target->Sounds[0]);
    EXPECT_EQ(nullptr, target->Sounds[1]);
    EXPECT_EQ(3u, sound->GetRefCount());

    // The target gives its references back when it goes.
    target.reset();
    EXPECT_EQ(2u, material->GetRefCount());
    EXPECT_EQ(2u, mesh->GetRefCount());
    EXPECT_EQ(2u, sound->GetRefCount());
}

TEST(SParticleEmitterTest, CopyToATargetThatIsNoEmitterCopiesNothing)
{
    TObjectPtr<SParticleEmitter> source = DistinctEmitter();
    TObjectPtr<SParticleSound> sound = NewSound("s", "");
    // The sound's bytes are taken beforehand to prove that a refused copy has not written into an
    // object of the wrong class.
    const std::string before = TWritten(*sound);
    EXPECT_EQ(0, source->CopyTo(sound.get()));
    EXPECT_EQ(0, source->CopyTo(nullptr));
    EXPECT_EQ(before, TWritten(*sound));
}

// The result passed in decides the outcome: 0 logs the failure and leaves the material alone, 1
// marks the material as loaded, and -1 does neither.
TEST(SParticleEmitterTest, LoadCompletionLogsAFailureAndHandsOtherResultsToTheMaterial)
{
    TSceneHost host;
    TObjectPtr<SParticleEmitter> emitter = NewEmitter("sparks");
    TObjectPtr<SParticleMaterial> material = TCreate<SParticleMaterial>("SParticleMaterial");
    emitter->SetMaterial(material.get());

    emitter->FileOverlapAsynComplete(nullptr, 0);
    EXPECT_EQ(
        std::vector<std::string>{"Tolvek Graphic SParticleEmitter Load Failed! Name : sparks"},
        host.Resources.TakeLines());
    EXPECT_EQ(0, material->IsLoaded());
    EXPECT_EQ(0, material->IsFailed());

    emitter->FileOverlapAsynComplete(nullptr, -1);
    EXPECT_EQ(0, material->IsLoaded());
    EXPECT_EQ(0, material->IsFailed());
    emitter->FileOverlapAsynComplete(nullptr, 1);
    EXPECT_EQ(1, material->IsLoaded());
    // Covers both calls since the last check, so neither -1 nor 1 may log.
    EXPECT_TRUE(host.Resources.TakeLines().empty());

    // Without a material a success does nothing.
    NewEmitter()->FileOverlapAsynComplete(nullptr, 1);
    EXPECT_TRUE(host.Resources.TakeLines().empty());
}

TEST(SParticleEmitterTest, MemorySizeCountsPoolPathCurvesSoundsAndTheMaterial)
{
    TObjectPtr<SParticleEmitter> e = NewEmitter();
    EXPECT_EQ(0u, e->GetMemorySize());
    e->Particles.resize(3);
    e->PathPoints.resize(2);
    e->ColorCurve.resize(2);
    e->AlphaTestCurve.resize(1);
    e->RevolveSpeedCurve.resize(1);
    e->RevolveRadiusCurve.resize(1);
    e->SpinCurve.resize(1);
    e->SizeCurve.resize(1);
    e->VelocityCurve.resize(1);
    // release hands the sound's first reference to the list, so no AddRef is needed. The empty
    // place must be skipped when sizes are summed.
    e->Sounds = {NewSound("a", "").release(), nullptr};
    TObjectPtr<SParticleMaterial> material = TCreate<SParticleMaterial>("SParticleMaterial");
    e->SetMaterial(material.get());
    // The emitter object itself is not part of the sum, as the 0 for a fresh one shows. The
    // factors of 2 on the speed multiplier and the vector scale stand for two curves of one key
    // each that share a key type.
    const size_t expected =
        3 * sizeof(SParticle) + 2 * sizeof(SVector3) + 2 * sizeof(SParticleColorScale) +
        sizeof(SParticleAlphaTest) + 2 * sizeof(SRotSpeedMultiplier) + sizeof(SRevolutionRadius) +
        2 * sizeof(SVector3Scale) + sizeof(SParticleSound) + material->GetMemorySize();
    EXPECT_EQ(expected, e->GetMemorySize());
    EXPECT_EQ(0, e->GetExtraCount());
}

TEST(SParticleEmitterTest, EmitterAndSoundAreMadeByTheirExactNames)
{
    // The pointer takes over the reference the object is created with, so the count stays at 1.
    TObjectPtr<SObject> emitter(SCRuntime::CreateObjectByName("SParticleEmitter"));
    ASSERT_NE(nullptr, emitter);
    EXPECT_EQ(1, emitter->IsKindOf(&SParticleEmitter::s_runtime));
    EXPECT_EQ(1, emitter->IsKindOf(&SGraphicObject::s_runtime));
    EXPECT_EQ(1u, emitter->GetRefCount());

    TObjectPtr<SObject> sound(SCRuntime::CreateObjectByName("SParticleSound"));
    ASSERT_NE(nullptr, sound);
    EXPECT_EQ(1, sound->IsKindOf(&SParticleSound::s_runtime));
    EXPECT_EQ(0, sound->IsKindOf(&SParticleEmitter::s_runtime));

    // Wrong case, one letter short, one letter long and empty: a lookup by prefix or without
    // regard to case would find a class for at least one of them.
    for (const char* name : {"sparticleemitter", "SParticleEmitte", "SParticleEmitterX", ""})
        EXPECT_EQ(nullptr, SCRuntime::CreateObjectByName(name)) << name;
}
