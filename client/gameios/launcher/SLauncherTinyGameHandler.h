#pragma once

#include <cstdint>
#include <initializer_list>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "platform/launcher/IPlatformLauncherView.h"

class ILauncherHost;
class SLauncherTinyUnit;

/// The mini-game of the launcher screen, one per process (shareInstance):
/// hearts and bombs pop up at 16 places; tapped hearts in quick succession
/// build a combo shown with digit pictures and a result text; a tapped bomb
/// blows up the board, shakes the screen and shows a joke. It holds the
/// game's state, the spawn and eye-blink timers and the frame lists. Every
/// timer step and animation step does nothing once the game is no longer
/// active. Main thread only.
class SLauncherTinyGameHandler
{
public:
    /// The texts of "resbase/launchersettings.ini", section "text".
    enum Text : int32_t
    {
        TEXT_FUNWORD0 = 0,
        TEXT_FUNWORD1,
        TEXT_FUNWORD2,
        TEXT_FUNWORD3,
        TEXT_FUNWORD4,
        TEXT_FUNWORD5,
        TEXT_HELPTIPS,
        TEXT_RESULTTIPS_C,
        TEXT_COUNT
    };
    /// The screen's sound players.
    enum Player : int32_t
    {
        PLAYER_CLICK = 0,
        PLAYER_EXPLODE = 1,
        PLAYER_VOICE = 2,
    };
    /// The unit views' tags: FIRST_UNIT_TAG and the 15 after it.
    static constexpr int32_t FIRST_UNIT_TAG = 1001;
    static constexpr int32_t UNIT_COUNT = 16;
    static constexpr uint32_t SPAWN_PERIOD_MS = 300;
    /// No unit is born this long after a bomb.
    static constexpr uint32_t BOMB_CALM_MS = 2000;
    /// A heart tapped this long or longer after the previous one starts a new combo.
    static constexpr uint32_t COMBO_BREAK_MS = 1501;
    static constexpr uint32_t EYE_OPEN_MS = 800;
    static constexpr uint32_t EYE_CLOSED_MS = 3000;
    /// The eye's place in the background picture's pixels.
    static constexpr float EYE_X = 267.0f;
    static constexpr float EYE_Y = 71.0f;

    using UnitList = std::list<std::shared_ptr<SLauncherTinyUnit>>;

    /// The process's game.
    static SLauncherTinyGameHandler* shareInstance();

    /// The start sequence on the launcher screen's view and host (both borrowed until
    /// Shutdown): game active, Init, the 16 units, pictures, help text, eye, sounds, Spawn
    /// and Bleeing. A game started before is stopped and its units dropped first.
    void StartGame(IPlatformLauncherView* view, ILauncherHost* host);
    /// Reads the texts and builds the four frame lists.
    void Init();
    /// Starts the spawn timer.
    void Spawn();
    /// The spawn timer's step: one free unit is born, one time in five as a bomb.
    void ArrangeOneUnit();
    /// Shows the eye and schedules ArrangeBlee.
    void Bleeing();
    /// Hides the eye and schedules Bleeing.
    void ArrangeBlee();
    /// Stops the spawn and blink timers.
    void Stop();
    /// The screen goes: stops the timers, empties the unit lists (releasing the units) and
    /// forgets the view and host.
    void Shutdown();
    /// Shutdown, then the state of a new process (tests).
    void Reset();

    /// A tap on an available unit.
    void OnUnitTap(SLauncherTinyUnit& unit);
    /// The end of a unit's fade: it is hidden and back among the free units.
    void OnUnitFaded(const std::shared_ptr<SLauncherTinyUnit>& unit);
    /// Plays a player from its start: rewound when it plays, otherwise started.
    void PlayPlayer(int32_t player);
    /// Shakes a view up and down and lets it settle.
    void Shake(int32_t view);

    /// The result's score for a combo: 1 to 99.
    static int32_t Score(int32_t combo);
    /// `format` with its one "%d" replaced by `value` and "%%" by "%"; the format as it stands
    /// when it holds any other conversion.
    static std::string FormatResult(const std::string& format, int32_t value);

    uint32_t IsGameActive() const { return m_gameActive; }
    void SetGameActive(uint32_t active) { m_gameActive = active; }
    const UnitList& GetFreeUnits() const { return m_freeUnits; }
    const UnitList& GetActiveUnits() const { return m_activeUnits; }
    uint32_t GetLastTapTime() const { return m_lastTapTime; }
    int32_t GetCombo() const { return m_combo; }
    uint32_t GetLastBombTime() const { return m_lastBombTime; }
    int32_t GetBombCount() const { return m_bombCount; }
    const std::string& GetText(int32_t text) const { return m_texts[text]; }
    /// The spawn timer (0: none).
    uint32_t GetCurTimer() const { return m_curTimer; }
    const std::vector<int32_t>& GetAniHeartNorm() const { return m_aniHeartNorm; }
    const std::vector<int32_t>& GetAniExplode() const { return m_aniExplode; }
    const std::vector<int32_t>& GetAniBoomNorm() const { return m_aniBoomNorm; }
    const std::vector<int32_t>& GetAniBoomExplode() const { return m_aniBoomExplode; }
    ILauncherHost* GetHost() const { return m_host; }

private:
    SLauncherTinyGameHandler() = default;
    int32_t LoadPicture(const char* name);
    std::vector<int32_t> LoadFrames(std::initializer_list<const char*> names);
    void SetUpViews();
    void PlaceEye(int32_t backgroundImage, int32_t eyeImage);
    void TapBomb(SLauncherTinyUnit& unit);
    void TapHeart(SLauncherTinyUnit& unit);
    void ShowCombo();

    uint32_t m_gameActive = 0;
    UnitList m_freeUnits;
    UnitList m_activeUnits;
    uint32_t m_lastTapTime = 0;
    int32_t m_combo = 0;
    uint32_t m_lastBombTime = 0;
    int32_t m_bombCount = 0;
    std::string m_texts[TEXT_COUNT];
    int32_t m_digitViews[3] = {IPlatformLauncherView::VIEW_HIT0, IPlatformLauncherView::VIEW_HIT1,
                               IPlatformLauncherView::VIEW_HIT2};

    uint32_t m_curTimer = 0;
    uint32_t m_bleingTimer = 0;
    std::vector<int32_t> m_aniHeartNorm;
    std::vector<int32_t> m_aniExplode;
    std::vector<int32_t> m_aniBoomNorm;
    std::vector<int32_t> m_aniBoomExplode;
    int32_t m_digitImages[10] = {}; // read at the first use of each digit

    IPlatformLauncherView* m_view = nullptr; // non-owning
    ILauncherHost* m_host = nullptr;         // non-owning
    std::string m_appDataPath;
};
