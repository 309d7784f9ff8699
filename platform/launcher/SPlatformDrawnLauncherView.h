#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/resource/IResourceHost.h"
#include "platform/SPlatformObject.h"
#include "platform/canvas/IPlatformViewPainter.h"
#include "platform/canvas/SPlatformCanvas.h"
#include "platform/font/SPlatformFont.h"
#include "platform/launcher/SPlatformHeadlessLauncherView.h"
#include "platform/launcher/SPlatformLauncherSound.h"

class SPlatformView;
class SPlatformViewCompositor;

/// The launcher screen drawn in the window: the headless screen's views,
/// layout and console lines, painted in software by the window's compositor.
/// Pictures are decoded with the host's image decoder when they are loaded,
/// labels drawn with the system font, the progress bar as its track and
/// filled pictures (grey and blue without them), picture views as their still
/// picture or the frame their frame animation has reached. Alpha and
/// transform animations take their end values at once for every getter, as
/// on the headless screen, while the drawing goes from where the view stood
/// to there over the animation's time (eased in and out, reversed and
/// repeated as asked). Its three sound players play WAV files on the system's audio output.
/// Main thread.
class SPlatformDrawnLauncherView : public SPlatformHeadlessLauncherView, public IPlatformViewPainter
{
public:
    /// A label's look: font size in points, colour, alignment (0 left, 1 centre, 2 right).
    struct LabelStyle
    {
        float Size = 18.0f;
        SPlatformColor Color{1.0f, 1.0f, 1.0f, 1.0f};
        int32_t Align = 0;
    };

    /// As the headless screen, drawing pictures decoded by `decode` (freed by `release`) and
    /// labels in the font at `fontPath` (no labels when it cannot be read). When `compositor`
    /// is given (borrowed; outlives the view) the view paints `slot` (borrowed) in it until it
    /// is destroyed.
    SPlatformDrawnLauncherView(const std::string& bundleFolder,
                               const SPlatformRect& superviewBounds, DelayFunc delay,
                               SDecodeImageFileFunc decode, SFreeImageDataFunc release,
                               const char* fontPath, SPlatformViewCompositor* compositor,
                               SPlatformView* slot);
    ~SPlatformDrawnLauncherView();

    // What changes the drawing; each also does what the headless screen does.
    void SetFrame(int32_t view, const SPlatformRect& frame) override;
    void SetHidden(int32_t view, uint32_t hidden) override;
    void SetAlpha(int32_t view, float alpha) override;
    void SetTransform(int32_t view, const SPlatformTransform& transform) override;
    void SetText(int32_t view, const char* text) override;
    int32_t LoadImageFile(const char* path) override;
    void SetImage(int32_t view, int32_t image) override;
    void SetAnimationImages(int32_t view, const std::vector<int32_t>& images, float duration,
                            int32_t repeatCount) override;
    void StartAnimating(int32_t view) override;
    void StopAnimating(int32_t view) override;
    void SetProgress(float value) override;
    void SetProgressImages(int32_t filled, int32_t track) override;
    void Animate(const SPlatformLauncherAnimation& animation, Completion completion) override;
    // The sounds play on the system's audio output (besides what the headless screen records);
    // a file that is no WAV of PCM this can play leaves its player silent (0).
    uint32_t LoadSound(int32_t player, const char* path) override;
    /// Whether the player's sound still sounds.
    uint32_t IsSoundPlaying(int32_t player) override;
    void PlaySound(int32_t player) override;
    void SetSoundTime(int32_t player, double seconds) override;

    // IPlatformViewPainter
    void Paint(SPlatformCanvas& canvas, const SPlatformTransform& toCanvas,
               uint32_t nowMs) override;
    uint32_t NeedsPaint(uint32_t nowMs) override;

    /// The alpha and transform the view is drawn with at `nowMs`.
    float GetDrawnAlpha(int32_t view, uint32_t nowMs);
    SPlatformTransform GetDrawnTransform(int32_t view, uint32_t nowMs);
    /// The picture the view is drawn with at `nowMs` (0: none).
    int32_t GetDrawnImage(int32_t view, uint32_t nowMs);
    /// The look of a label.
    static LabelStyle GetLabelStyle(int32_t view);

private:
    // One alpha or transform animation of a view, as drawn.
    struct Track
    {
        uint32_t StartMs = 0;
        uint32_t DelayMs = 0;
        uint32_t DurationMs = 0;
        uint32_t Passes = 1;
        uint32_t Autoreverse = 0;
        float FromAlpha = 1.0f;
        float ToAlpha = 1.0f;
        SPlatformTransform FromTransform;
        SPlatformTransform ToTransform;
    };
    // A frame animation, as drawn.
    struct Frames
    {
        uint32_t StartMs = 0;
        uint32_t Running = 0;
        int32_t Repeat = 0; ///< passes, 0: without end
    };

    // How far into the track's current pass `nowMs` is (0 to 1, eased); 1 once it ended.
    static float Progress(const Track& track, uint32_t nowMs, uint32_t* running);
    void DropEndedTracks(uint32_t nowMs);
    SPlatformTransform LayoutToSuperview(uint32_t nowMs);
    SPlatformTransform ViewToLayout(int32_t view, uint32_t nowMs);
    void PaintPicture(SPlatformCanvas& canvas, int32_t view, const SPlatformTransform& toCanvas,
                      float opacity, uint32_t nowMs);
    void PaintProgress(SPlatformCanvas& canvas, const SPlatformTransform& toCanvas, float opacity);
    void PaintLabel(SPlatformCanvas& canvas, int32_t view, const SPlatformTransform& toCanvas,
                    float opacity);
    const SPlatformGlyph* Glyph(uint32_t codepoint, uint32_t pixelSize);
    const SPlatformBitmap* Bitmap(int32_t image) const;
    void Changed() { ++m_changes; }

    SDecodeImageFileFunc m_decode;
    SFreeImageDataFunc m_release;
    SPlatformViewCompositor* m_compositor; // non-owning
    SPlatformRef<SPlatformFont> m_font;
    std::map<int32_t, SPlatformBitmap> m_bitmaps; // by picture id
    std::map<int32_t, Track> m_alphaTracks;
    std::map<int32_t, Track> m_transformTracks;
    std::map<int32_t, Frames> m_frames;
    std::map<uint64_t, SPlatformGlyph> m_glyphs; // by size << 32 | code point
    std::unique_ptr<SPlatformLauncherSound> m_players[SOUND_PLAYER_COUNT];
    uint32_t m_changes = 1;
    uint32_t m_paintedChanges = 0;
};
