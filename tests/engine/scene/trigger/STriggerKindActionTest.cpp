// What the plain trigger kinds do when an owner calls them: sounds reach the audio system, the
// logic hears of its frame, the camera shakes, the screen blurs, attachments and the owner hide
// and show, faces play.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/base/system/STime.h"
#include "engine/graphic/facade/SNotifyRecords.h"
#include "engine/scene/camera/SCamera.h"
#include "engine/scene/camera/SCameraShake.h"
#include "engine/scene/trigger/SAnimMoveFuzzyTrigger.h"
#include "engine/scene/trigger/SAnimSoundTrigger.h"
#include "engine/scene/trigger/SAttachedEventTrigger.h"
#include "engine/scene/trigger/SCameraShakeTrigger.h"
#include "engine/scene/trigger/SFaceActionTrigger.h"
#include "engine/scene/trigger/SNotifyLogicTrigger.h"
#include "engine/scene/trigger/SVisibleControlTrigger.h"
#include "tests/engine/scene/TSceneHost.h"
#include "tests/engine/scene/TSceneMaterials.h"
#include "tests/engine/scene/skeletal/TPoseCharacter.h"

namespace
{
// The mask is bit 16 (0x10000) of the owner's 64-bit flags. A non-zero result means the owner is
// marked shown, and the visibility tests read nothing else to decide that.
constexpr uint64_t FLAG_SHOWN = 1ull << 16;

// The object is made by its registered class name, so className has to name T or a class derived
// from it. Adding the owner belongs to the setup: a sound or script notification does nothing for
// an owner that was not added or has been removed.
template <class T> TObjectPtr<T> NewKind(const char* className, SObject* owner)
{
    TObjectPtr<T> trigger = TCreate<T>(className);
    EXPECT_NE(nullptr, trigger);
    trigger->AddOwner(owner);
    return trigger;
}

class STriggerKindActionTest : public ::testing::Test
{
protected:
    // The test clock is set through free functions and outlives a single test, so it is cleared
    // here. TearDown also runs after a failed ASSERT, which keeps a frozen time from reaching the
    // next test.
    void TearDown() override { STimeClearTestClock(); }

    // The host is declared before the owner, so it is built first and destroyed last. Keep that
    // order: the owner then never outlives the host it runs in.
    TSceneHost m_host;
    TObjectPtr<SSkeletalInstance> m_owner = TCreate<SSkeletalInstance>("SSkeletalInstance");
};

TEST_F(STriggerKindActionTest, ASoundKeepsItsMinimumIntervalOnTheEngineClock)
{
    TObjectPtr<SAnimSoundTrigger> sound =
        NewKind<SAnimSoundTrigger>("SAnimSoundTrigger", m_owner.get());
    sound->soundNames = {"AUDIO/step.wav"};
    sound->minInterval = 0.5f;
    m_owner->SetPosition(SVector3{1.0f, 2.0f, 3.0f}, 0);
    // With a minimum interval of 0.5 s, the call at 1000 plays, the one at 1300 is refused (300 ms
    // later) and the one at 1600 plays (600 ms after the first). Two sounds also prove that a
    // refused call leaves lastPlayTime alone: had 1300 been stored, 1600 would be 300 ms later and
    // refused too.
    for (uint32_t now : {1000u, 1300u, 1600u})
    {
        STimeSetTestMilliSecondes(now);
        sound->Trigger(m_owner.get(), nullptr, 0.0f, 1.0f);
    }
    ASSERT_EQ(2u, m_host.PlayedSounds.size());
    const TPlayedSound& played = m_host.PlayedSounds[0];
    EXPECT_EQ(m_owner.get(), played.owner);
    EXPECT_EQ("AUDIO/step.wav", played.name);
    EXPECT_EQ(0u, played.flags);
    // Neither distance is set by this test, so 600 and 10000 are the trigger's own defaults
    // arriving at the audio system.
    EXPECT_EQ(600.0f, played.referenceDistance);
    EXPECT_EQ(10000.0f, played.maxDistance);
    EXPECT_EQ(2.0f, played.position.y);
    EXPECT_EQ(1600u, sound->lastPlayTime);
}

TEST_F(STriggerKindActionTest, ASoundIsPickedByTheRandomDrawAndThatOneStopsOnRemoval)
{
    TObjectPtr<SAnimSoundTrigger> sound =
        NewKind<SAnimSoundTrigger>("SAnimSoundTrigger", m_owner.get());
    sound->soundNames = {"AUDIO/a.wav", "AUDIO/b.wav"};
    sound->stopOnRemove = 1;
    {
        // The scripted draw of 7 over two names picks index 1, as 7 % 2 does, so the result does
        // not depend on chance. The inner block ends the script before the owner is removed.
        TScriptedRandom draws({7});
        sound->Trigger(m_owner.get(), nullptr, 0.0f, 1.0f);
    }
    ASSERT_EQ(1u, m_host.PlayedSounds.size());
    EXPECT_EQ("AUDIO/b.wav", m_host.PlayedSounds[0].name);
    EXPECT_EQ(1u, sound->lastSoundIndex);
    // With stopOnRemove set, removal stops the sound that was picked, "b", and not the first name
    // in the list.
    sound->RemoveOwner(m_owner.get());
    EXPECT_EQ(std::vector<std::string>{"AUDIO/b.wav"}, m_host.OwnerSoundsStopped);
    EXPECT_EQ(0, sound->IsForOwner(m_owner.get()));
    // Not awake for the owner any more: nothing plays.
    sound->Trigger(m_owner.get(), nullptr, 0.0f, 1.0f);
    EXPECT_EQ(1u, m_host.PlayedSounds.size());
}

TEST_F(STriggerKindActionTest, ALoopingSoundStartsOnlyWhenItIsStopped)
{
    TObjectPtr<SAnimSoundTrigger> sound =
        NewKind<SAnimSoundTrigger>("SAnimSoundTrigger", m_owner.get());
    sound->soundNames = {"AUDIO/hum.wav"};
    sound->loop = 1;
    m_host.SoundState = 0; // playing
    // The return value is 1 whether or not a sound starts, so the list of played sounds is what
    // tells the two cases apart.
    EXPECT_EQ(1, sound->Trigger(m_owner.get(), nullptr, 0.0f, 1.0f));
    EXPECT_TRUE(m_host.PlayedSounds.empty());
    m_host.SoundState = 1;
    EXPECT_EQ(1, sound->Trigger(m_owner.get(), nullptr, 0.0f, 1.0f));
    ASSERT_EQ(1u, m_host.PlayedSounds.size());
    // Flag value 1 goes with the loop switch; the plain sound in the interval test is sent with 0.
    EXPECT_EQ(1u, m_host.PlayedSounds[0].flags);
}

TEST_F(STriggerKindActionTest, ASoundNeedsItsOwnersSoundAndTheAmbientSwitch)
{
    TObjectPtr<SAnimSoundTrigger> sound =
        NewKind<SAnimSoundTrigger>("SAnimSoundTrigger", m_owner.get());
    sound->soundNames = {"AUDIO/a.wav"};
    // Three conditions are broken in turn: the ambient switch, the owner's sound flag and the fire
    // mode. Each is put right before the next result is checked, so every refusal has one cause.
    // Unlike a loop that is already playing, a refusal returns 0.
    m_host.AmbientSoundDisabled = 1;
    EXPECT_EQ(0, sound->Trigger(m_owner.get(), nullptr, 0.0f, 1.0f));
    m_host.AmbientSoundDisabled = 0;
    m_owner->SetSoundFlags(0);
    EXPECT_EQ(0, sound->Trigger(m_owner.get(), nullptr, 0.0f, 1.0f));
    sound->fireMode = 0;
    m_owner->SetSoundFlags(ISceneNode::SOUND_ON);
    EXPECT_EQ(0, sound->Trigger(m_owner.get(), nullptr, 0.0f, 1.0f));
    EXPECT_TRUE(m_host.PlayedSounds.empty());
    // A node of the facade without roll-off plays relative to the listener, at its volume.
    sound->fireMode = 1;
    // The new bits are OR-ed in so that the owner's other status bits survive. The cast is needed
    // because the OR is computed as an int.
    m_owner->SetStatusFlags(static_cast<uint8_t>(m_owner->GetStatusFlags() |
                                                 ISceneNode::STATUS_CREATED_BY_FACADE |
                                                 ISceneNode::STATUS_VISIBLE));
    m_owner->SetSoundVolume(0.5f);
    sound->Trigger(m_owner.get(), nullptr, 0.0f, 1.0f);
    ASSERT_EQ(1u, m_host.PlayedSounds.size());
    // Flag value 8 is the listener-relative case; an owner without the facade status was sent with
    // 0 in the interval test.
    EXPECT_EQ(8u, m_host.PlayedSounds[0].flags);
    EXPECT_EQ(0.5f, m_host.PlayedSounds[0].volume);
}

// The callback is a plain function pointer and cannot carry a test object, so its calls are
// collected in a global. A test that uses it has to clear it first.
std::vector<std::string> g_calls;

// The payload is read as zero-terminated text. Kind 0, text "hit" and the words 11 and 22 become
// the single string "0 hit 11 22", so one comparison checks all four arguments and their order.
int32_t RecordText(uint32_t kind, const void* payload, uint64_t userWord, uint64_t value)
{
    g_calls.push_back(std::to_string(kind) + " " + static_cast<const char*>(payload) + " " +
                      std::to_string(userWord) + " " + std::to_string(value));
    return 0;
}

TEST_F(STriggerKindActionTest, ThreadedNotificationsGoOnTheRingCutTo63Characters)
{
    g_calls.clear();
    TObjectPtr<SNotifyLogicTrigger> notify =
        NewKind<SNotifyLogicTrigger>("SNotifyLogicTrigger", m_owner.get());
    // Seventy characters are more than the record takes; 63 of them and the terminating zero fill
    // 64 bytes.
    notify->notifyText = std::string(70, 'x');
    SMeshAnimChannel channel;
    // The channel holds the callback as a 64-bit integer, hence the cast. Its user0 comes out as
    // the record's userWord and user1 as its value; 11 and 22 differ so that a swap would show.
    channel.channelEndCallback.function = reinterpret_cast<uint64_t>(&RecordText);
    channel.channelEndCallback.user0 = 11;
    channel.channelEndCallback.user1 = 22;
    m_host.Threaded = 1;
    EXPECT_EQ(0, notify->Trigger(m_owner.get(), &channel, 0.0f, 1.0f));
    ASSERT_EQ(1u, m_host.TriggerTexts.size());
    const STriggerTextRecord& record = m_host.TriggerTexts[0].record;
    EXPECT_EQ("Triggered", m_host.TriggerTexts[0].name);
    // This pins the size of the record, so adding, removing or widening a field fails here.
    EXPECT_EQ(112u, sizeof(record));
    EXPECT_EQ(0u, record.kind);
    EXPECT_EQ(11u, record.userWord);
    EXPECT_EQ(22u, record.value);
    EXPECT_EQ(&RecordText, record.callback);
    EXPECT_EQ(std::string(63, 'x'), reinterpret_cast<const char*>(record.payload));
    // In threaded mode the function pointer merely travels inside the record; Trigger itself must
    // not call it.
    EXPECT_TRUE(g_calls.empty());

    // A null callback still sends the record; the logic side skips it.
    channel.channelEndCallback.function = 0;
    notify->Trigger(m_owner.get(), &channel, 0.0f, 1.0f);
    ASSERT_EQ(2u, m_host.TriggerTexts.size());
    EXPECT_EQ(nullptr, m_host.TriggerTexts[1].record.callback);

    // Without a render thread the callback is called at once.
    m_host.Threaded = 0;
    notify->notifyText = "hit";
    channel.channelEndCallback.function = reinterpret_cast<uint64_t>(&RecordText);
    notify->Trigger(m_owner.get(), &channel, 0.0f, 1.0f);
    EXPECT_EQ(std::vector<std::string>{"0 hit 11 22"}, g_calls);
    // The count is still 2, so the direct call replaces the record and does not come on top of it.
    EXPECT_EQ(2u, m_host.TriggerTexts.size());
}

TEST_F(STriggerKindActionTest, ScriptNotificationsRunTheTextForAwakeOwnersOnly)
{
    TObjectPtr<SNotifyLogicTrigger> notify =
        NewKind<SNotifyLogicTrigger>("SNotifyLogicTrigger", m_owner.get());
    // Mode 1 runs the text as a script. It needs no channel, which is why null is passed here
    // while the callback tests supply one.
    notify->notifyMode = 1;
    notify->notifyText = "OnHit()";
    notify->Trigger(m_owner.get(), nullptr, 0.0f, 1.0f);
    TObjectPtr<SSkeletalInstance> other = TCreate<SSkeletalInstance>("SSkeletalInstance");
    // This instance was never added as an owner, and the next call passes none at all. One script
    // out of three calls shows that both are ignored.
    notify->Trigger(other.get(), nullptr, 0.0f, 1.0f);
    notify->Trigger(nullptr, nullptr, 0.0f, 1.0f);
    EXPECT_EQ(std::vector<std::string>{"OnHit()"}, m_host.Scripts);
}

TEST_F(STriggerKindActionTest, AShakeWeakensWithDistanceAndEndsAtItsRange)
{
    TObjectPtr<SCamera> camera{static_cast<SCamera*>(SCamera::Create())};
    camera->SetPosition(SVector3{0.0f, 0.0f, 0.0f});
    m_host.Camera = camera.get();
    m_host.WorldScale = 100.0f;
    const float factor = 2.0f;
    int32_t bits = 0;
    // The owner keeps its shake factor as an int32_t holding the bits of a float. Copying the
    // bytes of 2.0f gives 0x40000000, whereas a numeric conversion would store 2 and be read back
    // as a tiny float.
    std::memcpy(&bits, &factor, sizeof(bits));
    m_owner->SetCameraShakeValue(bits);
    TObjectPtr<SCameraShakeTrigger> shake =
        NewKind<SCameraShakeTrigger>("SCameraShakeTrigger", m_owner.get());

    m_owner->SetPosition(SVector3{10000.0f, 0.0f, 0.0f}, 0);
    shake->Trigger(m_owner.get(), nullptr, 0.0f, 1.0f);
    // The first call, from twice the distance of the second, must leave all slots idle. That makes
    // slot 0 the one to inspect after the second call.
    EXPECT_EQ(0, camera->GetShakeSet().IsAnyActive());

    m_owner->SetPosition(SVector3{5000.0f, 0.0f, 0.0f}, 0);
    shake->Trigger(m_owner.get(), nullptr, 0.0f, 1.0f);
    ASSERT_NE(0, camera->GetShakeSet().IsAnyActive());
    const SCameraShake& slot = camera->GetShakeSet().GetSlot(0);
    // The owner's factor multiplies the weakened amplitude: 2 * 10 / 36 is about 0.556. Rotation
    // and position get the same weakening here.
    EXPECT_FLOAT_EQ(factor * 10.0f / 36.0f, slot.angularAmplitude.x);
    EXPECT_FLOAT_EQ(factor * 10.0f / 36.0f, slot.positionalAmplitude.z);
    EXPECT_EQ(10.0f, slot.frequency.y);
    EXPECT_EQ(1, slot.cameraSpace);
}

TEST_F(STriggerKindActionTest, TheBlurIsForTheViewFocusWithBothQualitySwitches)
{
    // The trigger is given a null owner and still fires for m_owner below, so the view focus
    // decides here and not a named owner.
    TObjectPtr<SAnimMoveFuzzyTrigger> blur =
        NewKind<SAnimMoveFuzzyTrigger>("SAnimMoveFuzzyTrigger", nullptr);
    blur->fuzzyHoldTime = 0.3f;
    blur->fuzzyFadeOut = 1;
    blur->fuzzyFadeOutTime = 0.5f;
    blur->fuzzyExtra = 4.0f;
    m_host.CurrentRow().UsePostRender = 1;
    m_host.CurrentRow().UsePostMotionBlur = 1;
    TObjectPtr<SSkeletalInstance> other = TCreate<SSkeletalInstance>("SSkeletalInstance");
    m_host.FocusNode = other.get();
    // The return value is 1 even when no blur starts, so the host's list has to be checked. First
    // the focus is wrong with both switches on, then the focus is right with one switch off.
    EXPECT_EQ(1, blur->Trigger(m_owner.get(), nullptr, 0.0f, 1.0f));
    EXPECT_TRUE(m_host.Fuzzy.empty());
    m_host.FocusNode = m_owner.get();
    m_host.CurrentRow().UsePostMotionBlur = 0;
    EXPECT_EQ(1, blur->Trigger(m_owner.get(), nullptr, 0.0f, 1.0f));
    EXPECT_TRUE(m_host.Fuzzy.empty());
    m_host.CurrentRow().UsePostMotionBlur = 1;
    EXPECT_EQ(1, blur->Trigger(m_owner.get(), nullptr, 0.0f, 1.0f));
    ASSERT_EQ(1u, m_host.Fuzzy.size());
    EXPECT_EQ(1, m_host.Fuzzy[0].mode);
    EXPECT_EQ(0.3f, m_host.Fuzzy[0].holdTime);
    EXPECT_EQ(1, m_host.Fuzzy[0].fadeOut);
    EXPECT_EQ(0.5f, m_host.Fuzzy[0].fadeOutTime);
    EXPECT_EQ(0, m_host.Fuzzy[0].fadeIn);
    // The extra value reaches the host apart from the blur's other settings and is recorded in a
    // list of its own.
    EXPECT_EQ(std::vector<float>{4.0f}, m_host.FuzzyExtras);
}

// Adds what the frame-based kinds need: a skeletal instance and a channel that plays a 20-frame
// "attack" sequence. Tests move time by passing the previous and current frame to Trigger; no
// animation is run.
class STriggerKindOwnerTest : public STriggerKindActionTest
{
protected:
    STriggerKindOwnerTest()
    {
        m_sequence = m_character.AddSequence("attack", {});
        m_sequence->frameCount = 20;
        m_instance = m_character.MakeInstance();
        m_channel.sequence = m_sequence;
    }

    // The base fixture is built before this member, so m_host is ready to be handed in here.
    TPoseCharacter m_character{m_host, "trigger_owner", {-1, 0}};
    SAnimSequence* m_sequence = nullptr;
    TObjectPtr<SSkeletalInstance> m_instance;
    SMeshAnimChannel m_channel;
};

TEST_F(STriggerKindOwnerTest, HiddenAttachmentsNeverShowAgainAtTheSequencesLastFrame)
{
    const uint32_t wings = TPoseCharacter::Crc("wings");
    // Indexing creates an empty group under the hash of "wings", which gives the trigger a group
    // of that name to act on.
    m_instance->attachGroups[wings];
    TObjectPtr<SAttachedEventTrigger> hide =
        NewKind<SAttachedEventTrigger>("SAttachedEventTrigger", m_instance.get());
    hide->attachName = "wings";
    hide->hideTime = 5.0f;
    hide->showTime = 20.0f;
    // Without a channel the call returns 0 and does nothing, although the step from 0 to 5 reaches
    // the hide frame.
    EXPECT_EQ(0, hide->Trigger(m_instance.get(), nullptr, 0.0f, 5.0f));
    EXPECT_EQ(1, hide->Trigger(m_instance.get(), &m_channel, 0.0f, 4.0f));
    // count() is used because operator[] would insert the very entry whose absence is being
    // checked.
    EXPECT_EQ(0u, m_instance->attachVisibility.count(wings));
    // The step from 4 to 5 ends exactly on the hide frame and fires, so the current frame belongs
    // to the step.
    hide->Trigger(m_instance.get(), &m_channel, 4.0f, 5.0f);
    ASSERT_EQ(1u, m_instance->attachVisibility.count(wings));
    EXPECT_EQ(0, m_instance->attachVisibility[wings].visible);
    // Fifteen steps lead from frame 5 to 20. The last one reaches showTime, which equals the
    // sequence's frameCount, and the attachment still stays hidden.
    for (float frame = 5.0f; frame < 20.0f; frame += 1.0f)
        hide->Trigger(m_instance.get(), &m_channel, frame, frame + 1.0f);
    EXPECT_EQ(0, m_instance->attachVisibility[wings].visible);
    // Removing the owner is what brings the attachment back, so an owner that leaves is not left
    // with hidden parts.
    hide->RemoveOwner(m_instance.get());
    EXPECT_EQ(1, m_instance->attachVisibility[wings].visible);
}

TEST_F(STriggerKindOwnerTest, TheHiddenRangeHidesTheOwnerInsideItOnly)
{
    TObjectPtr<SVisibleControlTrigger> range =
        NewKind<SVisibleControlTrigger>("SVisibleControlTrigger", m_instance.get());
    ASSERT_NE(0u, m_instance->flags & FLAG_SHOWN);
    // With start and end left at their defaults, none of these frames hides the owner.
    for (float frame : {0.0f, 1.0f, 5.0f})
        range->Trigger(m_instance.get(), &m_channel, frame, frame);
    EXPECT_NE(0u, m_instance->flags & FLAG_SHOWN);

    range->visibleStart = 3.0f;
    range->visibleEnd = 8.0f;
    struct Step
    {
        float frame;
        bool shown;
    };
    // The range is closed at its start and open at its end: 3 and 7.5 hide, 2 and 8 show. The last
    // step jumps back to 4, so the owner is hidden again and RemoveOwner has something to undo.
    for (const Step& step : {Step{2.0f, true}, Step{3.0f, false}, Step{7.5f, false},
                             Step{8.0f, true}, Step{4.0f, false}})
    {
        range->Trigger(m_instance.get(), &m_channel, step.frame - 0.5f, step.frame);
        EXPECT_EQ(step.shown, (m_instance->flags & FLAG_SHOWN) != 0) << step.frame;
    }
    range->RemoveOwner(m_instance.get());
    EXPECT_NE(0u, m_instance->flags & FLAG_SHOWN);
    // Removal shows the owner at once; no fade is started for it.
    EXPECT_EQ(0u, m_instance->fadeState);

    // Faded: the owner fades out over the fade time and stays marked shown meanwhile.
    range->visibleFade = 1;
    range->visibleFadeTime = 0.25f;
    range->Trigger(m_instance.get(), &m_channel, 3.5f, 4.0f);
    EXPECT_EQ(1u, m_instance->fadeState);
    // The rate is the inverse of the fade time: 1 / 0.25 = 4.
    EXPECT_EQ(4.0f, m_instance->GetFade()->rate);
    EXPECT_NE(0, m_instance->GetFade()->flags & SNodeFade::FADING_OUT);
}

TEST_F(STriggerKindOwnerTest, TheFaceTriggerPlaysItsActionAndHandsTheDefaultFaceBack)
{
    // Indexing creates the track under the hash of "smile", so the name given to the trigger leads
    // to an action with a duration.
    m_character.Config->vertexTracks[TPoseCharacter::Crc("smile")].duration = 1.0f;
    TObjectPtr<SFaceActionTrigger> face =
        NewKind<SFaceActionTrigger>("SFaceActionTrigger", m_instance.get());
    face->faceActionName = "smile";
    face->keepDefaultFace = 0;
    EXPECT_EQ(0, face->Trigger(nullptr, nullptr, 0.0f, 1.0f));
    EXPECT_EQ(1, face->Trigger(m_instance.get(), &m_channel, 0.0f, 1.0f));
    ASSERT_EQ(1u, m_instance->faceTracks.GetTracks().size());
    EXPECT_EQ("smile", m_instance->faceTracks.GetTracks()[0].name);
    // With keepDefaultFace at 0 the default face is switched off while the action plays.
    // RemoveOwner below drops the track and sets the flag again.
    EXPECT_EQ(0u, m_instance->flags & SSkeletalInstance::FLAG_DEFAULT_FACE);
    face->RemoveOwner(m_instance.get());
    EXPECT_TRUE(m_instance->faceTracks.GetTracks().empty());
    EXPECT_NE(0u, m_instance->flags & SSkeletalInstance::FLAG_DEFAULT_FACE);
}
} // namespace
