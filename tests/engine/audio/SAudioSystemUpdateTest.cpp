/*
 * Runs a real audio system on a loopback device through fades, volume factors, muting, suspended
 * rendering, listener and source placement, and session interruptions, checking the results in
 * OpenAL and in the channel records. Fades advance by the seconds passed to Frame, so each
 * expected volume is an exact fraction of the way. Most tests start sounds by key, change them
 * through the system, and read the gain back with WithKey and Gain. A second fixture rebuilds the
 * system around a fake session, because the session has to be handed over before Init.
 */
#include "engine/audio/SAudioSystem.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/engine/audio/TAudioFixture.h"

namespace
{
// Has CLICK loaded before the test body runs, so a channel can be looked up as soon as Play
// returns.
class SAudioSystemUpdateTest : public TAudioTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first: it creates m_audio and starts the loader, and Loaded uses
        // both.
        TAudioTest::SetUp();
        Loaded(CLICK);
    }

    int32_t Play(int32_t key, float volume = 1.0f)
    {
        return m_audio->PlaySound(CLICK, 0, 0, key, 0, volume, 1.0f, -1.0f);
    }
};

TEST_F(SAudioSystemUpdateTest, AFadeOutLowersTheGainStepByStepAndStopsTheSound)
{
    ASSERT_EQ(Play(1), 1);
    // Key -1 reaches the channel started with key 1, so it stands for no particular key. At 0.25 s
    // a step, 1500 ms take six steps.
    m_audio->IncreaseSound(CLICK, 1500, 1, -1, 0.0f);
    for (int step = 1; step <= 6; ++step)
    {
        Frame(0.25f);
        const SSourceChannel* channel = WithKey(1);
        ASSERT_NE(channel, nullptr) << step;
        // The 0.7 is the sound factor in force before a test sets one: the gain is volume times
        // factor. At step 3 the volume is 0.5 and the gain 0.35.
        EXPECT_NEAR(Gain(channel), 0.7f * (1.0f - step / 6.0f), 1e-5f) << step;
        EXPECT_NEAR(channel->volume, 1.0f - step / 6.0f, 1e-5f);
    }
    // At step 6 the volume is already 0 but the channel is still in use; the update after that
    // frees it.
    Frame(0.25f);
    EXPECT_EQ(WithKey(1), nullptr) << "stopped at the seventh step";
    EXPECT_EQ(InUse(), 0u);
}

TEST_F(SAudioSystemUpdateTest, AFadeToAVolumeStaysThere)
{
    ASSERT_EQ(Play(1), 1);
    ASSERT_EQ(Play(2), 1);
    // The same flag that ended the sound in the fade to zero is set here, yet a fade to 0.3 must
    // leave the sound playing.
    m_audio->IncreaseSound(CLICK, 1500, 1, 2, 0.3f);
    // Ten steps are 2.5 s, well past the 1.5 s fade, so a volume that kept moving after the target
    // would show.
    for (int step = 1; step <= 10; ++step)
        Frame(0.25f);
    ASSERT_NE(WithKey(2), nullptr);
    EXPECT_NEAR(Gain(WithKey(2)), 0.21f, 1e-5f);
    EXPECT_EQ(WithKey(2)->fading, 0u);
    EXPECT_NEAR(Gain(WithKey(1)), 0.7f, 1e-5f) << "another key is not faded";

    // A new fade starts from the volume reached.
    m_audio->IncreaseSound(CLICK, 1000, 0, 2, 1.0f);
    Frame(0.5f);
    // Half of the 1000 ms has passed, so the volume is halfway from 0.3 to 1.0, which is 0.65.
    // Starting again from the original 1.0 would give 1.0.
    EXPECT_NEAR(WithKey(2)->volume, 0.3f + 0.5f * 0.7f, 1e-5f);
    m_audio->IncreaseSound(CLICK, 0, 0, 2, 0.5f);
    Frame(0.0f);
    EXPECT_NEAR(Gain(WithKey(2)), 0.35f, 1e-5f) << "a fade of no duration is at its target";
}

TEST_F(SAudioSystemUpdateTest, FadesOfMissingFilesOrChannelsDoNothing)
{
    m_audio->IncreaseSound("x.mp3", 100, 1, -1, 0.0f);
    // OTHER exists in the fixture folder but was neither loaded nor played, while the name above
    // has no file at all.
    m_audio->IncreaseSound(OTHER, 100, 1, -1, 0.0f);
    Frame(1.0f);
    EXPECT_EQ(InUse(), 0u);
}

TEST_F(SAudioSystemUpdateTest, AFadeAddressedByOwnerLastsItsSeconds)
{
    SGraphicObject* owner = new SGraphicObject();
    ASSERT_EQ(m_audio->PlayOwnerSound(owner, CLICK, 0, SVector3{}, 1.0f, 0.5f, 1.0f, 100.0f), 1);
    ASSERT_EQ(Play(1), 1);
    // The last argument is in seconds, unlike the milliseconds of IncreaseSound. After 1 s of 2
    // the volume has gone from 0.5 to 0.75, and 0.75 times the factor 0.7 is 0.525.
    m_audio->IncreaseOwnerSound(CLICK, owner, 0, 1.0f, 2.0f);
    Frame(1.0f);
    // The owner's sound was started first on a fresh system, so it has channel 0; the keyed one
    // beside it must not fade.
    const SSourceChannel& owned = m_audio->GetChannels()[0];
    EXPECT_NEAR(owned.volume, 0.75f, 1e-5f);
    EXPECT_NEAR(Gain(&owned), 0.525f, 1e-5f);
    EXPECT_EQ(WithKey(1)->fading, 0u);
    m_audio->StopOwnerSound(owner, nullptr, -1);
    owner->Release();
}

TEST_F(SAudioSystemUpdateTest, AFadeForMusicThatIsLoadingWaitsInItsRequest)
{
    // The fixture has no such file and the loader is not run, so the start is accepted but stays a
    // delayed request.
    ASSERT_EQ(m_audio->PlaySound("bgm.ogg", 1, 0, 4, 0, 1.0f, 1.0f, -1.0f), 1);
    m_audio->IncreaseSound("bgm.ogg", 1500, 1, 4, 0.25f);
    SGraphicObject* owner = new SGraphicObject();
    m_audio->ScaleMusicVolume("bgm.ogg", 0.5f);
    ASSERT_EQ(m_audio->GetDelayedMusic().size(), 1u);
    // This is a copy, so it has to be fetched again after the next call to see that call's effect.
    SDelayPlay request = m_audio->GetDelayedMusic()[0];
    EXPECT_EQ(request.fadePending, 1u);
    EXPECT_EQ(request.fadeMs, 1500);
    EXPECT_EQ(request.fadeTarget, 0.25f);
    EXPECT_EQ(request.fadeStopAtEnd, 1u);
    EXPECT_EQ(request.volumeScale, 0.5f);
    // The newer fade replaces the waiting one, stop flag included, and its 2.5 seconds are stored
    // as 2500 ms.
    m_audio->IncreaseOwnerSound("bgm.ogg", owner, 0, 0.5f, 2.5f);
    request = m_audio->GetDelayedMusic()[0];
    EXPECT_EQ(request.fadeMs, 2500);
    EXPECT_EQ(request.fadeStopAtEnd, 0u);
    owner->Release();
}

TEST_F(SAudioSystemUpdateTest, FactorsApplyToTheirKindOfChannel)
{
    ASSERT_EQ(Play(1, 0.8f), 1);
    m_audio->SetSoundVolumeFactor(0.5f);
    EXPECT_NEAR(Gain(WithKey(1)), 0.4f, 1e-6f);
    EXPECT_EQ(m_audio->GetSoundVolumeFactor(0), 0.5f);
    m_audio->SetMusicVolumeFactor(0.1f);
    EXPECT_NEAR(Gain(WithKey(1)), 0.4f, 1e-6f) << "music's factor leaves sounds alone";
    EXPECT_EQ(m_audio->GetMusicVolumeFactor(0), 0.1f);
    // 0.8 times 3.0 would be 2.4; the gain is limited to 1.0.
    m_audio->SetSoundVolumeFactor(3.0f);
    EXPECT_EQ(Gain(WithKey(1)), 1.0f) << "clamped";
}

TEST_F(SAudioSystemUpdateTest, FadedAndUnmutedSoundsKeepTheSoundFactor)
{
    // The two factors are set to opposite extremes so that a mix-up is audible: with music's
    // factor the half-faded sound would have gain 0.75 and the unmuted one 0.9, instead of 0.
    m_audio->SetSoundVolumeFactor(0.0f);
    m_audio->SetMusicVolumeFactor(1.0f);
    ASSERT_EQ(Play(1, 0.9f), 1);
    ASSERT_EQ(Play(2, 0.9f), 1);
    m_audio->IncreaseSound(CLICK, 1000, 0, 1, 0.6f);
    Frame(0.5f);
    EXPECT_EQ(Gain(WithKey(1)), 0.0f) << "a faded sound the player turned down stays silent";
    m_audio->MuteAll(1);
    m_audio->MuteAll(0);
    EXPECT_EQ(Gain(WithKey(2)), 0.0f) << "an unmuted one too";

    m_audio->SetSoundVolumeFactor(0.5f);
    m_audio->MuteAll(1);
    EXPECT_EQ(Gain(WithKey(2)), 0.0f);
    m_audio->MuteAll(0);
    EXPECT_NEAR(Gain(WithKey(2)), 0.45f, 1e-6f);
}

TEST_F(SAudioSystemUpdateTest, SuspendedRenderingSilencesEveryChannel)
{
    ASSERT_EQ(Play(1), 1);
    m_host.m_suspended = 1;
    Frame(0.1f);
    EXPECT_EQ(Gain(WithKey(1)), 0.0f);
    ASSERT_EQ(Play(2), 1);
    EXPECT_EQ(Gain(WithKey(2)), 0.0f) << "a start uses the gain rule";
    // Setting a factor recomputes gains at once, and that path has to respect the suspension too.
    m_audio->SetSoundVolumeFactor(0.6f);
    EXPECT_EQ(Gain(WithKey(1)), 0.0f);
    m_host.m_suspended = 0;
    // No Frame follows the resume, so it is the unmute that recomputes the gains, giving 1.0 times
    // 0.6.
    m_audio->MuteAll(0);
    EXPECT_NEAR(Gain(WithKey(1)), 0.6f, 1e-6f);
}

TEST_F(SAudioSystemUpdateTest, TheListenerFollowsTheCameraMirroredInZ)
{
    // The vectors are position, up and view direction, deliberately not of unit length. The
    // direction (3, 0, 4) has length 5, so it becomes (0.6, 0, 0.8) and then (0.6, 0, -0.8) once z
    // is negated.
    m_audio->Update(SVector3{1.0f, 2.0f, 3.0f}, SVector3{0.0f, 2.0f, 0.0f},
                    SVector3{3.0f, 0.0f, 4.0f}, 0.0f);
    ALfloat position[3] = {};
    alGetListenerfv(AL_POSITION, position);
    EXPECT_EQ(position[0], 1.0f);
    EXPECT_EQ(position[1], 2.0f);
    EXPECT_EQ(position[2], -3.0f);
    ALfloat orientation[6] = {};
    alGetListenerfv(AL_ORIENTATION, orientation);
    // OpenAL's orientation is the forward vector followed by the up vector.
    const float expected[6] = {0.6f, 0.0f, -0.8f, 0.0f, 1.0f, 0.0f};
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(orientation[i], expected[i], 1e-6f) << i;
}

TEST_F(SAudioSystemUpdateTest, PositionalSoundsFollowTheirOwnersAndRelativeOnesDoNot)
{
    SGraphicObject* owner = new SGraphicObject();
    ASSERT_EQ(m_audio->PlayOwnerSound(owner, CLICK, 0, SVector3{1, 1, 1}, 1.0f, 1.0f, 1.0f, 9.0f),
              1);
    ASSERT_EQ(m_audio->PlayOwnerSound(owner, CLICK, SOUND_FLAG_RELATIVE, SVector3{1, 1, 1}, 1.0f,
                                      1.0f, 1.0f, 9.0f),
              1);
    // The position is set after both starts, so it can reach a source only through the update.
    m_host.m_positions[owner] = SVector3{4.0f, 5.0f, 6.0f};
    Frame(0.1f);
    ALfloat position[3] = {};
    alGetSourcefv(m_audio->GetChannels()[0].source, AL_POSITION, position);
    EXPECT_EQ(position[0], 4.0f);
    EXPECT_EQ(position[1], 5.0f);
    EXPECT_EQ(position[2], -6.0f);
    // The relative sound was given (1, 1, 1) and its owner has moved, yet its source stays at the
    // listener's origin.
    alGetSourcefv(m_audio->GetChannels()[1].source, AL_POSITION, position);
    EXPECT_EQ(position[0], 0.0f);
    EXPECT_EQ(position[2], 0.0f);
    m_audio->StopOwnerSound(owner, nullptr, -1);
    owner->Release();
}

TEST_F(SAudioSystemUpdateTest, ThePlayRateBecomesThePitchOfSounds)
{
    ASSERT_EQ(Play(1), 1);
    m_host.m_playRate = 1.5f;
    m_audio->ApplySoundPlayRate();
    ALfloat pitch = 0.0f;
    alGetSourcef(WithKey(1)->source, AL_PITCH, &pitch);
    EXPECT_EQ(pitch, 1.5f);
}

TEST_F(SAudioSystemUpdateTest, AnInterruptionSuspendsTheContextUntilItEnds)
{
    // Taken before the interruption, because no context is current while it lasts and the resume
    // must bring back this very one.
    ALCcontext* context = alcGetCurrentContext();
    ASSERT_NE(context, nullptr);
    m_audio->BeginInterruption();
    EXPECT_EQ(m_audio->IsInterrupted(), 1);
    EXPECT_EQ(alcGetCurrentContext(), nullptr);
    EXPECT_EQ(Lines(), std::vector<std::string>{"Tolvek Graphic kAudioSessionBeginInterruption"});
    // A start is still accepted while no context is current.
    ASSERT_EQ(Play(1), 1);
    Frame(0.1f); // no context: nothing ends
    m_audio->EndInterruption();
    EXPECT_EQ(m_audio->IsInterrupted(), 0);
    EXPECT_EQ(alcGetCurrentContext(), context);
    EXPECT_EQ(Lines(), std::vector<std::string>{"Tolvek Graphic kAudioSessionEndInterruption"});
}

// Replaces the base fixture's system, which was initialised without a session, by one that owns
// its interruptions through m_session.
class SAudioSystemSessionTest : public SAudioSystemUpdateTest
{
protected:
    void SetUp() override
    {
        SAudioSystemUpdateTest::SetUp();
        m_audio->Release();
        m_audio = new SAudioSystem(&m_host);
        // The host runs posted commands on this pointer, which would otherwise still name the
        // released system.
        m_host.m_system = m_audio;
        m_audio->SetDeviceOpener(&m_opener);
        m_audio->SetAudioSession(&m_session);
        g_AudioSystem.store(m_audio);
        ASSERT_EQ(m_audio->Init(32, 0, 1, 1.0f), 1);
        // Drops what Init logged, so the tests can compare the whole list of lines.
        Lines();
    }

    // Outlives its use by the system, since TearDown releases m_audio before the members are
    // destroyed.
    TAudioSession m_session;
};

TEST_F(SAudioSystemSessionTest, TheSessionsListenerSuspendsAndResumes)
{
    ASSERT_NE(m_session.m_listener, nullptr);
    EXPECT_NE(m_session.m_userData, nullptr) << "the context";
    m_session.Raise(AUDIO_SESSION_BEGIN);
    EXPECT_EQ(m_audio->IsInterrupted(), 1);
    EXPECT_EQ(alcGetCurrentContext(), nullptr);
    EXPECT_EQ(m_session.m_activeCalls, std::vector<int32_t>{0});
    m_session.Raise(7); // other states are ignored
    m_session.Raise(AUDIO_SESSION_END);
    EXPECT_EQ(m_audio->IsInterrupted(), 0);
    EXPECT_NE(alcGetCurrentContext(), nullptr);
    EXPECT_EQ(m_session.m_categoryCalls, 1);
    // The 0 is the deactivation at the beginning, the 1 the activation at the end; the ignored
    // state added nothing.
    EXPECT_EQ(m_session.m_activeCalls, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Tolvek Graphic kAudioSessionBeginInterruption",
                                                 "Tolvek Graphic kAudioSessionEndInterruption"}));
}

TEST_F(SAudioSystemSessionTest, ARefusedResumeIsRetriedByEachUpdate)
{
    // The end of the interruption uses up the first refusal and the first Frame the second, so the
    // second Frame succeeds. The fake counts down on activations alone, so the deactivation costs
    // nothing.
    m_session.m_refuseActivations = 2;
    m_session.Raise(AUDIO_SESSION_BEGIN);
    m_session.Raise(AUDIO_SESSION_END);
    EXPECT_EQ(m_audio->IsInterrupted(), 1);
    EXPECT_EQ(m_audio->IsResumeRetrying(), 1);
    Frame(0.0f);
    EXPECT_EQ(m_audio->IsInterrupted(), 1) << "refused again";
    Frame(0.0f);
    EXPECT_EQ(m_audio->IsInterrupted(), 0);
    EXPECT_EQ(m_audio->IsResumeRetrying(), 0);
    // One deactivation and three attempts to activate, although the end is logged just once.
    EXPECT_EQ(m_session.m_activeCalls, (std::vector<int32_t>{0, 1, 1, 1}));
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Tolvek Graphic kAudioSessionBeginInterruption",
                                                 "Tolvek Graphic kAudioSessionEndInterruption"}));
    Frame(0.0f);
    EXPECT_EQ(m_session.m_activeCalls.size(), 4u) << "no retry once resumed";
}

TEST_F(SAudioSystemSessionTest, ASessionThatCannotStartFailsInit)
{
    TAudioSession refusing;
    // A nonzero result makes Init fail, and the code is appended to the warning.
    refusing.m_initializeResult = -50;
    SAudioSystem* audio = new SAudioSystem(&m_host);
    audio->SetDeviceOpener(&m_opener);
    audio->SetAudioSession(&refusing);
    EXPECT_EQ(audio->Init(4, 0, 1, 1.0f), 0);
    const std::vector<std::string> lines = Lines();
    EXPECT_EQ(lines.back(), "Tolvek Graphic Warning: AudioSessionInitialize Failed! -50");
    audio->Release();

    TAudioSession unused;
    audio = new SAudioSystem(&m_host);
    audio->SetDeviceOpener(&m_opener);
    audio->SetAudioSession(&unused);
    // The third argument is 0 here, so the session is not initialised even though one was set.
    EXPECT_EQ(audio->Init(4, 0, 0, 1.0f), 1);
    EXPECT_EQ(unused.m_listener, nullptr) << "the flag decides";
    audio->Release();
}
} // namespace
