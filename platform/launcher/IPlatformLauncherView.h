#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/SPlatformGeometry.h"

/// A change of view properties played over time. The views take the end
/// values at once (what a later getter reads); the completion follows on the
/// main thread when the animation has run.
struct SPlatformLauncherAnimation
{
    float Duration = 0.0f;           ///< seconds of one pass
    float Delay = 0.0f;              ///< seconds before the first pass
    uint32_t Autoreverse = 0;        ///< each pass runs forward, then back
    float RepeatCount = 0.0f;        ///< passes (0: one)
    uint32_t FromCurrentState = 0;   ///< starts where a running animation stands
    std::vector<int32_t> AlphaViews; ///< views whose alpha goes to Alpha
    float Alpha = 0.0f;
    std::vector<int32_t> TransformViews; ///< views whose transform goes to Transform
    SPlatformTransform Transform;
};

/// The launcher screen's views as its controller sees them: the screen's own
/// view, its labels, pictures, progress bar and thumb (by the ids below), the
/// mini-game's unit pictures (by their tags), the pictures they show, the
/// animations they play and the screen's three sound players. Main thread.
class IPlatformLauncherView
{
public:
    /// Runs after an animation, with 1 when it ran to its end.
    using Completion = std::function<void(uint32_t finished)>;
    /// Runs when a view that takes touches is tapped.
    using TapHandler = std::function<void()>;

    /// The screen's views. Any other id is a tag of a view inside the screen's view.
    enum View : int32_t
    {
        VIEW_ROOT = 0,         ///< the screen's own view
        VIEW_PROGRESS,         ///< the progress bar
        VIEW_PROGRESS_TUMB,    ///< the thumb riding on the bar's filled end
        VIEW_DETAILTXT,        ///< detail label
        VIEW_TIPTXT,           ///< rotating tip label
        VIEW_SMALLPROGRESSTXT, ///< small counter label
        VIEW_VISIONTXT,        ///< version label
        VIEW_GAMERESTXT,       ///< mini-game help and result label
        VIEW_PAO,              ///< bomb picture
        VIEW_PAOTXT,           ///< bomb label
        VIEW_HIT0,             ///< combo units digit
        VIEW_HIT1,             ///< combo tens digit
        VIEW_HIT2,             ///< combo hundreds digit
        VIEW_HITBG,            ///< combo background
        VIEW_MAIN,             ///< background picture
        VIEW_HONEY,            ///< tappable picture
        VIEW_BLEE,             ///< eye picture
        VIEW_COUNT
    };

    /// The sound players.
    static constexpr int32_t SOUND_PLAYER_COUNT = 3;

    /// 1 when the view exists, else 0. Every operation on a missing view does nothing and
    /// getters answer zeros.
    virtual uint32_t HasView(int32_t view) = 0;
    /// The view's frame in its superview's points.
    virtual SPlatformRect GetFrame(int32_t view) = 0;
    virtual void SetFrame(int32_t view, const SPlatformRect& frame) = 0;
    /// The view's bounds (the screen's view: as loaded from its layout).
    virtual SPlatformRect GetBounds(int32_t view) = 0;
    /// The bounds of the view the screen's view sits in.
    virtual SPlatformRect GetSuperviewBounds() = 0;
    virtual uint32_t IsHidden(int32_t view) = 0;
    virtual void SetHidden(int32_t view, uint32_t hidden) = 0;
    virtual float GetAlpha(int32_t view) = 0;
    virtual void SetAlpha(int32_t view, float alpha) = 0;
    virtual SPlatformTransform GetTransform(int32_t view) = 0;
    virtual void SetTransform(int32_t view, const SPlatformTransform& transform) = 0;
    /// A label's UTF-8 text.
    virtual void SetText(int32_t view, const char* text) = 0;
    /// Whether taps reach the view's tap handler.
    virtual void SetUserInteraction(int32_t view, uint32_t enabled) = 0;
    /// Sets (or with an empty handler removes) what a tap on the view runs.
    virtual void SetTapHandler(int32_t view, TapHandler handler) = 0;

    /// A picture read from a file; its id, or 0 when the file cannot be read.
    virtual int32_t LoadImageFile(const char* path) = 0;
    /// A picture of the application's bundle by file name; its id, or 0 when it is missing.
    virtual int32_t LoadImageNamed(const char* name) = 0;
    /// The picture's size in pixels; 0 by 0 for id 0.
    virtual void GetImageSize(int32_t image, float* width, float* height) = 0;
    /// Shows the picture (0: none) in a picture view.
    virtual void SetImage(int32_t view, int32_t image) = 0;
    /// The frames a picture view animates through: each pass takes `duration` seconds,
    /// repeated `repeatCount` times (0: without end).
    virtual void SetAnimationImages(int32_t view, const std::vector<int32_t>& images,
                                    float duration, int32_t repeatCount) = 0;
    virtual void StartAnimating(int32_t view) = 0;
    virtual void StopAnimating(int32_t view) = 0;

    /// The progress bar's value, 0.0 to 1.0.
    virtual float GetProgress() = 0;
    /// Sets the bar's value without animation.
    virtual void SetProgress(float value) = 0;
    /// The pictures of the bar's filled part and of its track.
    virtual void SetProgressImages(int32_t filled, int32_t track) = 0;

    /// Plays an animation; `completion` may be empty.
    virtual void Animate(const SPlatformLauncherAnimation& animation, Completion completion) = 0;

    /// Makes the player (0 to 2) play the sound file; 1, or 0 when the file cannot be read
    /// (the player then stays silent).
    virtual uint32_t LoadSound(int32_t player, const char* path) = 0;
    virtual uint32_t IsSoundPlaying(int32_t player) = 0;
    /// Starts the player from its current time.
    virtual void PlaySound(int32_t player) = 0;
    /// Moves the player to that time in seconds.
    virtual void SetSoundTime(int32_t player, double seconds) = 0;

protected:
    ~IPlatformLauncherView() = default;
};
