#include <filesystem>
#include <memory>
#include <string>

#include "engine/base/codec/SCrc32.h"
#include "engine/base/resource/SMapTrackStore.h"
#include "tests/engine/base/resource/TResourceClasses.h"
#include "tests/fuzz/TFuzzResourceHost.h"
#include "tests/fuzz/TFuzzTarget.h"

// Camera-track files ("map/track/<map>.Matinee", from a package or a
// download) read into the track store as the loader does at start-up, with
// the list naming one map. The read must end (a hang is a finding), keep at
// most the one map, and store only actions the file could hold.
namespace fuzz_camera_track
{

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

void SetMapName(SGraphicObject* action, const char* mapName)
{
    static_cast<TCameraAction*>(action)->m_mapName = mapName;
}
} // namespace fuzz_camera_track

TFUZZ_TARGET(camera_track)
{
    if (size > 1u << 18)
        return;
    TResourceHost& host = TFuzzResourceHost();
    fuzz_camera_track::PrepareFolders();
    TFuzzWriteFile("map/track/m1.Matinee", data, size);
    host.m_store = std::make_unique<SMapTrackStore>();
    SSetCameraActionMapNameFunc(&fuzz_camera_track::SetMapName);
    {
        TCurrentDir folder(TFuzzTempFolder());
        LoadMapMatinee(&host);
    }
    SMapTrackStore& store = *host.m_store;
    TFUZZ_CHECK(store.GetMapCount() <= 1);
    // Each embedded action takes more than 8 bytes of the file.
    TFUZZ_CHECK(store.GetActionCount(SToCrc32("m1", 2)) <= size / 8);
    PostLoadMapMatinee(&host);
    SSetCameraActionMapNameFunc(nullptr);
    host.m_store.reset();
    host.TakeLines();
}
