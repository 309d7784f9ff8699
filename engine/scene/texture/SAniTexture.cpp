/*
 * Loads, saves and plays a list of embedded textures. Loading fills Frames with one slot per
 * stored frame, and a successful load result is passed on to the frames. GetCurrentTexture then
 * picks a frame by the material clock, keeping its place in CurrentFrame, LastSwitchTime and
 * HoldElapsed, so asking for the frame also moves the animation on.
 */
#include "engine/scene/texture/SAniTexture.h"

#include <string>

#include "engine/base/io/SArchive.h"
#include "engine/base/resource/IResourceHost.h"
#include "engine/scene/material/SMaterialServices.h"

S_IMPLEMENT_CLASS(SAniTexture, STexture);

namespace
{
// The least bytes a frame takes in a file: its present flag.
constexpr uint32_t FRAME_HEADER = 4;
} // namespace

SAniTexture::SAniTexture() = default;

SAniTexture::~SAniTexture()
{
    ReleaseFrames();
}

void SAniTexture::ReleaseFrames()
{
    for (STexture* frame : Frames)
    {
        if (frame != nullptr)
            frame->Release();
    }
    Frames.clear();
}

void SAniTexture::Serialize(SArchive& archive)
{
    STexture::Serialize(archive);
    if (archive.IsSaving())
    {
        archive.WriteFloat(FrameRate);
        archive.WriteUInt32(static_cast<uint32_t>(Frames.size()));
        for (STexture* frame : Frames)
            SWriteEmbeddedObject(archive, frame);
        archive.WriteFloat(HoldTime);
        return;
    }
    // Old frames go before the failure check, so a failed reload leaves an empty list rather than
    // the previous frames.
    ReleaseFrames();
    if (archive.HasFailed())
        return;
    archive.ReadFloat(FrameRate);
    ReadFrames(archive);
    if (!archive.HasFailed() && archive.GetVersion() >= HOLD_TIME_VERSION)
        archive.ReadFloat(HoldTime);
}

void SAniTexture::ReadFrames(SArchive& archive)
{
    uint32_t count = 0;
    // The check bounds the reservation below: 100 frames claimed with 300 bytes left would need
    // 400 and are refused.
    if (!ReadCount(archive, FRAME_HEADER, count))
        return;
    Frames.reserve(count);
    for (uint32_t i = 0; i < count && !archive.HasFailed(); ++i)
    {
        SGraphicObject* object = nullptr;
        SReadEmbeddedObject(archive, object);
        STexture* frame = nullptr;
        if (object != nullptr && object->IsKindOf(&STexture::s_runtime))
            frame = static_cast<STexture*>(object);
        else if (object != nullptr)
            object->Release();
        // Pages are shown again and again: their pixels must outlive each upload.
        if (frame != nullptr)
            frame->KeepImageData = 1;
        // A null still takes its slot, so later frames keep their index and their turn.
        Frames.push_back(frame);
    }
}

uint32_t SAniTexture::GetMemorySize()
{
    uint64_t bytes = STexture::GetMemorySize();
    for (STexture* frame : Frames)
    {
        if (frame != nullptr)
            bytes += frame->GetMemorySize();
    }
    return static_cast<uint32_t>(bytes);
}

void SAniTexture::FileOverlapAsynComplete(void* /*reserved*/, int32_t result)
{
    EndLoad(result);
    if (result == 0)
    {
        SGraphicOutputLine(std::string("AniTexture Load Failed! Name : ") + GetName());
        return;
    }
    for (STexture* frame : Frames)
    {
        if (frame != nullptr)
            frame->FileOverlapAsynComplete(nullptr, result);
    }
}

STexture* SAniTexture::GetCurrentTexture()
{
    if (IsLoaded() == 0 || Frames.empty())
        return nullptr;
    const float now = SMaterialTime();
    const float dt = now - LastSwitchTime;
    const uint32_t last = static_cast<uint32_t>(Frames.size() - 1);
    const bool due = FrameRate == 0.0f || dt >= 1.0f / FrameRate;
    uint32_t index = CurrentFrame < Frames.size() ? CurrentFrame : last;
    bool holdEnded = false;
    if (index == last)
    {
        // The hold grows only on due calls: at 10 frames per second and HoldTime 0.25 the sums run
        // to about 0.1, 0.2 and 0.3, and the last frame gives way at the third.
        if (due)
        {
            HoldElapsed += dt;
            LastSwitchTime = now;
        }
        if (HoldElapsed <= HoldTime)
            return Frames[index];
        holdEnded = true;
    }
    if (due)
    {
        // One step per call, however long the gap, so a slow caller skips no frame.
        index = index == last ? 0 : index + 1;
        CurrentFrame = index;
        if (FrameRate != 0.0f)
            LastSwitchTime = now;
    }
    // Arriving at the last frame starts a fresh hold; the sum left from the previous round would
    // cut it short.
    if (!holdEnded && index == last)
        HoldElapsed = 0.0f;
    return Frames[index];
}
