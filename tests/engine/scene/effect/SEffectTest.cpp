/*
 * Checks an effect node from creation to destruction: its defaults, its binary body in several
 * file versions, its emitter list, copying a template into an instance, and what it releases at
 * the end. The helpers build byte strings, ReadBody runs them through Serialize, and the outcome
 * is compared either field by field or as one string made by Settings. Objects are counted by
 * reference, and a TObjectPtr takes over the reference it is given, so code that puts a raw
 * pointer into an effect's list calls AddRef first. Tests that expect log lines keep a TSceneHost
 * alive and drain its lines with TakeLines.
 */
#include "engine/scene/effect/SEffect.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/scene/material/SParticleMaterial.h"
#include "engine/scene/node/SSceneNode.h"
#include "engine/scene/particle/SParticleEmitter.h"
#include "engine/scene/particle/SParticleSound.h"
#include "engine/scene/texture/STexture.h"
#include "engine/scene/trigger/SEffectTrigger.h"
#include "tests/engine/scene/TSceneHost.h"
#include "tests/engine/scene/TSceneMaterials.h"
#include "tests/engine/scene/effect/TEffectFixture.h"

namespace
{
TObjectPtr<SEffect> NewEffect(const char* name = "flash")
{
    TObjectPtr<SEffect> effect = TCreate<SEffect>("SEffect");
    // A failed creation is handed back as null instead of being dereferenced here, so the caller's
    // own assertion can report it.
    if (effect)
        effect->SetName(name);
    return effect;
}

TObjectPtr<SParticleEmitter> NewEmitter(const char* name)
{
    TObjectPtr<SParticleEmitter> emitter = TCreate<SParticleEmitter>("SParticleEmitter");
    emitter->SetName(name);
    return emitter;
}

// The node body of a plain node as a file of `version` holds it: the node base's own body with
// the versioned groups that version lacks taken out (auto-rotation from 302, 16 bytes; extended
// values from 308, 64; instance parameters from 338, 8; bound radius from 341, 4), before the
// corona reference and the material count (8 bytes).
std::string NodeBody(uint32_t version = 366)
{
    // The node is written once in the newest layout, and older bodies are cut from that string.
    // Version 331, for example, keeps the groups of 302 and 308 (80 bytes) and loses those of 338
    // and 341, so its body is 12 bytes shorter than the full one.
    TObjectPtr<SSceneNode> node = TCreate<SSceneNode>("SSceneNode");
    const std::string full = TWritten(*node);
    const std::pair<uint32_t, size_t> groups[] = {{302, 16}, {308, 64}, {338, 8}, {341, 4}};
    const size_t links = 8;
    // 92 is the sum of the four group sizes, 16 + 64 + 8 + 4, so `at` starts on the first
    // versioned byte. A group added to the table must be added to this sum too, and the table must
    // stay in file order.
    size_t at = full.size() - links - 92;
    std::string body = full.substr(0, at);
    for (const auto& group : groups)
    {
        if (version >= group.first)
            body += full.substr(at, group.second);
        // The offset moves on for a left-out group as well, because the full string holds every
        // group whatever version is asked for.
        at += group.second;
    }
    return body + full.substr(full.size() - links);
}

// Every stored field of the effect but its lists of objects, through the bench's own writer.
std::string Settings(const SEffect& effect)
{
    // Node fields such as the position are no part of this string. Two effects can therefore
    // compare equal here and still stand in different places, and a test that cares about the node
    // must check it separately.
    return TEffectFixture().Body("", effect);
}

// An embedded emitter as files hold it (its body written by the emitter).
std::string EmbeddedEmitter(const char* name, int32_t maxParticles)
{
    // The body is raw output of the emitter's own writer, placed straight after the class and
    // object names. No length is stored with it, so a reader finds the next entry only by reading
    // this one to its end.
    TObjectPtr<SParticleEmitter> emitter = NewEmitter(name);
    emitter->MaxParticleCount = maxParticles;
    TFixtureWriter w;
    w.Embedded("SParticleEmitter", name).Raw(TWritten(*emitter));
    return w.Bytes();
}

// Good and AtEnd answer different questions. A reader that skips a trailing field leaves the
// archive unfailed but not at its end, so tests of well-formed bodies check both.
struct TRead
{
    TObjectPtr<SEffect> Effect;
    bool Good = false;
    bool AtEnd = false;
};

// The name matters only for loads that fail, since the logged line carries it. The effect is
// returned after a failure too, so a test can look at what was left in it.
TRead ReadBody(const std::string& bytes, uint32_t version, const char* name = "flash")
{
    TRead read;
    read.Effect = NewEffect(name);
    TReadArchive archive(bytes, version);
    read.Effect->Serialize(*archive);
    read.Good = archive->HasFailed() == 0;
    read.AtEnd = archive->IsEOF() == 1;
    return read;
}

// The program installs the embedded-effect serializers at start-up; a test does it while it runs.
struct TEffectSerializers
{
    // The two hooks are global to the program. The object must live across both the writing and
    // the reading of an embedded effect, and its destructor clears the hooks so that later tests
    // start without them.
    TEffectSerializers()
    {
        SSetSceneNodeSerializeFunc(&SSceneNode::SerializeNodePart);
        SSetEffectResSerializeFunc(&SEffect::SerializeEffectResPart);
    }
    ~TEffectSerializers()
    {
        SSetSceneNodeSerializeFunc(nullptr);
        SSetEffectResSerializeFunc(nullptr);
    }
};

std::vector<std::string> LoadFailedLine(const std::string& name)
{
    // The result is a list of exactly one line, so comparing it with TakeLines also proves that
    // nothing else was logged.
    return {"Tolvek Graphic SEffect Load Failed! Name : " + name};
}
} // namespace

// The class, its defaults and its node answers.

TEST(SEffectTest, MadeByNameWithTheDefaultsOfItsFields)
{
    TObjectPtr<SEffect> e = NewEffect();
    ASSERT_NE(nullptr, e);
    EXPECT_STREQ("SEffect", e->GetRuntimeClass()->className);
    EXPECT_EQ(-1, e->TargetId);
    EXPECT_EQ(1000.0f, e->AttachParam);
    const float params[SEffect::FILE_PARAM_COUNT] = {0,  0,  0,  10, 10,  10, 10, 10,
                                                     10, 10, 10, 10, 100, 1,  10};
    for (uint32_t i = 0; i < SEffect::FILE_PARAM_COUNT; ++i)
        EXPECT_EQ(params[i], e->FileParams[i]) << i;
    EXPECT_EQ(0u, e->FileFlagA);
    EXPECT_EQ(1u, e->FileFlagB);
    EXPECT_EQ(1u, e->FileFlagC);
    EXPECT_EQ(-1, e->NotifyId0);
    EXPECT_EQ(0, e->NotifyId2);
    EXPECT_EQ(10.0f, e->MoveSpeed);
    EXPECT_EQ(100.0f, e->ReferenceSize);
    // The default list is not empty: it holds one time of 0. A test that needs a count word of 0
    // has to clear it first.
    EXPECT_EQ(std::vector<float>{0.0f}, e->NotifyTimes);
    EXPECT_EQ(1.0f, e->AttachVectorB.y);
    EXPECT_EQ(0.6f, e->LightInfluence);
    EXPECT_EQ(1.0f, e->TimeDilationTime);
    EXPECT_EQ(1u, e->Scalable);
    EXPECT_EQ(4.0f, e->MaxScale);
    EXPECT_EQ(0.5f, e->StopFadeTime);
    EXPECT_EQ(1u, e->UiFlag);
    EXPECT_EQ(100.0f, e->FitReferenceWidth);
    EXPECT_EQ(1.0f, e->Scale);
    EXPECT_EQ(15u, e->SourceAttachKind);
    EXPECT_EQ(15u, e->TargetAttachKind);
    EXPECT_EQ(-1, e->AttachedNodeId);
    EXPECT_EQ(1u, e->CameraShakeAllowed);
    EXPECT_EQ(1.0f, e->UiRotation.w);
    EXPECT_EQ(0.1f, e->KindMoveParam);
    EXPECT_EQ(-1, e->FollowUiNodeId);
    EXPECT_EQ(0x1, e->InitFlags);
    // The weather values the scene reads.
    EXPECT_EQ(2000.0f, e->WeatherBlock.GetFogStart());
    EXPECT_EQ(8000.0f, e->WeatherBlock.GetFogEnd());
    EXPECT_EQ(1.0f, e->WeatherBlock.GetFogAlpha());
    EXPECT_EQ(1000.0f, e->WeatherBlock.GetMusicValueA());
    EXPECT_EQ(1u, e->WeatherBlock.Word1);
    // The box the node stands in.
    const SBox& box = e->GetLocalBox();
    EXPECT_EQ(SBox::FINITE, box.state);
    EXPECT_EQ(-50.0f, box.minimum.x);
    EXPECT_EQ(50.0f, box.maximum.z);
    // A dilation list grown without values.
    e->Dilations.resize(1);
    EXPECT_EQ(1.0f, e->Dilations[0].factor);
    EXPECT_EQ(0.0f, e->Dilations[0].time);
}

TEST(SEffectTest, TheNodeAnswersOfAnEffect)
{
    TObjectPtr<SEffect> e = NewEffect();
    EXPECT_EQ(6u, e->GetRenderLayer());
    EXPECT_EQ(0, e->LineCheck({0, 0, 0}, {0, 0, 100}, nullptr));
    // Only bit 3 passes through, whatever else is set: 0xFFFFFFFF gives 8, while 0x107 gives 0
    // because its set bits are 0, 1, 2 and 8.
    for (uint32_t flags : {0x0u, 0x8u, 0xFFFFFFFFu, 0x107u})
    {
        EXPECT_EQ(flags & 8u, e->AcceptCheckFlags(flags)) << flags;
        EXPECT_EQ(flags & 8u, e->AcceptCheckFlagsA(flags)) << flags;
        EXPECT_EQ(flags & 8u, e->AcceptCheckFlagsB(flags)) << flags;
    }
    EXPECT_EQ(0, e->ReservedQueryA());
    EXPECT_EQ(0, e->ReservedQueryB());
    EXPECT_EQ(0, e->ReservedQueryC());

    // The scene's render walk asks through the effect interface: the map's mark skips the
    // effect when only moving things are drawn, and a stopping effect fades out while its owner
    // is hidden.
    IEffect* seen = e.get();
    EXPECT_EQ(0, seen->IsPlacedByMap());
    EXPECT_EQ(0, seen->IsStopping());
    e->IsMapEffect = 1;
    e->SetStopping(1);
    EXPECT_EQ(1, seen->IsPlacedByMap());
    EXPECT_EQ(1, seen->IsStopping());
}

// Walks one effect through four states: no template, a template still loading, a loaded one, and a
// loaded one with the seen mark. Only the third answers 0. Without the first two answers, an
// effect that has not been seen could wait for an update while its template is not there yet.
TEST(SEffectTest, AlwaysUpdatedWhileItsTemplateIsMissingOrLoadingOrItWasSeen)
{
    TSceneHost host;
    TObjectPtr<SEffect> e = NewEffect();
    e->SetRenderFlags(SSceneNode::RENDER_VISIBLE);
    EXPECT_EQ(1u, e->IsAlwaysUpdate());
    e->SetEffectRes("spark");
    ASSERT_NE(nullptr, e->GetTemplate());
    EXPECT_EQ(1u, e->IsAlwaysUpdate());
    // Completes the load by hand. Result 1 is the one that marks the template as loaded.
    e->GetTemplate()->FileOverlapAsynComplete(nullptr, 1);
    EXPECT_EQ(0u, e->IsAlwaysUpdate());
    e->SetRenderFlags(SSceneNode::RENDER_VISIBLE | SSceneNode::RENDER_SEEN_LAST_FRAME);
    EXPECT_EQ(1u, e->IsAlwaysUpdate());
}

// Several setters store into fields whose names say something else: SetPlayCount writes TargetId,
// SetSize writes ReferenceSize, SetStoredFloat writes ShakeStrength. The pairs checked here are
// the contract between the interface and the class, so renaming either side must keep them.
TEST(SEffectTest, TheFacadesSettersStoreTheirFields)
{
    TObjectPtr<SEffect> e = NewEffect();
    IEffect& effect = *e;
    effect.SetPlayCount(42);
    EXPECT_EQ(42, e->TargetId);
    effect.SetPlayMode(2);
    EXPECT_EQ(2u, e->PlayMode);
    // SetKind and SetPlayMode share one field. The 2 stored just before is overwritten with 1, so
    // the later call wins.
    effect.SetKind(IEffect::KIND_FREE);
    EXPECT_EQ(1u, e->PlayMode);
    effect.SetSize(250.0f);
    EXPECT_EQ(250.0f, e->ReferenceSize);
    effect.SetStoredFloat(0.75f);
    EXPECT_EQ(0.75f, e->ShakeStrength);
    effect.SetStoredIntegers(3, -1);
    EXPECT_EQ(3, e->NotifyId0);
    EXPECT_EQ(-1, e->NotifyIdBase);
    effect.SetUpdateMark(1);
    EXPECT_EQ(1u, e->IsMarked());
    EXPECT_EQ(1, effect.HasUpdateMark());
    effect.SetOwnerId(9);
    EXPECT_EQ(9, e->OwnNodeId);
    effect.SetFollowNodeId(11);
    EXPECT_EQ(11u, e->GetFollowedId());
    e->StopFadeTime = 1.5f;
    EXPECT_EQ(1.5f, effect.GetFadeTime());
    EXPECT_EQ(0, effect.IsFinished());
    e->Finished = 1;
    EXPECT_EQ(1, effect.IsFinished());
    e->SetAttachName("Bip01 Spine");
    // A null name is accepted and stored as an empty string.
    e->SetAttachGroupName(nullptr);
    EXPECT_EQ("Bip01 Spine", e->AttachName);
    EXPECT_EQ("", e->AttachGroupName);
    SEffectLogicVector record;
    record.words[5] = 77;
    e->SetLogicVector(record);
    EXPECT_EQ(77, e->LogicVector.words[5]);
}

// The body.

TEST(SEffectFileTest, DistinctValuesReadBackEqualAndTheDroppedWordsAsZero)
{
    TObjectPtr<SEffect> source = NewEffect();
    TSetDistinctEffect(*source);
    const std::string written = TWritten(*source);

    // The body comes from the effect's own writer, but the comparison uses the bench's writer. A
    // mistake made alike in the effect's reading and writing would survive a plain round trip, yet
    // still shows up in Settings.
    TRead read = ReadBody(written, 366);
    ASSERT_TRUE(read.Good);
    EXPECT_TRUE(read.AtEnd);
    EXPECT_EQ(Settings(*source), Settings(*read.Effect));
    // The writer writes the dropped words as 0, whatever the reader saw.
    TEffectFixture garbage;
    // The words without a field are filled with values that would be noticed if they were kept.
    // They go in as 0xDEADBEEF and 123.5, and the effect read from them must write the same body
    // as a fixture left at its defaults.
    garbage.DroppedWord = 0xDEADBEEFu;
    garbage.DroppedFloat = 123.5f;
    TRead again = ReadBody(garbage.Body(NodeBody(), *source), 366);
    ASSERT_TRUE(again.Good);
    TEffectFixture zeros;
    EXPECT_EQ(zeros.Body(NodeBody(), *source), TWritten(*again.Effect));
}

// Here the bytes are laid out by the fixture and not by the effect, which ties the reader to the
// file's order independently of SEffect's own writer.
TEST(SEffectFileTest, ABodyBuiltInTheFilesOrderReadsTheSameSettings)
{
    TObjectPtr<SEffect> source = NewEffect();
    TSetDistinctEffect(*source);
    TRead read = ReadBody(TEffectFixture().Body(NodeBody(), *source), 366);
    ASSERT_TRUE(read.Good);
    EXPECT_TRUE(read.AtEnd);
    EXPECT_EQ(Settings(*source), Settings(*read.Effect));
    EXPECT_EQ(source->WeatherBlock.Fog[1], read.Effect->WeatherBlock.GetFogStart());
    EXPECT_EQ("MUSIC/rain.ogg", read.Effect->WeatherBlock.GetMusicName());
    EXPECT_EQ(source->WeatherBlock.Music[2], read.Effect->WeatherBlock.GetMusicValueB());
    // Reading leaves the world box empty, so the scene does not place the node by a stale box.
    EXPECT_EQ(SBox::EMPTY, read.Effect->GetWorldBox().state);
}

TEST(SEffectFileTest, OlderVersionsLackTheirLaterFieldsAndTheNextFieldFollowsAtOnce)
{
    TSceneHost host;
    TObjectPtr<SEffect> source = NewEffect();
    TSetDistinctEffect(*source);
    TObjectPtr<SEffect> defaults = NewEffect();
    // Each flag says whether a body of that version carries the field. Where it is false, the
    // effect must keep the value it was created with.
    struct TCase
    {
        uint32_t version;
        bool snap, kindMove, screenConstant, fitOwnerBox, uiLayer;
    };
    // The versions step over the points where fields appear: 331 and 332 for the ground snap, 355
    // and 359 for the move and screen fields, 359 and 362 for the owner box, 362 and 363 for the
    // UI layer. Between 355 and 359 the table does not pin down the exact version.
    const TCase cases[] = {
        {331, false, false, false, false, false}, {332, true, false, false, false, false},
        {355, true, false, false, false, false},  {359, true, true, true, false, false},
        {362, true, true, true, true, false},     {363, true, true, true, true, true},
    };
    for (const TCase& c : cases)
    {
        TEffectFixture fixture;
        fixture.Version = c.version;
        // The lists follow the last versioned field: they must be found where they are.
        TFixtureWriter materials;
        // One named material works as a probe. If the reader took a field the version lacks, or
        // missed one it has, the count and the reference would be read from the wrong offset and
        // "glow" would not come back.
        materials.U32(1).Ref("STexture", "glow");
        fixture.Materials = materials.Bytes();
        TRead read = ReadBody(fixture.Body(NodeBody(c.version), *source), c.version);
        ASSERT_TRUE(read.Good) << c.version;
        EXPECT_TRUE(read.AtEnd) << c.version;
        const SEffect& e = *read.Effect;
        EXPECT_EQ(c.snap ? source->SnapToGround : 0u, e.SnapToGround) << c.version;
        // Fields with a default other than 0 are compared with a fresh effect. At version 355, for
        // instance, KindMoveParam must still be 0.1, not 0 and not the source's value.
        EXPECT_EQ(c.kindMove ? source->KindMoveFlag : defaults->KindMoveFlag, e.KindMoveFlag)
            << c.version;
        EXPECT_EQ(c.kindMove ? source->KindMoveParam : defaults->KindMoveParam, e.KindMoveParam)
            << c.version;
        EXPECT_EQ(c.screenConstant ? source->ScreenConstant : 0u, e.ScreenConstant) << c.version;
        EXPECT_EQ(c.fitOwnerBox ? source->FitOwnerBox : 0u, e.FitOwnerBox) << c.version;
        EXPECT_EQ(c.fitOwnerBox ? source->FitReferenceWidth : defaults->FitReferenceWidth,
                  e.FitReferenceWidth)
            << c.version;
        EXPECT_EQ(c.uiLayer ? source->UiLayerFlag : 0u, e.UiLayerFlag) << c.version;
        EXPECT_EQ(0, read.Effect->GetEmitterCount()) << c.version;
        ASSERT_EQ(1u, e.Materials.size()) << c.version;
        ASSERT_NE(nullptr, e.Materials[0]) << c.version;
        EXPECT_STREQ("glow", e.Materials[0]->GetName()) << c.version;
    }
}

// An entry of a known but unsuitable class costs only its own slot. The four emitter entries are
// an emitter, an empty one, a sound and an emitter, and they must read back as 11, null, null, 22.
// The last value also proves that the sound's body was read through to its end before being
// dropped.
TEST(SEffectFileTest, EmittersOfAnotherClassAndReferencesThatAreNoMaterialsLeaveEmptyEntries)
{
    TSceneHost host;
    TObjectPtr<SEffect> source = NewEffect();
    TFixtureWriter emitters;
    emitters.U32(4).Raw(EmbeddedEmitter("a", 11)).U32(0);
    TObjectPtr<SParticleSound> sound = TCreate<SParticleSound>("SParticleSound");
    emitters.Embedded("SParticleSound", "ping").Raw(TWritten(*sound));
    emitters.Raw(EmbeddedEmitter("b", 22));
    TFixtureWriter materials;
    // The same rule holds for references: the texture is kept, while the reference to an effect
    // and the empty one both become null entries, so the list still has three.
    materials.U32(3).Ref("STexture", "glow").Ref("SEffect", "other").U32(0);
    TEffectFixture fixture;
    fixture.Emitters = emitters.Bytes();
    fixture.Materials = materials.Bytes();

    TRead read = ReadBody(fixture.Body(NodeBody(), *source), 366);
    ASSERT_TRUE(read.Good);
    EXPECT_TRUE(read.AtEnd);
    SEffect& e = *read.Effect;
    ASSERT_EQ(4, e.GetEmitterCount());
    EXPECT_EQ(11, e.GetParticleEmitter(0)->MaxParticleCount);
    EXPECT_EQ(nullptr, e.GetParticleEmitter(1));
    EXPECT_EQ(nullptr, e.GetParticleEmitter(2));
    EXPECT_EQ(22, e.GetParticleEmitter(3)->MaxParticleCount);
    ASSERT_EQ(3u, e.Materials.size());
    ASSERT_NE(nullptr, e.Materials[0]);
    EXPECT_STREQ("glow", e.Materials[0]->GetName());
    EXPECT_EQ(nullptr, e.Materials[1]);
    EXPECT_EQ(nullptr, e.Materials[2]);
    // Dropping an entry is not an error, so nothing may be logged. This is checked before the
    // second read, since TakeLines empties the log.
    EXPECT_TRUE(host.Resources.TakeLines().empty());

    // Written again, the empty entries stay in their places.
    TRead again = ReadBody(TWritten(e), 366);
    ASSERT_TRUE(again.Good);
    ASSERT_EQ(4, again.Effect->GetEmitterCount());
    EXPECT_EQ(nullptr, again.Effect->GetParticleEmitter(1));
    EXPECT_EQ(22, again.Effect->GetParticleEmitter(3)->MaxParticleCount);
}

// In contrast to a sound in the emitter list, a class that cannot be created fails the whole load.
// Only the class itself knows how long its body is, so there is no way to find where the next
// entry starts.
TEST(SEffectFileTest, AnEmitterOfAnUnknownClassFailsTheLoad)
{
    TSceneHost host;
    TObjectPtr<SEffect> source = NewEffect();
    TEffectFixture fixture;
    TFixtureWriter emitters;
    emitters.U32(2).Raw(EmbeddedEmitter("a", 11)).Embedded("SNoSuchEmitter", "b").U32(7);
    fixture.Emitters = emitters.Bytes();
    TRead read = ReadBody(fixture.Body(NodeBody(), *source), 366, "broken");
    EXPECT_FALSE(read.Good);
    EXPECT_EQ(LoadFailedLine("broken"), host.Resources.TakeLines());
}

TEST(SEffectFileTest, TimelineTriggersRoundTripWithTheirSounds)
{
    TSceneHost host;
    TObjectPtr<SEffect> source = NewEffect();
    TObjectPtr<SEffectTrigger> trigger = TCreate<SEffectTrigger>("SEffectTrigger");
    ASSERT_NE(nullptr, trigger);
    trigger->SetName("boom");
    trigger->frame = 12;
    trigger->action = 5;
    trigger->actionValue = 2.5f;
    trigger->emitterIndex = 3;
    TObjectPtr<SParticleSound> sound = TCreate<SParticleSound>("SParticleSound");
    sound->SetName("bang");
    sound->FileName = "AUDIO/bang.wav";
    sound->Volume2 = 0.25f;
    trigger->SetSound(sound.get());
    // The list holds raw pointers, and the effect releases them when it goes. The AddRef below
    // gives the list its own reference beside the one `trigger` keeps. The null second entry
    // checks that an empty slot survives the round trip.
    source->Triggers = {trigger.get(), nullptr};
    trigger->AddRef();

    TRead read = ReadBody(TWritten(*source), 366);
    ASSERT_TRUE(read.Good);
    EXPECT_TRUE(read.AtEnd);
    ASSERT_EQ(2u, read.Effect->Triggers.size());
    EXPECT_EQ(nullptr, read.Effect->Triggers[1]);
    SEffectTrigger* copy = dynamic_cast<SEffectTrigger*>(read.Effect->Triggers[0]);
    ASSERT_NE(nullptr, copy);
    // The extra reference keeps the trigger alive after its effect is gone. Without it, reading
    // the count below would touch a destroyed object.
    copy->AddRef();
    EXPECT_STREQ("boom", copy->GetName());
    EXPECT_EQ(12u, copy->frame);
    EXPECT_EQ(5u, copy->action);
    EXPECT_EQ(2.5f, copy->actionValue);
    EXPECT_EQ(3, copy->emitterIndex);
    ASSERT_NE(nullptr, copy->sound);
    EXPECT_EQ("AUDIO/bang.wav", copy->sound->FileName);
    EXPECT_EQ(0.25f, copy->sound->Volume2);
    // The effect owns its triggers: they go with it.
    const uint32_t held = copy->GetRefCount();
    read.Effect.reset();
    EXPECT_EQ(held - 1, copy->GetRefCount());
    copy->Release();
}

// The trigger list is stricter than the emitter list: a sound or an emitter can be created, yet
// each fails the load just as an unknown class does. The three cases share the sound's bytes as a
// body, which does no harm because the class name alone decides.
TEST(SEffectFileTest, ATriggerListEntryOfAnotherClassFailsTheLoadBeforeItIsMade)
{
    TSceneHost host;
    TObjectPtr<SEffect> source = NewEffect();
    TObjectPtr<SParticleSound> sound = TCreate<SParticleSound>("SParticleSound");
    const std::string classes[] = {"SParticleSound", "SParticleEmitter", "SNoSuchTrigger"};
    for (const std::string& className : classes)
    {
        TFixtureWriter triggers;
        triggers.U32(1).Embedded(className, "x").Raw(TWritten(*sound));
        TEffectFixture fixture;
        fixture.Triggers = triggers.Bytes();
        TRead read = ReadBody(fixture.Body(NodeBody(), *source), 366, "hostile");
        EXPECT_FALSE(read.Good) << className;
        EXPECT_TRUE(read.Effect->Triggers.empty()) << className;
        EXPECT_EQ(LoadFailedLine("hostile"), host.Resources.TakeLines()) << className;
    }
}

TEST(SEffectFileTest, ACountThatCannotFitInTheBytesLeftFailsTheLoadWithoutAllocating)
{
    TSceneHost host;
    TObjectPtr<SEffect> source = NewEffect();
    source->NotifyTimes.clear();
    source->Dilations.clear();
    // 0x40000000 entries of 4 bytes each are 4 GiB. The product is exactly 2 to the power 32,
    // which wraps to 0 in 32-bit arithmetic, so a size check done in that width would let this
    // count pass.
    const std::string huge = TU32(0x40000000u);
    const std::string lists[] = {"triggers", "notify times", "dilations", "emitters", "materials"};
    for (const std::string& list : lists)
    {
        TEffectFixture fixture;
        std::string body;
        if (list == "triggers")
            fixture.Triggers = huge;
        else if (list == "emitters")
            fixture.Emitters = huge;
        else if (list == "materials")
            fixture.Materials = huge;
        body = fixture.Body(NodeBody(), *source);
        if (list == "notify times" || list == "dilations")
        {
            // The list's count word, found by writing a count of 0 and replacing it.
            TObjectPtr<SEffect> marked = NewEffect();
            // With both lists empty their count words sit directly on either side of DilationOn.
            // The marker value makes that word easy to find: if it is at offset n, the count of
            // notify times is at n - 4 and the count of dilations at n + 4.
            marked->NotifyTimes.clear();
            marked->Dilations.clear();
            marked->DilationOn = 0xABCDEF01u;
            const std::string plain = fixture.Body(NodeBody(), *marked);
            const size_t dilationOn = plain.find(TU32(0xABCDEF01u));
            ASSERT_NE(std::string::npos, dilationOn);
            const size_t at = list == "dilations" ? dilationOn + 4 : dilationOn - 4;
            body = plain.substr(0, at) + huge + plain.substr(at + 4);
        }
        // The body is padded to a fixed 2000 bytes, so data does follow the count, only far less
        // than it claims. The assertion makes sure that resizing lengthens the body and never cuts
        // off the word under test.
        ASSERT_LT(body.size(), 2000u) << list;
        body.resize(2000, '\0');
        TRead read = ReadBody(body, 366, "bad");
        EXPECT_FALSE(read.Good) << list;
        EXPECT_EQ(LoadFailedLine("bad"), host.Resources.TakeLines()) << list;
    }
}

// The emitter list.

TEST(SEffectEmittersTest, AddedOnceOwnedAndRemovedInPlace)
{
    TObjectPtr<SEffect> e = NewEffect();
    TObjectPtr<SParticleEmitter> a = NewEmitter("a");
    TObjectPtr<SParticleEmitter> b = NewEmitter("b");
    TObjectPtr<SParticleEmitter> c = NewEmitter("c");
    EXPECT_EQ(0, e->AddEmitter(nullptr));
    EXPECT_EQ(1, e->AddEmitter(a.get()));
    // Adding the same emitter again reports success but changes nothing: after four successful
    // calls the count is 3, and `a` has two references, one from the test and one from the effect.
    EXPECT_EQ(1, e->AddEmitter(a.get()));
    EXPECT_EQ(1, e->AddEmitter(b.get()));
    EXPECT_EQ(1, e->AddEmitter(c.get()));
    ASSERT_EQ(3, e->GetEmitterCount());
    EXPECT_EQ(2u, a->GetRefCount());
    EXPECT_EQ(e.get(), a->Owner);
    EXPECT_EQ(b.get(), e->FindEmitter("b"));
    EXPECT_EQ(nullptr, e->FindEmitter("d"));
    EXPECT_EQ(c.get(), e->FindEmitterById(c->GetObjectId()));
    EXPECT_EQ(nullptr, e->GetParticleEmitter(3));
    EXPECT_EQ(nullptr, e->GetParticleEmitter(-1));
    // Every emitter is drawn through the batches' emitter interface.
    EXPECT_EQ(static_cast<IEmitter*>(a.get()), e->GetEmitter(0));
    EXPECT_EQ(nullptr, e->GetEmitter(3));

    // An index outside the list returns 0 and leaves the list as it was, at both ends.
    EXPECT_EQ(0, e->RemoveEmitterAt(3));
    EXPECT_EQ(0, e->RemoveEmitterAt(-1));
    EXPECT_EQ(3, e->GetEmitterCount());
    // Removal closes the gap and keeps the order, so `b` moves from index 1 to 0 and `c` from 2 to
    // 1. The removed emitter loses its Owner as well as the effect's reference, so it does not go
    // on pointing at an effect it no longer belongs to.
    EXPECT_EQ(1, e->RemoveEmitterAt(0));
    EXPECT_EQ(nullptr, a->Owner);
    EXPECT_EQ(1u, a->GetRefCount());
    ASSERT_EQ(2, e->GetEmitterCount());
    EXPECT_EQ(b.get(), e->GetParticleEmitter(0));
    EXPECT_EQ(c.get(), e->GetParticleEmitter(1));

    e->RemoveAllEmitters();
    EXPECT_EQ(0, e->GetEmitterCount());
    EXPECT_EQ(1u, b->GetRefCount());
    EXPECT_EQ(nullptr, c->Owner);
}

TEST(SEffectEmittersTest, TheEmittersTextureIsItsParticleMaterialsWithItsDeviceKey)
{
    TSceneHost host;
    TObjectPtr<SEffect> e = NewEffect();
    TObjectPtr<SParticleEmitter> bare = NewEmitter("bare");
    TObjectPtr<SParticleEmitter> lit = NewEmitter("lit");
    TObjectPtr<SParticleMaterial> material = TCreate<SParticleMaterial>("SParticleMaterial");
    TObjectPtr<STexture> texture = TCreate<STexture>("STexture");
    material->SetTexture(texture.get());
    lit->SetMaterial(material.get());
    e->AddEmitter(bare.get());
    e->AddEmitter(lit.get());
    // The starting 99 shows that the key is written even when there is no texture: an emitter
    // without a material sets it to 0, so a caller cannot carry on with the key of the emitter
    // before it.
    uint64_t key = 99;
    EXPECT_EQ(nullptr, e->GetEmitterTexture(0, &key));
    EXPECT_EQ(0u, key);
    EXPECT_EQ(texture.get(), e->GetEmitterTexture(1, &key));
    EXPECT_EQ(texture->GetResourceKey(), key);
    EXPECT_EQ(nullptr, e->GetEmitterTexture(2, &key));
}

// The template link and the copy.

TEST(SEffectCloneTest, ATemplateClonesNewEmittersAndItsCopiedFieldsOnly)
{
    TSceneHost host;
    TObjectPtr<SEffect> source = NewEffect("template");
    TSetDistinctEffect(*source);
    // Switched off after the distinct values are set, so that the attach fields given to the
    // instance below have to survive the copy.
    source->UseAttachPoints = 0;
    std::vector<TObjectPtr<SParticleEmitter>> emitters;
    for (const char* name : {"core", "ring", "smoke"})
    {
        emitters.push_back(NewEmitter(name));
        // The size is taken after the push, so the three emitters get 7, 14 and 21. Copies made in
        // the wrong order or from the wrong emitter would show.
        emitters.back()->MaxParticleCount = static_cast<int32_t>(emitters.size()) * 7;
        source->AddEmitter(emitters.back().get());
    }
    TObjectPtr<SEffectTrigger> trigger = TCreate<SEffectTrigger>("SEffectTrigger");
    trigger->AddRef();
    source->Triggers.push_back(trigger.get());
    TObjectPtr<STexture> texture = TCreate<STexture>("STexture");
    texture->AddRef();
    source->Materials.push_back(texture.get());

    TObjectPtr<SEffect> instance = NewEffect("instance");
    // The instance starts with values of its own to tell copying from leaving alone: the bone and
    // the attach kind must remain, while the two notify times must give way to the template's
    // list.
    instance->SourceBone = "own source";
    instance->TargetAttachKind = 3;
    instance->NotifyTimes = {9.0f, 8.0f};
    ASSERT_EQ(1, source->Clone(instance.get()));

    EXPECT_EQ(1u, instance->Cloned);
    // These fields do not follow the template: play mode, triggers, materials, the music name and
    // FileWord4 stay behind, although their neighbours, such as FileWord0 and MoveSpeed, are
    // copied. A field added to the class needs a decision on which side it belongs.
    EXPECT_EQ(0u, instance->PlayMode);
    EXPECT_TRUE(instance->Triggers.empty());
    EXPECT_TRUE(instance->Materials.empty());
    EXPECT_EQ(source->NotifyTimes, instance->NotifyTimes);
    ASSERT_EQ(2u, instance->Dilations.size());
    EXPECT_EQ(source->Dilations[1].time, instance->Dilations[1].time);
    EXPECT_EQ(source->MoveSpeed, instance->MoveSpeed);
    EXPECT_TRUE(instance->WeatherBlock.MusicName.empty());
    EXPECT_EQ(source->FileWord0, instance->FileWord0);
    EXPECT_EQ(0u, instance->FileWord4);
    EXPECT_EQ(source->UiLayerFlag, instance->UiLayerFlag);
    // Without attach points the instance keeps its own.
    EXPECT_EQ("own source", instance->SourceBone);
    EXPECT_EQ(3u, instance->TargetAttachKind);

    ASSERT_EQ(3, instance->GetEmitterCount());
    for (int32_t i = 0; i < 3; ++i)
    {
        SParticleEmitter* copy = instance->GetParticleEmitter(i);
        ASSERT_NE(nullptr, copy);
        EXPECT_NE(emitters[i].get(), copy);
        EXPECT_EQ(emitters[i]->GetRuntimeClass(), copy->GetRuntimeClass());
        EXPECT_STREQ(emitters[i]->GetName(), copy->GetName());
        EXPECT_EQ(emitters[i]->MaxParticleCount, copy->MaxParticleCount);
        // One reference means the instance alone holds the copy. The template's emitter still has
        // two, from the test's vector and from the template, so nothing is shared between the two
        // effects.
        EXPECT_EQ(1u, copy->GetRefCount());
        EXPECT_EQ(instance.get(), copy->Owner);
        // The template's emitters are untouched.
        EXPECT_EQ(2u, emitters[i]->GetRefCount());
        EXPECT_EQ(source.get(), emitters[i]->Owner);
    }
    EXPECT_EQ(3, source->GetEmitterCount());
}

// The other half of the attach rule: with UseAttachPoints set, the flag, both bones and both
// attach kinds are copied together.
TEST(SEffectCloneTest, AttachPointsAreCopiedOnlyWhenTheTemplateUsesThem)
{
    TObjectPtr<SEffect> source = NewEffect("template");
    source->UseAttachPoints = 1;
    source->SourceBone = "Bip01 R Hand";
    source->TargetBone = "Bip01 Pelvis";
    source->SourceAttachKind = 4;
    source->TargetAttachKind = 5;
    TObjectPtr<SEffect> instance = NewEffect("instance");
    ASSERT_EQ(1, source->Clone(instance.get()));
    EXPECT_EQ(1u, instance->UseAttachPoints);
    EXPECT_EQ("Bip01 R Hand", instance->SourceBone);
    EXPECT_EQ("Bip01 Pelvis", instance->TargetBone);
    EXPECT_EQ(4u, instance->SourceAttachKind);
    EXPECT_EQ(5u, instance->TargetAttachKind);
}

TEST(SEffectCloneTest, CloningIntoAnotherClassIsRefusedAndLogged)
{
    TSceneHost host;
    TObjectPtr<SEffect> source = NewEffect("template");
    TObjectPtr<SParticleEmitter> emitter = NewEmitter("core");
    source->AddEmitter(emitter.get());
    TObjectPtr<SSceneNode> node = TCreate<SSceneNode>("SSceneNode");
    // Clone writes into its argument, so the argument has to be an effect. A plain node and null
    // are refused alike, and the logged line names the template being cloned, not the target.
    EXPECT_EQ(0, source->Clone(node.get()));
    EXPECT_EQ(0, source->Clone(nullptr));
    EXPECT_EQ((std::vector<std::string>{
                  "Tolvek Graphic error : Clone Effect failure, it is not effect:  template",
                  "Tolvek Graphic error : Clone Effect failure, it is not effect:  template"}),
              host.Resources.TakeLines());
    EXPECT_EQ(2u, emitter->GetRefCount());
}

TEST(SEffectCloneTest, SetEffectResTakesTheRegistrysEffectAndAsksForItsLoad)
{
    TSceneHost host;
    TRecordingLoader loader;
    host.Resources.m_loader = &loader;
    TObjectPtr<SEffect> e = NewEffect();
    e->SetEffectRes("fireball");
    ASSERT_NE(nullptr, e->GetTemplate());
    EXPECT_STREQ("fireball", e->GetEffectResName());
    EXPECT_EQ(e->GetTemplate(), host.FindRegistered("SEffect", "fireball"));
    // Setting the name is enough to request the file. The path is built from the folder, the name
    // and the class: "fireball" becomes "Effect/fireball.SEffect".
    ASSERT_EQ(1u, loader.m_requests.size());
    EXPECT_EQ("Effect/fireball.SEffect", loader.m_requests[0].fileName);
    // A second name replaces the first and lets go of it.
    SEffect* first = e->GetTemplate();
    // The count is compared with its earlier value and not with a fixed number, because the effect
    // need not be the only holder of a registered template.
    const uint32_t held = first->GetRefCount();
    e->SetEffectRes("frost");
    EXPECT_STREQ("frost", e->GetEffectResName());
    EXPECT_EQ(held - 1, first->GetRefCount());
    e->SetEffectRes(nullptr);
    EXPECT_EQ(nullptr, e->GetEffectResName());
    // The loader is declared after the host and so is destroyed before it. Clearing the pointer
    // keeps the host from holding a dead loader while it is torn down.
    host.Resources.m_loader = nullptr;
}

TEST(SEffectCloneTest, AnEmbeddedEffectKeepsItsNodeFieldsAndTheNameOfItsTemplate)
{
    TSceneHost host;
    TEffectSerializers serializers;
    TObjectPtr<SEffect> placed = NewEffect("placed");
    TSetDistinctEffect(*placed);
    placed->SetEffectRes("torch");
    placed->SetPosition({1.0f, 2.0f, 3.0f}, 0);

    TWriteArchive written;
    SWriteEmbeddedObject(written, placed.get());
    TFixtureWriter expected;
    expected.Embedded("SEffect", "placed");
    TWriteArchive node;
    // The expected node bytes come from the same function the hook installs. The comparison
    // therefore fixes the order of the parts (names, node fields, template reference) but does not
    // check the node fields themselves.
    SSceneNode::SerializeNodePart(placed.get(), node);
    expected.Raw(node.m_bytes).Ref("SEffect", "torch");
    EXPECT_EQ(expected.Bytes(), written.m_bytes);

    TReadArchive archive(written.m_bytes, 366);
    SGraphicObject* object = nullptr;
    ASSERT_EQ(1, SReadEmbeddedObject(*archive, object));
    // The reader hands out a raw pointer together with its reference, and the TObjectPtr takes
    // that over without adding another.
    TObjectPtr<SEffect> read(dynamic_cast<SEffect*>(object));
    ASSERT_NE(nullptr, read);
    EXPECT_EQ(1, archive->IsEOF());
    EXPECT_STREQ("placed", read->GetName());
    EXPECT_STREQ("torch", read->GetEffectResName());
    EXPECT_EQ(2.0f, read->GetPosition().y);
    // Only the node fields and the template travel.
    TObjectPtr<SEffect> defaults = NewEffect();
    // The source was filled with distinct values, yet the effect read back must equal a new one.
    // The effect's own settings are expected from the template, so the embedded form leaves them
    // out.
    EXPECT_EQ(Settings(*defaults), Settings(*read));
}

TEST(SEffectCloneTest, ATemplateReferenceToAnotherClassIsDropped)
{
    TSceneHost host;
    TObjectPtr<SEffect> e = NewEffect();
    TFixtureWriter bytes;
    bytes.Ref("STexture", "not an effect");
    TReadArchive archive(bytes.Bytes(), 366);
    // A reference to the wrong class is treated like an empty one: the archive stays good and the
    // template null. Passing an object that is not an effect to the static writer, as done below,
    // does fail its archive.
    e->SerializeEffectRes(*archive);
    EXPECT_EQ(0, archive->HasFailed());
    EXPECT_EQ(nullptr, e->GetTemplate());
    TObjectPtr<STexture> texture = TCreate<STexture>("STexture");
    TWriteArchive archiveOut;
    SEffect::SerializeEffectResPart(texture.get(), archiveOut);
    EXPECT_EQ(1, archiveOut.HasFailed());
}

// Load completion and destruction.

TEST(SEffectLifeTest, ACompletedLoadOwnsTheEmittersWhateverItsResult)
{
    TSceneHost host;
    struct TCase
    {
        int32_t result;
        int32_t loaded;
        int32_t failed;
        bool logged;
    };
    // Result 0 is a failure and is the only one logged, 1 means loaded, and -1 sets neither mark
    // and logs nothing.
    for (const TCase& c : {TCase{0, 0, 1, true}, TCase{1, 1, 0, false}, TCase{-1, 0, 0, false}})
    {
        TObjectPtr<SEffect> e = NewEffect("burst");
        TObjectPtr<SParticleEmitter> emitter = NewEmitter("core");
        // Pushed straight into the list, past AddEmitter, which would set Owner itself; only the
        // completion can do it here. The null entry added next checks that the completion steps
        // over empty slots.
        e->Emitters.push_back(emitter.get());
        emitter->AddRef();
        e->Emitters.push_back(nullptr);
        e->FileOverlapAsynComplete(nullptr, c.result);
        EXPECT_EQ(e.get(), emitter->Owner) << c.result;
        EXPECT_EQ(c.loaded, e->IsLoaded()) << c.result;
        EXPECT_EQ(c.failed, e->IsFailed()) << c.result;
        EXPECT_EQ(c.logged ? LoadFailedLine("burst") : std::vector<std::string>{},
                  host.Resources.TakeLines())
            << c.result;
    }
}

TEST(SEffectLifeTest, DestructionReleasesWhatTheEffectHoldsAndStopsItsSounds)
{
    TSceneHost host;
    TObjectPtr<SEffect> e = NewEffect();
    e->SetEffectRes("template");
    SEffect* templateEffect = e->GetTemplate();
    ASSERT_NE(nullptr, templateEffect);
    // The extra reference belongs to `keptTemplate`, which keeps the template readable after the
    // effect is gone. The count is taken after it, so the drop of one below is the effect's
    // reference alone.
    templateEffect->AddRef();
    TObjectPtr<SEffect> keptTemplate(templateEffect);
    const uint32_t templateRefs = templateEffect->GetRefCount();
    TObjectPtr<SParticleEmitter> emitter = NewEmitter("core");
    e->AddEmitter(emitter.get());
    TObjectPtr<STexture> material = TCreate<STexture>("STexture");
    material->AddRef();
    e->Materials.push_back(material.get());
    TObjectPtr<SEffectTrigger> trigger = TCreate<SEffectTrigger>("SEffectTrigger");
    trigger->AddRef();
    e->Triggers.push_back(trigger.get());

    // The address is saved only to be compared with the host's record of stopped sounds. It must
    // not be dereferenced once the reset below has destroyed the effect.
    const SGraphicObject* gone = e.get();
    e.reset();
    EXPECT_EQ(templateRefs - 1, templateEffect->GetRefCount());
    // Each object is back to the single reference its test pointer holds. The emitter's Owner must
    // be cleared too, since the emitter outlives the effect and would otherwise keep a dangling
    // pointer.
    EXPECT_EQ(1u, emitter->GetRefCount());
    EXPECT_EQ(nullptr, emitter->Owner);
    EXPECT_EQ(1u, material->GetRefCount());
    EXPECT_EQ(1u, trigger->GetRefCount());
    EXPECT_EQ(std::vector<const SGraphicObject*>{gone}, host.SoundsStopped);
}
