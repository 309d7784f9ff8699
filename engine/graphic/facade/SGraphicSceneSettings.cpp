/*
 * Stores the screenshot path and takes screenshots on request. Both calls post commands: one
 * handler checks and keeps the path, the other only raises a flag. Render calls TakeScreenShot
 * after EndRender and before Present, where the flag is used up. Several requests before one frame
 * therefore give a single picture.
 */
#include "engine/graphic/facade/SGraphic.h"

#include <cstring>
#include <string>
#include <vector>

#include "engine/base/resource/IResourceHost.h"
#include "engine/graphic/device/IAdapter.h"
#include "engine/graphic/facade/SScreenShot.h"

namespace
{
struct SSettingPathArgs
{
    char path[256];
};
} // namespace

void SGraphic::SetScreenShotsPath(const char* path)
{
    if (path == nullptr)
        return;
    // A path the record cannot hold whole would name another file once cut.
    if (std::strlen(path) >= sizeof(SSettingPathArgs::path))
    {
        // Refused from 256 characters on; 255 still fit with their terminator.
        SGraphicOutputLine(std::string("Warning: ScreenShots Path Refused: ") + path);
        return;
    }
    SSettingPathArgs args;
    SCopyRecordText(args.path, path);
    PostCommand(&SGraphic::ExecSetScreenShotsPath, args, 0, "SetScreenShotsPath");
}

void SGraphic::ExecSetScreenShotsPath(SGraphic* graphic, const uint8_t* record, uint32_t size)
{
    SGraphicRecord<SSettingPathArgs> args;
    if (graphic == nullptr || SReadRecord(record, size, &args) == 0)
        return;
    args.args.path[sizeof(args.args.path) - 1] = '\0';
    // Scripts choose the path: it must stay inside the screenshot folder.
    if (SScreenShot::IsAcceptedPath(args.args.path) == 0)
    {
        SGraphicOutputLine(std::string("Warning: ScreenShots Path Refused: ") + args.args.path);
        return;
    }
    // The path stays set after a shot, so later shots use it again until another is accepted.
    graphic->m_screenShotPath = args.args.path;
}

void SGraphic::ScreenShots()
{
    const SRecordHeader record{&SGraphic::ExecScreenShots, 0};
    PostCommandRecord(&record, static_cast<uint32_t>(sizeof(record)), 0, "ScreenShots");
}

void SGraphic::ExecScreenShots(SGraphic* graphic, const uint8_t*, uint32_t)
{
    if (graphic != nullptr)
        graphic->m_screenShotRequest = 1;
}

void SGraphic::TakeScreenShot()
{
    if (m_screenShotRequest == 0)
        return;
    // Cleared before the checks, so a request that finds no path, no device or an empty viewport,
    // or whose read fails, is dropped and not retried each frame.
    m_screenShotRequest = 0;
    const uint32_t width = m_viewport.Width;
    const uint32_t height = m_viewport.Height;
    if (m_screenShotPath.empty() || m_device == nullptr || width == 0 || height == 0)
        return;
    // Four bytes per pixel: 1920 by 1080 takes 8294400 bytes. The cast comes first so that the
    // product is computed in size_t.
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
    if (m_device->ReadFramePixels(width, height, rgba.data()) == 0)
    {
        SGraphicOutputLine("ScreenShots Failed: " + m_screenShotPath);
        return;
    }
    SScreenShot::Write(m_screenShotPath.c_str(), rgba.data(), width, height);
}
