// The animation-trigger base: its registrations, stored fields by version, the end-time window,
// the owner set, reset and copy.
#include <gtest/gtest.h>

#include <string>

#include "engine/base/core/SCRuntime.h"
#include "engine/scene/skeletal/SMeshAnimTrigger.h"
#include "tests/engine/scene/TFixtureWriter.h"
#include "tests/engine/scene/TSceneMaterials.h"
#include "tests/engine/scene/trigger/TRecordingTrigger.h"

namespace
{
// The tests use a concrete class because SMeshAnimTrigger itself is abstract and cannot be created
// by name.
TObjectPtr<TRecordingTrigger> NewTrigger()
{
    TObjectPtr<TRecordingTrigger> trigger = TCreate<TRecordingTrigger>("TRecordingTrigger");
    EXPECT_NE(nullptr, trigger);
    return trigger;
}

// Owners are plain objects here: only their ids matter.
TObjectPtr<SObject> NewOwner()
{
    // Any class that can be created by name would serve as an owner. The trigger under test is
    // reused because it is registered already.
    return TObjectPtr<SObject>(SCRuntime::CreateObjectByName("TRecordingTrigger"));
}

TEST(SMeshAnimTriggerTest, BaseClassesAreRegisteredAbstractWithTheirStoredBases)
{
    // Abstract here means that the name is registered but creation yields null. The FindClass
    // checks below are needed to tell this from a name that is not known at all.
    EXPECT_EQ(nullptr, SCRuntime::CreateObjectByName("STrigger"));
    EXPECT_EQ(nullptr, SCRuntime::CreateObjectByName("SMeshAnimTrigger"));
    SCRuntime* root = SCRuntime::FindClass("STrigger");
    SCRuntime* base = SCRuntime::FindClass("SMeshAnimTrigger");
    ASSERT_NE(nullptr, root);
    ASSERT_NE(nullptr, base);
    EXPECT_STREQ("SGraphicObject", root->base->className);
    // The registered base is SGraphicObject and not STrigger, so a walk up the runtime classes
    // from SMeshAnimTrigger does not meet STrigger.
    EXPECT_STREQ("SGraphicObject", base->base->className);
    // The trigger source registers the root first; the list runs from the last registered.
    int32_t rootSeen = 0;
    int32_t baseAfterRoot = 0;
    for (SCRuntime* runtime = SCRuntime::GetFirst(); runtime != nullptr; runtime = runtime->next)
    {
        if (runtime == root)
            rootSeen = 1;
        // The list starts with the newest entry, so the later SMeshAnimTrigger must be met before
        // STrigger. The flag is set only when it comes after, which would mean that the
        // registration order was reversed.
        if (runtime == base && rootSeen != 0)
            baseAfterRoot = 1;
    }
    EXPECT_EQ(1, rootSeen);
    EXPECT_EQ(0, baseAfterRoot);
}

TEST(SMeshAnimTriggerTest, NewTriggerHasTheDefaults)
{
    TObjectPtr<TRecordingTrigger> trigger = NewTrigger();
    EXPECT_EQ(0.0f, trigger->time);
    // The fire mode starts at 1, unlike the zeros around it. Tests that want to see it change
    // therefore use 0.
    EXPECT_EQ(1u, trigger->fireMode);
    EXPECT_EQ(0u, trigger->hasEndTime);
    EXPECT_EQ(0, trigger->IsSpecial());
    EXPECT_TRUE(trigger->owners.empty());
}

// Builds the stored record by hand in the layout of the given version. Up to 319 it has one more
// word after the 77. Its odd value would stand out if the reader took it for the field that
// follows, which is the end-time flag.
std::string Body(uint32_t version)
{
    TFixtureWriter out;
    out.F32(12.5f).Str("swing").U32(1).U32(77);
    if (version <= 319)
        out.U32(0xDEADBEEF);
    // The last word is the fire mode. It is 0 because the default is 1, so a reader that never
    // reached it would be noticed.
    out.U32(1).F32(20.0f).U32(1).U32(0);
    return out.Bytes();
}

TEST(SMeshAnimTriggerTest, ReadsEachVersionAndWritesTheCurrentForm)
{
    // 319 and 320 lie on the two sides of the layout change, and 366 is the version whose form is
    // written.
    for (uint32_t version : {319u, 320u, 366u})
    {
        TObjectPtr<TRecordingTrigger> trigger = NewTrigger();
        const std::string bytes = Body(version);
        TReadArchive archive(bytes, version);
        trigger->Serialize(*archive);
        ASSERT_EQ(0, archive->HasFailed()) << version;
        // The whole record must be used up. The two layouts differ by four bytes, so skipping the
        // extra word in the wrong version leaves the position off even if no read fails.
        EXPECT_EQ(bytes.size(), archive->Tell()) << version;
        EXPECT_EQ(12.5f, trigger->time) << version;
        EXPECT_EQ("swing", trigger->triggerName) << version;
        EXPECT_EQ(77u, trigger->reservedValue) << version;
        EXPECT_EQ(1u, trigger->hasEndTime) << version;
        EXPECT_EQ(20.0f, trigger->endTime) << version;
        EXPECT_EQ(1u, trigger->fireOnCollision) << version;
        EXPECT_EQ(0u, trigger->fireMode) << version;
        // The write does not depend on the version that was read. A record from 319 comes back
        // four bytes shorter, without its extra word.
        EXPECT_EQ(Body(366), TWritten(*trigger)) << version;
    }
}

TEST(SMeshAnimTriggerTest, CheckFireAnswersTheEndTimeWindow)
{
    struct Case
    {
        uint32_t hasEndTime;
        float endTime;
        float prev;
        float cur;
        int32_t expected;
    };
    // The window is open below and closed above: prev < end <= cur. An end on the border of two
    // steps thus fires once: 10 is inside (9.5, 10] but outside (10, 10.5].
    const Case cases[] = {
        {1, 10.0f, 9.5f, 10.0f, 1},  // end at the window's upper edge
        {1, 10.0f, 10.0f, 10.5f, 0}, // end at the lower edge is outside
        {1, 10.0f, 8.0f, 9.9f, 0},   {1, 10.0f, 9.0f, 12.0f, 1},
        {0, 10.0f, 9.0f, 12.0f, 0}, // no end time
        {1, 0.0f, -1.0f, 1.0f, 0},  // 0 means none
    };
    // One trigger serves all rows, so the answer must depend on the fields set here and the times
    // passed, not on an earlier call.
    TObjectPtr<TRecordingTrigger> trigger = NewTrigger();
    for (const Case& test : cases)
    {
        trigger->hasEndTime = test.hasEndTime;
        trigger->endTime = test.endTime;
        // The objects are null because the end-time check needs nothing but the two times.
        // CheckFireOnEnd must give the same answer for the same window.
        EXPECT_EQ(test.expected, trigger->CheckFire(nullptr, nullptr, nullptr, test.prev, test.cur))
            << test.endTime << " in (" << test.prev << ", " << test.cur << "]";
        EXPECT_EQ(test.expected, trigger->CheckFireOnEnd(nullptr, nullptr, test.prev, test.cur));
    }
}

TEST(SMeshAnimTriggerTest, OwnersAreHeldOnceByObjectId)
{
    TObjectPtr<TRecordingTrigger> trigger = NewTrigger();
    TObjectPtr<SObject> first = NewOwner();
    TObjectPtr<SObject> second = NewOwner();
    // With no owners added, null is accepted and a real object is not. An empty set does not mean
    // that the trigger is for everyone.
    EXPECT_EQ(1, trigger->IsForOwner(nullptr));
    EXPECT_EQ(0, trigger->IsForOwner(first.get()));
    trigger->AddOwner(first.get());
    // The repeated owner and the null are both ignored, so three calls leave one entry.
    trigger->AddOwner(first.get());
    trigger->AddOwner(nullptr);
    ASSERT_EQ(1u, trigger->owners.size());
    EXPECT_EQ(first->GetObjectId(), trigger->owners[0]);
    EXPECT_EQ(1, trigger->IsForOwner(first.get()));
    EXPECT_EQ(0, trigger->IsForOwner(second.get()));

    trigger->AddOwner(second.get());
    // Removing null changes nothing. Only then is the first owner taken out, and the second must
    // be the one that remains.
    trigger->RemoveOwner(nullptr);
    trigger->RemoveOwner(first.get());
    ASSERT_EQ(1u, trigger->owners.size());
    EXPECT_EQ(second->GetObjectId(), trigger->owners[0]);
}

TEST(SMeshAnimTriggerTest, ResetRestoresDefaultsAndKeepsOwners)
{
    TObjectPtr<TRecordingTrigger> trigger = NewTrigger();
    TObjectPtr<SObject> owner = NewOwner();
    trigger->AddOwner(owner.get());
    // Each field gets a value other than its default, so that one forgotten by Reset shows up. For
    // the fire mode that value is 0.
    trigger->time = 4.0f;
    trigger->triggerName = "swing";
    trigger->sequenceName = "attack";
    trigger->wakeOnPlay = 1;
    trigger->reservedValue = 3;
    trigger->hasEndTime = 1;
    trigger->endTime = 9.0f;
    trigger->fireOnCollision = 1;
    trigger->fireMode = 0;
    trigger->Reset();
    EXPECT_EQ(0.0f, trigger->time);
    EXPECT_TRUE(trigger->triggerName.empty());
    EXPECT_TRUE(trigger->sequenceName.empty());
    // One sum covers four fields. They were set to 1, 3, 1 and 1, so it is 6 before the reset, and
    // a single field left over keeps it above 0.
    EXPECT_EQ(0u, trigger->wakeOnPlay + trigger->reservedValue + trigger->hasEndTime +
                      trigger->fireOnCollision);
    EXPECT_EQ(0.0f, trigger->endTime);
    EXPECT_EQ(1u, trigger->fireMode);
    // Owners are not part of what Reset restores, so a trigger that is reset stays bound to the
    // objects it was given.
    EXPECT_EQ(1, trigger->IsForOwner(owner.get()));
}

TEST(SMeshAnimTriggerTest, CopyFromCopiesTheStoredFieldsOnly)
{
    TObjectPtr<TRecordingTrigger> source = NewTrigger();
    TObjectPtr<TRecordingTrigger> target = NewTrigger();
    TObjectPtr<SObject> owner = NewOwner();
    source->time = 4.0f;
    source->triggerName = "swing";
    source->wakeOnPlay = 1;
    source->reservedValue = 3;
    source->hasEndTime = 1;
    source->endTime = 9.0f;
    source->fireOnCollision = 1;
    source->fireMode = 0;
    source->sequenceName = "attack";
    source->AddOwner(owner.get());
    // The copy runs from the object called to the argument, the reverse of what the name suggests.
    // Swapping the two would overwrite the source with defaults.
    EXPECT_EQ(1, source->CopyFrom(target.get()));
    // Comparing the written forms covers the stored fields at once. The sequence name differs
    // between the two while the bytes are equal, so it is not part of the record.
    EXPECT_EQ(TWritten(*source), TWritten(*target));
    EXPECT_TRUE(target->sequenceName.empty());
    EXPECT_TRUE(target->owners.empty());
    // Null is answered with 0, where a copy that was made answers 1.
    EXPECT_EQ(0, source->CopyFrom(nullptr));
}

TEST(SMeshAnimTriggerTest, SetNameSetsTheSequenceNameAndTimeIsTheStoredFrame)
{
    TObjectPtr<TRecordingTrigger> trigger = NewTrigger();
    trigger->SetName("attack");
    // A null name is ignored and does not clear the one set before.
    trigger->SetName(nullptr);
    EXPECT_EQ("attack", trigger->sequenceName);
    trigger->SetTime(7.5f);
    EXPECT_EQ(7.5f, trigger->GetTime());
}
} // namespace
