/*
 * Runs a small tapping game on the launcher's view: a repeating timer brings up units as hearts or
 * bombs, and taps turn into sounds, combo digits, a score line and jokes. StartGame loads texts
 * and pictures and fills the free list; ArrangeOneUnit moves a unit to the active list and
 * OnUnitFaded moves it back. A tap enters at OnUnitTap and goes on to TapHeart or TapBomb, which
 * share the combo and the tap times. The view and host pointers are held from StartGame until
 * Shutdown, so callbacks that arrive later check for them first.
 */
#include "client/gameios/launcher/SLauncherTinyGameHandler.h"

#include <algorithm>
#include <cstring>

#include "client/gameios/launcher/ILauncherHost.h"
#include "client/gameios/launcher/SLauncherTinyUnit.h"
#include "engine/base/pak/SIniFile.h"
#include "engine/base/system/SConvert.h"
#include "engine/base/system/SRandom.h"
#include "engine/base/system/STime.h"
#include "platform/console/SConsole.h"
#include "platform/launcher/IPlatformLauncherView.h"

namespace
{
// Init stores the text of key i in m_texts[i], so this order must match the TEXT_ indices the
// other methods use.
const char* const TEXT_KEYS[SLauncherTinyGameHandler::TEXT_COUNT] = {
    "funword0", "funword1", "funword2", "funword3",
    "funword4", "funword5", "helptips", "resulttips_c"};
// Bytes of a raw text with its terminator, and of its UTF-8 form.
constexpr int32_t RAW_TEXT_SIZE = 256;
// Large enough for any raw text: 255 bytes at three UTF-8 bytes each would be 765.
constexpr uint32_t UTF8_TEXT_SIZE = 1024;
// The sound files of the players, in the players' order.
const char* const SOUND_FILES[3] = {"resbase/sounds/xt_game_click.wav",
                                    "resbase/sounds/xt_game_exp.wav",
                                    "resbase/sounds/xt_game_vocie.wav"};
// One spawn in this many is a bomb (the draw's remainder is 1).
constexpr uint32_t BOMB_ODDS = 5;
// Later bombs pick one of this many jokes, from funword2 on.
constexpr uint32_t LATER_JOKES = 4;
// Combo digits shown at most.
constexpr int32_t DIGIT_COUNT = 3;
// Seconds of the fades of the bomb and the combo, and their delays.
constexpr float BOMB_FADE_DELAY = 2.0f;
// With the delay, the bomb picture and its joke are gone 3 seconds after the tap.
constexpr float BOMB_FADE_SECONDS = 1.0f;
constexpr float COMBO_FADE_DELAY = 1.0f;
// With the delay, the combo is gone 2.5 seconds after the last tapped heart.
constexpr float COMBO_FADE_SECONDS = 1.5f;
// The shake: points up and down, seconds per pass, passes, seconds to settle.
constexpr float SHAKE_POINTS = 5.0f;
constexpr float SHAKE_SECONDS = 0.02f;
constexpr float SHAKE_PASSES = 5.0f;
constexpr float SETTLE_SECONDS = 0.05f;

SPlatformTransform Lift(float y)
{
    SPlatformTransform transform;
    transform.TY = y;
    return transform;
}
} // namespace

// The instance is built at the first call and lives until the program exits, so callbacks that
// captured it can still reach it after Shutdown.
SLauncherTinyGameHandler* SLauncherTinyGameHandler::shareInstance()
{
    static SLauncherTinyGameHandler instance;
    return &instance;
}

// Returns 0 for "no picture" when there is no view; LoadFrames and ShowCombo test for that value.
int32_t SLauncherTinyGameHandler::LoadPicture(const char* name)
{
    if (m_view == nullptr)
        return 0;
    return m_view->LoadImageFile((m_appDataPath + "/" + name).c_str());
}

std::vector<int32_t> SLauncherTinyGameHandler::LoadFrames(std::initializer_list<const char*> names)
{
    // A missing picture leaves a shorter list.
    std::vector<int32_t> frames;
    // Frames keep the order of the names but not their positions: if the second of three is
    // missing, the third moves to index 1.
    for (const char* name : names)
    {
        const int32_t image = LoadPicture(name);
        if (image != 0)
            frames.push_back(image);
    }
    return frames;
}

void SLauncherTinyGameHandler::StartGame(IPlatformLauncherView* view, ILauncherHost* host)
{
    // Must come before the new pointers are stored: it cancels the old run's timers through the
    // old host and then clears both pointers. The combo and the bomb count survive it; only Reset
    // clears them.
    Shutdown();
    m_view = view;
    m_host = host;
    m_appDataPath = host != nullptr ? host->appDataPath() : std::string();
    // Set before Bleeing below, which does nothing while the game is inactive.
    m_gameActive = 1;
    Init();
    for (int32_t tag = FIRST_UNIT_TAG; tag < FIRST_UNIT_TAG + UNIT_COUNT; ++tag)
    {
        // Units are shared so that callbacks can hold them weakly; TapBomb relies on this through
        // weak_from_this.
        std::shared_ptr<SLauncherTinyUnit> unit = std::make_shared<SLauncherTinyUnit>();
        unit->InitWithName(view, tag);
        m_freeUnits.push_back(unit);
    }
    if (m_view != nullptr && m_view->HasView(IPlatformLauncherView::VIEW_ROOT) != 0)
        SetUpViews();
    Spawn();
    Bleeing();
}

void SLauncherTinyGameHandler::Init()
{
    SIniFile settings;
    const std::string path = m_appDataPath + "/resbase/launchersettings.ini";
    // A failed load does not end the set-up: the loop below still asks for each text, with an
    // empty string as the default.
    if (settings.Load(path.c_str()) != 0)
        SConsoleWrite("Loadied\n");
    for (int32_t i = 0; i < TEXT_COUNT; ++i)
    {
        char raw[RAW_TEXT_SIZE] = {};
        settings.ReadString("text", TEXT_KEYS[i], "", raw, RAW_TEXT_SIZE);
        // Zeroed, so that a failed conversion keeps what it converted before the failure.
        char utf8[UTF8_TEXT_SIZE] = {};
        SConvertToUtf8(raw, static_cast<uint32_t>(std::strlen(raw)), utf8, UTF8_TEXT_SIZE, "gbk");
        m_texts[i] = utf8;
    }
    m_aniHeartNorm =
        LoadFrames({"resbase/heart/001.jpg", "resbase/heart/002.jpg", "resbase/heart/003.jpg"});
    m_aniExplode = LoadFrames({"resbase/heart/004.jpg", "resbase/heart/005.jpg"});
    m_aniBoomNorm = LoadFrames({"resbase/bome/b02.jpg"});
    m_aniBoomExplode = LoadFrames({"resbase/bome/b01.jpg"});
}

void SLauncherTinyGameHandler::SetUpViews()
{
    using View = IPlatformLauncherView;
    const int32_t background = LoadPicture("resbase/back.jpg");
    m_view->SetImage(View::VIEW_MAIN, background);
    m_view->SetImage(View::VIEW_PAO, LoadPicture("resbase/pao.jpg"));
    // The bomb picture and its text stay hidden until TapBomb shows them, the combo's background
    // and digits until TapHeart does.
    m_view->SetHidden(View::VIEW_PAO, 1);
    for (int32_t view : {View::VIEW_PAOTXT, View::VIEW_HIT0, View::VIEW_HIT1, View::VIEW_HIT2})
        m_view->SetHidden(view, 1);
    m_view->SetImage(View::VIEW_HITBG, LoadPicture("resbase/hit.jpg"));
    m_view->SetHidden(View::VIEW_HITBG, 1);
    m_view->SetHidden(View::VIEW_GAMERESTXT, 0);
    m_view->SetText(View::VIEW_GAMERESTXT, m_texts[TEXT_HELPTIPS].c_str());
    // Index 0 is the units digit, 1 the tens and 2 the hundreds, the order in which ShowCombo
    // takes the combo apart.
    m_digitViews[0] = View::VIEW_HIT0;
    m_digitViews[1] = View::VIEW_HIT1;
    m_digitViews[2] = View::VIEW_HIT2;
    const int32_t eye = LoadPicture("resbase/eye.jpg");
    m_view->SetImage(View::VIEW_BLEE, eye);
    m_view->SetHidden(View::VIEW_BLEE, 1);
    for (int32_t player = 0; player < IPlatformLauncherView::SOUND_PLAYER_COUNT; ++player)
        m_view->LoadSound(player, (m_appDataPath + "/" + SOUND_FILES[player]).c_str());
    PlaceEye(background, eye);
}

// Puts the eye at a spot given in background picture pixels, scaled to the frame of the main view.
// With a picture 200 wide in a view 100 wide, sx is 0.5: the eye's offset is halved and an eye 40
// wide is drawn 20 wide. The two axes scale separately, as the background may be stretched.
void SLauncherTinyGameHandler::PlaceEye(int32_t backgroundImage, int32_t eyeImage)
{
    using View = IPlatformLauncherView;
    float pictureWidth = 0.0f;
    float pictureHeight = 0.0f;
    m_view->GetImageSize(backgroundImage, &pictureWidth, &pictureHeight);
    // Without a background picture there is no place to put the eye on.
    if (!(pictureWidth > 0.0f) || !(pictureHeight > 0.0f))
        return;
    const SPlatformRect main = m_view->GetFrame(View::VIEW_MAIN);
    const float sx = main.Width / pictureWidth;
    const float sy = main.Height / pictureHeight;
    float eyeWidth = 0.0f;
    float eyeHeight = 0.0f;
    m_view->GetImageSize(eyeImage, &eyeWidth, &eyeHeight);
    m_view->SetFrame(View::VIEW_BLEE, SPlatformRect{main.X + EYE_X * sx, main.Y + EYE_Y * sy,
                                                    eyeWidth * sx, eyeHeight * sy});
}

// Without a host there are no timers, so no unit ever appears.
void SLauncherTinyGameHandler::Spawn()
{
    if (m_host == nullptr)
        return;
    m_curTimer = m_host->addTimer(SPAWN_PERIOD_MS, SPAWN_PERIOD_MS, [this] { ArrangeOneUnit(); });
}

void SLauncherTinyGameHandler::ArrangeOneUnit()
{
    // A tick is skipped, not postponed, while every unit is in use or a tapped bomb's calm time
    // still runs.
    if (m_gameActive == 0 || m_freeUnits.empty() ||
        SGetMilliSecondes() - m_lastBombTime < BOMB_CALM_MS)
        return;
    // Units are taken from the front and returned at the back, so the one that has rested longest
    // is next.
    std::shared_ptr<SLauncherTinyUnit> unit = m_freeUnits.front();
    m_freeUnits.pop_front();
    m_activeUnits.push_back(unit);
    // The unsigned cast keeps the remainder within 0 to 4: a draw of 6 leaves 1 and makes a bomb,
    // a draw of 10 leaves 0 and makes a heart.
    const bool bomb = static_cast<uint32_t>(SRand()) % BOMB_ODDS == 1;
    unit->Born(bomb ? SLauncherTinyUnit::TYPE_BOMB : SLauncherTinyUnit::TYPE_HEART);
}

// Shows the eye and arms ArrangeBlee, which hides it and arms this method again, so the eye blinks
// until Stop. Both keep their timer in m_bleingTimer, as only one of the two is pending at a time.
void SLauncherTinyGameHandler::Bleeing()
{
    if (m_gameActive == 0 || m_view == nullptr || m_host == nullptr)
        return;
    m_view->SetHidden(IPlatformLauncherView::VIEW_BLEE, 0);
    m_bleingTimer = m_host->addTimer(EYE_OPEN_MS, 0, [this] { ArrangeBlee(); });
}

void SLauncherTinyGameHandler::ArrangeBlee()
{
    if (m_gameActive == 0 || m_view == nullptr || m_host == nullptr)
        return;
    m_view->SetHidden(IPlatformLauncherView::VIEW_BLEE, 1);
    m_bleingTimer = m_host->addTimer(EYE_CLOSED_MS, 0, [this] { Bleeing(); });
}

// Ends spawning and blinking only; the timers of the units themselves are cancelled in Shutdown.
void SLauncherTinyGameHandler::Stop()
{
    if (m_host != nullptr)
    {
        m_host->cancelTimer(m_curTimer);
        m_host->cancelTimer(m_bleingTimer);
    }
    m_curTimer = 0;
    m_bleingTimer = 0;
}

// Lets go of everything tied to the view and the host. The host is needed to cancel the timers, so
// the pointers are cleared last. The game-active flag, the texts and the counters stay as they
// are.
void SLauncherTinyGameHandler::Shutdown()
{
    Stop();
    for (const UnitList* list : {&m_freeUnits, &m_activeUnits})
        for (const std::shared_ptr<SLauncherTinyUnit>& unit : *list)
        {
            unit->Detach();
            if (m_host != nullptr)
                m_host->cancelTimer(unit->GetCurTimer());
        }
    // Pending timers and animations hold the units weakly: they find nothing from here on.
    m_freeUnits.clear();
    m_activeUnits.clear();
    m_aniHeartNorm.clear();
    m_aniExplode.clear();
    m_aniBoomNorm.clear();
    m_aniBoomExplode.clear();
    // The cached ids came from the view being released; 0 makes ShowCombo load the digits again
    // from the next one.
    std::fill(std::begin(m_digitImages), std::end(m_digitImages), 0);
    m_view = nullptr;
    m_host = nullptr;
}

// Goes further than Shutdown: the game is also marked inactive, and the combo, bomb count, tap
// times, texts and data path return to their starting values.
void SLauncherTinyGameHandler::Reset()
{
    Shutdown();
    m_gameActive = 0;
    m_lastTapTime = 0;
    m_combo = 0;
    m_lastBombTime = 0;
    m_bombCount = 0;
    for (std::string& text : m_texts)
        text.clear();
    m_digitViews[0] = IPlatformLauncherView::VIEW_HIT0;
    m_digitViews[1] = IPlatformLauncherView::VIEW_HIT1;
    m_digitViews[2] = IPlatformLauncherView::VIEW_HIT2;
    m_appDataPath.clear();
}

void SLauncherTinyGameHandler::PlayPlayer(int32_t player)
{
    if (m_view == nullptr)
        return;
    // A sound still playing is rewound to its start, so quick taps are each heard from the
    // beginning.
    if (m_view->IsSoundPlaying(player) != 0)
        m_view->SetSoundTime(player, 0.0);
    else
        m_view->PlaySound(player);
}

// Moves the view up by 5 points at once, swings it between there and 5 points down, then lets a
// second animation bring it to rest.
void SLauncherTinyGameHandler::Shake(int32_t view)
{
    if (m_view == nullptr)
        return;
    m_view->SetTransform(view, Lift(-SHAKE_POINTS));
    SPlatformLauncherAnimation shake;
    shake.Duration = SHAKE_SECONDS;
    shake.Autoreverse = 1;
    shake.RepeatCount = SHAKE_PASSES;
    shake.TransformViews.push_back(view);
    shake.Transform = Lift(SHAKE_POINTS);
    m_view->Animate(shake,
                    [this, view](uint32_t)
                    {
                        // Shutdown may have released the view while the shake was running.
                        if (m_view == nullptr)
                            return;
                        SPlatformLauncherAnimation settle;
                        settle.Duration = SETTLE_SECONDS;
                        // Starts the settling from where the shake left the view; the transform is
                        // left at its default, so the lift disappears.
                        settle.FromCurrentState = 1;
                        settle.TransformViews.push_back(view);
                        m_view->Animate(settle, nullptr);
                    });
}

void SLauncherTinyGameHandler::OnUnitTap(SLauncherTinyUnit& unit)
{
    if (unit.GetType() == SLauncherTinyUnit::TYPE_BOMB)
    {
        PlayPlayer(PLAYER_EXPLODE);
        PlayPlayer(PLAYER_VOICE);
    }
    else
        PlayPlayer(PLAYER_CLICK);
    unit.Explode();
    if (unit.GetType() == SLauncherTinyUnit::TYPE_BOMB)
        TapBomb(unit);
    else
        TapHeart(unit);
}

// Sets off the other units on screen, ends the combo and shows a joke that fades out. The hearts
// that explode with the bomb do not count as taps.
void SLauncherTinyGameHandler::TapBomb(SLauncherTinyUnit& unit)
{
    using View = IPlatformLauncherView;
    for (const std::shared_ptr<SLauncherTinyUnit>& other : m_activeUnits)
        if (other->GetIsAvailable() != 0)
            other->Explode();
    // Starts the calm time that ArrangeOneUnit checks. This and the combo reset come before the
    // view check, so they hold without a view too.
    m_lastBombTime = SGetMilliSecondes();
    m_combo = 0;
    m_lastTapTime = 0;
    if (m_view == nullptr)
        return;
    Shake(View::VIEW_ROOT);
    for (int32_t view : {View::VIEW_HITBG, View::VIEW_HIT0, View::VIEW_HIT1, View::VIEW_HIT2})
        m_view->SetHidden(view, 1);
    for (int32_t view : {View::VIEW_PAO, View::VIEW_PAOTXT})
    {
        m_view->SetHidden(view, 0);
        // The previous fade left the alpha at 0, so showing the view again is not enough.
        m_view->SetAlpha(view, 1.0f);
    }
    ++m_bombCount;
    // The first bomb shows funword0, the second funword1 and later ones a draw from funword2 to
    // funword5: a draw of 7 leaves 3 and picks funword5. More than four choices would run into the
    // help text.
    int32_t joke = TEXT_FUNWORD0;
    if (m_bombCount == 2)
        joke = TEXT_FUNWORD1;
    else if (m_bombCount > 2)
        joke = TEXT_FUNWORD2 + static_cast<int32_t>(static_cast<uint32_t>(SRand()) % LATER_JOKES);
    m_view->SetText(View::VIEW_PAOTXT, m_texts[joke].c_str());
    SPlatformLauncherAnimation fade;
    fade.Delay = BOMB_FADE_DELAY;
    fade.Duration = BOMB_FADE_SECONDS;
    fade.AlphaViews = {View::VIEW_PAO, View::VIEW_PAOTXT};
    fade.Alpha = 0.0f;
    // Held weakly so that the fade does not keep a unit alive after Shutdown has dropped it.
    std::weak_ptr<SLauncherTinyUnit> bomb = unit.weak_from_this();
    m_view->Animate(fade,
                    [bomb](uint32_t)
                    {
                        std::shared_ptr<SLauncherTinyUnit> tapped = bomb.lock();
                        if (tapped && shareInstance()->IsGameActive() != 0 &&
                            tapped->GetParent() != nullptr && tapped->GetUnitImage() != 0)
                            tapped->GetParent()->SetHidden(tapped->GetUnitImage(), 1);
                    });
}

void SLauncherTinyGameHandler::TapHeart(SLauncherTinyUnit& unit)
{
    using View = IPlatformLauncherView;
    unit.Fade();
    const uint32_t now = SGetMilliSecondes();
    // 0 stands for no earlier tap. After a gap of COMBO_BREAK_MS or more the combo falls to 0, and
    // the increment below counts this tap as 1.
    if (m_lastTapTime != 0 && now - m_lastTapTime >= COMBO_BREAK_MS)
    {
        m_combo = 0;
        m_lastTapTime = 0;
    }
    else
        m_lastTapTime = now;
    ++m_combo;
    if (m_view == nullptr)
        return;
    m_view->SetHidden(View::VIEW_HITBG, 0);
    m_view->SetAlpha(View::VIEW_HITBG, 1.0f);
    // ShowCombo shows only the digits it needs; without this, a fall from 12 to 1 would leave the
    // old tens digit on screen.
    for (int32_t digit : m_digitViews)
        m_view->SetHidden(digit, 1);
    ShowCombo();
    SPlatformLauncherAnimation fade;
    fade.Delay = COMBO_FADE_DELAY;
    fade.Duration = COMBO_FADE_SECONDS;
    fade.AlphaViews = {View::VIEW_HITBG, m_digitViews[0], m_digitViews[1], m_digitViews[2]};
    fade.Alpha = 0.0f;
    m_view->Animate(fade, nullptr);
    m_view->SetText(View::VIEW_GAMERESTXT,
                    FormatResult(m_texts[TEXT_RESULTTIPS_C], Score(m_combo)).c_str());
}

void SLauncherTinyGameHandler::ShowCombo()
{
    // Units first; as many digits as the combo has, at most three (its last three).
    int32_t rest = m_combo;
    // A combo of 12 puts 2 in the first view and 1 in the second, then stops; 1234 shows 4, 3 and
    // 2.
    for (int32_t i = 0; i < DIGIT_COUNT; ++i)
    {
        const int32_t digit = rest % 10;
        // Each digit is loaded at its first use and kept. A failed load leaves 0, so it is tried
        // again the next time.
        if (m_digitImages[digit] == 0)
            m_digitImages[digit] =
                LoadPicture(("resbase/digit/n_" + std::to_string(digit) + ".jpg").c_str());
        m_view->SetImage(m_digitViews[i], m_digitImages[digit]);
        m_view->SetHidden(m_digitViews[i], 0);
        m_view->SetAlpha(m_digitViews[i], 1.0f);
        Shake(m_digitViews[i]);
        rest /= 10;
        if (rest == 0)
            break;
    }
}

// Takes a unit out of play: hides its picture and makes it available to ArrangeOneUnit again.
// Calls that arrive after Shutdown are ignored, so they cannot put an old unit into the emptied
// lists.
void SLauncherTinyGameHandler::OnUnitFaded(const std::shared_ptr<SLauncherTinyUnit>& unit)
{
    if (m_gameActive == 0 || m_view == nullptr)
        return;
    if (unit->GetParent() != nullptr && unit->GetUnitImage() != 0)
        unit->GetParent()->SetHidden(unit->GetUnitImage(), 1);
    // A unit listed twice could be handed out again while still on screen.
    if (std::find(m_freeUnits.begin(), m_freeUnits.end(), unit) == m_freeUnits.end())
        m_freeUnits.push_back(unit);
    m_activeUnits.remove(unit);
}

int32_t SLauncherTinyGameHandler::Score(int32_t combo)
{
    // Three quarters of a point per tap up to 99, then a quarter: 99 gives 74, 100 gives 75 and
    // 196 gives 99, where the cap takes hold. A combo of 1 rounds down to 0 and is raised to 1.
    const int32_t score = combo <= 99 ? combo * 75 / 100 : combo * 25 / 100 + 50;
    return std::min(99, std::max(1, score));
}

// Replaces the first %d with the value and turns %% into %: "top %d%%" with 42 becomes "top 42%".
// A second %d, any other sequence or a lone % at the end gives back the whole text unchanged.
std::string SLauncherTinyGameHandler::FormatResult(const std::string& format, int32_t value)
{
    // The text comes from a settings file that updates replace: it is never a printf format.
    std::string result;
    bool filled = false;
    for (size_t i = 0; i < format.size(); ++i)
    {
        if (format[i] != '%')
        {
            result += format[i];
            continue;
        }
        const char next = i + 1 < format.size() ? format[i + 1] : '\0';
        if (next == '%')
            result += '%';
        else if (next == 'd' && !filled)
        {
            result += std::to_string(value);
            filled = true;
        }
        else
            return format;
        // Steps over the second character of the pair; the loop's own increment steps over the
        // '%'.
        ++i;
    }
    return result;
}
