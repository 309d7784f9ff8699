// The effect timeline trigger: its record (the stored value before the action, the embedded
// sound record) and its actions on an effect and its emitters, the sound drawn from the record.
#include "engine/scene/trigger/SEffectTrigger.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/scene/effect/SEffect.h"
#include "engine/scene/particle/SParticleEmitter.h"
#include "engine/scene/particle/SParticleSound.h"
#include "tests/engine/scene/TFixtureWriter.h"
#include "tests/engine/scene/TSceneHost.h"
#include "tests/engine/scene/TSceneMaterials.h"

namespace
{
// The index defaults to -1, which matches no emitter, so tests of actions that address none can
// leave it out. The stored value and the sound keep what the constructor gave them.
TObjectPtr<SEffectTrigger> NewTrigger(uint32_t frame, uint32_t action, int32_t emitterIndex = -1)
{
    TObjectPtr<SEffectTrigger> trigger = TCreate<SEffectTrigger>("SEffectTrigger");
    EXPECT_NE(nullptr, trigger);
    trigger->frame = frame;
    trigger->action = action;
    trigger->emitterIndex = emitterIndex;
    return trigger;
}

// An effect holding two emitters that replay by toggling their hold flag.
TObjectPtr<SEffect> NewEffect()
{
    TObjectPtr<SEffect> effect = TCreate<SEffect>("SEffect");
    for (int i = 0; i < 2; ++i)
    {
        TObjectPtr<SParticleEmitter> emitter = TCreate<SParticleEmitter>("SParticleEmitter");
        // With these three flags a replay flips Disabled instead of clearing it. A restarted
        // emitter therefore goes from 0 to 1, while one left alone stays at 0, and a test can tell
        // the two apart.
        emitter->ReplayOn = 1;
        emitter->ReplayToggles = 1;
        emitter->ReplayResets = 0;
        // The local pointer lets go at the end of each pass. From then on the tests reach the
        // emitters through the effect's list and rely on the effect to keep them alive.
        effect->AddEmitter(emitter.get());
    }
    return effect;
}

SParticleEmitter* Emitter(SEffect& effect, int32_t index)
{
    // Callers pass 0 or 1, the two positions NewEffect fills. The cast would turn a negative index
    // into a huge one, so the -1 used by some triggers must not come through here.
    return effect.Emitters[static_cast<size_t>(index)];
}

TEST(SEffectTriggerTest, ANewTriggerHoldsTheDefaultsAndCopiesNothing)
{
    TObjectPtr<SEffectTrigger> trigger = TCreate<SEffectTrigger>("SEffectTrigger");
    ASSERT_NE(nullptr, trigger);
    EXPECT_EQ(0u, trigger->frame);
    EXPECT_EQ(0u, trigger->action);
    EXPECT_EQ(10.0f, trigger->actionValue);
    EXPECT_EQ(-1, trigger->emitterIndex);
    EXPECT_EQ(nullptr, trigger->sound);
    // 5 and 7 differ from the defaults of 0. The mesh animation triggers copy into the argument of
    // CopyFrom, so the checks look at the argument: had this class copied too, both values would
    // have become 0.
    TObjectPtr<SEffectTrigger> other = NewTrigger(5, 7, 1);
    EXPECT_EQ(0, trigger->CopyFrom(other.get()));
    EXPECT_EQ(5u, other->frame);
    EXPECT_EQ(7u, other->action);
}

TEST(SEffectTriggerTest, TheStoredValueComesBeforeTheActionInTheRecord)
{
    TSceneHost host;
    TFixtureWriter out;
    // The order is frame, stored value, action, emitter index, then the sound, where a single 0
    // stands for none. Reading the value and the action the other way round would show at once:
    // the bits of 2.5f taken as an integer are 1075838976, not 7.
    out.U32(9).F32(2.5f).U32(7).I32(1).U32(0);
    TObjectPtr<SEffectTrigger> trigger = TCreate<SEffectTrigger>("SEffectTrigger");
    TReadArchive archive(out.Bytes(), 366);
    trigger->Serialize(*archive);
    ASSERT_EQ(0, archive->HasFailed());
    EXPECT_EQ(9u, trigger->frame);
    EXPECT_EQ(2.5f, trigger->actionValue);
    EXPECT_EQ(7u, trigger->action);
    EXPECT_EQ(1, trigger->emitterIndex);
    EXPECT_EQ(nullptr, trigger->sound);
    // The write must follow the same order as the read and put the missing sound back as the same
    // 0.
    EXPECT_EQ(out.Bytes(), TWritten(*trigger));
}

TEST(SEffectTriggerTest, OnlyAnEmbeddedSoundRecordIsKeptAndAnUnknownClassFailsTheRead)
{
    TSceneHost host;
    TObjectPtr<SParticleSound> sound = TCreate<SParticleSound>("SParticleSound");
    sound->FileName = "AUDIO/bang.wav";
    struct Case
    {
        std::string className;
        bool kept;
        bool fails;
    };
    // The cases part three outcomes: the right class is kept, a known class of another type is
    // dropped while the read still succeeds, and a class name that is not registered fails the
    // archive.
    for (const Case& c :
         {Case{"SParticleSound", true, false}, Case{"SParticleEmitter", false, false},
          Case{"SNoSuchRecord", false, true}})
    {
        TFixtureWriter out;
        out.U32(1).F32(10.0f).U32(5).I32(-1).Embedded(c.className, "bang");
        // The body has to be the one the named class reads. Sound bytes under the emitter's name
        // could fail the read for being malformed and would not show that the emitter is dropped
        // for its type.
        if (c.className == "SParticleEmitter")
        {
            TObjectPtr<SParticleEmitter> emitter = TCreate<SParticleEmitter>("SParticleEmitter");
            out.Raw(TWritten(*emitter));
        }
        else
            out.Raw(TWritten(*sound));
        TObjectPtr<SEffectTrigger> trigger = TCreate<SEffectTrigger>("SEffectTrigger");
        TReadArchive archive(out.Bytes(), 366);
        trigger->Serialize(*archive);
        EXPECT_EQ(c.fails, archive->HasFailed() != 0) << c.className;
        EXPECT_EQ(c.kept, trigger->sound != nullptr) << c.className;
        if (c.kept)
        {
            EXPECT_EQ("AUDIO/bang.wav", trigger->sound->FileName);
            // The trigger must be the sole holder. An extra reference left over from the read
            // would keep the sound alive after the trigger is gone.
            EXPECT_EQ(1u, trigger->sound->GetRefCount());
            // Equal bytes mean that the class name and the "bang" given to Embedded are written
            // again along with the sound's own body.
            EXPECT_EQ(out.Bytes(), TWritten(*trigger));
        }
    }
}

TEST(SEffectTriggerTest, ItActsOnlyAtItsFrameAndOnlyOnAnEffect)
{
    TSceneHost host;
    TObjectPtr<SEffect> effect = NewEffect();
    TObjectPtr<SEffectTrigger> trigger = NewTrigger(5, SEffectTrigger::ACTION_HOLD_EMITTER, 0);
    // Frames 4 and 6 lie on either side of 5, so the match has to be exact. A test for "at or
    // after" would act at 6, and one for "at or before" would act at 4.
    EXPECT_EQ(0, trigger->Trigger(4, effect.get()));
    EXPECT_EQ(0, trigger->Trigger(6, effect.get()));
    EXPECT_EQ(0u, Emitter(*effect, 0)->Disabled);
    EXPECT_EQ(0, trigger->Trigger(5, nullptr));
    // Any object that is not an effect will do as the wrong target, and another trigger is at
    // hand. Like null, it is answered with 0 even though the frame matches.
    TObjectPtr<SEffectTrigger> notAnEffect = NewTrigger(0, 0);
    EXPECT_EQ(0, trigger->Trigger(5, notAnEffect.get()));
    // The same trigger now acts, which shows that the zeros above came from the frame or the
    // target and not from a trigger that could never act.
    EXPECT_EQ(1, trigger->Trigger(5, effect.get()));
    EXPECT_EQ(1u, Emitter(*effect, 0)->Disabled);
    EXPECT_EQ(0u, Emitter(*effect, 1)->Disabled);
}

TEST(SEffectTriggerTest, EmitterActionsAddressOnlyAnIndexInsideTheList)
{
    TSceneHost host;
    struct Case
    {
        uint32_t action;
        int32_t index;
        uint32_t disabledBefore;
        uint32_t disabledAfter;
    };
    const Case cases[] = {
        {SEffectTrigger::ACTION_HOLD_EMITTER, 1, 0, 1},
        {SEffectTrigger::ACTION_RELEASE_EMITTER, 1, 1, 0},
        {SEffectTrigger::ACTION_HOLD_EMITTER, 2, 0, 0}, // the count itself
        {SEffectTrigger::ACTION_RELEASE_EMITTER, 2, 1, 1},
        {SEffectTrigger::ACTION_HOLD_EMITTER, -1, 0, 0},
    };
    for (const Case& c : cases)
    {
        // A fresh effect for each row keeps Disabled and Started from carrying over into the next
        // one.
        TObjectPtr<SEffect> effect = NewEffect();
        // The hold flag starts opposite to what the action would set, so an index taken wrongly as
        // valid would change it. In the fourth row release with index 2 must leave the 1 in place.
        Emitter(*effect, 1)->Disabled = c.disabledBefore;
        TObjectPtr<SEffectTrigger> trigger = NewTrigger(3, c.action, c.index);
        // The answer is 1 even when the index matches no emitter. It says that the frame and the
        // target were right, not that an emitter changed.
        EXPECT_EQ(1, trigger->Trigger(3, effect.get())) << c.action << " " << c.index;
        EXPECT_EQ(c.disabledAfter, Emitter(*effect, 1)->Disabled) << c.action << " " << c.index;
        // Holding or releasing must not start the effect; that belongs to the restart action
        // tested below.
        EXPECT_EQ(0u, effect->Started);
    }
}

TEST(SEffectTriggerTest, RestartingAnEmitterStartsTheEffectFirst)
{
    TSceneHost host;
    TObjectPtr<SEffect> effect = NewEffect();
    // With -1 no emitter is replayed, yet the effect is started all the same.
    TObjectPtr<SEffectTrigger> none = NewTrigger(0, SEffectTrigger::ACTION_RESTART_EMITTER, -1);
    EXPECT_EQ(1, none->Trigger(0, effect.get()));
    EXPECT_EQ(1u, effect->Started);
    EXPECT_EQ(0u, Emitter(*effect, 0)->Disabled);

    // A second effect is needed because the first is already started, and its Started flag could
    // no longer show what this trigger does.
    TObjectPtr<SEffect> other = NewEffect();
    // The owner is cleared so that the check below can pass only if the restart sets it again.
    Emitter(*other, 1)->Owner = nullptr;
    TObjectPtr<SEffectTrigger> second = NewTrigger(0, SEffectTrigger::ACTION_RESTART_EMITTER, 1);
    EXPECT_EQ(1, second->Trigger(0, other.get()));
    EXPECT_EQ(1u, other->Started);
    EXPECT_EQ(other.get(), Emitter(*other, 1)->Owner);
    EXPECT_EQ(1u, Emitter(*other, 1)->Disabled); // its replay toggled the hold flag
    EXPECT_EQ(0u, Emitter(*other, 0)->Disabled);
}

TEST(SEffectTriggerTest, TheSoundIsDrawnFromTheRecordWithTheDistanceScale)
{
    TSceneHost host;
    host.WorldScale = 100.0f;
    TObjectPtr<SEffect> effect = NewEffect();
    effect->SetPosition(SVector3{1.0f, 2.0f, 3.0f}, 0);
    TObjectPtr<SParticleSound> sound = TCreate<SParticleSound>("SParticleSound");
    sound->FileName = "AUDIO/boom.wav";
    sound->Rolloff = 0.5f;
    TObjectPtr<SEffectTrigger> trigger = NewTrigger(2, SEffectTrigger::ACTION_SOUND);
    trigger->SetSound(sound.get());
    {
        // Both distances 1000: whatever the draws, 1000 x 100.
        TScriptedRandom draws({0x40000000, 0x20000000});
        EXPECT_EQ(1, trigger->Trigger(2, effect.get()));
    }
    // The second distance stays at 1000, so the range now runs from 1000 to 2000. The new volumes
    // likewise open a range, and both draws become visible in the results.
    sound->RefDistance1 = 2000.0f;
    sound->Volume1 = 0.0f;
    sound->Volume2 = 1.0f;
    {
        // r1 = 0.5 and r2 = 0.25, drawn in that order.
        TScriptedRandom draws({0x40000000, 0x20000000});
        EXPECT_EQ(1, trigger->Trigger(2, effect.get()));
    }
    // This has to stop the test on a wrong count, since the two entries are then taken by index.
    ASSERT_EQ(2u, host.PlayedSounds.size());
    const TPlayedSound& first = host.PlayedSounds[0];
    EXPECT_EQ(effect.get(), first.owner);
    EXPECT_EQ("AUDIO/boom.wav", first.name);
    EXPECT_EQ(0u, first.flags);
    EXPECT_FLOAT_EQ(100000.0f, first.referenceDistance);
    EXPECT_EQ(10000.0f, first.maxDistance);
    EXPECT_EQ(0.5f, first.rolloff);
    EXPECT_EQ(3.0f, first.position.z);
    const TPlayedSound& second = host.PlayedSounds[1];
    // The first draw sets the distance: 1000 + 0.5 x (2000 - 1000) = 1500, times the world scale
    // of 100. Using the second draw here would give 125000 instead.
    EXPECT_FLOAT_EQ(150000.0f, second.referenceDistance);
    // The second draw sets the volume, counted from Volume2 towards Volume1: 1 + 0.25 x (0 - 1) =
    // 0.75. Counting from Volume1 would give 0.25.
    EXPECT_FLOAT_EQ(0.75f, second.volume);

    // Without a sound the action still answers 1, but nothing more is played and the count stays
    // at 2.
    trigger->SetSound(nullptr);
    EXPECT_EQ(1, trigger->Trigger(2, effect.get()));
    EXPECT_EQ(2u, host.PlayedSounds.size());
}

TEST(SEffectTriggerTest, StopAndNothingActionsAnswerThatTheyActed)
{
    TSceneHost host;
    TObjectPtr<SEffect> effect = NewEffect();
    // The loop flag is set first so that the stop action has something to clear and the other
    // actions have something to leave alone.
    Emitter(*effect, 0)->EmitterLoop = 1;
    // Neither value touches the loop flag, yet both answer 1. An action without effect on the
    // emitters is still reported as done once its frame comes.
    for (uint32_t action : {6u, 42u})
    {
        TObjectPtr<SEffectTrigger> trigger = NewTrigger(1, action);
        EXPECT_EQ(1, trigger->Trigger(1, effect.get())) << action;
        EXPECT_EQ(1u, Emitter(*effect, 0)->EmitterLoop) << action;
    }
    TObjectPtr<SEffectTrigger> stop = NewTrigger(1, SEffectTrigger::ACTION_STOP_EMIT);
    EXPECT_EQ(1, stop->Trigger(1, effect.get()));
    EXPECT_EQ(0u, Emitter(*effect, 0)->EmitterLoop);
}
} // namespace
