// The client-notification and skill key-frame trigger kinds as data: registration, their
// records by version (legacy blocks skipped exactly), lists with empty entries, unknown classes,
// copy and reset, the choice of a notification and the direction of a hit along the swing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/core/SCRuntime.h"
#include "engine/scene/skeletal/SClientNotifyObject.h"
#include "engine/scene/trigger/SActionSkilKeyFrames.h"
#include "engine/scene/trigger/SActionSkillMissle.h"
#include "engine/scene/trigger/SClientNotifyTrigger.h"
#include "engine/scene/trigger/SSkillRepresentFrame.h"
#include "tests/engine/scene/TFixtureWriter.h"
#include "tests/engine/scene/TSceneMaterials.h"

namespace
{
// Builds trigger records as raw bytes and checks what the classes make of them. The body builders
// write the fields in file order; the tests wrap the bytes in an archive of a given version, call
// Serialize, and compare the fields, the number of bytes read or the bytes written back.
// NotifyTriggerBody and KeyFramesBody nest the smaller bodies, so a layout change in NotifyBody or
// FrameBody reaches them too. Other tests cover registration, copying, reset, names, the choice of
// a notification and the fly direction.
TFixtureWriter& V3(TFixtureWriter& out, float x, float y, float z)
{
    return out.F32(x).F32(y).F32(z);
}

// The base trigger part: time 10, name "hit", no wake, reserved 0, no end time, fire mode 1.
void BaseBody(TFixtureWriter& out, float time)
{
    out.F32(time).Str("hit").U32(0).U32(0).U32(0).F32(0.0f).U32(0).U32(1);
}

// A notification record as a file of `version` stores it (legacy blocks filled with markers).
std::string NotifyBody(uint32_t version)
{
    // The version only decides which blocks are present. Fields common to all versions keep the
    // same values throughout, so one set of expectations serves every version.
    TFixtureWriter out;
    out.F32(20.0f);
    V3(out, 1, 2, 3);
    V3(out, 4, 5, 6);
    out.F32(1.5f).Str("Bip01 R Hand");
    if (version < 342)
    {
        out.U32(1).U32(2).U32(3).U32(4).F32(0.5f).F32(0.5f);
        // The hurt-away record: 4 floats, 2 words, a byte.
        out.F32(1).F32(2).F32(3).F32(4).U32(5).U32(6).Raw(std::string(1, '\x07'));
        out.U32(1).U32(2).U32(3).U32(4);
        for (int i = 0; i < 11; ++i)
            out.F32(9.0f);
        // One old missile and an empty entry.
        out.U32(2).Embedded("SActionSkillMissle", "m");
        // From here to the name "old" the fields follow the layout of MissleBody, so a change to
        // one has to be made in the other. The count of 2 above is made up of this record and the
        // lone zero after it, which is the empty entry.
        out.U32(1);
        V3(out, 1, 1, 1);
        V3(out, 2, 2, 2);
        out.F32(3).F32(3).U32(4).I32(-1).U32(5).I32(-1);
        V3(out, 6, 6, 6);
        out.U32(7).U32(8).U32(9).Str("old");
        out.U32(0);
        V3(out, 0, 0, 0);
    }
    // The 11 arrives in reservedA. It is the first value after the long old block, so a skip that
    // is off by even one byte shows here.
    out.U32(11).U32(0);
    // The same bound as the block above, written the other way round: both are gone from version
    // 342 on.
    if (version <= 341)
        for (int i = 0; i < 9; ++i)
            out.U32(0xAB);
    out.F32(10.0f).Str("Bip01 Spine");
    V3(out, 0, 50, 0);       // beatenOffset
    V3(out, 7, 7, 7);        // reservedB
    V3(out, 0, 0, 60);       // hitBoxCenter
    V3(out, 40, 40, 40);     // hitBoxHalfSize
    out.F32(8.0f);           // reservedC
    V3(out, -1, 0, 0);       // defaultDirection
    V3(out, 1, 1, 1);        // reservedE
    V3(out, 2, 2, 2);        // reservedF
    out.F32(3.0f).F32(4.0f); // reservedD, reservedG
    if (version <= 329)
        for (int i = 0; i < 6; ++i)
            out.F32(99.0f);
    out.Str("fly_fx").Str("swing_fx").Str("hurt_fx");
    // The path is stored as its length and its points. The 2 after them is a separate count, which
    // arrives in flyPathCount and need not agree with the length.
    out.U32(2);
    V3(out, 0, 0, 0);
    V3(out, 10, 0, 0);
    out.U32(2);
    // Five words up to version 341, with a sixth only from 309 on: version 308 has 20 bytes here,
    // 309 has 24 and 342 has none.
    if (version <= 341)
    {
        out.U32(1).F32(1).F32(2).F32(3).U32(2);
        if (version >= 309)
            out.U32(3);
    }
    if (version >= 330)
        out.U32(42);
    return out.Bytes();
}

TEST(SClientNotifyTriggerTest, KindsAreRegisteredInTheTableOrderWithTheirBases)
{
    const char* order[] = {"SActionSkillMissle", "SClientNotifyObject", "SClientNotifyTrigger",
                           "SSkillRepresentFrame", "SActionSkilKeyFrames"};
    const char* bases[] = {"SGraphicObject", "SGraphicObject", "SMeshAnimTrigger", "SGraphicObject",
                           "SMeshAnimTrigger"};
    std::vector<std::string> listed;
    // Each match goes in front of the earlier ones, so the list ends up in the reverse of the
    // chain's order: the kind nearest the chain's tail is listed first. The table order is
    // therefore the chain read backwards. Classes outside the table are passed over.
    for (SCRuntime* runtime = SCRuntime::GetFirst(); runtime != nullptr; runtime = runtime->next)
        for (const char* name : order)
            if (std::string(runtime->className) == name)
                listed.insert(listed.begin(), name);
    // Fails when a kind is missing and also when one is in the chain twice, before the loop below
    // indexes the list.
    ASSERT_EQ(5u, listed.size());
    for (size_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(order[i], listed[i]);
        SCRuntime* runtime = SCRuntime::FindClass(order[i]);
        ASSERT_NE(nullptr, runtime);
        EXPECT_STREQ(bases[i], runtime->base->className);
        TObjectPtr<SObject> object(SCRuntime::CreateObjectByName(order[i]));
        EXPECT_NE(nullptr, object) << order[i];
    }
}

TEST(SClientNotifyTriggerTest, NotificationReadsEveryVersionExactlyAndWritesTheCurrentForm)
{
    // The versions sit on both sides of each change in the layout, 308 and 309, 329 and 330, 341
    // and 342, with 300 and 366 further out.
    for (uint32_t version : {300u, 308u, 309u, 329u, 330u, 341u, 342u, 366u})
    {
        TObjectPtr<SClientNotifyObject> notify =
            TCreate<SClientNotifyObject>("SClientNotifyObject");
        const std::string bytes = NotifyBody(version);
        TReadArchive archive(bytes, version);
        notify->Serialize(*archive);
        ASSERT_EQ(0, archive->HasFailed()) << version;
        // The read must end exactly on the last byte. Together with the fields checked after the
        // old blocks, this shows that neither too much nor too little was skipped.
        EXPECT_EQ(bytes.size(), archive->Tell()) << version;
        EXPECT_EQ(20.0f, notify->notifyTime) << version;
        EXPECT_EQ("Bip01 R Hand", notify->effectBone) << version;
        EXPECT_EQ(11u, notify->reservedA) << version;
        EXPECT_EQ(10.0f, notify->startTime) << version;
        EXPECT_EQ(60.0f, notify->hitBoxCenter.z) << version;
        EXPECT_EQ(4.0f, notify->reservedG) << version;
        EXPECT_EQ("fly_fx", notify->callbackEffectName) << version;
        EXPECT_EQ("swing_fx", notify->effectName) << version;
        EXPECT_EQ("hurt_fx", notify->beatenEffectName) << version;
        ASSERT_EQ(2u, notify->flyPath.size()) << version;
        EXPECT_EQ(10.0f, notify->flyPath[1].x) << version;
        EXPECT_EQ(2u, notify->flyPathCount) << version;
        // Records before 330 do not store this value, and the object then has 0.
        EXPECT_EQ(version >= 330 ? 42u : 0u, notify->flyValue) << version;
        // From 330 on the record holds the fly value 42, so writing gives the bytes of version 366
        // whichever old blocks were read. An older record would be written back with 0 in that
        // place and differ.
        if (version >= 330)
        {
            EXPECT_EQ(NotifyBody(366), TWritten(*notify)) << version;
        }
    }
}

TEST(SClientNotifyTriggerTest, APathCountBeyondTheBytesLeftFailsTheRead)
{
    TFixtureWriter out;
    out.Raw(NotifyBody(366).substr(0, NotifyBody(366).size() - 3 * 12 - 4 - 4 - 4));
    out.U32(0x10000000);
    TObjectPtr<SClientNotifyObject> notify = TCreate<SClientNotifyObject>("SClientNotifyObject");
    TReadArchive archive(out.Bytes(), 366);
    notify->Serialize(*archive);
    EXPECT_NE(0, archive->HasFailed());
    EXPECT_TRUE(notify->flyPath.empty());
}

// A notification trigger with a notification, an empty entry and a second notification, and
// a key-frame trigger with frames at 5, (none), 12 and its markers.
std::string NotifyTriggerBody()
{
    TFixtureWriter out;
    BaseBody(out, 0.0f);
    // The count of 3 includes the empty entry, which takes up a single zero word in place of a
    // class, a name and a body.
    out.U32(3).Embedded("SClientNotifyObject", "first").Raw(NotifyBody(366));
    out.U32(0);
    out.Embedded("SClientNotifyObject", "second").Raw(NotifyBody(366));
    // These arrive as selectByTime 0 and effectLayer 4.
    out.U32(0).U32(4);
    return out.Bytes();
}

std::string FrameBody(float time, const char* effect)
{
    TFixtureWriter out;
    out.F32(time);
    V3(out, 1, 2, 3);
    // This triple arrives in frameRotation, where the copy test looks for the 90 in y.
    V3(out, 0, 90, 0);
    out.Str("Bip01 R Hand").Str(effect);
    return out.Bytes();
}

std::string KeyFramesBody()
{
    TFixtureWriter out;
    BaseBody(out, 0.0f);
    out.U32(3).Embedded("SSkillRepresentFrame", "a").Raw(FrameBody(5.0f, "spark"));
    out.U32(0);
    out.Embedded("SSkillRepresentFrame", "b").Raw(FrameBody(12.0f, ""));
    // The end marker comes first, then the seek marker.
    out.F32(20.0f).F32(8.0f);
    return out.Bytes();
}

std::string MissleBody()
{
    TFixtureWriter out;
    out.U32(1);
    V3(out, 1, 2, 3);
    V3(out, 4, 5, 6);
    out.F32(7).F32(8).U32(9).I32(-1).U32(10).I32(-2);
    V3(out, 11, 12, 13);
    out.U32(14).U32(15).U32(16).Str("arrow");
    return out.Bytes();
}

TEST(SClientNotifyTriggerTest, ListsWithEmptyEntriesSaveBackByteForByte)
{
    struct Case
    {
        const char* className;
        std::string bytes;
    };
    const Case cases[] = {{"SClientNotifyTrigger", NotifyTriggerBody()},
                          {"SActionSkilKeyFrames", KeyFramesBody()},
                          {"SActionSkillMissle", MissleBody()},
                          {"SSkillRepresentFrame", FrameBody(5.0f, "spark")}};
    for (const Case& test : cases)
    {
        TObjectPtr<SGraphicObject> object = TCreate<SGraphicObject>(test.className);
        ASSERT_NE(nullptr, object);
        TReadArchive archive(test.bytes, 366);
        object->Serialize(*archive);
        ASSERT_EQ(0, archive->HasFailed()) << test.className;
        EXPECT_EQ(test.bytes.size(), archive->Tell()) << test.className;
        // The output is compared whole, so an empty entry that was dropped, or a field that was
        // not written, shows without a check for each field.
        EXPECT_EQ(test.bytes, TWritten(*object)) << test.className;
    }
    TObjectPtr<SClientNotifyTrigger> notify = TCreate<SClientNotifyTrigger>("SClientNotifyTrigger");
    TReadArchive archive(NotifyTriggerBody(), 366);
    notify->Serialize(*archive);
    ASSERT_EQ(3u, notify->notifications.size());
    EXPECT_STREQ("second", notify->notifications[2]->GetName());
    EXPECT_EQ(nullptr, notify->notifications[1]);
    EXPECT_EQ(0u, notify->selectByTime);
    EXPECT_EQ(4u, notify->effectLayer);
}

TEST(SClientNotifyTriggerTest, AnEntryOfAnUnknownClassFailsTheLoad)
{
    TFixtureWriter out;
    BaseBody(out, 0.0f);
    // An unregistered class leaves no object to read the body that follows, so the load has to
    // fail. An empty entry, by contrast, is a normal part of a list.
    out.U32(1).Embedded("SNoSuchNotify", "x").U32(5);
    TObjectPtr<SClientNotifyTrigger> notify = TCreate<SClientNotifyTrigger>("SClientNotifyTrigger");
    TReadArchive archive(out.Bytes(), 366);
    notify->Serialize(*archive);
    EXPECT_NE(0, archive->HasFailed());
    // No entry, not even an empty one, is left in place of the one that could not be made.
    EXPECT_TRUE(notify->notifications.empty());

    TFixtureWriter frames;
    BaseBody(frames, 0.0f);
    frames.U32(1).Embedded("SNoSuchFrame", "x").U32(5);
    TObjectPtr<SActionSkilKeyFrames> keys = TCreate<SActionSkilKeyFrames>("SActionSkilKeyFrames");
    TReadArchive frameArchive(frames.Bytes(), 366);
    keys->Serialize(*frameArchive);
    EXPECT_NE(0, frameArchive->HasFailed());
}

TEST(SClientNotifyTriggerTest, CopyKeepsEmptyEntriesAndLeavesTheFlyValue)
{
    TObjectPtr<SClientNotifyTrigger> source = TCreate<SClientNotifyTrigger>("SClientNotifyTrigger");
    TReadArchive archive(NotifyTriggerBody(), 366);
    source->Serialize(*archive);
    TObjectPtr<SClientNotifyTrigger> target = TCreate<SClientNotifyTrigger>("SClientNotifyTrigger");
    // CopyFrom works against the direction its name suggests: it copies from the object it is
    // called on into its argument. The loaded trigger is the one called, and the new one receives
    // the entries.
    EXPECT_EQ(1, source->CopyFrom(target.get()));
    ASSERT_EQ(3u, target->notifications.size());
    EXPECT_EQ(nullptr, target->notifications[1]);
    ASSERT_NE(nullptr, target->notifications[0]);
    // A different pointer with the same contents: the entry is duplicated, so the two triggers do
    // not share it.
    EXPECT_NE(source->notifications[0], target->notifications[0]);
    EXPECT_EQ("swing_fx", target->notifications[0]->effectName);
    // The source entry was loaded with 42. The copy does not carry this field over, so the new
    // entry has 0.
    EXPECT_EQ(0u, target->notifications[0]->flyValue);
    EXPECT_EQ(4u, target->effectLayer);
    EXPECT_EQ(10.0f, target->notifications[2]->startTime);

    TObjectPtr<SActionSkilKeyFrames> keys = TCreate<SActionSkilKeyFrames>("SActionSkilKeyFrames");
    TReadArchive keyArchive(KeyFramesBody(), 366);
    keys->Serialize(*keyArchive);
    TObjectPtr<SActionSkilKeyFrames> keyCopy =
        TCreate<SActionSkilKeyFrames>("SActionSkilKeyFrames");
    // The same direction as above: the loaded object is called and the new one is filled.
    keys->CopyFrom(keyCopy.get());
    ASSERT_EQ(3u, keyCopy->keyFrames.size());
    EXPECT_EQ(nullptr, keyCopy->keyFrames[1]);
    ASSERT_NE(nullptr, keyCopy->keyFrames[2]);
    EXPECT_NE(keys->keyFrames[2], keyCopy->keyFrames[2]);
    EXPECT_EQ(12.0f, keyCopy->keyFrames[2]->frameTime);
    EXPECT_EQ("spark", keyCopy->keyFrames[0]->frameEffect);
    EXPECT_EQ(90.0f, keyCopy->keyFrames[0]->frameRotation.y);
    EXPECT_EQ(20.0f, keyCopy->endMarker);
    EXPECT_EQ(8.0f, keyCopy->seekMarker);
    EXPECT_EQ("hit", keyCopy->triggerName);
}

TEST(SClientNotifyTriggerTest, ResetReleasesTheListsAndSetsTheDefaults)
{
    TObjectPtr<SClientNotifyTrigger> notify = TCreate<SClientNotifyTrigger>("SClientNotifyTrigger");
    TReadArchive archive(NotifyTriggerBody(), 366);
    notify->Serialize(*archive);
    // The loaded values differ from the defaults expected below, 0 against 1 for selectByTime and
    // 4 against 0 for effectLayer, so a Reset that left them alone would fail.
    notify->Reset();
    EXPECT_TRUE(notify->notifications.empty());
    EXPECT_EQ(1u, notify->selectByTime);
    EXPECT_EQ(0u, notify->effectLayer);
    // Here the base part's name is cleared as well, unlike in the key-frame trigger below.
    EXPECT_TRUE(notify->triggerName.empty());

    TObjectPtr<SActionSkilKeyFrames> keys = TCreate<SActionSkilKeyFrames>("SActionSkilKeyFrames");
    TReadArchive keyArchive(KeyFramesBody(), 366);
    keys->Serialize(*keyArchive);
    keys->Reset();
    EXPECT_TRUE(keys->keyFrames.empty());
    EXPECT_EQ(0.0f, keys->endMarker);
    EXPECT_EQ(0.0f, keys->seekMarker);
    // The base part is not reset.
    EXPECT_EQ("hit", keys->triggerName);
}

TEST(SClientNotifyTriggerTest, SetNameReachesEveryNotification)
{
    TObjectPtr<SClientNotifyTrigger> notify = TCreate<SClientNotifyTrigger>("SClientNotifyTrigger");
    TReadArchive archive(NotifyTriggerBody(), 366);
    notify->Serialize(*archive);
    // The second entry is empty and has to be passed over on the way to the third. The name
    // arrives in sequenceName, both in the trigger and in its notifications.
    notify->SetName("attack_seq");
    EXPECT_EQ("attack_seq", notify->sequenceName);
    EXPECT_EQ("attack_seq", notify->notifications[0]->sequenceName);
    EXPECT_EQ("attack_seq", notify->notifications[2]->sequenceName);
}

SClientNotifyObject* AddNotify(SClientNotifyTrigger& trigger, float start, float end,
                               uint32_t boundMode)
{
    // The local pointer gives up its hold without destroying the object, and the trigger's list
    // takes it over. The pointer returned to the caller carries no ownership.
    SClientNotifyObject* notify = TCreate<SClientNotifyObject>("SClientNotifyObject").release();
    // These two are the ends of the window that selection by time looks at.
    notify->startTime = start;
    notify->notifyTime = end;
    notify->boundMode = boundMode;
    trigger.notifications.push_back(notify);
    return notify;
}

TEST(SClientNotifyTriggerTest, SelectNotifyByIndexOrByTime)
{
    TObjectPtr<SClientNotifyTrigger> trigger =
        TCreate<SClientNotifyTrigger>("SClientNotifyTrigger");
    // An empty list has no last entry to fall back on, so it gives null and the index -1.
    EXPECT_EQ(nullptr, trigger->SelectNotify(3.0f).notify);
    EXPECT_EQ(-1, trigger->SelectNotify(3.0f).index);
    // The windows are 0 to 5, 4 to 9 and 8 to 12. The middle one is bound and overlaps both
    // neighbours.
    AddNotify(*trigger, 0.0f, 5.0f, 0);
    AddNotify(*trigger, 4.0f, 9.0f, 1);
    AddNotify(*trigger, 8.0f, 12.0f, 0);
    struct Case
    {
        uint32_t byTime;
        float value;
        int32_t index;
    };
    // By time, 4.5 lies in the first window. 6 lies only in the middle one, which is bound, so the
    // choice falls to the last entry, just as it does for 30, which is past every window. 8 is the
    // very start of the third window and gives the same index.
    const Case cases[] = {
        // By index: past the end or negative (read unsigned) takes the last.
        {0, 7.0f, 2},
        {0, -1.0f, 2},
        {0, 1.0f, 1},
        {0, 0.0f, 0},
        // By time: the first window that holds the time; the bound one's does not count.
        {1, 4.5f, 0},
        {1, 6.0f, 2},
        {1, 8.0f, 2},
        {1, 30.0f, 2},
    };
    for (const Case& test : cases)
    {
        trigger->selectByTime = test.byTime;
        const SClientNotifyTrigger::SSelected selected = trigger->SelectNotify(test.value);
        EXPECT_EQ(test.index, selected.index) << test.byTime << " " << test.value;
        EXPECT_EQ(trigger->notifications[static_cast<size_t>(test.index)], selected.notify);
    }
}

TEST(SClientNotifyTriggerTest, FlyDirectionFollowsTheNearestStepOfTheStoredPath)
{
    struct Case
    {
        std::vector<SVector3> path;
        uint32_t count;
        SVector3 point;
        SVector3 expected;
    };
    // Where a step is chosen, the result is that step scaled to length 1. In the second row (0, 9,
    // 0) is 1 away from (0, 10, 0), and the answer is the step leading there, (0, 10, 0) / 10 =
    // (0, 1, 0). In the third, (11, 10, 0) is nearest to the last point, which is reached along x.
    // Two equal points leave no length to scale by, and the result is then (-1, 0, 0), not the
    // default direction.
    const Case cases[] = {
        {{{0, 0, 0}, {10, 0, 0}, {20, 0, 0}}, 3, {19, 1, 0}, {1, 0, 0}},
        {{{0, 0, 0}, {0, 10, 0}, {10, 10, 0}}, 3, {0, 9, 0}, {0, 1, 0}},
        {{{0, 0, 0}, {0, 10, 0}, {10, 10, 0}}, 3, {11, 10, 0}, {1, 0, 0}},
        // Two equal points.
        {{{5, 5, 5}, {5, 5, 5}}, 2, {0, 0, 0}, {-1, 0, 0}},
        // Fewer than two points in use: the default direction.
        {{{0, 0, 0}, {10, 0, 0}}, 1, {0, 0, 0}, {0, 0, 1}},
        // Nothing within reach: the first step.
        {{{0, 0, 0}, {0, 0, 3}}, 2, {1e5f, 0, 0}, {0, 0, 1}},
        // The file claims 5 points over 3 stored: only the 3 are read.
        {{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}, 5, {10, 11, 0}, {0, 1, 0}},
    };
    for (const Case& test : cases)
    {
        TObjectPtr<SClientNotifyObject> notify =
            TCreate<SClientNotifyObject>("SClientNotifyObject");
        notify->flyPath = test.path;
        // The count is set apart from the stored points, as a file holds both. The smaller of the
        // two limits the path: 1 of 2 stored points in one row, 3 points for a claimed 5 in
        // another.
        notify->flyPathCount = test.count;
        notify->defaultDirection = {0, 0, 1};
        const SVector3 direction = SClientNotifyTrigger::GetFlyDirection(*notify, test.point);
        EXPECT_NEAR(test.expected.x, direction.x, 1e-5f) << test.count;
        EXPECT_NEAR(test.expected.y, direction.y, 1e-5f) << test.count;
        EXPECT_NEAR(test.expected.z, direction.z, 1e-5f) << test.count;
    }
}

TEST(SClientNotifyTriggerTest, SettersStoreOrEmptyTheNames)
{
    TObjectPtr<SClientNotifyObject> notify = TCreate<SClientNotifyObject>("SClientNotifyObject");
    notify->SetEffectName("a");
    notify->SetBeatenEffectName("b");
    notify->SetCallBackEffectName("c");
    EXPECT_EQ("a", notify->effectName);
    EXPECT_EQ("b", notify->beatenEffectName);
    EXPECT_EQ("c", notify->callbackEffectName);
    // Null is a valid argument and empties the name. The names were filled first so that these
    // calls have something to clear.
    notify->SetEffectName(nullptr);
    notify->SetBeatenEffectName(nullptr);
    notify->SetCallBackEffectName(nullptr);
    EXPECT_TRUE(notify->effectName.empty());
    EXPECT_TRUE(notify->beatenEffectName.empty());
    EXPECT_TRUE(notify->callbackEffectName.empty());
}
} // namespace
