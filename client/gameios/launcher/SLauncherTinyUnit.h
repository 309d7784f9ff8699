#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class IPlatformLauncherView;

/// One place of the mini-game's board: a picture view of the launcher
/// screen (found by its tag) that shows a heart or a bomb when born,
/// explodes when tapped and fades 1.5 s after its birth or explosion. Units
/// are shared by the game's lists; timers and animations hold them weakly.
/// Main thread.
class SLauncherTinyUnit : public std::enable_shared_from_this<SLauncherTinyUnit>
{
public:
    enum Type : int32_t
    {
        TYPE_HEART = 0,
        TYPE_BOMB = 1,
    };

    /// Milliseconds from a birth or an explosion to the fade.
    static constexpr uint32_t LIFE_MS = 1500;

    SLauncherTinyUnit() = default;
    SLauncherTinyUnit(const SLauncherTinyUnit&) = delete;
    SLauncherTinyUnit& operator=(const SLauncherTinyUnit&) = delete;

    /// Takes the view with `tag` inside `parent` (borrowed) as its picture: hidden, taking
    /// touches, its taps sent to this unit. 1, or 0 when the view has no such tag (the unit
    /// then shows nothing). The unit must be owned by a shared pointer.
    uint32_t InitWithName(IPlatformLauncherView* parent, int32_t tag);
    /// Shows the birth frames of `type` and schedules the fade; the unit becomes available.
    void Born(int32_t type);
    /// Shows the explosion frames and schedules the fade; the unit is no longer available.
    void Explode();
    /// Fades the picture out, then returns the unit to the free list (while the game runs).
    void Fade();
    /// The fade timer's action.
    void UnitBormTimer();
    /// A tap on the picture: handled by the game when the unit is available.
    void onClick();
    /// Drops the picture's tap handler (the screen goes).
    void Detach();

    uint32_t GetIsAvailable() const { return m_isAvailable; }
    IPlatformLauncherView* GetParent() const { return m_parent; }
    /// The picture view's tag (0: none).
    int32_t GetUnitImage() const { return m_unitImage; }
    /// The last fade timer scheduled (0: none).
    uint32_t GetCurTimer() const { return m_curTimer; }
    int32_t GetType() const { return m_type; }

private:
    void ShowFrames(const std::vector<int32_t>& frames);
    void ScheduleFade();

    uint32_t m_isAvailable = 0;
    IPlatformLauncherView* m_parent = nullptr; // non-owning
    int32_t m_unitImage = 0;
    uint32_t m_curTimer = 0;
    int32_t m_type = TYPE_HEART;
};
