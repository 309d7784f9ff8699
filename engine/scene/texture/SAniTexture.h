#pragma once

#include <cstdint>
#include <vector>

#include "engine/graphic/device/IAniTextureSource.h"
#include "engine/scene/texture/STexture.h"

/// A flip-book: embedded textures shown one after the other at FrameRate
/// frames per second of the facade's running time, the last one held for
/// HoldTime seconds before the book starts again. The device draws the frame
/// GetCurrentTexture gives instead of the book. Threads as STexture.
class SAniTexture : public STexture, public IAniTextureSource
{
    S_DECLARE_CLASS(SAniTexture)

public:
    /// The archive version from which the body holds HoldTime.
    static constexpr uint32_t HOLD_TIME_VERSION = 337;

    SAniTexture();

    /// The texture body, FrameRate, the frames as embedded objects and HoldTime.
    void Serialize(SArchive& archive) override;
    /// The texture's size plus every frame's.
    uint32_t GetMemorySize() override;
    /// Ends the book's load, then (unless it failed or was cancelled) every frame's.
    void FileOverlapAsynComplete(void* reserved, int32_t result) override;

    IAniTextureSource* AsAniTexture() override { return this; }
    /// The frame to show now (borrowed), switching frames as time has passed; null while the
    /// book is not loaded, has no frames or the frame is missing. Once per use in a frame.
    STexture* GetCurrentTexture() override;

    std::vector<STexture*> Frames; ///< one reference each; null for a frame of another class
    float FrameRate = 30.0f;
    float LastSwitchTime = 0.0f; ///< not stored
    uint32_t CurrentFrame = 0;   ///< not stored
    float HoldTime = 0.0f;
    float HoldElapsed = 0.0f; ///< not stored

protected:
    /// Releases every frame.
    ~SAniTexture() override;

private:
    void ReleaseFrames();
    void ReadFrames(SArchive& archive);
};
