#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/launcher/IPlatformLauncherView.h"

class IPlatformDriver;

/// The launcher screen without a display: it keeps what the screen shows
/// (texts, bar, thumb, visibility, alpha, transforms, pictures, frames) and
/// writes each change to the console as a line "Launcher view: ...". Its
/// layout is built in: a 960 x 640 view with the labels, bar, pictures and
/// the 16 unit views (tags 1001 to 1016) at fixed places. Pictures come from
/// files (their sizes from the file headers); sounds only record that they
/// play, and end at once unless told otherwise. Animations take their end
/// values at once and call their completions after their time through the
/// delay function it is given. Main thread.
class SPlatformHeadlessLauncherView : public IPlatformLauncherView
{
public:
    /// Runs `task` on the main thread after `delayMs`.
    using DelayFunc = std::function<void(uint32_t delayMs, std::function<void()> task)>;

    /// The size of the built-in layout's view.
    static constexpr float LAYOUT_WIDTH = 960.0f;
    static constexpr float LAYOUT_HEIGHT = 640.0f;
    /// The tags of the unit views.
    static constexpr int32_t FIRST_UNIT_TAG = 1001;
    static constexpr int32_t UNIT_COUNT = 16;

    /// A view whose bundle pictures come from `bundleFolder`, sitting in a superview with
    /// `superviewBounds`, whose animations end through `delay` (empty: they never end).
    SPlatformHeadlessLauncherView(const std::string& bundleFolder,
                                  const SPlatformRect& superviewBounds, DelayFunc delay);
    virtual ~SPlatformHeadlessLauncherView();
    SPlatformHeadlessLauncherView(const SPlatformHeadlessLauncherView&) = delete;
    SPlatformHeadlessLauncherView& operator=(const SPlatformHeadlessLauncherView&) = delete;

    /// A delay function on the driver's one-shot timers (the driver is borrowed and must
    /// outlive the view's animations).
    static DelayFunc DriverDelay(IPlatformDriver* driver);
    /// Receives "<detail text> <percent>%" whenever the detail label or the progress changes
    /// (a window shows it in its title).
    using StatusFunc = std::function<void(const std::string& status)>;
    void SetStatusSink(StatusFunc sink) { m_statusSink = std::move(sink); }

    uint32_t HasView(int32_t view) override;
    SPlatformRect GetFrame(int32_t view) override;
    void SetFrame(int32_t view, const SPlatformRect& frame) override;
    SPlatformRect GetBounds(int32_t view) override;
    SPlatformRect GetSuperviewBounds() override { return m_superviewBounds; }
    uint32_t IsHidden(int32_t view) override;
    void SetHidden(int32_t view, uint32_t hidden) override;
    float GetAlpha(int32_t view) override;
    void SetAlpha(int32_t view, float alpha) override;
    SPlatformTransform GetTransform(int32_t view) override;
    void SetTransform(int32_t view, const SPlatformTransform& transform) override;
    void SetText(int32_t view, const char* text) override;
    void SetUserInteraction(int32_t view, uint32_t enabled) override;
    void SetTapHandler(int32_t view, TapHandler handler) override;
    int32_t LoadImageFile(const char* path) override;
    int32_t LoadImageNamed(const char* name) override;
    void GetImageSize(int32_t image, float* width, float* height) override;
    void SetImage(int32_t view, int32_t image) override;
    void SetAnimationImages(int32_t view, const std::vector<int32_t>& images, float duration,
                            int32_t repeatCount) override;
    void StartAnimating(int32_t view) override;
    void StopAnimating(int32_t view) override;
    float GetProgress() override { return m_progress; }
    void SetProgress(float value) override;
    void SetProgressImages(int32_t filled, int32_t track) override;
    void Animate(const SPlatformLauncherAnimation& animation, Completion completion) override;
    uint32_t LoadSound(int32_t player, const char* path) override;
    uint32_t IsSoundPlaying(int32_t player) override;
    void PlaySound(int32_t player) override;
    void SetSoundTime(int32_t player, double seconds) override;

    /// A tap on the view: runs its handler when the view is shown and takes touches; 1 when
    /// the handler ran.
    uint32_t Tap(int32_t view);
    /// A label's text.
    std::string GetText(int32_t view);
    /// The picture a view shows (0: none).
    int32_t GetImage(int32_t view);
    /// The file a picture was read from; empty for an unknown id.
    std::string GetImagePath(int32_t image);
    /// The frames a picture view animates through, and whether it animates.
    std::vector<int32_t> GetAnimationImages(int32_t view);
    float GetAnimationDuration(int32_t view);
    uint32_t IsAnimating(int32_t view);
    /// Whether the view takes touches.
    uint32_t GetUserInteraction(int32_t view);
    /// The bar's pictures.
    int32_t GetProgressFilledImage() const { return m_progressFilled; }
    int32_t GetProgressTrackImage() const { return m_progressTrack; }
    /// The animations played so far, in order.
    const std::vector<SPlatformLauncherAnimation>& GetAnimations() const { return m_animations; }
    /// The file a player plays (empty: none) and its current time.
    std::string GetSoundPath(int32_t player);
    double GetSoundTime(int32_t player);
    /// How often the player was started.
    uint32_t GetSoundPlayCount(int32_t player);
    /// Makes the player report that it plays (1) or has ended (0).
    void SetSoundPlaying(int32_t player, uint32_t playing);
    /// The log name of a view ("detailtxt", "unit 1003").
    std::string GetViewName(int32_t view);

private:
    struct ViewState
    {
        std::string Name;
        SPlatformRect Frame;
        uint32_t Hidden = 0;
        float Alpha = 1.0f;
        SPlatformTransform Transform;
        std::string Text;
        uint32_t Interaction = 0;
        TapHandler Tap;
        int32_t Image = 0;
        std::vector<int32_t> AnimationImages;
        float AnimationDuration = 0.0f;
        int32_t AnimationRepeat = 0;
        uint32_t Animating = 0;
    };
    struct ImageState
    {
        std::string Path;
        float Width = 0.0f;
        float Height = 0.0f;
    };
    struct SoundState
    {
        std::string Path;
        uint32_t Playing = 0;
        uint32_t PlayCount = 0;
        double Time = 0.0;
    };

    void BuildLayout();
    // Hands the status to the sink, when there is one.
    void ReportStatus();
    void AddView(int32_t view, const char* name, const SPlatformRect& frame);
    ViewState* Find(int32_t view);
    SoundState* FindSound(int32_t player);
    const char* ImageName(int32_t image);

    std::string m_bundleFolder;
    SPlatformRect m_superviewBounds;
    DelayFunc m_delay;
    // Pending completions hold it weakly: they do nothing once the view is gone.
    std::shared_ptr<uint32_t> m_alive;
    std::map<int32_t, ViewState> m_views;
    std::vector<ImageState> m_images; // id n is m_images[n - 1]
    SoundState m_sounds[SOUND_PLAYER_COUNT];
    float m_progress = 0.0f;
    StatusFunc m_statusSink;
    int32_t m_progressFilled = 0;
    int32_t m_progressTrack = 0;
    std::vector<SPlatformLauncherAnimation> m_animations;
};
