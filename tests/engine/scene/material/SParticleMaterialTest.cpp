/*
 * Checks how particle materials and their noise and corrosion kinds are stored, keyed for batching
 * and shown to the device. Helpers lay out the expected bytes on their own: material body,
 * particle words, a batch key in newer versions, an embedded bump operator, then textures and
 * coordinate filters, with the derived kinds adding their fields at the end. The batch key is a
 * checksum over chosen words and is held as a plain field, so tests that change words directly
 * must compute it again before asking about batches. Batching then compares key and textures, and
 * refuses the derived kinds outright. The last test follows the fields into the device's
 * structures, where they have other names.
 */
#include "engine/scene/material/SParticleMaterial.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/base/codec/SCrc32.h"
#include "engine/base/math/SMatrix4.h"
#include "engine/graphic/pipeline/SEmitterBatch.h"
#include "engine/scene/material/SCorrosionParticelMaterial.h"
#include "engine/scene/material/SNoiseParticelMaterial.h"
#include "engine/scene/material/SPannerFilter.h"
#include "engine/scene/material/SScalerFilter.h"
#include "engine/scene/texture/STexture.h"
#include "tests/engine/graphic/pipeline/TEmitterFakes.h"
#include "tests/engine/scene/TFixtureWriter.h"
#include "tests/engine/scene/TSceneHost.h"
#include "tests/engine/scene/TSceneMaterials.h"

namespace
{
// The particle's own words after the material body, in file order.
struct TParticleWords
{
    // The one particle word that KeyOf leaves out, so materials that differ only here have equal
    // keys and can still share a batch.
    uint32_t ParticleWord = 0;
    uint32_t TintColor = 0xFFFFFFFFu;
    uint32_t TintSource = 0;
    uint32_t SecondStage = 0;
    uint32_t StageOpMode = 0;
    uint32_t ComplementArg = 0;
    uint32_t UseCoordFilter = 0;
    uint32_t ExtraStage = 0;
    // Stored last of the nine words but hashed seventh in the key, so file order and key order
    // must not be mixed up.
    uint32_t ColorOp = 6;
};

// A particle's material body: the three defaults the particle changes.
TMaterialBody ParticleMaterialBody()
{
    TMaterialBody body;
    // These three differ from a plain material's defaults and are also hashed into the key. A
    // wrong value would therefore break both the body comparison and the key.
    body.DepthWrite = 0;
    body.TwoSided = 1;
    body.BlendMode = 3;
    return body;
}

// The key over the words the test lists, little-endian as the file defines it.
uint32_t KeyOf(const TMaterialBody& body, const TParticleWords& words)
{
    // Thirteen words, 52 bytes: five from the material body and eight from the particle. A
    // checksum depends on order, so this sequence has to match ComputeBatchKey's exactly, even
    // though it is not the order in the file.
    TFixtureWriter record;
    record.U32(body.BlendMode).U32(body.TwoSided).U32(body.AlphaTest).U32(body.MultiPass);
    record.U32(words.SecondStage).U32(words.StageOpMode).U32(words.ColorOp);
    record.U32(words.UseCoordFilter).U32(words.ExtraStage).U32(body.DepthWrite);
    record.U32(words.TintSource).U32(words.TintColor).U32(words.ComplementArg);
    return SToCrc32(record.Bytes().data(), static_cast<int32_t>(record.Bytes().size()));
}

// A default bump operator's body of the file version given, its slots empty.
std::string DefaultBumpBody(uint32_t version)
{
    TFixtureWriter writer;
    // The embedded operator's material body keeps the plain defaults, not the particle's three
    // changed ones. It takes the version as well, since it is part of the same file.
    writer.Raw(TMaterialBody().Bytes(version)).U32(0).U32(0).U32(0);
    // Scale 0, offset 1 and the identity matrix 1, 0, 0, 1. SOperatorTest's bump body has the same
    // layout with other values.
    writer.F32(0.0f).F32(1.0f).F32(1.0f).F32(0.0f).F32(0.0f).F32(1.0f);
    writer.U32(0).F32(0.04f).U32(0).U32(0).U32(0).U32(0);
    // The three empty material slots of the bump operator.
    writer.U32(0).U32(0).U32(0);
    return writer.Bytes();
}

// A particle body; `version` below 321 leaves the key out.
std::string ParticleBody(uint32_t version, const TMaterialBody& body, const TParticleWords& words,
                         const std::string& tail)
{
    TFixtureWriter writer;
    writer.Raw(body.Bytes(version));
    writer.U32(words.ParticleWord).U32(words.TintColor).U32(words.TintSource);
    writer.U32(words.SecondStage).U32(words.StageOpMode).U32(words.ComplementArg);
    writer.U32(words.UseCoordFilter).U32(words.ExtraStage).U32(words.ColorOp);
    if (version >= 321)
        writer.U32(KeyOf(body, words));
    // The bump stage is a part of the particle and not a slot, so its body stands here bare,
    // without a presence word, class or name in front. The tail begins with the texture slots.
    writer.Raw(DefaultBumpBody(version)).Raw(tail);
    return writer.Bytes();
}

// No textures, no coordinate filters.
std::string EmptyTail()
{
    TFixtureWriter writer;
    // One zero for each slot: two textures, then two coordinate filters.
    writer.U32(0).U32(0).U32(0).U32(0);
    return writer.Bytes();
}
} // namespace

TEST(SParticleMaterialTest, KindsAreRegisteredWithTheirChangedDefaults)
{
    // The derived kinds are created by name but held as the base class, so one loop checks that
    // they all inherit the same changed defaults.
    for (const char* name :
         {"SParticleMaterial", "SNoiseParticelMaterial", "SCorrosionParticelMaterial"})
    {
        TObjectPtr<SParticleMaterial> material = TCreate<SParticleMaterial>(name);
        ASSERT_NE(nullptr, material) << name;
        EXPECT_EQ(0u, material->DepthWrite) << name;
        EXPECT_EQ(1u, material->TwoSided) << name;
        EXPECT_EQ(3u, material->BlendMode) << name;
        EXPECT_EQ(6u, material->ColorOp) << name;
        EXPECT_EQ(0xFFFFFFFFu, material->TintColor) << name;
    }
}

TEST(SParticleMaterialTest, DefaultMaterialWritesItsBodyWithTheKeyOfTheThirteenWords)
{
    TObjectPtr<SParticleMaterial> material = TCreate<SParticleMaterial>("SParticleMaterial");
    const std::string expected =
        ParticleBody(366, ParticleMaterialBody(), TParticleWords(), EmptyTail());
    EXPECT_EQ(expected, TWritten(*material));
    // KeyOf is computed apart from the engine's code. Agreement with it proves the choice and
    // order of the hashed words, which comparing BatchKey with ComputeBatchKey alone could not.
    EXPECT_EQ(KeyOf(ParticleMaterialBody(), TParticleWords()), material->BatchKey);
    EXPECT_EQ(material->BatchKey, material->ComputeBatchKey());
}

TEST(SParticleMaterialTest, KeyIsReadFrom321AndComputedAfterTheBodyBefore)
{
    TMaterialBody body = ParticleMaterialBody();
    // Values away from the defaults, so the key of a default material cannot pass for the expected
    // one.
    body.AlphaTest = 1;
    TParticleWords words;
    words.TintColor = 0x80FF2010u;
    words.ColorOp = 4;
    words.ComplementArg = 1;
    // The two sides of the format change: 320 has no key in the body, 321 is the first version
    // that has one.
    for (uint32_t version : {320u, 321u})
    {
        std::string bytes = ParticleBody(version, body, words, EmptyTail());
        if (version >= 321)
        {
            // A stored key is taken as it is, not recomputed.
            bytes.replace(body.Bytes(version).size() + 9 * 4, 4, TU32(0x12345678u));
        }
        TObjectPtr<SParticleMaterial> material = TCreate<SParticleMaterial>("SParticleMaterial");
        TReadArchive archive(bytes, version);
        material->Serialize(*archive);
        EXPECT_FALSE(archive->HasFailed()) << version;
        EXPECT_EQ(1, archive->IsEOF()) << version;
        // At 321 the stored 0x12345678 must survive although it does not match the words. At 320
        // the key can only come from the words, which is why it is computed after they are read.
        EXPECT_EQ(version >= 321 ? 0x12345678u : KeyOf(body, words), material->BatchKey) << version;
        EXPECT_EQ(0x80FF2010u, material->TintColor);
        EXPECT_EQ(1u, material->AlphaTest);
    }
}

// Textures are stored by class and name and resolve to the registry's objects, while a coordinate
// filter is written out in full and belongs to the material. Comparing the rewritten bytes covers
// both forms at once.
TEST(SParticleMaterialTest, TexturesAreSharedAndFiltersEmbeddedOnARoundTrip)
{
    TSceneHost host;
    TFixtureWriter tail;
    tail.Ref("STexture", "spark").Ref("STexture", "ripple");
    // A filter record goes straight from its name to its body. It has no word that chooses between
    // reference and inline, unlike the operators' slots.
    tail.U32(1).Str("SPannerFilter").Str("pan").Raw(TMaterialBody().Bytes());
    tail.U32(0).U32(0).U32(0).F32(0.0f).F32(0.0f).U32(0).U32(0); // filter body, offsets, words
    tail.F32(0.5f).U32(1).U32(0);                                // rate, directions
    // The second coordinate filter is empty.
    tail.U32(0);
    TParticleWords words;
    words.ParticleWord = 9;
    words.UseCoordFilter = 1;
    const std::string bytes = ParticleBody(366, ParticleMaterialBody(), words, tail.Bytes());

    TObjectPtr<SParticleMaterial> material = TCreate<SParticleMaterial>("SParticleMaterial");
    TReadArchive archive(bytes, 366);
    material->Serialize(*archive);
    ASSERT_FALSE(archive->HasFailed());
    EXPECT_EQ(1, archive->IsEOF());
    EXPECT_EQ(host.FindRegistered("STexture", "spark"), material->GetTexture());
    EXPECT_EQ(host.FindRegistered("STexture", "ripple"), material->GetTexture2());
    ASSERT_NE(nullptr, dynamic_cast<SPannerFilter*>(material->CoordFilter1));
    EXPECT_EQ(nullptr, material->CoordFilter2);
    // The registry's reference and the material's.
    EXPECT_EQ(2u, material->Texture->GetRefCount());
    EXPECT_EQ(bytes, TWritten(*material));
}

// A wrong kind empties only its own slot. The reader still has to consume the whole record, or the
// slots after it would be read from the wrong place.
TEST(SParticleMaterialTest, ReferencesOfTheWrongKindReadAsNone)
{
    TSceneHost host;
    TFixtureWriter tail;
    // The second reference is a good one, so finding it shows that the rejected first one was
    // consumed in full.
    tail.Ref("SConstColor", "tint").Ref("STexture", "second");
    // An embedded filter that is no coordinate filter.
    tail.U32(1).Str("SConstColor").Str("c").Raw(TMaterialBody().Bytes());
    // The rest of the constant colour's body: three words and the colour. The object is read
    // completely before it turns out to be no filter, which the end-of-file check confirms.
    tail.U32(0).U32(0).U32(0).U32(0xFF000000u);
    tail.U32(0);
    const std::string bytes =
        ParticleBody(366, ParticleMaterialBody(), TParticleWords(), tail.Bytes());
    TObjectPtr<SParticleMaterial> material = TCreate<SParticleMaterial>("SParticleMaterial");
    TReadArchive archive(bytes, 366);
    material->Serialize(*archive);
    EXPECT_EQ(1, archive->IsEOF());
    EXPECT_EQ(nullptr, material->GetTexture());
    EXPECT_NE(nullptr, material->GetTexture2());
    EXPECT_EQ(nullptr, material->CoordFilter1);
}

// Starts from two alike materials and changes one thing at a time. A share needs equal keys and
// the same objects in both texture slots, and neither side may be of the noise or corrosion kind.
TEST(SParticleMaterialTest, BatchingFollowsTexturesAndKeyButNeverTheNoiseOrCorrosionKinds)
{
    auto loaded = [](SParticleMaterial& material)
    {
        // The key as a loaded material holds it.
        material.BatchKey = material.ComputeBatchKey();
    };
    TObjectPtr<SParticleMaterial> a = TCreate<SParticleMaterial>("SParticleMaterial");
    TObjectPtr<SParticleMaterial> b = TCreate<SParticleMaterial>("SParticleMaterial");
    // ParticleWord is not hashed, so the keys stay equal and sharing is still expected.
    a->ParticleWord = 1;
    b->ParticleWord = 2;
    loaded(*a);
    loaded(*b);
    EXPECT_EQ(1, a->CanShareBatch(b.get()));
    EXPECT_EQ(1, a->CanShareBatch(a.get()));

    b->TintColor = 0xFF00FF00u;
    // The assignment above changes only TintColor. Without this call the old key would remain and
    // the two would still count as alike.
    loaded(*b);
    EXPECT_EQ(0, a->CanShareBatch(b.get()));
    EXPECT_EQ(0, a->CanShareBatch(nullptr));

    TSceneHost host;
    TObjectPtr<STexture> texture = TCreate<STexture>("STexture");
    TObjectPtr<SParticleMaterial> c = TCreate<SParticleMaterial>("SParticleMaterial");
    c->SetTexture(texture.get());
    loaded(*c);
    // Here the keys are equal and only the first texture differs: null in `a`, set in `c`.
    EXPECT_EQ(0, a->CanShareBatch(c.get()));
    a->SetTexture(texture.get());
    // No new key is needed after SetTexture, because textures are compared on their own and are
    // not among the hashed words.
    EXPECT_EQ(1, a->CanShareBatch(c.get()));
    c->SetTexture2(texture.get());
    // The second slot counts as well: the keys and first textures still match.
    EXPECT_EQ(0, a->CanShareBatch(c.get()));

    TObjectPtr<SNoiseParticelMaterial> noise1 =
        TCreate<SNoiseParticelMaterial>("SNoiseParticelMaterial");
    TObjectPtr<SNoiseParticelMaterial> noise2 =
        TCreate<SNoiseParticelMaterial>("SNoiseParticelMaterial");
    TObjectPtr<SCorrosionParticelMaterial> corrosion =
        TCreate<SCorrosionParticelMaterial>("SCorrosionParticelMaterial");
    TObjectPtr<SParticleMaterial> plain = TCreate<SParticleMaterial>("SParticleMaterial");
    for (SParticleMaterial* material :
         {static_cast<SParticleMaterial*>(noise2.get()),
          static_cast<SParticleMaterial*>(corrosion.get()), plain.get()})
        loaded(*material);
    loaded(*noise1);
    // Equal keys rule out the key as the reason for the refusals below, leaving the kind as the
    // cause.
    ASSERT_EQ(noise1->BatchKey, noise2->BatchKey);
    EXPECT_EQ(0, noise1->CanShareBatch(noise2.get()));
    // A noise material may not even share with itself, whereas the plain `a` above can.
    EXPECT_EQ(0, noise1->CanShareBatch(noise1.get()));
    // Asked from the plain side, the answer is the same, so the check looks at the other
    // material's kind and not just at its own.
    EXPECT_EQ(0, plain->CanShareBatch(noise1.get()));
    EXPECT_EQ(0, corrosion->CanShareBatch(corrosion.get()));
    EXPECT_EQ(0, plain->CanShareBatch(corrosion.get()));
}

// The noise fields grew in two steps: version 328 added two accelerations and a mode word, and 329
// added a fourth height. Fields that a version does not store must read as zero.
TEST(SParticleMaterialTest, NoiseBodyReadsItsLaterFieldsByVersion)
{
    struct TCase
    {
        uint32_t version;
        bool fourthHeight;
        bool accelerations;
    };
    // Version 328 is the telling case. The height is the later addition but sits earlier in the
    // body, so the two version checks cannot follow the order in which the fields appeared.
    const TCase cases[] = {{327, false, false}, {328, false, true}, {329, true, true}};
    for (const TCase& c : cases)
    {
        TSceneHost host;
        // Creating a noise material draws a random phase, so the scripted source must be in place
        // before TCreate.
        TScriptedRandom random({0});
        TFixtureWriter tail;
        tail.Raw(EmptyTail());
        // The first value is NoiseSpeedU, 0.1, and the last is NoiseHeight[2], 0.6. A fourth
        // height, 0.7, follows directly where the version has one.
        tail.F32(0.1f).F32(0.2f).F32(0.3f).F32(0.4f).F32(0.5f).F32(0.6f);
        if (c.fourthHeight)
            tail.F32(0.7f);
        // NoiseBlend, stored in every version tried here. It lies between the two optional parts,
        // so a wrong version check would shift it.
        tail.U32(1);
        if (c.accelerations)
            tail.F32(2.0f).F32(3.0f).U32(1);
        // The middle reference has the wrong class. NoiseTexture2 must read as null while
        // NoiseTexture3 is still found behind it.
        tail.Ref("STexture", "n1").Ref("SConstColor", "n2").Ref("STexture", "n3");
        const std::string bytes =
            ParticleBody(c.version, ParticleMaterialBody(), TParticleWords(), tail.Bytes());
        TObjectPtr<SNoiseParticelMaterial> noise =
            TCreate<SNoiseParticelMaterial>("SNoiseParticelMaterial");
        TReadArchive archive(bytes, c.version);
        noise->Serialize(*archive);
        EXPECT_FALSE(archive->HasFailed()) << c.version;
        EXPECT_EQ(1, archive->IsEOF()) << c.version;
        EXPECT_EQ(0.1f, noise->NoiseSpeedU);
        EXPECT_EQ(0.6f, noise->NoiseHeight[2]);
        EXPECT_EQ(c.fourthHeight ? 0.7f : 0.0f, noise->NoiseHeight[3]) << c.version;
        EXPECT_EQ(1u, noise->NoiseBlend);
        EXPECT_EQ(c.accelerations ? 2.0f : 0.0f, noise->NoiseAccelU) << c.version;
        EXPECT_EQ(c.accelerations ? 3.0f : 0.0f, noise->NoiseAccelV) << c.version;
        EXPECT_EQ(c.accelerations ? 1u : 0u, noise->NoiseMode) << c.version;
        EXPECT_EQ(host.FindRegistered("STexture", "n1"), noise->NoiseTexture1);
        EXPECT_EQ(nullptr, noise->NoiseTexture2);
        EXPECT_NE(nullptr, noise->NoiseTexture3);
    }
}

TEST(SParticleMaterialTest, NoiseAndCorrosionKindsRoundTripEveryStoredField)
{
    TSceneHost host;
    // 1073741824 is 2^30, half of 2^31, and comes out as a phase of 0.5.
    TScriptedRandom random({1073741824});
    TObjectPtr<SNoiseParticelMaterial> noise =
        TCreate<SNoiseParticelMaterial>("SNoiseParticelMaterial");
    EXPECT_EQ(0.5f, noise->NoisePhase);
    // The values set here differ from the defaults and include the fields that came with versions
    // 328 and 329, so a field dropped in writing or reading shows.
    noise->NoiseHeight[3] = 0.25f;
    noise->NoiseAccelV = -1.5f;
    noise->NoiseMode = 1;
    noise->TintSource = 2;
    TObjectPtr<STexture> texture = TCreate<STexture>("STexture");
    texture->SetName("grain");
    noise->NoiseTexture2 = texture.get();
    // The slot takes a reference of its own, next to the one that `texture` holds.
    texture->AddRef();
    const std::string noiseBytes = TWritten(*noise);
    TObjectPtr<SNoiseParticelMaterial> noiseRead =
        TCreate<SNoiseParticelMaterial>("SNoiseParticelMaterial");
    TReadArchive noiseArchive(noiseBytes, 366);
    noiseRead->Serialize(*noiseArchive);
    EXPECT_EQ(1, noiseArchive->IsEOF());
    EXPECT_EQ(0.25f, noiseRead->NoiseHeight[3]);
    EXPECT_EQ(-1.5f, noiseRead->NoiseAccelV);
    EXPECT_EQ(1u, noiseRead->NoiseMode);
    EXPECT_EQ(2u, noiseRead->TintSource);
    // The key is read back from the file, and TintSource is one of its words, so the stored key
    // must already reflect the 2 set above.
    EXPECT_EQ(noise->BatchKey, noiseRead->BatchKey);
    ASSERT_NE(nullptr, noiseRead->NoiseTexture2);
    EXPECT_STREQ("grain", noiseRead->NoiseTexture2->GetName());
    EXPECT_EQ(noiseBytes, TWritten(*noiseRead));

    TObjectPtr<SCorrosionParticelMaterial> corrosion =
        TCreate<SCorrosionParticelMaterial>("SCorrosionParticelMaterial");
    corrosion->CorrosionMode = 2;
    corrosion->CorrosionScaleU = 0.5f;
    corrosion->CorrosionParamC = 3.0f;
    // A run-time value. 9.0 appears nowhere in the expected tail, and the object read back starts
    // at 0.
    corrosion->CorrosionTime = 9.0f;
    TFixtureWriter expectedTail;
    // Mode 2 and CorrosionScaleU 0.5 come first, then three fields left at their defaults, then
    // CorrosionParamC 3.0.
    expectedTail.U32(2).F32(0.5f).F32(0.0f).F32(1.0f).F32(1.0f).F32(3.0f).U32(0);
    const std::string corrosionBytes = TWritten(*corrosion);
    const std::string particlePart =
        ParticleBody(366, ParticleMaterialBody(), TParticleWords(), EmptyTail());
    // The corrosion fields follow an unchanged particle body. Its key is that of a default
    // particle, so the corrosion values play no part in the key.
    EXPECT_EQ(particlePart + expectedTail.Bytes(), corrosionBytes);
    TObjectPtr<SCorrosionParticelMaterial> corrosionRead =
        TCreate<SCorrosionParticelMaterial>("SCorrosionParticelMaterial");
    TReadArchive corrosionArchive(corrosionBytes, 366);
    corrosionRead->Serialize(*corrosionArchive);
    EXPECT_EQ(1, corrosionArchive->IsEOF());
    EXPECT_EQ(2u, corrosionRead->CorrosionMode);
    EXPECT_EQ(3.0f, corrosionRead->CorrosionParamC);
    // Run-time values are not in the file.
    EXPECT_EQ(0.0f, corrosionRead->CorrosionTime);
}

// Carries the sharing rule through to the batch: emitters with alike plain materials end up in one
// record, and a corrosion emitter opens a second one.
TEST(SParticleMaterialTest, EmitterBatchesJoinOnlyAlikePlainParticleMaterials)
{
    TSceneHost host;
    TObjectPtr<SParticleMaterial> plain = TCreate<SParticleMaterial>("SParticleMaterial");
    TObjectPtr<SParticleMaterial> alike = TCreate<SParticleMaterial>("SParticleMaterial");
    TObjectPtr<SCorrosionParticelMaterial> corrosion =
        TCreate<SCorrosionParticelMaterial>("SCorrosionParticelMaterial");
    for (SParticleMaterial* material :
         {plain.get(), alike.get(), static_cast<SParticleMaterial*>(corrosion.get())})
        material->BatchKey = material->ComputeBatchKey();
    // The keys match and no textures are set, so the kind is all that can keep the corrosion
    // emitter apart.
    ASSERT_EQ(plain->BatchKey, corrosion->BatchKey);
    TEmitter first;
    first.Material = plain.get();
    TEmitter second;
    second.Material = alike.get();
    TEmitter dissolving;
    dissolving.Material = corrosion.get();
    SEmitterBatch batch;
    // The order fixes the record indexes: the first emitter opens record 0, the second joins it,
    // and the third opens record 1.
    for (TEmitter* emitter : {&first, &second, &dissolving})
        batch.AddEmitter(4, emitter, nullptr);
    // The dissolving emitter draws with its own material, never the plain record's.
    ASSERT_EQ(2u, batch.GetRecordCount());
    EXPECT_EQ(2u, batch.GetRecord(0).nodes.size());
    EXPECT_EQ(static_cast<SGraphicObject*>(corrosion.get()), batch.GetRecord(1).material);
}

// The device structures use other names than the material, so each value is followed from one to
// the other. Distinct numbers make a swapped pair visible.
TEST(SParticleMaterialTest, DeviceViewsCarryTheFieldsInTheirOrder)
{
    TSceneHost host;
    TObjectPtr<SParticleMaterial> particle = TCreate<SParticleMaterial>("SParticleMaterial");
    TObjectPtr<STexture> texture = TCreate<STexture>("STexture");
    TObjectPtr<STexture> bump = TCreate<STexture>("STexture");
    TObjectPtr<SScalerFilter> scaler = TCreate<SScalerFilter>("SScalerFilter");
    scaler->ScaleU = 2.0f;
    particle->SetTexture(texture.get());
    particle->SetTexture2(bump.get());
    particle->SetCoordFilter2(scaler.get());
    // words, fields and read run in parallel and must keep the same order. For example, words[4]
    // is 4, goes in through ComplementArg and must come out as AlphaReplicate.
    const uint32_t words[] = {0x11223344u, 1, 2, 3, 4, 5, 6, 7};
    uint32_t* fields[] = {&particle->TintColor,     &particle->TintSource,
                          &particle->SecondStage,   &particle->StageOpMode,
                          &particle->ComplementArg, &particle->UseCoordFilter,
                          &particle->ExtraStage,    &particle->ColorOp};
    for (size_t i = 0; i < 8; ++i)
        *fields[i] = words[i];
    particle->BumpStage.BumpScale = 0.5f;
    particle->BumpStage.BumpMatrix[1] = 0.25f;
    particle->BumpStage.AnimateBump = 1;
    particle->BumpStage.BumpAnimAmount = 0.125f;
    particle->BumpStage.BumpMode = 1;

    // The expected pointer is converted to the interface type first, because an object with
    // several bases can have a different address for each of them.
    ASSERT_EQ(static_cast<IParticleMaterialSource*>(particle.get()),
              particle->AsParticleMaterial());
    SParticleMaterialFields seen;
    particle->GetFields(&seen);
    EXPECT_EQ(static_cast<IMaterialSource*>(texture.get()), seen.Base);
    const uint32_t read[] = {seen.TFactorColor,     seen.ColorMode,      seen.TwoFrame,
                             seen.VertexAlphaBlend, seen.AlphaReplicate, seen.Animated,
                             seen.Premultiply,      seen.ColorCombine};
    for (size_t i = 0; i < 8; ++i)
        EXPECT_EQ(words[i], read[i]) << i;
    EXPECT_EQ(static_cast<IMaterialSource*>(bump.get()), seen.DistortTexture);
    // Only the second coordinate filter was set, so a value here would mean that the two slots
    // were swapped.
    EXPECT_EQ(nullptr, seen.FrameFilter);
    ASSERT_NE(nullptr, seen.SecondFrameFilter);
    EXPECT_EQ(0.5f, seen.BumpScale);
    // BumpOffset was never assigned, so this is the bump stage's default of 1.
    EXPECT_EQ(1.0f, seen.BumpOffset);
    EXPECT_EQ(0.25f, seen.BumpMatrix[1]);
    // The bump stage changes names on the way: AnimateBump becomes Rotate, BumpAnimAmount becomes
    // RotateScale, and BumpMode becomes Luminance.
    EXPECT_EQ(1u, seen.Rotate);
    EXPECT_EQ(0.125f, seen.RotateScale);
    EXPECT_EQ(1u, seen.Luminance);
    // The coordinate filter serves as the device's frame filter.
    IFrameFilterSource* frame = seen.SecondFrameFilter->AsFrameFilter();
    ASSERT_NE(nullptr, frame);
    const SMatrix4* matrix = frame->GetFrameMatrix(64, 64);
    ASSERT_NE(nullptr, matrix);
    // The matrix holds the inverse of the scale: ScaleU 2.0 gives 1 / 2 = 0.5.
    EXPECT_EQ(0.5f, matrix->m[0]);

    // 536870912 is 2^29, a quarter of 2^31, so the phase drawn at creation is 0.25 and appears
    // below as TimeOffset.
    TScriptedRandom random({536870912});
    TObjectPtr<SNoiseParticelMaterial> noise =
        TCreate<SNoiseParticelMaterial>("SNoiseParticelMaterial");
    noise->NoiseTexture3 = texture.get();
    texture->AddRef();
    noise->NoiseBlend = 1;
    noise->ColorOp = 4;
    noise->NoiseMode = 1;
    noise->NoiseOffset[1] = 0.75f;
    ASSERT_NE(nullptr, noise->AsNoiseParticleMaterial());
    SNoiseParticleMaterialFields noiseSeen;
    noise->AsNoiseParticleMaterial()->GetFields(&noiseSeen);
    EXPECT_EQ(nullptr, noiseSeen.Texture0);
    // The view numbers the noise textures from 0 and the material from 1, so NoiseTexture3 comes
    // out as Texture2, while Texture0 is null because NoiseTexture1 was never set.
    EXPECT_EQ(static_cast<IMaterialSource*>(texture.get()), noiseSeen.Texture2);
    EXPECT_EQ(1u, noiseSeen.VertexColor);
    EXPECT_EQ(4u, noiseSeen.ColorCombine);
    EXPECT_EQ(1u, noiseSeen.Mode);
    // NoiseSpeedU is not assigned above, so 0.68 is its default. The distortion power and height
    // below are defaults too.
    EXPECT_EQ(0.68f, noiseSeen.SpeedU);
    EXPECT_EQ(0.75f, noiseSeen.SpeedV);
    EXPECT_EQ(0.25f, noiseSeen.TimeOffset);
    EXPECT_EQ(0.75f, noiseSeen.Time2[1]);
    EXPECT_EQ(0.1f, noiseSeen.DistortionPower);
    EXPECT_EQ(0.29f, noiseSeen.HeightPower[2]);

    TObjectPtr<SCorrosionParticelMaterial> corrosion =
        TCreate<SCorrosionParticelMaterial>("SCorrosionParticelMaterial");
    corrosion->CorrosionMode = 3;
    corrosion->CorrosionScaleU = 2.0f;
    corrosion->CorrosionScaleV = 4.0f;
    corrosion->CorrosionTime = 0.5f;
    corrosion->CorrosionParamA = 5.0f;
    corrosion->CorrosionParamB = 6.0f;
    corrosion->CorrosionParamC = 7.0f;
    corrosion->CorrosionAlphaRef = 0.3f;
    ASSERT_NE(nullptr, corrosion->AsCorrosionParticleMaterial());
    SCorrosionParticleMaterialFields corrosionSeen;
    corrosion->AsCorrosionParticleMaterial()->GetFields(&corrosionSeen);
    EXPECT_EQ(3u, corrosionSeen.NoiseMode);
    EXPECT_EQ(nullptr, corrosionSeen.NoiseTexture);
    // The device takes offset x scale: CorrosionScaleU x CorrosionTime.
    EXPECT_EQ(1.0f, corrosionSeen.OffsetU * corrosionSeen.OffsetScale);
    // The same product for V: CorrosionScaleV 4.0 x CorrosionTime 0.5 = 2.0. Only the product is
    // checked, so how it is split between offset and scale is left open.
    EXPECT_EQ(2.0f, corrosionSeen.OffsetV * corrosionSeen.OffsetScale);
    EXPECT_EQ(5.0f, corrosionSeen.UVScale[0]);
    EXPECT_EQ(6.0f, corrosionSeen.UVScale[1]);
    EXPECT_EQ(0.3f, corrosionSeen.Threshold);
    // The three parameters part ways in the view: A and B become the two UVScale entries, 5 and 6,
    // while C becomes ParamY, 7.
    EXPECT_EQ(7.0f, corrosionSeen.ParamY);
}
