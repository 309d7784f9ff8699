#include "engine/scene/env/SAudio.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/audio/SPlaySoundDesc.h"
#include "engine/scene/map/SMap.h"
#include "engine/scene/node/SCheckResult.h"
#include "engine/scene/octree/SOctreeSceneManager.h"
#include "tests/engine/audio/TAudioFixture.h"
#include "tests/engine/scene/TFixtureWriter.h"
#include "tests/engine/scene/TSceneHost.h"
#include "tests/engine/scene/TSceneMaterials.h"
#include "tests/engine/scene/octree/TOctreeFakes.h"

// The sound node of maps on a real audio system (OpenAL Soft's loopback device, the test
// clock): its file fields, its sound against the camera's range and interval, the ambience
// switch, pauses and its end.
namespace
{
// The node's seven fields as the file holds them after the common ones.
std::string Fields(float volume, float reserved, float reference, float range,
                   const std::string& sound, float rolloff, float interval)
{
    return TF32(volume) + TF32(reserved) + TF32(reference) + TF32(range) + TStr(sound) +
           TF32(rolloff) + TF32(interval);
}

class SAudioNodeTest : public TAudioTest
{
protected:
    void SetUp() override
    {
        // The scene bench's own resources stand aside: the audio files load through the
        // audio fixture's loader.
        SSetResourceHost(&m_resources);
        TAudioTest::SetUp();
        m_scene.AudioSystem = m_audio;
        m_scene.Camera = &m_camera;
        // Sounds follow their owners as the facade has them: a scene node where it is drawn.
        m_host.m_ownerPosition = [](SGraphicObject* owner, SVector3* position)
        {
            auto* node = dynamic_cast<ISceneNode*>(owner);
            if (node == nullptr)
                return 0;
            *position = node->GetWorldTranslation();
            return 1;
        };
        ASSERT_NE(Loaded(CLICK), nullptr);
    }

    // A node made by class name at the origin, playing the short sound.
    TObjectPtr<SAudio> Node(float interval, float reference = 32.0f, float range = 100.0f)
    {
        TObjectPtr<SAudio> node = TCreate<SAudio>("SAudio");
        EXPECT_NE(node, nullptr);
        node->SetSoundFile(CLICK);
        node->SetInterval(interval);
        node->SetReferenceDistance(reference);
        node->SetRange(range);
        return node;
    }

    // The channel the node's sound plays on, or null.
    const SSourceChannel* ChannelOf(const SAudio* node) const
    {
        for (const SSourceChannel& channel : m_audio->GetChannels())
        {
            if (channel.inUse && channel.owner == node)
                return &channel;
        }
        return nullptr;
    }

    // One frame: the node, then the audio system.
    void Step(SAudio* node)
    {
        node->Update(0.016f);
        Frame(0.016f);
    }

    // Lets the short sound play out.
    void PlayOut(SAudio* node)
    {
        m_opener.Render(TLoopbackOpener::RATE / 4);
        Frame(0.016f);
        ASSERT_EQ(ChannelOf(node), nullptr) << "the sound should have ended";
    }

    TSceneHost m_scene;
    TOctreeCamera m_camera;
};

TEST_F(SAudioNodeTest, ItsFieldsFollowTheCommonOnesInTheirOrder)
{
    TObjectPtr<SAudio> node = TCreate<SAudio>("SAudio");
    ASSERT_NE(node, nullptr);
    node->SetVolume(0.5f);
    node->SetReserved(1.0f);
    node->SetReferenceDistance(64.0f);
    node->SetRange(1000.0f);
    node->SetSoundFile("AUDIO/amb/wind.ogg");
    node->SetRolloff(2.0f);
    node->SetInterval(5.0f);
    TWriteArchive common;
    SSceneNode::SerializeNodePart(node.get(), common);
    const std::string written = TWritten(*node);
    ASSERT_EQ(written.compare(0, common.m_bytes.size(), common.m_bytes), 0);
    const std::string expected("\x00\x00\x00\x3F"
                               "\x00\x00\x80\x3F"
                               "\x00\x00\x80\x42"
                               "\x00\x00\x7A\x44"
                               "\x12\x00\x00\x00"
                               "AUDIO/amb/wind.ogg"
                               "\x00\x00\x00\x40"
                               "\x00\x00\xA0\x40",
                               46);
    EXPECT_EQ(written.substr(common.m_bytes.size()), expected);

    TObjectPtr<SAudio> read = TCreate<SAudio>("SAudio");
    TReadArchive archive(written, SGraphicObject::FILE_VERSION);
    read->Serialize(*archive);
    EXPECT_EQ(archive->HasFailed(), 0);
    EXPECT_EQ(read->GetVolume(), 0.5f);
    EXPECT_EQ(read->GetReserved(), 1.0f);
    EXPECT_EQ(read->GetReferenceDistance(), 64.0f);
    EXPECT_EQ(read->GetRange(), 1000.0f);
    EXPECT_EQ(read->GetSoundFile(), "AUDIO/amb/wind.ogg");
    EXPECT_EQ(read->GetRolloff(), 2.0f);
    EXPECT_EQ(read->GetInterval(), 5.0f);
    EXPECT_EQ(read->GetLastPlayTime(), 0u);
}

TEST_F(SAudioNodeTest, ADefaultNodeReadsBackItsDefaultsAndATruncatedOneFails)
{
    TObjectPtr<SAudio> node = TCreate<SAudio>("SAudio");
    const std::string written = TWritten(*node);
    TWriteArchive common;
    SSceneNode::SerializeNodePart(node.get(), common);
    EXPECT_EQ(written.substr(common.m_bytes.size()),
              Fields(1.0f, 1.0f, 32.0f, 3200.0f, "", 1.0f, 0.0f));
    const SBox& box = node->GetLocalBox();
    EXPECT_EQ(box.state, SBox::FINITE);
    EXPECT_EQ(box.minimum.x, -100.0f);
    EXPECT_EQ(box.maximum.z, 100.0f);

    // Cut inside the sound name, and cut inside the last float.
    const std::string full =
        common.m_bytes + Fields(0.5f, 1.0f, 64.0f, 1000.0f, "AUDIO/amb/wind.ogg", 2.0f, 5.0f);
    for (const size_t cut : {common.m_bytes.size() + 20, full.size() - 1})
    {
        TObjectPtr<SAudio> read = TCreate<SAudio>("SAudio");
        TReadArchive archive(full.substr(0, cut), SGraphicObject::FILE_VERSION);
        read->Serialize(*archive);
        EXPECT_EQ(archive->HasFailed(), 1) << cut;
    }
}

TEST_F(SAudioNodeTest, PicksOnlyAskingForSoundsSeeItAndNoSegmentHitsIt)
{
    TObjectPtr<SAudio> node = Node(0.0f);
    EXPECT_EQ(node->AcceptCheckFlags(0x20), 0x20u);
    EXPECT_EQ(node->AcceptCheckFlags(0x30), 0x20u);
    EXPECT_EQ(node->AcceptCheckFlags(0x10), 0u);
    node->NotifyMoved();
    SCheckResult result;
    EXPECT_EQ(node->LineCheck({0.0f, 500.0f, 0.0f}, {0.0f, -500.0f, 0.0f}, &result), 0);
}

TEST_F(SAudioNodeTest, ALoopingSoundPlaysInRangeStopsOutsideAndStartsAgainAtOnce)
{
    TObjectPtr<SAudio> node = Node(0.0f, 40.0f, 100.0f);
    node->SetRolloff(2.0f);
    node->SetVolume(0.5f);
    m_camera.Position = SVector3{60.0f, 0.0f, 0.0f};
    Step(node.get());
    const SSourceChannel* channel = ChannelOf(node.get());
    ASSERT_NE(channel, nullptr);
    EXPECT_EQ(channel->flags & SOUND_FLAG_LOOP, SOUND_FLAG_LOOP);
    ALfloat value = 0.0f;
    alGetSourcef(channel->source, AL_MAX_DISTANCE, &value);
    EXPECT_EQ(value, 100.0f);
    alGetSourcef(channel->source, AL_REFERENCE_DISTANCE, &value);
    EXPECT_EQ(value, 40.0f);
    alGetSourcef(channel->source, AL_ROLLOFF_FACTOR, &value);
    EXPECT_EQ(value, 2.0f);
    EXPECT_EQ(InUse(), 1u);
    Step(node.get());
    EXPECT_EQ(InUse(), 1u) << "a playing sound is left alone";

    m_camera.Position = SVector3{60.0f, 80.1f, 0.0f}; // just over 100 away
    Step(node.get());
    EXPECT_EQ(ChannelOf(node.get()), nullptr);
    EXPECT_EQ(node->GetLastPlayTime(), 0u);

    m_camera.Position = SVector3{0.0f, 0.0f, 100.0f}; // exactly at the range
    Step(node.get());
    EXPECT_NE(ChannelOf(node.get()), nullptr);
}

TEST_F(SAudioNodeTest, WithoutACameraTheNodeIsOutOfRange)
{
    TObjectPtr<SAudio> node = Node(0.0f);
    Step(node.get());
    ASSERT_NE(ChannelOf(node.get()), nullptr);
    m_scene.Camera = nullptr;
    Step(node.get());
    EXPECT_EQ(ChannelOf(node.get()), nullptr);
}

TEST_F(SAudioNodeTest, AnIntervalReplaysNoEarlierThanItsTimeAfterTheLastStart)
{
    TObjectPtr<SAudio> node = Node(5.0f);
    Step(node.get());
    const SSourceChannel* channel = ChannelOf(node.get());
    ASSERT_NE(channel, nullptr);
    EXPECT_EQ(channel->flags & SOUND_FLAG_LOOP, 0u);
    EXPECT_EQ(node->GetLastPlayTime(), START_MS);
    ASSERT_NO_FATAL_FAILURE(PlayOut(node.get()));

    STimeSetTestMilliSecondes(START_MS + 4999);
    Step(node.get());
    EXPECT_EQ(ChannelOf(node.get()), nullptr);
    STimeSetTestMilliSecondes(START_MS + 5000);
    Step(node.get());
    EXPECT_NE(ChannelOf(node.get()), nullptr);
    EXPECT_EQ(node->GetLastPlayTime(), START_MS + 5000);
}

TEST_F(SAudioNodeTest, TheAmbienceSwitchSilencesOnlyAmbientSounds)
{
    struct Case
    {
        float reference;
        bool plays;
    };
    for (const Case c : {Case{32.0f, false}, Case{1000000.0f, false}, Case{2000000.0f, true}})
    {
        SCOPED_TRACE(c.reference);
        m_scene.AmbientSoundDisabled = 0;
        TObjectPtr<SAudio> node = Node(0.0f, c.reference);
        Step(node.get());
        ASSERT_NE(ChannelOf(node.get()), nullptr);
        m_scene.AmbientSoundDisabled = 1;
        Step(node.get());
        Step(node.get());
        EXPECT_EQ(ChannelOf(node.get()) != nullptr, c.plays);
    }
}

TEST_F(SAudioNodeTest, AfterAGlobalPauseTheNodeResumesItsOwnSound)
{
    TObjectPtr<SAudio> node = Node(0.0f);
    Step(node.get());
    ASSERT_NE(ChannelOf(node.get()), nullptr);
    ASSERT_NE(Loaded(OTHER), nullptr);
    ASSERT_EQ(m_audio->PlaySound(OTHER, 1, 0, 7, 0, 1.0f, 1.0f, -1.0f), 1);
    m_audio->PauseAllSound(1);
    EXPECT_EQ(m_audio->GetSoundState(node.get(), CLICK, -1), 2);

    Step(node.get());
    EXPECT_EQ(m_audio->GetSoundState(node.get(), CLICK, -1), 0);
    EXPECT_EQ(m_audio->GetSoundStateByName(OTHER, 7), 2) << "the 2-D sound stays paused";
}

TEST_F(SAudioNodeTest, ANodeDestroyedWhilePlayingLeavesNoChannel)
{
    TObjectPtr<SAudio> node = Node(0.0f);
    Step(node.get());
    ASSERT_NE(ChannelOf(node.get()), nullptr);
    const SAudio* gone = node.get();
    node.reset();
    Frame(0.016f);
    EXPECT_EQ(ChannelOf(gone), nullptr);
    EXPECT_EQ(InUse(), 0u);
}

TEST_F(SAudioNodeTest, ThePlayingSoundFollowsTheNodeWhereItIsDrawn)
{
    TObjectPtr<SAudio> node = Node(0.0f, 32.0f, 1000.0f);
    node->SetPosition(SVector3{10.0f, 20.0f, 30.0f}, 0);
    Step(node.get());
    const SSourceChannel* channel = ChannelOf(node.get());
    ASSERT_NE(channel, nullptr);
    ALfloat at[3] = {0.0f, 0.0f, 0.0f};
    alGetSourcefv(channel->source, AL_POSITION, at);
    EXPECT_EQ(at[0], 10.0f);
    EXPECT_EQ(at[1], 20.0f);
    EXPECT_EQ(at[2], -30.0f);

    // Moved and raised by its offset height: the source goes along at the next audio update.
    node->SetPosition(SVector3{-40.0f, 5.0f, 60.0f}, 0);
    node->SetOffsetHeight(7.0f);
    Step(node.get());
    ASSERT_EQ(ChannelOf(node.get()), channel) << "the same sound goes on";
    alGetSourcefv(channel->source, AL_POSITION, at);
    EXPECT_EQ(at[0], -40.0f);
    EXPECT_EQ(at[1], 12.0f);
    EXPECT_EQ(at[2], -60.0f);
}

TEST_F(SAudioNodeTest, TheRangeIsMeasuredFromWhereTheNodeIsDrawn)
{
    // 90 up by position and 20 more by offset height: out of a range of 100 from the origin.
    TObjectPtr<SAudio> node = Node(0.0f, 32.0f, 100.0f);
    node->SetPosition(SVector3{0.0f, 90.0f, 0.0f}, 0);
    Step(node.get());
    ASSERT_NE(ChannelOf(node.get()), nullptr);
    node->SetOffsetHeight(20.0f);
    Step(node.get());
    EXPECT_EQ(ChannelOf(node.get()), nullptr);
}

// Sound nodes of a map file, made by class name, in a real scene updated around the camera.
class SAudioMapTest : public SAudioNodeTest
{
protected:
    // A sound node as a map file holds it: the class, the name and the node's own bytes.
    static std::string Entry(const std::string& name, const SVector3& position, float interval,
                             const std::string& sound)
    {
        TObjectPtr<SAudio> node = TCreate<SAudio>("SAudio");
        node->SetPosition(position, 0);
        node->SetInterval(interval);
        node->SetRange(100.0f);
        node->SetSoundFile(sound);
        TFixtureWriter entry;
        entry.Embedded("SAudio", name).Raw(TWritten(*node));
        return entry.Bytes();
    }

    // Loads a map of the two nodes and places them in the scene.
    void LoadMap()
    {
        TObjectPtr<SMap> empty = TCreate<SMap>("SMap");
        const std::string rest = TWritten(*empty).substr(4); // after its node count
        TFixtureWriter file;
        file.Header(SGraphicObject::FILE_VERSION, "town").U32(2);
        file.Raw(Entry("loop", SVector3{0.0f, 0.0f, 0.0f}, 0.0f, CLICK));
        file.Raw(Entry("bell", SVector3{1000.0f, 0.0f, 0.0f}, 5.0f, CLICK));
        file.Raw(rest);
        m_map = TCreate<SMap>("SMap");
        ASSERT_EQ(SGraphicObject::LoadFromBuffer(m_map.get(), file.Bytes().data(),
                                                 static_cast<uint32_t>(file.Bytes().size())),
                  1);
        ASSERT_EQ(m_map->GetSceneNodes().size(), 2u);
        for (SSceneNode* node : m_map->GetSceneNodes())
        {
            ASSERT_NE(dynamic_cast<SAudio*>(node), nullptr);
            ASSERT_EQ(m_octree->AddSceneNode(node), 1);
        }
        m_loop = static_cast<SAudio*>(m_map->GetSceneNodes()[0]);
        m_bell = static_cast<SAudio*>(m_map->GetSceneNodes()[1]);
    }

    void TearDown() override
    {
        m_octree.reset();
        m_map.reset();
        SAudioNodeTest::TearDown();
    }

    // One frame: the scene's nodes, then the audio system.
    void SceneFrame()
    {
        m_octree->Update(0.016f);
        Frame(0.016f);
    }

    TOctreeScenePtr m_octree{new SOctreeSceneManager(TCurrentSceneParts())};
    TObjectPtr<SMap> m_map;
    SAudio* m_loop = nullptr; // borrowed from the map
    SAudio* m_bell = nullptr;
};

TEST_F(SAudioMapTest, NodesOfAMapFilePlayReplayStopAndStartAgainAsTheCameraMoves)
{
    ASSERT_NO_FATAL_FAILURE(LoadMap());
    EXPECT_EQ(m_bell->GetInterval(), 5.0f);
    EXPECT_EQ(m_bell->GetPosition().x, 1000.0f);

    m_camera.Position = SVector3{0.0f, 0.0f, 50.0f};
    SceneFrame();
    ASSERT_NE(ChannelOf(m_loop), nullptr);
    EXPECT_EQ(ChannelOf(m_loop)->flags & SOUND_FLAG_LOOP, SOUND_FLAG_LOOP);
    EXPECT_EQ(ChannelOf(m_bell), nullptr);

    // Over to the bell: the loop stops, the bell rings once, then waits for its interval.
    m_camera.Position = SVector3{1000.0f, 0.0f, 50.0f};
    SceneFrame();
    EXPECT_EQ(ChannelOf(m_loop), nullptr);
    ASSERT_NE(ChannelOf(m_bell), nullptr);
    EXPECT_EQ(ChannelOf(m_bell)->flags & SOUND_FLAG_LOOP, 0u);
    ASSERT_NO_FATAL_FAILURE(PlayOut(m_bell));
    STimeSetTestMilliSecondes(START_MS + 4999);
    SceneFrame();
    EXPECT_EQ(ChannelOf(m_bell), nullptr);
    STimeSetTestMilliSecondes(START_MS + 5000);
    SceneFrame();
    EXPECT_NE(ChannelOf(m_bell), nullptr);

    // Back at the loop: it starts at once, and the bell stops.
    m_camera.Position = SVector3{0.0f, 0.0f, 0.0f};
    SceneFrame();
    EXPECT_NE(ChannelOf(m_loop), nullptr);
    EXPECT_EQ(ChannelOf(m_bell), nullptr);

    // Paused with everything, the loop goes on at the scene's next frame.
    m_audio->PauseAllSound(1);
    EXPECT_EQ(m_audio->GetSoundState(m_loop, CLICK, -1), 2);
    SceneFrame();
    EXPECT_EQ(m_audio->GetSoundState(m_loop, CLICK, -1), 0);
}

TEST_F(SAudioNodeTest, WithoutAnAudioSystemOnlyTheNodeUpdates)
{
    m_scene.AudioSystem = nullptr;
    TObjectPtr<SAudio> node = Node(0.0f);
    Step(node.get());
    EXPECT_EQ(ChannelOf(node.get()), nullptr);
    EXPECT_EQ(node->GetLastPlayTime(), 0u);
}
} // namespace
