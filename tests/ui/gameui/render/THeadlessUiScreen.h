#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/engine/base/resource/TResourceFakes.h"
#include "tests/engine/base/support/TTempDir.h"
#include "tests/engine/graphic/TGraphicFakes.h"
#include "tests/engine/graphic/device/TGLHeadless.h"
#include "tests/engine/graphic/device/TGLReadBack.h"

class IUiRenderer;
class SGraphic;
class SGraphicObject;
class SPlatformView;
class SUiRenderer;

/// The graphics facade on the headless device (Mesa's llvmpipe, no display) with its UI
/// renderer, for tests that check UI drawing by pixels. Threaded, a render thread ticks the
/// facade and the test's thread posts as the logic thread does; unthreaded, one thread does
/// both and a frame is drawn on request. Scene rendering is off, so a frame holds the UI alone
/// over black. The test runs in a fresh temporary working folder while the screen lives.
///
/// Use: Start, make textures (AddSolidTexture), drive GetUiRenderer as the toolkit would
/// (ending with DoRender), then DrawFrame for the pixels of the next presented frame.
class THeadlessUiScreen
{
public:
    THeadlessUiScreen(uint32_t width, uint32_t height, bool threaded);
    /// Releases the renderer and the facade (joining the render thread).
    ~THeadlessUiScreen();
    THeadlessUiScreen(const THeadlessUiScreen&) = delete;
    THeadlessUiScreen& operator=(const THeadlessUiScreen&) = delete;

    /// Brings the facade and its UI renderer up; false when the device cannot start.
    bool Start();
    /// The engine's UI renderer (borrowed) as the toolkit sees it.
    IUiRenderer* GetUiRenderer() const;
    SUiRenderer* GetEngineRenderer() const { return m_ui; }
    SGraphic* GetGraphic() const { return m_graphic; }
    uint32_t GetWidth() const { return m_width; }
    uint32_t GetHeight() const { return m_height; }

    /// A 4 x 4 texture of one colour, found by the engine under the returned texture name (for
    /// CreateTexture or a toolkit texture's file name). This and AddTexture make the texture
    /// class's stand-in (THeadlessUiScreenTextures.cpp): programs on the scene module's real
    /// textures write texture files instead.
    std::string AddSolidTexture(const std::string& name, TRGBA colour);
    /// A `width` x `height` texture of the texels `texels` (rows top first), found by the engine
    /// under the returned texture name; empty when the sizes disagree.
    std::string AddTexture(const std::string& name, uint32_t width, uint32_t height,
                           const std::vector<TRGBA>& texels);
    /// The pixels (rows top first, RGBA) of a frame presented after everything posted so far;
    /// empty when none came within a generous time.
    std::vector<uint8_t> DrawFrame();
    /// The pixel at (x, y) of a frame (top-left origin), alpha made opaque.
    TRGBA Pixel(const std::vector<uint8_t>& frame, uint32_t x, uint32_t y) const;
    /// How the display's 16-bit (5-6-5) colour buffer shows `colour`.
    static TRGBA Displayed(TRGBA colour);
    /// Whether `actual` is within 1 of how the display shows `expected` on every channel (the
    /// software rasteriser's rounding).
    static ::testing::AssertionResult NearDisplayed(TRGBA expected, TRGBA actual);

    /// As of the last DrawFrame: the UI renderer's batch rebuild count and the revision of its
    /// current vertex stream (both unchanged when a frame sent nothing new).
    uint32_t GetFrameId() const { return m_frameId.load(); }
    uint32_t GetStreamRevision() const { return m_revision.load(); }
    /// The facade's log lines so far.
    std::vector<std::string> TakeLog() { return m_log.Take(); }

private:
    struct SReportArgs
    {
        THeadlessUiScreen* screen;
    };
    // Render side: notes what the UI renderer holds and the frame counter.
    static void Report(SGraphic* graphic, const uint8_t* record, uint32_t size);
    void NoteRenderer(SGraphic* graphic);
    // Threaded: posts reports until the render thread has drawn `frames` more frames.
    bool WaitFrames(uint32_t frames);

    uint32_t m_width;
    uint32_t m_height;
    bool m_threaded;
    TTempDir m_dir;
    std::unique_ptr<TCurrentDir> m_cwd;
    TPlatformDefaults m_defaults;
    TLineOutput m_log;
    SPlatformView* m_view = nullptr;
    SGraphic* m_graphic = nullptr;
    SUiRenderer* m_ui = nullptr;
    // The fixture textures' creation references, dropped before the facade goes.
    std::vector<SGraphicObject*> m_ownedTextures;
    std::thread m_render;
    std::atomic<int32_t> m_initResult{-1};
    std::atomic<SGraphic*> m_made{nullptr};
    std::atomic<int32_t> m_stop{0};
    std::atomic<uint32_t> m_reportedFrame{0};
    std::atomic<uint32_t> m_frameId{0};
    std::atomic<uint32_t> m_revision{0};
};
