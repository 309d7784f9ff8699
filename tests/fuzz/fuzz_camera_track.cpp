#include <cstring>
#include <filesystem>
#include <string>

#include "engine/base/codec/SCrc32.h"
#include "engine/base/resource/SMapTrackStore.h"
#include "engine/scene/camera/SCameraAction.h"
#include "engine/scene/node/SSceneNode.h"
#include "engine/sceneapi/ICameraAction.h"
#include "tests/fuzz/TFuzzSceneBench.h"
#include "tests/fuzz/TFuzzSceneTargets.h"
#include "tests/fuzz/TFuzzTarget.h"

// Camera-track files ("map/track/<map>.Matinee", from a package or a download) read into the
// track store as the loader does at start-up, with the list naming one map, into the real
// camera actions and their key points. The read must end (a hang is a finding), keep at most the
// one map, and store only actions the file could hold. The actions the seeds name are then played
// as the facade and the camera controller play them: bound to the view's camera, built, sought
// along their length, sampled between key points, followed, and moving a scene node.
namespace fuzz_camera_track
{
const char* const MAP_NAME = "m1";
// The actions of the seeds.
const char* const ACTION_NAMES[] = {"intro", "outro"};
// Points along an action where it is evaluated.
constexpr int32_t SAMPLES = 5;

uint32_t Key(const char* name)
{
    return SToCrc32(name, static_cast<int32_t>(std::strlen(name)));
}

// The list and its folders, made once in the fuzz folder.
void PrepareFolders()
{
    static bool prepared = false;
    if (prepared)
        return;
    prepared = true;
    const std::string root = TFuzzTempFolder();
    std::filesystem::create_directories(root + "/resbase/graphic");
    std::filesystem::create_directories(root + "/map/track");
    const char list[] = "m1\r\n";
    TFuzzWriteFile("resbase/graphic/mapcurve.txt", list, sizeof list - 1);
}

void Play(SCameraAction& action, SSceneNode& node)
{
    action.Reset();
    const float duration = action.GetDuration();
    const SCameraActionPose start{{0, 0, 0}, {0, 0, 0}};
    const SCameraActionPose end{{300, 200, 100}, {16384, 8192, 0}};
    SVector3 offset;
    SQuaternion rotation;
    action.Play(start, end, &offset, &rotation);
    SCameraFollowRecord record;
    action.FollowCurve(SVector3::ZERO, SVector3{100.0f, 0.0f, 100.0f}, SVector3{0.5f, 0.2f, 0.0f},
                       &record);
    action.StartMoveNode(&node);
    for (int32_t i = 0; i <= SAMPLES; ++i)
    {
        const float fraction = static_cast<float>(i) / SAMPLES;
        action.SeekTo(fraction, fraction * duration);
        action.ApplyToNode(&node, fraction);
        SVector3 position;
        SQuaternion orientation;
        action.Sample(duration, fraction * duration, 1, rotation, offset, &position, &orientation);
        action.SampleKeys(-1, -1, duration, fraction * duration, &position, &orientation);
        action.SampleKeys(1, 0, duration, fraction * duration, &position, &orientation);
        action.GetKeyPointFraction(i);
    }
    action.StopMoveNode(&node);
    action.Stop();
}
} // namespace fuzz_camera_track

int32_t TFuzzPlayCameraTrack(const uint8_t* data, size_t size)
{
    if (size > 1u << 18)
        return 0;
    TFuzzSceneBench bench(nullptr, 0);
    fuzz_camera_track::PrepareFolders();
    TFuzzWriteFile("map/track/m1.Matinee", data, size);
    IResourceHost& host = bench.Host().Resources;
    {
        TCurrentDir folder(TFuzzTempFolder());
        LoadMapMatinee(&host);
    }
    SMapTrackStore& store = *host.GetTrackStore();
    TFUZZ_CHECK(store.GetMapCount() <= 1);
    // Each embedded action takes more than 8 bytes of the file.
    TFUZZ_CHECK(store.GetActionCount(fuzz_camera_track::Key(fuzz_camera_track::MAP_NAME)) <=
                size / 8);
    PostLoadMapMatinee(&host);
    TObjectPtr<SSceneNode> node = TCreate<SSceneNode>("SSceneNode");
    int32_t played = 0;
    for (const char* name : fuzz_camera_track::ACTION_NAMES)
    {
        SCameraAction* action = dynamic_cast<SCameraAction*>(store.Find(
            fuzz_camera_track::Key(fuzz_camera_track::MAP_NAME), fuzz_camera_track::Key(name)));
        if (action != nullptr && node != nullptr)
        {
            fuzz_camera_track::Play(*action, *node);
            ++played;
        }
    }
    return played;
}

TFUZZ_TARGET(camera_track)
{
    TFuzzPlayCameraTrack(data, size);
}
