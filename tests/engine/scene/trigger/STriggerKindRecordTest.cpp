// The file records of the animation trigger kinds: each kind's fields after the base record in
// their stored order (with its quirks), read and written back byte for byte, and a mesh
// configuration holding one trigger of every kind saved back unchanged.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/codec/SCrc32.h"
#include "engine/base/core/SCRuntime.h"
#include "engine/scene/material/SParticleMaterial.h"
#include "engine/scene/skeletal/SSkeletalMeshCFG.h"
#include "engine/scene/trigger/SAnimEffectTrigger.h"
#include "engine/scene/trigger/SAnimMoveFuzzyTrigger.h"
#include "engine/scene/trigger/SAnimSoundTrigger.h"
#include "engine/scene/trigger/SAttachedEventTrigger.h"
#include "engine/scene/trigger/SCameraFollowControl.h"
#include "engine/scene/trigger/SCameraShakeTrigger.h"
#include "engine/scene/trigger/SCameraStopTrigger.h"
#include "engine/scene/trigger/SFaceActionTrigger.h"
#include "engine/scene/trigger/SNotifyLogicTrigger.h"
#include "engine/scene/trigger/SPhontomTrigger.h"
#include "engine/scene/trigger/SStreamerTrigger.h"
#include "engine/scene/trigger/SVisibleControlTrigger.h"
#include "tests/engine/scene/TFixtureWriter.h"
#include "tests/engine/scene/TSceneHost.h"
#include "tests/engine/scene/TSceneMaterials.h"

namespace
{
// Records are read at this version unless a test passes another. It lies above 336, so sound
// records use the counted name list; the old layout is tested by passing 335.
constexpr uint32_t VERSION = 366;

// The base record every kind writes first: frame 4.5, name "t", wake 1, reserved 9, end time
// 12 (set), no collision, fire mode 1.
TFixtureWriter Base()
{
    TFixtureWriter out;
    // The values differ from the defaults where it matters, so ReadKind can recognise the base by
    // its times, 4.5 and 12. A fresh writer is returned on each call, and tests append their
    // kind's fields directly to it.
    out.F32(4.5f).Str("t").U32(1).U32(9).U32(1).F32(12.0f).U32(0).U32(1);
    return out;
}

// Reads `bytes` into a new object of the class at `version`; the archive must end exactly there.
template <class T>
TObjectPtr<T> ReadKind(const char* className, const std::string& bytes, uint32_t version = VERSION)
{
    TObjectPtr<T> trigger = TCreate<T>(className);
    EXPECT_NE(nullptr, trigger);
    // EXPECT_NE records the failure but does not stop, and gtest's ASSERT macros cannot be used in
    // a function that returns a value. The early return keeps a failed creation from being
    // dereferenced.
    if (!trigger)
        return trigger;
    TReadArchive archive(bytes, version);
    trigger->Serialize(*archive);
    EXPECT_EQ(0, archive->HasFailed()) << className;
    // Ending exactly at the last byte proves that the kind read as many bytes as were laid out; a
    // field too many or too few shows up here even if the values happen to look right.
    EXPECT_EQ(bytes.size(), archive->Tell()) << className;
    EXPECT_EQ(4.5f, trigger->time) << className;
    EXPECT_EQ(12.0f, trigger->endTime) << className;
    return trigger;
}

TEST(STriggerKindRecordTest, EveryKindIsRegisteredUnderItsBaseAndMadeWithItsDefaults)
{
    const char* kinds[] = {"SAnimSoundTrigger",   "SCameraStopTrigger",    "SAnimMoveFuzzyTrigger",
                           "SAnimEffectTrigger",  "SStreamerTrigger",      "SPhontomTrigger",
                           "SCameraShakeTrigger", "SAttachedEventTrigger", "SVisibleControlTrigger",
                           "SFaceActionTrigger",  "SCameraFollowControl",  "SNotifyLogicTrigger"};
    for (const char* kind : kinds)
    {
        SCRuntime* runtime = SCRuntime::FindClass(kind);
        // This has to be an ASSERT, because the next line goes through the pointer.
        ASSERT_NE(nullptr, runtime) << kind;
        EXPECT_STREQ("SMeshAnimTrigger", runtime->base->className) << kind;
        TObjectPtr<SMeshAnimTrigger> trigger = TCreate<SMeshAnimTrigger>(kind);
        ASSERT_NE(nullptr, trigger) << kind;
        EXPECT_EQ(1u, trigger->fireMode) << kind;
    }
    // SEffectTrigger stands apart from the kinds above: its direct base is STrigger, not
    // SMeshAnimTrigger.
    SCRuntime* effect = SCRuntime::FindClass("SEffectTrigger");
    ASSERT_NE(nullptr, effect);
    EXPECT_STREQ("STrigger", effect->base->className);
    // The registry lists the last registered first: the logic notification came last and the
    // sound trigger before the effect kinds.
    std::vector<std::string> order;
    // The list is walked from its head into a vector of names, so positions can be compared. A
    // smaller position means a later registration.
    for (SCRuntime* runtime = SCRuntime::GetFirst(); runtime != nullptr; runtime = runtime->next)
        order.emplace_back(runtime->className);
    // Gives the position of a name in the walk; a name that is not there gives order.size(), one
    // past the last position.
    auto at = [&](const char* name)
    { return std::find(order.begin(), order.end(), name) - order.begin(); };
    EXPECT_LT(at("SNotifyLogicTrigger"), at("SEffectTrigger"));
    EXPECT_LT(at("SEffectTrigger"), at("SCameraFollowControl"));
    EXPECT_LT(at("SStreamerTrigger"), at("SAnimEffectTrigger"));
    EXPECT_LT(at("SAnimEffectTrigger"), at("SAnimSoundTrigger"));
}

TEST(STriggerKindRecordTest, SoundNamesAreACountedListFromVersion336)
{
    TFixtureWriter out = Base();
    // The count comes first and is followed by that many strings.
    out.U32(2).Str("AUDIO/a.wav").Str("AUDIO/b.wav");
    // In stored order: volume, reference distance, ground type switch, roll-off, maximum distance,
    // stop on removal, minimum interval, loop. The two distances are not next to each other, which
    // is easy to get wrong.
    out.F32(0.5f).F32(700.0f).U32(1).F32(2.0f).F32(9000.0f).U32(1).F32(0.25f).U32(1);
    TObjectPtr<SAnimSoundTrigger> sound =
        ReadKind<SAnimSoundTrigger>("SAnimSoundTrigger", out.Bytes());
    EXPECT_EQ((std::vector<std::string>{"AUDIO/a.wav", "AUDIO/b.wav"}), sound->soundNames);
    EXPECT_EQ(0.5f, sound->volume);
    EXPECT_EQ(700.0f, sound->referenceDistance);
    EXPECT_EQ(1u, sound->useGroundType);
    EXPECT_EQ(2.0f, sound->rollOff);
    EXPECT_EQ(9000.0f, sound->maxDistance);
    EXPECT_EQ(1u, sound->stopOnRemove);
    EXPECT_EQ(0.25f, sound->minInterval);
    EXPECT_EQ(1u, sound->loop);
    EXPECT_EQ(out.Bytes(), TWritten(*sound));
}

TEST(STriggerKindRecordTest, AnOldSoundRecordHoldsOneNameAndAnEmptyOneMeansNone)
{
    // At version 335 there is no count, just one string. An empty string has to become an empty
    // list, not a list holding one empty name, or the trigger would have a nameless sound to pick.
    for (const std::string name : {"AUDIO/old.wav", ""})
    {
        TFixtureWriter out = Base();
        // The same eight fields follow as in the newer layout. Reading the name as a count would
        // also break the check in ReadKind that the record ends exactly here.
        out.Str(name).F32(1).F32(600).U32(0).F32(1).F32(10000).U32(0).F32(0).U32(0);
        TObjectPtr<SAnimSoundTrigger> sound =
            ReadKind<SAnimSoundTrigger>("SAnimSoundTrigger", out.Bytes(), 335);
        EXPECT_EQ(name.empty() ? std::vector<std::string>{} : std::vector<std::string>{name},
                  sound->soundNames);
    }
}

TEST(STriggerKindRecordTest, ASoundNameCountBeyondTheBytesLeftFailsWithoutAllocating)
{
    TFixtureWriter out = Base();
    // The count claims 1073741824 names while one short string follows. It has to be compared with
    // the bytes left before the list is sized.
    out.U32(0x40000000).Str("x");
    TObjectPtr<SAnimSoundTrigger> sound = TCreate<SAnimSoundTrigger>("SAnimSoundTrigger");
    // The archive is driven by hand because ReadKind expects a successful read.
    TReadArchive archive(out.Bytes(), VERSION);
    sound->Serialize(*archive);
    EXPECT_NE(0, archive->HasFailed());
    // A failed read leaves the list empty, so no partly read names remain.
    EXPECT_TRUE(sound->soundNames.empty());
}

TEST(STriggerKindRecordTest, ShakeOffsetsAreStoredBeforeRotations)
{
    TFixtureWriter out = Base();
    // Ten floats: the duration 2, then frequency 1 to 3, offset 4 to 6 and rotation 7 to 9. The
    // rising numbers make a swap of offset and rotation visible at once.
    out.F32(2.0f).F32(1).F32(2).F32(3).F32(4).F32(5).F32(6).F32(7).F32(8).F32(9);
    // Decay and range, then four switches: offset mode, random phase, use distance, needs owner.
    // They alternate 0 and 1, so a shift by one field is noticed.
    out.F32(3.0f).F32(50.0f).U32(0).U32(1).U32(0).U32(1);
    TObjectPtr<SCameraShakeTrigger> shake =
        ReadKind<SCameraShakeTrigger>("SCameraShakeTrigger", out.Bytes());
    EXPECT_EQ(2.0f, shake->shakeDuration);
    EXPECT_EQ(3.0f, shake->shakeFrequency.z);
    EXPECT_EQ(4.0f, shake->shakeOffset.x);
    EXPECT_EQ(6.0f, shake->shakeOffset.z);
    EXPECT_EQ(7.0f, shake->shakeRotation.x);
    EXPECT_EQ(9.0f, shake->shakeRotation.z);
    EXPECT_EQ(3.0f, shake->shakeDecay);
    EXPECT_EQ(50.0f, shake->shakeRange);
    EXPECT_EQ(0u, shake->shakeOffsetMode);
    EXPECT_EQ(1u, shake->shakeRandomPhase);
    EXPECT_EQ(0u, shake->useDistance);
    EXPECT_EQ(1u, shake->needsOwner);
    // The phase has no place in the record and keeps its default of 0 after reading.
    EXPECT_EQ(0.0f, shake->shakePhase.x);
    EXPECT_EQ(out.Bytes(), TWritten(*shake));
}

TEST(STriggerKindRecordTest, TheBlurRecordHoldsItsFadeInSwitchTwiceAndTheSecondWins)
{
    TFixtureWriter out = Base();
    // The length of the base is taken first so that the kind's own part can be measured by itself.
    const size_t baseSize = out.Bytes().size();
    // The fade-in switch is stored as 0 at the front and again as 1 behind the three times. The
    // values differ on purpose: the 1 read below can have come from the second copy alone.
    out.U32(0).F32(0.4f).F32(0.1f).F32(0.3f).U32(1).U32(1).F32(2.0f);
    // Seven fields of four bytes each make 28.
    ASSERT_EQ(28u, out.Bytes().size() - baseSize);
    TObjectPtr<SAnimMoveFuzzyTrigger> blur =
        ReadKind<SAnimMoveFuzzyTrigger>("SAnimMoveFuzzyTrigger", out.Bytes());
    EXPECT_EQ(1u, blur->fuzzyFadeIn);
    EXPECT_EQ(0.4f, blur->fuzzyHoldTime);
    EXPECT_EQ(0.1f, blur->fuzzyFadeInTime);
    EXPECT_EQ(0.3f, blur->fuzzyFadeOutTime);
    EXPECT_EQ(1u, blur->fuzzyFadeOut);
    EXPECT_EQ(2.0f, blur->fuzzyExtra);
    // Written back, both copies hold the value that won.
    TFixtureWriter back = Base();
    back.U32(1).F32(0.4f).F32(0.1f).F32(0.3f).U32(1).U32(1).F32(2.0f);
    EXPECT_EQ(back.Bytes(), TWritten(*blur));
}

TEST(STriggerKindRecordTest, TheStartHiddenFlagFollowsTheTwoFramesNotTheFile)
{
    struct Case
    {
        float hide;
        float show;
        uint32_t stored;
        uint32_t expected;
    };
    // The rule is hide >= show. Hiding at 5 and showing at 20 starts visible although the file
    // says 1; hiding at 20 and showing at 5 starts hidden although the file says 0; equal frames
    // also start hidden.
    for (const Case& c : {Case{5, 20, 1, 0}, Case{20, 5, 0, 1}, Case{7, 7, 0, 1}})
    {
        TFixtureWriter out = Base();
        // In stored order: group kind, name, hide frame, show frame, restore on removal, the
        // start-hidden flag, match mode. The flag still takes up its four bytes although its value
        // is replaced, so the match mode after it must read 2.
        out.U32(1).Str("sword").F32(c.hide).F32(c.show).U32(0).U32(c.stored).U32(2);
        TObjectPtr<SAttachedEventTrigger> hide =
            ReadKind<SAttachedEventTrigger>("SAttachedEventTrigger", out.Bytes());
        EXPECT_EQ(1u, hide->attachGroupKind);
        EXPECT_EQ("sword", hide->attachName);
        EXPECT_EQ(0u, hide->restoreOnRemove);
        EXPECT_EQ(2u, hide->attachMatchMode);
        EXPECT_EQ(c.expected, hide->startHidden) << c.hide << " " << c.show;
    }
}

TEST(STriggerKindRecordTest, SmallKindsKeepTheirStoredOrder)
{
    {
        TFixtureWriter out = Base();
        out.U32(1).Str("print('hi')");
        TObjectPtr<SNotifyLogicTrigger> notify =
            ReadKind<SNotifyLogicTrigger>("SNotifyLogicTrigger", out.Bytes());
        EXPECT_EQ(1u, notify->notifyMode);
        EXPECT_EQ("print('hi')", notify->notifyText);
        EXPECT_EQ(out.Bytes(), TWritten(*notify));
    }
    {
        TFixtureWriter out = Base();
        // The end frame, 8, is stored before the start frame, 3. The names are checked separately
        // below, because a reader and writer that both swapped them would still give back the same
        // bytes.
        out.U32(1).F32(8.0f).F32(3.0f).F32(0.5f).U32(1);
        TObjectPtr<SVisibleControlTrigger> visible =
            ReadKind<SVisibleControlTrigger>("SVisibleControlTrigger", out.Bytes());
        EXPECT_EQ(1u, visible->visibleFade);
        EXPECT_EQ(8.0f, visible->visibleEnd);
        EXPECT_EQ(3.0f, visible->visibleStart);
        EXPECT_EQ(0.5f, visible->visibleFadeTime);
        EXPECT_EQ(1u, visible->visibleDisabled);
        EXPECT_EQ(out.Bytes(), TWritten(*visible));
    }
    {
        TFixtureWriter out = Base();
        out.Str("blink").U32(0);
        TObjectPtr<SFaceActionTrigger> face =
            ReadKind<SFaceActionTrigger>("SFaceActionTrigger", out.Bytes());
        EXPECT_EQ("blink", face->faceActionName);
        EXPECT_EQ(0u, face->keepDefaultFace);
        EXPECT_EQ(out.Bytes(), TWritten(*face));
    }
    {
        TFixtureWriter out = Base();
        out.F32(1).F32(2).F32(3);
        TObjectPtr<SCameraStopTrigger> stop =
            ReadKind<SCameraStopTrigger>("SCameraStopTrigger", out.Bytes());
        EXPECT_EQ(1.0f, stop->stopValueA);
        EXPECT_EQ(3.0f, stop->stopValueC);
        // The middle value is not checked by name, but losing or changing it would alter the bytes
        // compared here.
        EXPECT_EQ(out.Bytes(), TWritten(*stop));
    }
    {
        TFixtureWriter out = Base();
        out.F32(2).F32(1).F32(3); // B, A, C
        TObjectPtr<SCameraFollowControl> follow =
            ReadKind<SCameraFollowControl>("SCameraFollowControl", out.Bytes());
        EXPECT_EQ(1.0f, follow->followValueA);
        EXPECT_EQ(2.0f, follow->followValueB);
        EXPECT_EQ(3.0f, follow->followValueC);
        // Writing has to use the same B, A, C order as reading, or the first two values would
        // change places with every save.
        EXPECT_EQ(out.Bytes(), TWritten(*follow));
    }
}

TEST(STriggerKindRecordTest, PhantomEntriesStoreTheirSecondAndThirdFloatsSwapped)
{
    TFixtureWriter out = Base();
    out.U32(2);
    // An entry is stored as a, c, b, d, e, so 1, 3, 2, 4, 5 reads back as a = 1, b = 2, c = 3. The
    // second entry uses tens to show that the step from one entry to the next is right.
    out.F32(1).F32(3).F32(2).F32(4).U32(5);
    out.F32(10).F32(30).F32(20).F32(40).U32(50);
    // Three numbers and two texts follow once, after all the entries.
    out.U32(7).U32(8).U32(9).Str("first").Str("second");
    TObjectPtr<SPhontomTrigger> phantom = ReadKind<SPhontomTrigger>("SPhontomTrigger", out.Bytes());
    ASSERT_EQ(2u, phantom->phantoms.size());
    EXPECT_EQ(1.0f, phantom->phantoms[0].a);
    EXPECT_EQ(2.0f, phantom->phantoms[0].b);
    EXPECT_EQ(3.0f, phantom->phantoms[0].c);
    EXPECT_EQ(4.0f, phantom->phantoms[0].d);
    EXPECT_EQ(50u, phantom->phantoms[1].e);
    EXPECT_EQ(7u, phantom->phantomValueA);
    EXPECT_EQ(8u, phantom->phantomValueB);
    EXPECT_EQ(9u, phantom->phantomValueC);
    EXPECT_EQ("first", phantom->phantomTextA);
    EXPECT_EQ("second", phantom->phantomTextB);
    // GetTime gives a fixed, very large value for this kind, although the stored time member is
    // 4.5, as ReadKind has checked. Code that needs the stored frame must read the member.
    EXPECT_EQ(1000000.0f, phantom->GetTime());
    EXPECT_EQ(out.Bytes(), TWritten(*phantom));
}

// An effect trigger's own part: rotations r2, r0, r1 and the second triple e2, e0, e1.
std::string EffectPart()
{
    TFixtureWriter out = Base();
    // All three numbers differ, so any other order than r2, r0, r1 gives a wrong x, y or z: 30,
    // 10, 20 has to become x = 10, y = 20, z = 30.
    out.F32(30).F32(10).F32(20);            // r2, r0, r1
    out.F32(1).F32(2).F32(3).Str("hand");   // offset, bone
    // Unlike the rotations, the scale is stored in plain x, y, z order. The 3 in second place must
    // come back as scale.y.
    out.F32(1).F32(3).F32(2).U32(0).U32(2); // scale, attach to bone, mode
    out.F32(60).F32(40).F32(50);            // e2, e0, e1
    out.F32(4).F32(5).F32(6).Str("group");  // end offset, group
    out.F32(7).F32(8).F32(9).U32(1);        // scale B, two-point
    out.F32(12.0f).U32(1).Str("fx/fire");   // keep time, focus only, effect
    return out.Bytes();
}

TEST(STriggerKindRecordTest, EffectRotationsAreStoredR2R0R1)
{
    const std::string bytes = EffectPart();
    TObjectPtr<SAnimEffectTrigger> effect =
        ReadKind<SAnimEffectTrigger>("SAnimEffectTrigger", bytes);
    EXPECT_EQ(10.0f, effect->rotation.x);
    EXPECT_EQ(20.0f, effect->rotation.y);
    EXPECT_EQ(30.0f, effect->rotation.z);
    EXPECT_EQ(40.0f, effect->endRotation.x);
    // The second triple follows the same rule: 60, 40, 50 gives x = 40 and z = 60. Its y is
    // covered by the byte comparison at the end.
    EXPECT_EQ(60.0f, effect->endRotation.z);
    EXPECT_EQ("hand", effect->boneName);
    EXPECT_EQ(3.0f, effect->scale.y);
    EXPECT_EQ(0u, effect->attachToBone);
    EXPECT_EQ(2u, effect->effectMode);
    EXPECT_EQ(6.0f, effect->endOffset.z);
    EXPECT_EQ("group", effect->attachGroupName);
    EXPECT_EQ(9.0f, effect->scaleB.z);
    EXPECT_EQ(1u, effect->twoPoint);
    EXPECT_EQ(12.0f, effect->keepTime);
    EXPECT_EQ(1u, effect->viewFocusOnly);
    EXPECT_EQ("fx/fire", effect->effectName);
    EXPECT_EQ(bytes, TWritten(*effect));
}

// A streamer's own part with two colour scales and the material as `material`.
std::string StreamerPart(const std::string& material)
{
    TFixtureWriter out = Base();
    // The start bone comes first, then the end bone; six ribbon values, 1 to 6, follow.
    out.Str("hand").Str("tip");
    for (int i = 1; i <= 6; ++i)
        out.F32(static_cast<float>(i));
    // Ten fields whose order does not follow their letters: count, value E, second count, value A,
    // flag, value C, emitter scale, emitter value, value F, life. The value 0.5 occurs twice, for
    // value A and for the life.
    out.U32(12).F32(7).U32(40).F32(0.5f).U32(1).F32(0.75f).F32(3).F32(0.9f).F32(250).F32(0.5f);
    // The five ribbonExtra words, in index order.
    out.U32(1).U32(2).U32(3).U32(4).U32(5);
    // The number of colour scales, with five floats for each of them after it.
    out.U32(2);
    out.F32(0.4f).F32(0.1f).F32(0.2f).F32(0.3f).F32(0.5f); // fourth, first, second, third, fifth
    out.F32(1).F32(1).F32(1).F32(1).F32(0);
    // The material closes the record. The caller passes its bytes ready made: a single zero word
    // for none, or an embedded object with its header.
    out.Raw(material);
    return out.Bytes();
}

TEST(STriggerKindRecordTest, StreamerColourScalesAreStoredFourthFirstSecondThirdFifth)
{
    TSceneHost host;
    // A zero word in the material's place means there is none; it reads back as a null pointer and
    // is written as zero again.
    const std::string bytes = StreamerPart(TFixtureWriter().U32(0).Bytes());
    TObjectPtr<SStreamerTrigger> streamer = ReadKind<SStreamerTrigger>("SStreamerTrigger", bytes);
    EXPECT_EQ("hand", streamer->startBone);
    EXPECT_EQ("tip", streamer->endBone);
    EXPECT_EQ(6.0f, streamer->ribbonValues[5]);
    EXPECT_EQ(12u, streamer->ribbonCount);
    EXPECT_EQ(7.0f, streamer->ribbonValueE);
    EXPECT_EQ(40u, streamer->ribbonCountB);
    EXPECT_EQ(0.5f, streamer->ribbonValueA);
    EXPECT_EQ(1u, streamer->ribbonFlag);
    EXPECT_EQ(0.75f, streamer->ribbonValueC);
    EXPECT_EQ(3.0f, streamer->emitterScale);
    EXPECT_EQ(0.9f, streamer->emitterValue);
    EXPECT_EQ(250.0f, streamer->ribbonValueF);
    EXPECT_EQ(0.5f, streamer->ribbonLife);
    EXPECT_EQ(5u, streamer->ribbonExtra[4]);
    ASSERT_EQ(2u, streamer->colorScales.size());
    // Stored 0.4, 0.1, 0.2, 0.3, 0.5 has to become first = 0.1 up to fourth = 0.4 and fifth = 0.5.
    // Just the fourth value moves to the front.
    EXPECT_EQ(0.1f, streamer->colorScales[0].first);
    EXPECT_EQ(0.2f, streamer->colorScales[0].second);
    EXPECT_EQ(0.3f, streamer->colorScales[0].third);
    EXPECT_EQ(0.4f, streamer->colorScales[0].fourth);
    EXPECT_EQ(0.5f, streamer->colorScales[0].fifth);
    EXPECT_EQ(nullptr, streamer->material);
    EXPECT_EQ(bytes, TWritten(*streamer));
}

TEST(STriggerKindRecordTest, AStreamerKeepsAnEmbeddedParticleMaterialAndDropsAnotherClass)
{
    TSceneHost host;
    TObjectPtr<SParticleMaterial> source = TCreate<SParticleMaterial>("SParticleMaterial");
    ASSERT_NE(nullptr, source);
    TFixtureWriter material;
    // The embedded form is a header with the class and object name, followed by the bytes the
    // object writes for itself.
    material.Embedded("SParticleMaterial", "glow").Raw(TWritten(*source));
    const std::string bytes = StreamerPart(material.Bytes());
    TObjectPtr<SStreamerTrigger> streamer = ReadKind<SStreamerTrigger>("SStreamerTrigger", bytes);
    ASSERT_NE(nullptr, streamer->material);
    EXPECT_STREQ("glow", streamer->material->GetName());
    // After reading, the streamer holds the one reference, so no extra one is left over from
    // creating the material.
    EXPECT_EQ(1u, streamer->material->GetRefCount());
    EXPECT_EQ(bytes, TWritten(*streamer));
    // A copy shares the material.
    TObjectPtr<SStreamerTrigger> copy = TCreate<SStreamerTrigger>("SStreamerTrigger");
    // The direction is easy to misread: CopyFrom fills its argument from the object it is called
    // on, so here "copy" receives the streamer's values.
    EXPECT_EQ(1, streamer->CopyFrom(copy.get()));
    EXPECT_EQ(streamer->material, copy->material);
    EXPECT_EQ(2u, streamer->material->GetRefCount());
    // Reset gives up the reference of the copy and clears its pointer. The count falls from 2 to
    // 1, and the streamer keeps its material.
    copy->Reset();
    EXPECT_EQ(nullptr, copy->material);
    EXPECT_EQ(1u, streamer->material->GetRefCount());

    TObjectPtr<SAnimSoundTrigger> other = TCreate<SAnimSoundTrigger>("SAnimSoundTrigger");
    TFixtureWriter wrong;
    // A valid object of the wrong class is embedded. ReadKind still expects the archive to end at
    // the last byte, so the object has to be read past in full even though it is not kept.
    wrong.Embedded("SAnimSoundTrigger", "x").Raw(TWritten(*other));
    TObjectPtr<SStreamerTrigger> dropped =
        ReadKind<SStreamerTrigger>("SStreamerTrigger", StreamerPart(wrong.Bytes()));
    EXPECT_EQ(nullptr, dropped->material);
}

// One trigger of every kind of this file with values away from their defaults.
std::vector<SMeshAnimTrigger*> EveryKind()
{
    // The result holds raw pointers, so the caller has to settle who releases them: the copy test
    // calls Release on each, while the configuration test puts them into a descriptor and does not
    // release them itself.
    std::vector<SMeshAnimTrigger*> all;
    auto add = [&](const char* kind, const std::string& part)
    {
        SMeshAnimTrigger* trigger =
            static_cast<SMeshAnimTrigger*>(SCRuntime::CreateObjectByName(kind));
        trigger->SetName(kind);
        TReadArchive archive(part, VERSION);
        trigger->Serialize(*archive);
        all.push_back(trigger);
    };
    TFixtureWriter sound = Base();
    sound.U32(1).Str("AUDIO/a.wav").F32(0.5f).F32(700).U32(0).F32(2).F32(900).U32(1).F32(1).U32(0);
    add("SAnimSoundTrigger", sound.Bytes());
    TFixtureWriter stop = Base();
    add("SCameraStopTrigger", stop.F32(1).F32(2).F32(3).Bytes());
    // Both copies of the fade-in switch are 1 here, so the bytes do not change when the record is
    // read and written.
    TFixtureWriter blur = Base();
    add("SAnimMoveFuzzyTrigger",
        blur.U32(1).F32(0.4f).F32(0.1f).F32(0.3f).U32(1).U32(1).F32(2).Bytes());
    add("SAnimEffectTrigger", EffectPart());
    add("SStreamerTrigger", StreamerPart(TFixtureWriter().U32(0).Bytes()));
    TFixtureWriter phantom = Base();
    add("SPhontomTrigger", phantom.U32(1)
                               .F32(1)
                               .F32(3)
                               .F32(2)
                               .F32(4)
                               .U32(5)
                               .U32(7)
                               .U32(8)
                               .U32(9)
                               .Str("a")
                               .Str("b")
                               .Bytes());
    TFixtureWriter shake = Base();
    shake.F32(2).F32(1).F32(2).F32(3).F32(4).F32(5).F32(6).F32(7).F32(8).F32(9);
    add("SCameraShakeTrigger", shake.F32(3).F32(50).U32(0).U32(1).U32(0).U32(1).Bytes());
    TFixtureWriter hide = Base();
    // The stored start-hidden flag is 0, which agrees with hiding at 5 before showing at 20.
    // Reading therefore leaves it as it is.
    add("SAttachedEventTrigger",
        hide.U32(3).Str("wings").F32(5).F32(20).U32(1).U32(0).U32(0).Bytes());
    TFixtureWriter visible = Base();
    add("SVisibleControlTrigger", visible.U32(1).F32(8).F32(3).F32(0.5f).U32(0).Bytes());
    TFixtureWriter face = Base();
    add("SFaceActionTrigger", face.Str("blink").U32(0).Bytes());
    TFixtureWriter follow = Base();
    add("SCameraFollowControl", follow.F32(2).F32(1).F32(3).Bytes());
    TFixtureWriter notify = Base();
    add("SNotifyLogicTrigger", notify.U32(0).Str("hit").Bytes());
    return all;
}

TEST(STriggerKindRecordTest, AConfigurationWithEveryKindSavesBackByteForByte)
{
    TSceneHost host;
    TObjectPtr<SSkeletalMeshCFG> config = TCreate<SSkeletalMeshCFG>("SSkeletalMeshCFG");
    // Descriptors are filed under the CRC-32 of the sequence name, with its length passed
    // explicitly. The key and sequenceName must belong to the same name for the lookup by name
    // below.
    SMeshAnimTriggersDesc& desc =
        config->triggerDescs[SToCrc32("attack", static_cast<int32_t>(std::strlen("attack")))];
    desc.sequenceName = "attack";
    desc.triggers = EveryKind();
    // The first save is the reference. It is read into a second configuration, and saving that one
    // must give the same bytes.
    const std::string written = TWritten(*config);

    TObjectPtr<SSkeletalMeshCFG> read = TCreate<SSkeletalMeshCFG>("SSkeletalMeshCFG");
    TReadArchive archive(written, VERSION);
    read->Serialize(*archive);
    ASSERT_EQ(0, archive->HasFailed());
    EXPECT_EQ(written.size(), archive->Tell());
    EXPECT_EQ(written, TWritten(*read));
    uint32_t count = 0;
    SMeshAnimTrigger** triggers = read->GetSequenceTriggersByName("attack", &count);
    // One trigger for each of the twelve kinds added by EveryKind. This is an ASSERT because the
    // loop below uses the count to index both lists.
    ASSERT_EQ(12u, count);
    for (uint32_t i = 0; i < count; ++i)
    {
        ASSERT_NE(nullptr, triggers[i]);
        // Comparing index by index checks that the order within the sequence is kept, not merely
        // that all kinds are present.
        EXPECT_STREQ(desc.triggers[i]->GetRuntimeClass()->className,
                     triggers[i]->GetRuntimeClass()->className);
    }
}

TEST(STriggerKindRecordTest, CopyAndResetFollowEachKindsRules)
{
    std::vector<SMeshAnimTrigger*> all = EveryKind();
    for (SMeshAnimTrigger* source : all)
    {
        const char* kind = source->GetRuntimeClass()->className;
        TObjectPtr<SMeshAnimTrigger> copy = TCreate<SMeshAnimTrigger>(kind);
        // The source fills the new object passed to it, as in the streamer test, and returns 1.
        EXPECT_EQ(1, source->CopyFrom(copy.get())) << kind;
        EXPECT_EQ(4.5f, copy->time) << kind;
        // SCameraFollowControl copies the base alone, so its written bytes differ from the
        // source's. For the other kinds the bytes must be equal.
        const bool baseOnly = std::string(kind) == "SCameraFollowControl";
        EXPECT_EQ(baseOnly, TWritten(*copy) != TWritten(*source)) << kind;
        // An owner is added just before the reset to show that Reset leaves the owner list alone,
        // whatever it does to the fields.
        source->AddOwner(copy.get());
        source->Reset();
        EXPECT_EQ(1u, source->owners.size()) << kind;
    }
    // Kinds that reset only their own part keep the base; the others lose it.
    for (SMeshAnimTrigger* trigger : all)
    {
        // This second pass looks at the triggers after the Reset above. Their time was 4.5 from
        // the base record, so 4.5 now means the base was kept and 0 means it was reset too.
        const std::string kind = trigger->GetRuntimeClass()->className;
        const bool keepsBase = kind == "SCameraShakeTrigger" || kind == "SAttachedEventTrigger" ||
                               kind == "SVisibleControlTrigger" || kind == "SPhontomTrigger" ||
                               kind == "SStreamerTrigger";
        EXPECT_EQ(keepsBase ? 4.5f : 0.0f, trigger->time) << kind;
        // Gives back the reference that came with creating the trigger in EveryKind; the vector
        // itself would not do that.
        trigger->Release();
    }
}
} // namespace
