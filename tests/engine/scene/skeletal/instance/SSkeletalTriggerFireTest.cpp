// Trigger firing on a skeletal instance without a render thread: the window of a step, the far
// rule, the kinds that watch every step, seeking by frame and by entry, sleep, loop ends and
// collisions; the notify callbacks the logic binds, the hit effects on targets, the client
// notification's phases, the sequence-end flush and the skill key frames.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/graphic/facade/SNotifyRecords.h"
#include "engine/graphic/facade/SWorldParameters.h"
#include "engine/scene/skeletal/SClientNotifyObject.h"
#include "engine/scene/skeletal/SSkelMeshAttachedInfo.h"
#include "engine/scene/trigger/SActionSkilKeyFrames.h"
#include "engine/scene/trigger/SClientNotifyTrigger.h"
#include "engine/scene/trigger/SSkillRepresentFrame.h"
#include "tests/engine/scene/TVectorExpect.h"
#include "tests/engine/scene/octree/TOctreeFakes.h"
#include "tests/engine/scene/skeletal/TTriggerFireFixture.h"

// The last test builds this class with SCRuntime::CreateObjectByName and dereferences the cast
// result at once, so the runtime has to know the class under exactly the name "TFireTrigger".
S_IMPLEMENT_CLASS(TFireTrigger, SMeshAnimTrigger);

namespace
{
// What the logic's callbacks received (this thread only).
struct TLogicCall
{
    uint32_t kind;
    uint64_t userWord;
    uint32_t payload0;
    uint32_t value;
};
// LogicCall is a plain function reached through an integer address and cannot see the fixture, so
// what it records has to live at namespace scope and outlasts a single test.
std::vector<TLogicCall> g_calls;
int32_t g_answer = 0;

// The address of this function travels as a 64-bit integer, so the compiler cannot check it
// against the signature the engine calls. Change the parameters only together with the engine's
// callback type.
int32_t LogicCall(uint32_t kind, uint64_t userWord, const void* payload, uint32_t value)
{
    // Only the first four bytes of the payload are kept, copied with memcpy so that its alignment
    // does not matter. A null payload leaves 0, which looks the same as a payload holding ordinal
    // 0.
    uint32_t first = 0;
    if (payload != nullptr)
        std::memcpy(&first, payload, sizeof(first));
    g_calls.push_back({kind, userWord, first, value});
    return g_answer;
}

uint64_t LogicWord()
{
    return reinterpret_cast<uintptr_t>(&LogicCall);
}

// The facade's 320-byte notify-callback request.
std::vector<uint8_t> CallbackRequest(const char* action, uint64_t user, int32_t target,
                                     int32_t notifyIndex, uint32_t flags, uint32_t effectFlags,
                                     uint64_t function = LogicWord())
{
    // Offsets used below: four 64-bit words at 0, the action name at 32, target id at 96, hit
    // value at 100, effect flags at 104, notify index at 108 and flags at 124. Bytes not written
    // stay zero.
    std::vector<uint8_t> bytes(320, 0);
    // The words are the callback, a second function, and two user words. The second user word is
    // ten times the first, so user 3 gives 3 and 30 and a test can tell the two apart.
    const uint64_t words[4] = {function, 0x5151, user, user * 10};
    std::memcpy(bytes.data(), words, sizeof(words));
    // The name field runs from byte 32 to 95. Copying at most 63 characters leaves byte 95 at the
    // zero from the fill, so even a cut name stays terminated.
    std::strncpy(reinterpret_cast<char*>(bytes.data() + 32), action, 63);
    std::memcpy(bytes.data() + 96, &target, 4);
    // This fixed value comes back as hitValue on a record that had to wait on the channel.
    const uint32_t value = 7;
    std::memcpy(bytes.data() + 100, &value, 4);
    std::memcpy(bytes.data() + 104, &effectFlags, 4);
    std::memcpy(bytes.data() + 108, &notifyIndex, 4);
    std::memcpy(bytes.data() + 124, &flags, 4);
    return bytes;
}

class SSkeletalTriggerFireTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The test framework builds a new fixture, and so a new bench, for each test, but the two
        // globals survive. Without this reset a test would count the calls of the one before it.
        g_calls.clear();
        g_answer = 0;
    }

    // The time is a frame number, not seconds. With wake 0 the trigger is still asleep after its
    // action is played, so it logs nothing in a step.
    TFireTrigger* AddFire(const char* sequence, float time, uint32_t wake = 1)
    {
        TFireTrigger* trigger = m_bench.Add<TFireTrigger>(sequence, "TFireTrigger");
        trigger->time = time;
        trigger->wakeOnPlay = wake;
        return trigger;
    }
    // A notification trigger on "attack_seq" with one notification over frames start..end.
    SClientNotifyObject* AddNotification(float start, float end, float time = 0.0f)
    {
        // The trigger is made on the first call and shared by later ones, so a notification's
        // index is the order of the calls: the first call makes index 0, the second index 1.
        if (m_notify == nullptr)
            m_notify = m_bench.Add<SClientNotifyTrigger>("attack_seq", "SClientNotifyTrigger");
        // This is the time of the shared trigger, so each call overwrites what an earlier call
        // set.
        m_notify->time = time;
        // After release() the smart pointer no longer owns the object; the trigger's list holds
        // the bare pointer and the fixture does not delete it.
        SClientNotifyObject* notify = TCreate<SClientNotifyObject>("SClientNotifyObject").release();
        notify->startTime = start;
        notify->notifyTime = end;
        m_notify->notifications.push_back(notify);
        return notify;
    }
    // Builds a record as if a request had already been queued. Setting the channel's list directly
    // lets a test choose order, target and index without going through SetCallBackTrigger.
    SNotifyCallbackRecord Pending(int32_t target, int32_t notifyIndex, uint64_t user)
    {
        SNotifyCallbackRecord record;
        record.callback = SAnimCallback{LogicWord(), user, user * 10};
        record.notifyIndex = notifyIndex;
        record.targetId = target;
        return record;
    }
    // Runs the notification trigger for the frames (prev, cur] on channel 0.
    void Step(float prevFrame, float curFrame)
    {
        // Takes frames, whereas FireChannelTriggers takes seconds, and calls the trigger directly,
        // so the window, distance and sleep checks of the instance play no part. Needs an earlier
        // AddNotification, because m_notify starts as null, and an action played on channel 0.
        m_notify->Trigger(m_bench.Instance, &m_bench.Instance->channels[0], prevFrame, curFrame);
    }
    // Flattens each posted event to "name a b user". In the expectations b is the notify index
    // asked for and user is the first user word. The host's list is not emptied here, so a later
    // call also returns the earlier posts.
    std::vector<std::string> Posts() const
    {
        std::vector<std::string> names;
        for (const auto& event : m_bench.Host.NotifyEvents)
            names.push_back(event.name + " " + std::to_string(event.record.a) + " " +
                            std::to_string(event.record.b) + " " +
                            std::to_string(event.record.userWord));
        return names;
    }

    TTriggerFireBench m_bench;
    SClientNotifyTrigger* m_notify = nullptr;
};

// Dividing a frame number by this gives the seconds that channels and FireChannelTriggers work in:
// frame 12 is 12 / 30 = 0.4 s.
constexpr float F = 30.0f; // frames of attack_seq

TEST_F(SSkeletalTriggerFireTest, ATriggerFiresInTheStepThatReachesItsFrameOnly)
{
    TFireTrigger* at10 = AddFire("attack_seq", 10.0f);
    TFireTrigger* at0 = AddFire("attack_seq", 0.0f);
    SMeshAnimChannel& channel = m_bench.Play("attack");
    SAnimSequence* sequence = m_bench.Sequence("attack_seq");
    // The window leaves out its lower edge: (0, 0.5] does not contain frame 0, so the trigger at 0
    // gets only CheckFire.
    m_bench.Instance->FireChannelTriggers(channel, sequence, 0.0f, 0.5f / F);
    // The upper edge belongs to the window: (9.5, 10] contains 10, so the trigger at 10 fires in
    // this step.
    m_bench.Instance->FireChannelTriggers(channel, sequence, 9.5f / F, 10.0f / F);
    // The next step starts where the last one ended. As (10, 10.5] leaves out 10, the trigger does
    // not fire a second time on the shared edge.
    m_bench.Instance->FireChannelTriggers(channel, sequence, 10.0f / F, 10.5f / F);
    // Outside their window plain kinds only get the end-time check.
    EXPECT_EQ((std::vector<std::string>{"CheckFire 0.00 0.50", "Trigger 9.50 10.00",
                                        "CheckFire 10.00 10.50"}),
              at10->Log);
    EXPECT_EQ((std::vector<std::string>{"CheckFire 0.00 0.50", "CheckFire 9.50 10.00",
                                        "CheckFire 10.00 10.50"}),
              at0->Log);
}

TEST_F(SSkeletalTriggerFireTest, ATriggerAsleepForTheInstanceOrNeverWokenStaysSilent)
{
    TFireTrigger* unwoken = AddFire("attack_seq", 10.0f, 0);
    TFireTrigger* slept = AddFire("attack_seq", 10.0f);
    slept->triggerName = "swing";
    SMeshAnimChannel& channel = m_bench.Play("attack");
    // The sleep has to follow the play, because playing wakes triggers that have wakeOnPlay set
    // and would undo it.
    m_bench.Instance->SleepTrigger("swing", "attack");
    // Frame 10 lies inside 9 to 11, so an awake trigger would log a Trigger line here. The empty
    // logs show that a sleeping one does not even get CheckFire.
    m_bench.Instance->FireChannelTriggers(channel, m_bench.Sequence("attack_seq"), 9.0f / F,
                                          11.0f / F);
    EXPECT_TRUE(unwoken->Log.empty());
    EXPECT_TRUE(slept->Log.empty());
}

TEST_F(SSkeletalTriggerFireTest, FarFromTheCameraPlainTriggersStaySilentButWatchedKindsRun)
{
    TFireTrigger* plain = AddFire("attack_seq", 10.0f);
    SClientNotifyObject* notify = AddNotification(5.0f, 10.0f);
    (void)notify;
    SActionSkilKeyFrames* keys =
        m_bench.Add<SActionSkilKeyFrames>("attack_seq", "SActionSkilKeyFrames");
    SSkillRepresentFrame* frame = TCreate<SSkillRepresentFrame>("SSkillRepresentFrame").release();
    frame->frameTime = 10.0f;
    keys->keyFrames.push_back(frame);
    TOctreeCamera camera;
    m_bench.Host.Camera = &camera;
    SMeshAnimChannel& channel = m_bench.Play("attack");
    // A key frame reports through this callback of the channel, so it must be set for g_calls to
    // show that the key frames ran.
    channel.keyFrameCallback = SAnimCallback{LogicWord(), 3, 0};
    // The two distances lie one unit on either side of the 5000 limit. At 5001 the plain trigger
    // logs nothing, at 4999 it logs one line.
    for (float distance : {5001.0f, 4999.0f})
    {
        camera.Position = SVector3{distance, 0.0f, 0.0f};
        plain->Log.clear();
        g_calls.clear();
        // Each round passes the notification's end at frame 10 again and adds one to the count.
        // Without the reset the second round would find 2 instead of 1.
        channel.notifyCount = 0;
        m_bench.Instance->FireChannelTriggers(channel, m_bench.Sequence("attack_seq"), 9.5f / F,
                                              10.0f / F);
        EXPECT_EQ(distance > 5000.0f ? 0u : 1u, plain->Log.size()) << distance;
        // The notification passed and the key frame asked the logic, near or far.
        EXPECT_EQ(1u, channel.notifyCount) << distance;
        ASSERT_EQ(1u, g_calls.size()) << distance;
        EXPECT_EQ(SActionSkilKeyFrames::KIND_KEY_FRAME, g_calls[0].kind);
    }
    // The host holds the address of a local camera. Clearing it keeps the bench, which outlives
    // this function, from being left with a dangling pointer.
    m_bench.Host.Camera = nullptr;
}

TEST_F(SSkeletalTriggerFireTest, ANotificationTriggerOfACustomSequencesEntryCountsAsPlain)
{
    // The step from 9.5 to 10 used below reaches this notification's end, but the trigger's own
    // time is 0. Being treated as plain or as watched therefore decides whether the notification
    // is counted.
    AddNotification(5.0f, 10.0f);
    SMeshAnimChannel& channel = m_bench.Play("combo");
    ASSERT_NE(nullptr, channel.customSequence);
    ASSERT_EQ(m_bench.Sequence("attack_seq"), channel.sequence);
    // Its own frame 0 is never in a window: as a plain kind it gets no Trigger.
    m_bench.Instance->FireChannelTriggers(channel, channel.sequence, 9.5f / F, 10.0f / F);
    EXPECT_EQ(0u, channel.notifyCount);
    SMeshAnimChannel& plain = m_bench.Play("attack");
    ASSERT_EQ(nullptr, plain.customSequence);
    m_bench.Instance->FireChannelTriggers(plain, plain.sequence, 9.5f / F, 10.0f / F);
    EXPECT_EQ(1u, plain.notifyCount);
    // Once the end was told, the notification trigger waits.
    plain.endNotified = 1;
    m_bench.Instance->FireChannelTriggers(plain, plain.sequence, 9.5f / F, 10.0f / F);
    EXPECT_EQ(1u, plain.notifyCount);
}

TEST_F(SSkeletalTriggerFireTest, SeekByFrameGoesOnlyForwardAndToTheKeyFrameMarkers)
{
    TFireTrigger* at10 = AddFire("attack_seq", 10.0f);
    SMeshAnimChannel& channel = m_bench.Play("attack");
    channel.time = 12.0f / F;
    // Frame 5 counts twentieths of a second: 0.25 s, 7.5 frames at 30 fps: behind, nothing.
    std::vector<uint8_t> request(76, 0);
    // The request holds the action name at byte 0, the frame at 64 and the mode at 68. The
    // untouched mode is 0, which seeks by time.
    std::strcpy(reinterpret_cast<char*>(request.data()), "attack");
    uint32_t frame = 5;
    std::memcpy(request.data() + 64, &frame, 4);
    m_bench.Instance->SeekActionByFrame(request.data());
    EXPECT_FLOAT_EQ(12.0f / F, channel.time);
    // Mode 1 without key frames: nothing.
    int32_t mode = 1;
    std::memcpy(request.data() + 68, &mode, 4);
    m_bench.Instance->SeekActionByFrame(request.data());
    EXPECT_FLOAT_EQ(12.0f / F, channel.time);
    SActionSkilKeyFrames* keys =
        m_bench.Add<SActionSkilKeyFrames>("attack_seq", "SActionSkilKeyFrames");
    keys->endMarker = 18.0f;
    keys->seekMarker = 25.0f;
    m_bench.Instance->SeekActionByFrame(request.data());
    // Mode 1 stops a quarter of a frame short of the end marker: 18 - 0.25 = 17.75.
    EXPECT_FLOAT_EQ(17.75f / F, channel.time);
    // prevTime moves along with time, so the stretch from frame 12 to 17.75 that was jumped over
    // is not left as an open window.
    EXPECT_FLOAT_EQ(channel.time, channel.prevTime);
    mode = 2;
    std::memcpy(request.data() + 68, &mode, 4);
    m_bench.Instance->SeekActionByFrame(request.data());
    // Mode 2 lands exactly on seekMarker, without the quarter frame that mode 1 takes off.
    EXPECT_FLOAT_EQ(25.0f / F, channel.time);
    // A forward seek by time fires what it passes over.
    channel.time = 0.0f;
    mode = 0;
    frame = 8; // 0.4 s: frame 12
    std::memcpy(request.data() + 64, &frame, 4);
    std::memcpy(request.data() + 68, &mode, 4);
    // Drops whatever the earlier seeks logged, so the comparison below sees the last seek alone.
    at10->Log.clear();
    m_bench.Instance->SeekActionByFrame(request.data());
    EXPECT_FLOAT_EQ(12.0f / F, channel.time);
    // The jump is handled as one window from 0 to 12. It contains frame 10, so the trigger fires
    // once however far the seek goes.
    EXPECT_EQ(std::vector<std::string>{"Trigger 0.00 12.00"}, at10->Log);
}

TEST_F(SSkeletalTriggerFireTest, SeekControlActionStopsAtAnIndexBeyondTheEntries)
{
    SMeshAnimChannel& channel = m_bench.Play("combo");
    ASSERT_NE(nullptr, channel.customSequence);
    channel.endCallback = SAnimCallback{LogicWord(), 5, 6};
    // The entries in use are 0 and 1, so index 2 is one too far. The call is ignored and the
    // channel stays on entry 0.
    m_bench.Instance->SeekControlAction("combo", 2, 1, 0);
    EXPECT_EQ(0u, channel.customIndex);
    m_bench.Instance->SeekControlAction("combo", 1, 1, 0);
    EXPECT_EQ(1u, channel.customIndex);
    EXPECT_EQ(m_bench.Sequence("idle_seq"), channel.sequence);
    EXPECT_EQ(1u, m_bench.Instance->rootMoveEnabled);
    // The callbacks stay with the channel and mode 1 goes to the entry's end.
    EXPECT_EQ(5u, channel.endCallback.user0);
    EXPECT_FLOAT_EQ(channel.endTime, channel.time);
}

TEST_F(SSkeletalTriggerFireTest, CollisionFiresOnlyTheTriggersThatAskForIt)
{
    TFireTrigger* fires = AddFire("attack_seq", 10.0f);
    fires->fireOnCollision = 1;
    // Same time and same wake state as the first trigger; only fireOnCollision differs, so the
    // flag alone explains the different logs.
    TFireTrigger* quiet = AddFire("attack_seq", 10.0f);
    m_bench.Play("attack");
    std::vector<uint8_t> record(84, 0);
    std::strcpy(reinterpret_cast<char*>(record.data()), "attack");
    m_bench.Instance->SetCollisionStateRecord(record.data());
    // No step has been run, so frame 10 was not reached: a collision fires the trigger regardless
    // of its time.
    EXPECT_EQ(std::vector<std::string>{"Fire"}, fires->Log);
    EXPECT_TRUE(quiet->Log.empty());
    // The channel plays "attack", so a collision for "idle" matches nothing and the log keeps its
    // single line.
    m_bench.Instance->FireCollisionTriggers("idle");
    EXPECT_EQ(1u, fires->Log.size());
}

TEST_F(SSkeletalTriggerFireTest, SleepIsKeptUntilLoadAndLoopEndsStopAnEntry)
{
    SSkeletalInstance* waiting = TCreate<SSkeletalInstance>("SSkeletalInstance").release();
    SSkeletalMesh* unloaded = TCreate<SSkeletalMesh>("SSkeletalMesh").release();
    waiting->SetAnimationRes(unloaded);
    waiting->SleepTrigger("swing", nullptr);
    // A request without a trigger name is not stored, which is why one sleep and not two is
    // expected. A missing action name, as in the call before, is stored as an empty string.
    waiting->SleepTrigger(nullptr, "attack");
    ASSERT_EQ(1u, waiting->delayedRequests.GetSleeps().size());
    EXPECT_EQ("swing", waiting->delayedRequests.GetSleeps()[0].name);
    EXPECT_EQ("", waiting->delayedRequests.GetSleeps()[0].secondName);
    waiting->Release();
    unloaded->Release();

    m_bench.Play("combo");
    SNodeActionLoop loop{};
    std::strcpy(loop.ActionName, "combo");
    // Index 2 lies past the two entries of "combo", so no override may be stored for it.
    loop.uLoopTriggerIdx = 2;
    m_bench.Instance->EndActionLooping(loop);
    EXPECT_TRUE(m_bench.Instance->customLoopOverrides.empty());
    loop.uLoopTriggerIdx = 1;
    m_bench.Instance->EndActionLooping(loop);
    // The count is checked first because operator[] inserts a 0 for a missing key, and the value
    // check on the next line would then pass without an override.
    ASSERT_EQ(1u, m_bench.Instance->customLoopOverrides.count(1));
    EXPECT_EQ(0, m_bench.Instance->customLoopOverrides[1]);
}

TEST_F(SSkeletalTriggerFireTest, CallBackRequestsWithoutAPlaceAreAnsweredAtOnce)
{
    m_bench.Play("attack");
    // No channel plays "run": forced, with found index 0.
    m_bench.Instance->SetCallBackTrigger(CallbackRequest("run", 11, 2, 4, 1, 0).data());
    // Without flag bit 0 a forced callback is not sent.
    m_bench.Instance->SetCallBackTrigger(CallbackRequest("run", 12, 2, 4, 0, 0).data());
    // No notification trigger on the sequence.
    m_bench.Lines();
    // Here a channel does play the action, but its sequence has no notification trigger. The
    // callback is still forced with found index 0, and a line is logged as well.
    m_bench.Instance->SetCallBackTrigger(CallbackRequest("attack", 13, 2, 4, 1, 0).data());
    EXPECT_EQ((std::vector<std::string>{"ForceCallBack 0 4 11", "ForceCallBack 0 4 13"}), Posts());
    const std::vector<std::string> lines = m_bench.Lines();
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ("Tolvek Graphic Notify Trigger Not Found! Mesh: fighter ActionName: attack",
              lines[0]);
}

TEST_F(SSkeletalTriggerFireTest, APassedNotifyIsAnsweredAtOnceWithItsHitEffect)
{
    AddNotification(10.0f, 20.0f);
    // With selectByTime 0 the notification is chosen by the index in the request rather than by
    // the time on the channel.
    m_notify->selectByTime = 0;
    AddNotification(20.0f, 25.0f);
    // Index 2 selects the third notification, whose hit effect is placed.
    AddNotification(25.0f, 28.0f)->beatenEffectName = "hurt_fx";
    m_bench.AddTarget(5, SBox{{100, 0, -10}, {120, 170, 10}, SBox::FINITE});
    SMeshAnimChannel& channel = m_bench.Play("attack");
    // A count of 3 means notifications 0 to 2 have already passed. A request for index 2 is
    // therefore late and is answered now instead of being queued.
    channel.notifyCount = 3;
    m_bench.Instance->SetCallBackTrigger(CallbackRequest("attack", 21, 5, 2, 1, 0).data());
    EXPECT_EQ(std::vector<std::string>{"SetCallBackTrigger 2 2 21"}, Posts());
    EXPECT_EQ(1u, m_bench.Scene.Effects().size());
    EXPECT_TRUE(channel.notifyCallbacks.empty());
    // Effect flag bit 0: the callback alone.
    m_bench.Instance->SetCallBackTrigger(CallbackRequest("attack", 22, 5, 1, 1, 1).data());
    EXPECT_EQ(2u, Posts().size());
    EXPECT_EQ(1u, m_bench.Scene.Effects().size());
}

TEST_F(SSkeletalTriggerFireTest, AChannelHoldsAtMostFiveHundredPendingNotifies)
{
    AddNotification(10.0f, 20.0f);
    SMeshAnimChannel& channel = m_bench.Play("attack");
    // One below the limit: the next request takes the 500th place without a warning, and the one
    // after that is refused.
    channel.notifyCallbacks.resize(499);
    // The result is dropped on purpose. Reading takes the lines logged so far away, so later
    // checks see only new ones.
    m_bench.Lines();
    // No notification has passed yet (the count is 0), so a request for index 0 has to wait on the
    // channel.
    m_bench.Instance->SetCallBackTrigger(CallbackRequest("attack", 1, 5, 0, 1, 0).data());
    EXPECT_EQ(500u, channel.notifyCallbacks.size());
    EXPECT_EQ(5, channel.notifyCallbacks.back().targetId);
    EXPECT_EQ(7u, channel.notifyCallbacks.back().hitValue);
    EXPECT_TRUE(m_bench.Lines().empty());
    m_bench.Instance->SetCallBackTrigger(CallbackRequest("attack", 2, 5, 0, 1, 0).data());
    EXPECT_EQ(500u, channel.notifyCallbacks.size());
    EXPECT_EQ(std::vector<std::string>{"Tolvek Graphic warning: notify count is too much"},
              m_bench.Lines());
    // Flag bit 2 keeps the second function and the user words on the channel.
    m_bench.Instance->SetCallBackTrigger(CallbackRequest("attack", 3, 5, 0, 4, 0).data());
    EXPECT_EQ(0x5151u, channel.notifyCallback.function);
    EXPECT_EQ(3u, channel.notifyCallback.user0);
    EXPECT_EQ(30u, channel.notifyCallback.user1);
}

TEST_F(SSkeletalTriggerFireTest, AHitEffectScalesToItsTargetAndStartsFromTheBoneBox)
{
    SSceneNode* target = m_bench.AddTarget(5, SBox{{0, 0, 0}, {40, 340, 40}, SBox::FINITE});
    (void)target;
    m_bench.Instance->boneBox = SBox{{10, 0, 0}, {20, 10, 10}, SBox::FINITE};
    m_bench.Instance->AttachEffect("hit_fx", "NoSuchBone", SVector3::ZERO, SQuaternion::IDENTITY, 5,
                                   SVector3{-1, 0, 0}, 0, 1.0f, 9);
    std::vector<SEffect*> effects = m_bench.Scene.Effects();
    ASSERT_EQ(1u, effects.size());
    // Scale follows the target's height: 340 gives 2, which fits a height of 170 counting as 1.
    // The width and depth of 40 do not shrink it.
    EXPECT_FLOAT_EQ(2.0f, effects[0]->Scale);
    // The mesh has no bone of the given name, so the start is the middle of the bone box: (10 +
    // 20) / 2 = 15 in x and (0 + 10) / 2 = 5 in y and z.
    TExpectNear({15.0f, 5.0f, 5.0f}, effects[0]->GetPosition(), "bone-box centre");
    EXPECT_EQ(5, effects[0]->TargetId);
    EXPECT_EQ(9u, effects[0]->NotifyValue);
    // No target, or no name at all: nothing.
    m_bench.Instance->AttachEffect("hit_fx", nullptr, SVector3::ZERO, SQuaternion::IDENTITY, 99,
                                   SVector3{-1, 0, 0}, 0, 1.0f, 0);
    m_bench.Instance->AttachEffect("", nullptr, SVector3::ZERO, SQuaternion::IDENTITY, 5,
                                   SVector3{-1, 0, 0}, 0, 1.0f, 0);
    EXPECT_EQ(1u, m_bench.Scene.Effects().size());
}

TEST_F(SSkeletalTriggerFireTest, AMovingSkeletalTargetCarriesItsHitEffects)
{
    // Built by hand instead of with AddTarget, because the effect is hung only on a target that is
    // itself a skeletal instance, and the test needs to give it a movement.
    SSkeletalInstance* target = TCreate<SSkeletalInstance>("SSkeletalInstance").release();
    target->SetAnimationRes(m_bench.Mesh);
    target->SetNodeId(6);
    target->SetWorldBox(SBox{{200, 0, -20}, {240, 170, 20}, SBox::FINITE});
    target->AddMovement(SVector3{10, 0, 0}, 1.0f);
    // The attack finds its target through the host by id, so this key has to be the 6 given to
    // SetNodeId.
    m_bench.Host.Nodes[6] = target;
    SSkelMeshAttachedInfo hurt;
    hurt.resourceName = "hurt_tag_fx";
    // Groups and points are looked up by the checksum of their names, so the keys must be built
    // from the same spelling the engine uses.
    m_bench.Mesh->config->attachGroups[TFireCrc("Effect")].points[TFireCrc("hurt_tag")] = hurt;
    m_bench.Instance->AttachEffect("hit_fx", nullptr, SVector3::ZERO, SQuaternion::IDENTITY, 6,
                                   SVector3{-1, 0, 0}, 1, 1.0f, 0);
    const std::vector<SEffect*> effects = m_bench.Scene.Effects();
    // The hit effect, then the second one of the attacker's "hurt_tag" point.
    ASSERT_EQ(2u, effects.size());
    EXPECT_EQ(1u, target->linkedNodes.count(effects[0]));
    EXPECT_EQ(0u, target->linkedNodes.count(effects[1]));
    // The host keeps a bare pointer, so the entry goes before the target is released. The linked
    // effect is then detached while both nodes still exist.
    m_bench.Host.Nodes.erase(6);
    target->DetachAllLinkedNodes();
    target->Release();
}

TEST_F(SSkeletalTriggerFireTest, TheHitWindowTakesOverlappingTargetsFromItsMiddle)
{
    SClientNotifyObject* notify = AddNotification(10.0f, 20.0f);
    // Centre plus and minus half size spans x 0 to 100, y 0 to 170 and z -50 to 50. Target 5 at x
    // 60 to 80 overlaps it; target 6 at x 300 to 320 does not.
    notify->hitBoxCenter = SVector3{50, 85, 0};
    notify->hitBoxHalfSize = SVector3{50, 85, 50};
    m_bench.AddTarget(5, SBox{{60, 0, -10}, {80, 170, 10}, SBox::FINITE});   // inside
    m_bench.AddTarget(6, SBox{{300, 0, -10}, {320, 170, 10}, SBox::FINITE}); // never inside
    SMeshAnimChannel& channel = m_bench.Play("attack");
    channel.notifyCallbacks = {Pending(5, 0, 1), Pending(6, 0, 2)};
    // Hits count from the middle of the window, (10 + 20) / 2 = 15. This step ends at 14.9, so
    // even the target inside the box must wait.
    Step(13.0f, 14.9f);
    EXPECT_TRUE(Posts().empty());
    // The step reaches 15, so target 5 is answered, while target 6 stays queued because it is
    // outside the box.
    Step(14.9f, 16.0f);
    EXPECT_EQ(std::vector<std::string>{"ProcessTriggerNotify 0 0 1"}, Posts());
    Step(16.0f, 19.0f);
    EXPECT_EQ(1u, Posts().size());
    // Passing the end at frame 20 answers what is still queued, in the box or not, and counts the
    // notification as passed once.
    Step(19.0f, 21.0f);
    EXPECT_EQ(
        (std::vector<std::string>{"ProcessTriggerNotify 0 0 1", "ProcessTriggerNotify 0 0 2"}),
        Posts());
    EXPECT_TRUE(channel.notifyCallbacks.empty());
    EXPECT_EQ(1u, channel.notifyCount);
}

TEST_F(SSkeletalTriggerFireTest, TheFirstTargetOutsideTheHitBoxHoldsBackThoseBehindIt)
{
    SClientNotifyObject* notify = AddNotification(10.0f, 20.0f);
    notify->hitBoxCenter = SVector3{50, 85, 0};
    notify->hitBoxHalfSize = SVector3{50, 85, 50};
    m_bench.AddTarget(5, SBox{{60, 0, -10}, {80, 170, 10}, SBox::FINITE});
    m_bench.AddTarget(6, SBox{{300, 0, -10}, {320, 170, 10}, SBox::FINITE});
    SMeshAnimChannel& channel = m_bench.Play("attack");
    // The far target first; a missing target later in the list.
    channel.notifyCallbacks = {Pending(6, 0, 2), Pending(5, 0, 1)};
    // The records are taken in list order and the walk stops at the first target outside the box.
    // Target 5 would be hit, but it stands behind target 6, so both stay.
    Step(15.0f, 16.0f);
    EXPECT_TRUE(Posts().empty());
    EXPECT_EQ(2u, channel.notifyCallbacks.size());
    // A target that is gone in the hit test is dropped without a callback.
    channel.notifyCallbacks = {Pending(77, 0, 3), Pending(5, 0, 1)};
    Step(16.0f, 17.0f);
    EXPECT_EQ(std::vector<std::string>{"ProcessTriggerNotify 0 0 1"}, Posts());
    EXPECT_TRUE(channel.notifyCallbacks.empty());
}

TEST_F(SSkeletalTriggerFireTest, ARecordDueEarlierIsHandledInTheNextStepWhateverTheFrame)
{
    AddNotification(10.0f, 20.0f);
    m_bench.AddTarget(5, SBox{{300, 0, -10}, {320, 170, 10}, SBox::FINITE});
    SMeshAnimChannel& channel = m_bench.Play("attack");
    // Notification 0 is marked as passed, which makes records with index 0 late. They are then
    // answered at frame 2, long before the window opens at 10.
    channel.notifyCount = 1;
    channel.notifyCallbacks = {Pending(5, 0, 4), Pending(77, 0, 5)};
    Step(1.0f, 2.0f);
    // Late records are answered even without their target (only the hit effect is skipped).
    EXPECT_EQ(
        (std::vector<std::string>{"ProcessTriggerNotify 0 0 4", "ProcessTriggerNotify 0 0 5"}),
        Posts());
    // The notification names no hit effect: none is made.
    EXPECT_TRUE(m_bench.Scene.Effects().empty());
}

TEST_F(SSkeletalTriggerFireTest, TheSequenceEndFlushesThePendingRecordsOnce)
{
    AddNotification(10.0f, 20.0f);
    // A second notification trigger delivers nothing.
    SClientNotifyTrigger* second =
        m_bench.Add<SClientNotifyTrigger>("attack_seq", "SClientNotifyTrigger");
    second->notifications.push_back(TCreate<SClientNotifyObject>("SClientNotifyObject").release());
    SMeshAnimChannel& channel = m_bench.Play("attack");
    channel.time = 29.0f / F;
    SNotifyCallbackRecord silent = Pending(5, 0, 9);
    // A record without a function cannot be answered. It is removed with the others but leaves a
    // log line instead of a post.
    silent.callback.function = 0;
    // The second record asks for index 1 although the first trigger has one notification. The
    // flush still answers it, so it does not depend on the index being present.
    channel.notifyCallbacks = {Pending(5, 0, 1), Pending(6, 1, 2), silent};
    m_bench.Lines();
    m_bench.Instance->ProcessSequenceTriggerEnd(channel);
    EXPECT_EQ((std::vector<std::string>{"ProcessSequenceTriggerEnd 0 0 1",
                                        "ProcessSequenceTriggerEnd 0 1 2"}),
              Posts());
    EXPECT_EQ(std::vector<std::string>{"Tolvek Graphic No Fun attack_seq"}, m_bench.Lines());
    EXPECT_TRUE(channel.notifyCallbacks.empty());
    // The first call emptied the list, so ending the sequence again posts nothing and the total
    // stays at 2.
    m_bench.Instance->ProcessSequenceTriggerEnd(channel);
    EXPECT_EQ(2u, Posts().size());
}

TEST_F(SSkeletalTriggerFireTest, KeyFramesAskTheLogicWithOrdinalsAndCallTheEnd)
{
    SActionSkilKeyFrames* keys =
        m_bench.Add<SActionSkilKeyFrames>("attack_seq", "SActionSkilKeyFrames");
    // The negative time stands for an empty place: a null pointer goes into the list between the
    // two real frames.
    for (float time : {5.0f, -1.0f, 12.0f})
    {
        SSkillRepresentFrame* frame = nullptr;
        if (time >= 0.0f)
        {
            frame = TCreate<SSkillRepresentFrame>("SSkillRepresentFrame").release();
            frame->frameTime = time;
            frame->frameBone = "Bip01 Spine";
            // Only the frame at 5 names an effect. An answer of 1 to both frames therefore still
            // makes one effect, not two.
            frame->frameEffect = time == 5.0f ? "spark" : "";
        }
        keys->keyFrames.push_back(frame);
    }
    keys->endMarker = 20.0f;
    SMeshAnimChannel& channel = m_bench.Play("attack");
    channel.keyFrameCallback = SAnimCallback{LogicWord(), 8, 0};
    channel.channelCallback = SAnimCallback{LogicWord(), 9, 0};
    g_answer = 1;
    // The window (4, 13] holds frames 5 and 12. The null entry is skipped and takes no ordinal, so
    // frame 12 is ordinal 1 although it is third in the list.
    keys->Trigger(m_bench.Instance, &channel, 4.0f, 13.0f);
    ASSERT_EQ(2u, g_calls.size());
    EXPECT_EQ(4u, g_calls[0].kind);
    EXPECT_EQ(0u, g_calls[0].payload0);
    EXPECT_EQ(0u, g_calls[0].value);
    EXPECT_EQ(1u, g_calls[1].payload0);
    // The value is 0 for the first of the two frames and 1 for the last one. The threaded test
    // below, with a single frame, gets 1 straight away.
    EXPECT_EQ(1u, g_calls[1].value);
    // The answer 1 made the frame's effect, hung on the instance.
    ASSERT_EQ(1u, m_bench.Scene.Effects().size());
    EXPECT_EQ(1u, m_bench.Instance->linkedNodes.count(m_bench.Scene.Effects()[0]));
    // An answer 0 makes none; the end marker calls the end callback.
    g_answer = 0;
    g_calls.clear();
    // The end of the window counts, so the marker at 20 is reached: two key frames and then the
    // end make three calls. The frames ask again because a direct call covers the same window
    // anew.
    keys->Trigger(m_bench.Instance, &channel, 4.0f, 20.0f);
    ASSERT_EQ(3u, g_calls.size());
    EXPECT_EQ(SActionSkilKeyFrames::KIND_KEY_FRAMES_END, g_calls[2].kind);
    EXPECT_EQ(9u, g_calls[2].userWord);
    EXPECT_EQ(1u, m_bench.Scene.Effects().size());
}

TEST_F(SSkeletalTriggerFireTest, ThreadedKeyFramesSendTheDamageRecordWithNamesCut)
{
    SActionSkilKeyFrames* keys =
        m_bench.Add<SActionSkilKeyFrames>("attack_seq", "SActionSkilKeyFrames");
    SSkillRepresentFrame* frame = TCreate<SSkillRepresentFrame>("SSkillRepresentFrame").release();
    frame->frameTime = 5.0f;
    // Longer than the record's name field. The check below expects 255 characters and a
    // terminator, so the copy has to cut the name and not overrun.
    frame->frameEffect = std::string(300, 'e');
    frame->frameBone = "Bip01 Spine";
    frame->frameOffset = SVector3{1, 2, 3};
    keys->keyFrames.push_back(frame);
    keys->endMarker = 6.0f;
    SMeshAnimChannel& channel = m_bench.Play("attack");
    channel.keyFrameCallback = SAnimCallback{LogicWord(), 8, 88};
    channel.channelCallback = SAnimCallback{LogicWord(), 9, 0};
    channel.channelWord = 99;
    // With this set the trigger posts records to the host instead of calling the logic itself, so
    // g_calls stays empty.
    m_bench.Host.Threaded = 1;
    keys->Trigger(m_bench.Instance, &channel, 4.0f, 6.0f);
    EXPECT_TRUE(g_calls.empty());
    ASSERT_EQ(1u, m_bench.Host.DamageEvents.size());
    const SDamageNotifyRecord& record = m_bench.Host.DamageEvents[0].record;
    EXPECT_EQ("Triggered", m_bench.Host.DamageEvents[0].name);
    EXPECT_EQ(std::string(255, 'e'), std::string(record.effect.effectName));
    EXPECT_STREQ("Bip01 Spine", record.effect.secondName);
    EXPECT_EQ(2.0f, record.effect.position[1]);
    EXPECT_EQ(1.0f, record.effect.scale);
    EXPECT_EQ(8u, record.userWord);
    // Starts at 1, so that the expected 0 can only come from the payload.
    uint32_t ordinal = 1;
    uint64_t second = 0;
    // The payload holds the ordinal in its first four bytes and the callback's second user word,
    // 88, from byte 8.
    std::memcpy(&ordinal, record.payload, 4);
    std::memcpy(&second, record.payload + 8, 8);
    EXPECT_EQ(0u, ordinal);
    EXPECT_EQ(88u, second);
    EXPECT_EQ(1u, record.value);
    EXPECT_EQ(1, record.ownerId);
    ASSERT_EQ(1u, m_bench.Host.EffectEndEvents.size());
    EXPECT_EQ(9u, m_bench.Host.EffectEndEvents[0].record.userWord);
    // The channel's own word travels in the reserved field of the end record.
    EXPECT_EQ(99u, m_bench.Host.EffectEndEvents[0].record.reserved);
}

TEST_F(SSkeletalTriggerFireTest, PassedNotificationsAreCountedAndToldToTheChannelsCallback)
{
    AddNotification(10.0f, 20.0f);
    AddNotification(20.0f, 25.0f);
    SMeshAnimChannel& channel = m_bench.Play("attack");
    channel.notifyCallback = SAnimCallback{LogicWord(), 4, 44};
    // The step from 19 to 21 passes the first end at 20. The second notification only starts there
    // and ends at 25, so the count rises by one, not two.
    Step(19.0f, 21.0f);
    EXPECT_EQ(1u, channel.notifyCount);
    ASSERT_EQ(1u, m_bench.Host.TriggeredEvents.size());
    const STriggerPassRecord& record = m_bench.Host.TriggeredEvents[0].record;
    EXPECT_EQ(0u, record.kind);
    EXPECT_EQ(0u, record.argument);
    EXPECT_EQ(4u, record.userWord);
    EXPECT_EQ(44u, record.value);
    Step(21.0f, 26.0f);
    EXPECT_EQ(2u, channel.notifyCount);
    EXPECT_EQ(1u, m_bench.Host.TriggeredEvents[1].record.kind);
    EXPECT_EQ(1u, m_bench.Host.TriggeredEvents[1].record.argument);
    // An effect raising a notification counts on the channel playing its sequence.
    m_bench.Instance->RaiseChannelNotifyCount("attack_seq");
    // No channel plays "idle_seq", so these 5 are not added: 2 passed plus 1 raised for
    // "attack_seq" makes 3.
    m_bench.Instance->AddNotifyCount("idle_seq", 5);
    EXPECT_EQ(3u, channel.notifyCount);
}

TEST_F(SSkeletalTriggerFireTest, NotificationPropertiesChangeThePlayingActionsNotifications)
{
    AddNotification(10.0f, 20.0f);
    AddNotification(20.0f, 25.0f);
    m_bench.Play("attack");
    std::vector<uint8_t> request(148, 0);
    // Byte 0 picks the property: 3 sets the hit effect name, 1 the attacker's effect name. The
    // action name starts at byte 2, the new name at 66, three position integers at 132 and the
    // notification index at 144.
    request[0] = 3;
    std::strcpy(reinterpret_cast<char*>(request.data() + 2), "attack");
    std::strcpy(reinterpret_cast<char*>(request.data() + 66), "blood_fx");
    // With the highest index the change applies to each notification of the trigger; a real index,
    // as further down, changes that one alone.
    uint32_t index = 0xFFFFFFFFu;
    std::memcpy(request.data() + 144, &index, 4);
    m_bench.Instance->SetTriggerPropertyByName(request.data());
    EXPECT_EQ("blood_fx", m_notify->notifications[0]->beatenEffectName);
    EXPECT_EQ("blood_fx", m_notify->notifications[1]->beatenEffectName);
    request[0] = 1;
    request[1] = 2;
    // Logic positions have their axes reordered: x stays, the third value becomes y, and the
    // second becomes z with its sign turned. So (10, 20, 30) ends as (10, 30, -20).
    const int32_t logic[3] = {10, 20, 30};
    std::memcpy(request.data() + 132, logic, sizeof(logic));
    index = 1;
    std::memcpy(request.data() + 144, &index, 4);
    m_bench.Instance->SetTriggerPropertyByName(request.data());
    EXPECT_TRUE(m_notify->notifications[0]->effectName.empty());
    EXPECT_EQ("blood_fx", m_notify->notifications[1]->effectName);
    TExpectNear({10.0f, 30.0f, -20.0f}, m_notify->notifications[1]->flyTarget, "fly target");
}
} // namespace

namespace
{
TEST_F(SSkeletalTriggerFireTest, BoundNotificationsReleaseTheirRecordsOverTheWholeWindow)
{
    SClientNotifyObject* notify = AddNotification(10.0f, 20.0f);
    // A bound notification has no hit test: records go as soon as the window opens at frame 10,
    // not from its middle at 15, and here targets 5 and 6 do not even exist.
    notify->boundMode = 1;
    SMeshAnimChannel& channel = m_bench.Play("attack");
    channel.notifyCallbacks = {Pending(5, 0, 1), Pending(6, 0, 2)};
    Step(8.0f, 9.0f);
    EXPECT_TRUE(Posts().empty());
    // From the window's start every record due now goes, each with its own callback.
    Step(9.0f, 10.0f);
    EXPECT_EQ((std::vector<std::string>{"TriggeredEffect 0 0 1", "TriggeredEffect 0 0 2"}),
              Posts());
    EXPECT_TRUE(channel.notifyCallbacks.empty());
}

TEST_F(SSkeletalTriggerFireTest, AFlyingEffectCarriesTheCallbackToItsTarget)
{
    SClientNotifyObject* notify = AddNotification(10.0f, 20.0f);
    notify->boundMode = 1;
    notify->callbackEffectName = "arrow_fx";
    notify->effectName = "bow_fx";
    notify->flyValue = 12;
    m_notify->effectLayer = 3;
    SMeshAnimChannel& channel = m_bench.Play("attack");
    SNotifyCallbackRecord withTarget = Pending(5, 0, 1);
    // Target id -1 means no target. This record's flying effect gets play mode 1, against 2 for
    // the one that has a target.
    SNotifyCallbackRecord alone = Pending(-1, 0, 2);
    // This name is set on the record itself, while the first record has none and relies on the
    // notification's callbackEffectName.
    alone.flyEffectName = "stone_fx";
    channel.notifyCallbacks = {withTarget, alone};
    Step(12.0f, 13.0f);
    // The callbacks travel with the effects, none is posted now.
    EXPECT_TRUE(Posts().empty());
    const std::vector<SEffect*> effects = m_bench.Scene.Effects();
    // Per record: the attacker's effect (hung on it), then the flying effect.
    ASSERT_EQ(4u, effects.size());
    EXPECT_EQ(1u, m_bench.Instance->linkedNodes.count(effects[0]));
    // The effects come in pairs, so index 1 is the flying effect of the first record and index 3
    // that of the second. It carries what a later answer needs: target, notify ids, value and the
    // sequence name.
    const SEffect& flying = *effects[1];
    EXPECT_EQ(5, flying.TargetId);
    EXPECT_EQ(2u, flying.PlayMode);
    EXPECT_EQ(1u, flying.HasTarget);
    EXPECT_EQ(0, flying.NotifyId0);
    EXPECT_EQ(0, flying.NotifyIdBase);
    EXPECT_EQ(12u, flying.NotifyValue);
    EXPECT_EQ("attack_seq", flying.NotifyChannel);
    EXPECT_EQ(1, flying.OwnNodeId);
    EXPECT_EQ(1u, effects[3]->PlayMode);
    EXPECT_EQ(-1, effects[3]->TargetId);
}

TEST_F(SSkeletalTriggerFireTest, ABoundNotifyThatHasPassedIsReleasedAtOnceByIndex)
{
    SClientNotifyObject* notify = AddNotification(10.0f, 20.0f);
    notify->boundMode = 1;
    m_notify->selectByTime = 0;
    SMeshAnimChannel& channel = m_bench.Play("attack");
    // One notification has passed, so index 0 is late. Chosen by index, its record is released in
    // the call itself rather than at the next step.
    channel.notifyCount = 1;
    m_bench.Instance->SetCallBackTrigger(CallbackRequest("attack", 31, 5, 0, 1, 0).data());
    EXPECT_EQ(std::vector<std::string>{"TriggeredEffect 0 0 31"}, Posts());
    EXPECT_TRUE(channel.notifyCallbacks.empty());
    // By time, the record waits on the channel for the trigger's next step.
    m_notify->selectByTime = 1;
    m_bench.Instance->SetCallBackTrigger(CallbackRequest("attack", 32, 5, 0, 1, 0).data());
    EXPECT_EQ(1u, channel.notifyCallbacks.size());
    // A forced request without a callback is logged.
    m_bench.Lines();
    m_bench.Instance->SetCallBackTrigger(CallbackRequest("run", 33, 5, 0, 1, 0, 0).data());
    // No channel plays "run", so there is no sequence name to print and the line ends after the
    // blank.
    EXPECT_EQ(std::vector<std::string>{"Tolvek Graphic No Fun "}, m_bench.Lines());
}
} // namespace

TEST_F(SSkeletalTriggerFireTest, ASleepAskedBeforeLoadRunsOnceAfterTheReplayedPlays)
{
    // The mesh starts out unloaded, so the play and the sleep asked below are kept as delayed
    // requests until MarkLoaded.
    SSkeletalMesh* lateMesh = TTriggerFireBench::MakeMesh(0);
    // The key must be the checksum of the same name that goes into sequenceName, otherwise playing
    // "attack" would not find these triggers.
    SMeshAnimTriggersDesc& desc = lateMesh->config->triggerDescs[TFireCrc("attack_seq")];
    desc.sequenceName = "attack_seq";
    TFireTrigger* swing =
        dynamic_cast<TFireTrigger*>(SCRuntime::CreateObjectByName("TFireTrigger"));
    swing->time = 10.0f;
    swing->wakeOnPlay = 1;
    swing->triggerName = "swing";
    // A twin without the trigger name. It shows that the replay did wake triggers, so the silence
    // of the first one comes from the sleep and not from a play that never ran.
    TFireTrigger* other =
        dynamic_cast<TFireTrigger*>(SCRuntime::CreateObjectByName("TFireTrigger"));
    other->time = 10.0f;
    other->wakeOnPlay = 1;
    desc.triggers = {swing, other};

    SSkeletalInstance* late = TCreate<SSkeletalInstance>("SSkeletalInstance").release();
    late->SetAnimationRes(lateMesh);
    // The sleep names the action the delayed play starts: run before the replay, the play would
    // wake the trigger again.
    late->PlayAction("attack", 0, 0, 2, 0, 0, SQuaternion::IDENTITY, 0.5f, 1.0f, 0.2f);
    late->SleepTrigger("swing", "attack");
    ASSERT_EQ(1u, late->delayedRequests.GetPlays().size());
    ASSERT_EQ(1u, late->delayedRequests.GetSleeps().size());

    TTriggerFireBench::MarkLoaded(lateMesh);
    // The replay happens inside this update. The zero time step keeps it from moving the channel,
    // so the logs hold only the window fired by hand below.
    late->UpdateAnimation(0, 0.0f);
    EXPECT_TRUE(late->delayedRequests.GetPlays().empty());
    EXPECT_TRUE(late->delayedRequests.GetSleeps().empty());
    SAnimSequence* sequence = lateMesh->animation->FindSequence("attack_seq");
    ASSERT_EQ(sequence, late->channels[0].sequence);
    late->FireChannelTriggers(late->channels[0], sequence, 9.0f / F, 11.0f / F);
    EXPECT_TRUE(swing->Log.empty());
    EXPECT_EQ(std::vector<std::string>{"Trigger 9.00 11.00"}, other->Log);

    // Once replayed the sleep is gone: a new play wakes the trigger and nothing puts it back to
    // sleep.
    late->UpdateAnimation(0, 0.0f);
    late->PlayAction("attack", 0, 0, 2, 0, 0, SQuaternion::IDENTITY, 0.5f, 1.0f, 0.2f);
    late->FireChannelTriggers(late->channels[0], sequence, 9.0f / F, 11.0f / F);
    // The same window now fires the trigger and the log holds just this one line, so nothing was
    // logged while it slept.
    EXPECT_EQ(std::vector<std::string>{"Trigger 9.00 11.00"}, swing->Log);
    late->Release();
    lateMesh->Release();
}
