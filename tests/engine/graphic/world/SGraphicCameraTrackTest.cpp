#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/base/resource/SMapTrackStore.h"
#include "engine/base/system/STime.h"
#include "engine/graphic/device/SSceneCreators.h"
#include "engine/scene/camera/SCamera.h"
#include "engine/scene/camera/SCameraAction.h"
#include "engine/scene/camera/SCameraKeyPoint.h"
#include "engine/scene/camera/SViewController.h"
#include "engine/scene/env/SAudio.h"
#include "engine/sceneapi/ICameraAction.h"
#include "tests/engine/base/resource/TResourceFakes.h"
#include "tests/engine/base/support/TFileBytes.h"
#include "tests/engine/graphic/pipeline/TPostFixture.h"
#include "tests/engine/scene/TFixtureWriter.h"

// A map's camera track in one program: the track file read through the engine's track reader
// into the scene module's real actions, played by the facade's camera-action commands through
// the real camera controller, which moves the real camera of the main view; and what the map's
// sound nodes and the audio system ask of the facade about that camera and about real nodes.
namespace
{
constexpr uint32_t START_MS = 500000;

// A key point named `name` at `position` without tangents (a straight track between points),
// embedded as track files hold it.
std::string EmbeddedKey(const char* name, const SVector3& position)
{
    SCameraKeyPoint* key =
        dynamic_cast<SCameraKeyPoint*>(SCRuntime::CreateObjectByName("SCameraKeyPoint"));
    EXPECT_NE(nullptr, key);
    if (key == nullptr)
        return std::string();
    key->SetName(name);
    key->SetPosition(position, 0);
    key->SetUseTangents(0);
    TWriteArchive archive;
    SWriteEmbeddedObject(archive, key);
    key->Release();
    return archive.m_bytes;
}

// The track file of a map holding the one action "intro" from (0, 0, 0) to (300, 0, 0).
std::string TrackFile()
{
    TFixtureWriter file;
    file.Header(SGraphicObject::FILE_VERSION, "cam").Str("xyz").U32(1);
    file.Embedded("SCameraAction", "intro").F32(0.0f).F32(0.0f).F32(0.0f).U32(2);
    file.Raw(EmbeddedKey("k0", {0.0f, 0.0f, 0.0f}));
    file.Raw(EmbeddedKey("k1", {300.0f, 0.0f, 0.0f}));
    file.U32(1).U32(500).U32(0);
    return file.Bytes();
}

void WriteGameFile(const std::string& path, const std::string& bytes)
{
    const std::filesystem::path file(path);
    std::filesystem::create_directories(file.parent_path());
    TWriteFileBytes(path, bytes);
}

class SGraphicCameraTrackTest : public TPostTest
{
protected:
    void SetUp() override
    {
        // The program's start-up: the views get the real camera, tracks learn their map.
        m_creators = SGetSceneCreators();
        SSceneCreators creators = m_creators;
        creators.CreateCamera = &SCamera::Create;
        SSetSceneCreators(&creators);
        SSetCameraActionMapNameFunc(&SCameraAction::SetMapNameFunc);
        STimeSetTestMilliSecondes(START_MS);
        TPostTest::SetUp();
    }

    void TearDown() override
    {
        TPostTest::TearDown();
        STimeClearTestClock();
        SSetCameraActionMapNameFunc(nullptr);
        SSetSceneCreators(&m_creators);
    }

    // One frame of `ms` milliseconds on the test clock.
    void Frame(uint32_t ms)
    {
        m_now += ms;
        STimeSetTestMilliSecondes(m_now);
        m_graphic->Frame();
    }

    float CameraX() { return Camera()->GetPosition(1).x; }
    SCamera* Camera() { return dynamic_cast<SCamera*>(m_graphic->GetSceneCamera()); }

    SSceneCreators m_creators;
    uint32_t m_now = START_MS;
};

TEST_F(SGraphicCameraTrackTest, ATrackOfTheMapPlaysThroughTheFacadeOnTheRealCamera)
{
    WriteGameFile("resbase/graphic/mapcurve.txt", "field\r\n");
    WriteGameFile("map/track/field.Matinee", TrackFile());
    Init();
    LoadMap();
    ASSERT_NE(nullptr, Camera());
    ASSERT_NE(nullptr,
              dynamic_cast<SSceneCamera::SViewController*>(m_graphic->GetSceneViewController()));

    // Read on the loader's side, then bound to the main view's camera when the map is loaded.
    LoadMapMatinee(m_graphic);
    m_graphic->BindSceneMapCurves();
    SCameraAction* intro =
        dynamic_cast<SCameraAction*>(m_graphic->GetSceneMapCurve("field", "intro"));
    ASSERT_NE(nullptr, intro);
    EXPECT_EQ(Camera(), intro->GetCamera());
    EXPECT_EQ(2, intro->GetKeyPointCount());

    // Played over its own length with no blend: on its first key point at once.
    m_graphic->SetCameraControlModel(SSceneCamera::SViewController::MODEL_FREE, 0, 0, 0, 0);
    Frame(100);
    ASSERT_EQ(1, m_graphic->PlayCameraAction("intro", 0, 0, {}, {}, {}, {}, 0, "field"));
    const float duration = intro->GetDuration();
    ASSERT_NEAR(1.0f, duration, 1e-4f);
    EXPECT_NEAR(0.0f, CameraX(), 1e-2f);

    // Frames of 250 ms carry the camera along the track, and it rests at the end.
    for (const float x : {75.0f, 150.0f, 225.0f, 300.0f, 300.0f})
    {
        SCOPED_TRACE(x);
        Frame(250);
        EXPECT_NEAR(x, CameraX(), 1e-1f);
        EXPECT_NEAR(x, m_graphic->MainCamera()->GetPosition(1).x, 1e-1f) << "main";
        EXPECT_NEAR(0.0f, Camera()->GetPosition(1).z, 1e-2f);
    }
}

TEST_F(SGraphicCameraTrackTest, SoundsSeeTheMainCamerasEyeAndFollowWhereNodesAreDrawn)
{
    Init();
    ISceneHost* host = m_graphic;
    // The scene is drawn through the off-screen view's camera; the listener stands at the main
    // view's, and so do the sound nodes' ranges.
    ICamera* main = m_graphic->MainCamera();
    ASSERT_NE(nullptr, main);
    ASSERT_NE(nullptr, Camera());
    EXPECT_NE(main, host->GetSceneCamera());
    main->SetPosition(SVector3{1.0f, 2.0f, 3.0f});
    Camera()->SetPosition(SVector3{-7.0f, -8.0f, -9.0f});
    SVector3 eye;
    ASSERT_EQ(1, host->GetSceneCameraEye(&eye));
    EXPECT_EQ(main->GetPosition(0).x, eye.x);
    EXPECT_EQ(main->GetPosition(0).y, eye.y);
    EXPECT_EQ(main->GetPosition(0).z, eye.z);

    // A sound node raised by its offset height: its sound stands where the node is drawn.
    SAudio* node = dynamic_cast<SAudio*>(SCRuntime::CreateObjectByName("SAudio"));
    ASSERT_NE(nullptr, node);
    node->SetPosition(SVector3{10.0f, 20.0f, 30.0f}, 0);
    node->SetOffsetHeight(5.0f);
    SVector3 at;
    EXPECT_EQ(1, m_graphic->GetOwnerWorldPosition(node, &at));
    EXPECT_EQ(10.0f, at.x);
    EXPECT_EQ(25.0f, at.y);
    EXPECT_EQ(30.0f, at.z);
    node->Release();
}
} // namespace
