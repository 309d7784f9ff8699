/*
 * Checks the tap game of the launcher screen with a fake view, a clock moved by hand and scripted
 * random draws. A spawn step moves a unit from the front of the free list to the active list; a
 * tap or the unit's own timer takes it out of play, and after its fade it returns to the back of
 * the free list. Start writes the resources before StartGame loads them and normally stops the
 * spawn timer, so that a test births units through BirthOne and taps them through the view.
 * Timings are checked by advancing the clock to one millisecond before the expected moment and
 * then onto it. The handler is a shared instance, so a test that plays two games in a row resets
 * it in between.
 */
#include "client/gameios/launcher/SLauncherTinyGameHandler.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/gameios/launcher/SLauncherTinyUnit.h"
#include "tests/client/gameios/launcher/TLauncherFixture.h"

namespace
{
using View = IPlatformLauncherView;
using Unit = std::shared_ptr<SLauncherTinyUnit>;

// "中文" in GBK and in UTF-8.
const char GBK_TEXT[] = "\xD6\xD0\xCE\xC4";
// The settings file holds the GBK bytes and the view has to show the UTF-8 ones, which proves that
// the text is converted while loading.
const char UTF8_TEXT[] = "\xE4\xB8\xAD\xE6\x96\x87";

class SLauncherTinyGameTest : public TLauncherFixture
{
protected:
    void SetUp() override
    {
        TLauncherFixture::SetUp();
        m_game = SLauncherTinyGameHandler::shareInstance();
    }

    void WriteResources(const std::string& resultTips = "Combo %d%%")
    {
        // Twice the size of the 960 x 640 view, which gives the scale of 0.5 that the eye test
        // counts on.
        WriteJpeg("resbase/back.jpg", 1920, 1280);
        WriteJpeg("resbase/eye.jpg", 60, 40);
        // The five heart pictures are split into three for the normal animation and two for the
        // explosion, the two bome pictures into one and one.
        for (const char* name : {"pao", "hit", "heart/001", "heart/002", "heart/003", "heart/004",
                                 "heart/005", "bome/b01", "bome/b02"})
            WriteJpeg(std::string("resbase/") + name + ".jpg", 10, 10);
        for (int digit = 0; digit < 10; ++digit)
            WriteJpeg("resbase/digit/n_" + std::to_string(digit) + ".jpg", 10, 10);
        // The names, "vocie" included, have to stay spelled this way: the start test expects the
        // players to hold exactly these paths.
        for (const char* name : {"click", "exp", "vocie"})
            WriteFile(std::string("resbase/sounds/xt_game_") + name + ".wav", "RIFF");
        WriteFile("resbase/launchersettings.ini",
                  "[text]\r\nfunword0=joke zero\r\nfunword1=joke one\r\nfunword2=joke two\r\n"
                  "funword3=joke three\r\nfunword4=joke four\r\nfunword5=joke five\r\n"
                  "helptips=" +
                      std::string(GBK_TEXT) + "\r\nresulttips_c=" + resultTips + "\r\n");
    }

    // Starts the game with the resources in place; without `timers` the spawn and blink
    // timers are stopped, so that the test births units itself.
    void Start(bool timers = false)
    {
        // The files have to be there before StartGame, which loads pictures, texts and sounds;
        // without them it starts with empty ones.
        WriteResources();
        m_game->StartGame(m_view.get(), &m_host);
        // Stop leaves the timers of the units alone: a unit born afterwards still fades by itself
        // when the clock advances.
        if (!timers)
            m_game->Stop();
    }

    // Births the next free unit now (as the spawn timer does) and returns it.
    Unit BirthOne(int32_t draw = 0)
    {
        // The draw decides the type: a remainder of 1 modulo 5 gives a bomb, so 1, 6 and 11 are
        // bombs while 0 and 3 are hearts.
        TLauncherRandom::Set({draw});
        m_game->ArrangeOneUnit();
        // A new unit is appended, so the last active one is the newest. When no unit could be born
        // this is an older unit, or an empty pointer if the board is empty.
        return m_game->GetActiveUnits().empty() ? Unit() : m_game->GetActiveUnits().back();
    }

    // Returns 1 when the view delivers the tap, even if the game then ignores it, and 0 when the
    // unit is hidden or has no handler any more.
    uint32_t Tap(const Unit& unit) { return m_view->Tap(unit->GetUnitImage()); }

    std::string PictureOf(int32_t view) { return m_view->GetImagePath(m_view->GetImage(view)); }

    SLauncherTinyGameHandler* m_game = nullptr;
};
} // namespace

TEST_F(SLauncherTinyGameTest, StartSetsUpTheBoardTheViewsAndTheSounds)
{
    Start(true);
    EXPECT_EQ(1u, m_game->IsGameActive());
    ASSERT_EQ(16u, m_game->GetFreeUnits().size());
    EXPECT_TRUE(m_game->GetActiveUnits().empty());
    // The tag of a unit's image view serves as its identity: 1001 to 1016, in the order of the
    // free list.
    int32_t tag = 1001;
    for (const Unit& unit : m_game->GetFreeUnits())
    {
        EXPECT_EQ(tag, unit->GetUnitImage());
        EXPECT_EQ(1u, m_view->IsHidden(tag));
        EXPECT_EQ(1u, m_view->GetUserInteraction(tag));
        EXPECT_EQ(0u, unit->GetIsAvailable());
        ++tag;
    }
    EXPECT_TRUE(m_console.Contains("Loadied\n"));
    EXPECT_EQ(m_dir / "resbase/back.jpg", PictureOf(View::VIEW_MAIN));
    EXPECT_EQ(m_dir / "resbase/pao.jpg", PictureOf(View::VIEW_PAO));
    EXPECT_EQ(m_dir / "resbase/hit.jpg", PictureOf(View::VIEW_HITBG));
    for (int32_t view : {View::VIEW_PAO, View::VIEW_PAOTXT, View::VIEW_HIT0, View::VIEW_HIT1,
                         View::VIEW_HIT2, View::VIEW_HITBG})
        EXPECT_EQ(1u, m_view->IsHidden(view)) << m_view->GetViewName(view);
    EXPECT_EQ(0u, m_view->IsHidden(View::VIEW_GAMERESTXT));
    EXPECT_EQ(UTF8_TEXT, Text(View::VIEW_GAMERESTXT));
    EXPECT_EQ("joke five", m_game->GetText(SLauncherTinyGameHandler::TEXT_FUNWORD5));
    // Counts of the pictures written by WriteResources; adding or removing a picture there changes
    // them.
    EXPECT_EQ(3u, m_game->GetAniHeartNorm().size());
    EXPECT_EQ(2u, m_game->GetAniExplode().size());
    EXPECT_EQ(1u, m_game->GetAniBoomNorm().size());
    EXPECT_EQ(1u, m_game->GetAniBoomExplode().size());
    EXPECT_EQ(m_dir / "resbase/sounds/xt_game_click.wav", m_view->GetSoundPath(0));
    EXPECT_EQ(m_dir / "resbase/sounds/xt_game_exp.wav", m_view->GetSoundPath(1));
    EXPECT_EQ(m_dir / "resbase/sounds/xt_game_vocie.wav", m_view->GetSoundPath(2));
    EXPECT_EQ(START_MS + 300u, m_host.DueOf(m_game->GetCurTimer()));
}

TEST_F(SLauncherTinyGameTest, EyeSitsOnTheBackgroundAndIsOpenFor800MsOfEvery3800)
{
    Start(true);
    // The background picture is 1920 x 1280 in a 960 x 640 view: both scales are 0.5.
    const SPlatformRect eye = m_view->GetFrame(View::VIEW_BLEE);
    // 267 and 71 are pixels of the background picture, so the eye lands at 133.5 and 35.5; its 60
    // x 40 picture is halved in the same way.
    EXPECT_FLOAT_EQ(267.0f * 0.5f, eye.X);
    EXPECT_FLOAT_EQ(71.0f * 0.5f, eye.Y);
    EXPECT_FLOAT_EQ(30.0f, eye.Width);
    EXPECT_FLOAT_EQ(20.0f, eye.Height);
    // Sampled every 100 ms over two cycles: open from 0 to 800, closed to 3800, and again.
    for (uint32_t at = 0; at < 7600; at += 100)
    {
        // The state is read before the clock moves on, so sample 800 already expects a closed eye
        // and sample 3800, with a remainder of 0, an open one.
        const uint32_t inCycle = at % 3800;
        EXPECT_EQ(inCycle < 800 ? 0u : 1u, m_view->IsHidden(View::VIEW_BLEE)) << "at " << at;
        m_host.Advance(100);
    }
}

TEST_F(SLauncherTinyGameTest, SpawnTimerBirthsOneUnitPerStepAndOneInFiveIsABomb)
{
    Start(true);
    // One draw per birth, used in this order; modulo 5 they are 0, 1, 1, 1 and 3.
    TLauncherRandom::Set({0, 1, 6, 11, 3});
    const int32_t expected[] = {SLauncherTinyUnit::TYPE_HEART, SLauncherTinyUnit::TYPE_BOMB,
                                SLauncherTinyUnit::TYPE_BOMB, SLauncherTinyUnit::TYPE_BOMB,
                                SLauncherTinyUnit::TYPE_HEART};
    for (size_t step = 0; step < 5; ++step)
    {
        // 299 ms and then one more pin the step at exactly 300 ms, for the first birth and for the
        // later ones.
        m_host.Advance(299);
        ASSERT_EQ(step, m_game->GetActiveUnits().size());
        m_host.Advance(1);
        ASSERT_EQ(step + 1, m_game->GetActiveUnits().size());
        const Unit& unit = m_game->GetActiveUnits().back();
        EXPECT_EQ(1001 + static_cast<int32_t>(step), unit->GetUnitImage());
        EXPECT_EQ(expected[step], unit->GetType()) << "step " << step;
        EXPECT_EQ(1u, unit->GetIsAvailable());
    }
    const Unit heart = m_game->GetActiveUnits().front();
    EXPECT_EQ(0u, m_view->IsHidden(heart->GetUnitImage()));
    EXPECT_EQ(1.0f, m_view->GetAlpha(heart->GetUnitImage()));
    EXPECT_EQ(m_game->GetAniHeartNorm(), m_view->GetAnimationImages(heart->GetUnitImage()));
    // Three pictures in 0.3 s here and one in 0.1 s for the bomb below: 0.1 s a picture.
    EXPECT_FLOAT_EQ(0.3f, m_view->GetAnimationDuration(heart->GetUnitImage()));
    EXPECT_EQ(m_game->GetAniHeartNorm().back(), m_view->GetImage(heart->GetUnitImage()));
    const Unit bomb = *std::next(m_game->GetActiveUnits().begin());
    EXPECT_EQ(m_game->GetAniBoomNorm(), m_view->GetAnimationImages(bomb->GetUnitImage()));
    EXPECT_FLOAT_EQ(0.1f, m_view->GetAnimationDuration(bomb->GetUnitImage()));
}

TEST_F(SLauncherTinyGameTest, NothingIsBornWhileAllSixteenUnitsAreOnTheBoard)
{
    Start();
    for (int i = 0; i < 16; ++i)
        BirthOne();
    // The clock has not moved since the first birth, so none of them has faded and the whole pool
    // is in use.
    EXPECT_EQ(16u, m_game->GetActiveUnits().size());
    EXPECT_TRUE(m_game->GetFreeUnits().empty());
    m_game->ArrangeOneUnit();
    EXPECT_EQ(16u, m_game->GetActiveUnits().size());
}

TEST_F(SLauncherTinyGameTest, UntappedUnitFadesOneAndAHalfSecondsAfterItsBirth)
{
    Start();
    const Unit unit = BirthOne();
    const int32_t tag = unit->GetUnitImage();
    m_host.Advance(1499);
    EXPECT_EQ(1u, unit->GetIsAvailable());
    EXPECT_EQ(1.0f, m_view->GetAlpha(tag));
    m_host.Advance(1);
    EXPECT_EQ(0u, unit->GetIsAvailable());
    ASSERT_FALSE(m_view->GetAnimations().empty());
    EXPECT_FLOAT_EQ(0.4f, m_view->GetAnimations().back().Duration);
    // The fake view takes on an animation's final alpha at once, so 0 here means that the fade has
    // begun. Its end shows in the hidden flag, which is set 400 ms later.
    EXPECT_EQ(0.0f, m_view->GetAlpha(tag));
    EXPECT_EQ(0u, m_view->IsHidden(tag));
    m_host.Advance(399);
    EXPECT_EQ(0u, m_view->IsHidden(tag));
    m_host.Advance(1);
    EXPECT_EQ(1u, m_view->IsHidden(tag));
    EXPECT_TRUE(m_game->GetActiveUnits().empty());
    // The unit becomes free when the fade ends, 1900 ms after its birth, and goes to the back of
    // the list, so it is the last to be used again.
    EXPECT_EQ(unit, m_game->GetFreeUnits().back());
}

TEST_F(SLauncherTinyGameTest, UnitBornAgainIsFadedEarlyByItsEarlierTimer)
{
    Start();
    const Unit unit = BirthOne();
    m_host.Advance(1000);
    unit->Born(SLauncherTinyUnit::TYPE_HEART); // its own fade would come at 2500
    // Now at 1500 ms, when the timer of the first birth runs out. The second birth did not cancel
    // it, so the unit leaves play after 500 ms instead of 1500.
    m_host.Advance(500);
    EXPECT_EQ(0u, unit->GetIsAvailable());
    m_host.Advance(400);
    EXPECT_EQ(1u, m_view->IsHidden(unit->GetUnitImage()));
    EXPECT_EQ(unit, m_game->GetFreeUnits().back());
}

TEST_F(SLauncherTinyGameTest, HeartTapsWithinFifteenHundredMsBuildTheCombo)
{
    struct Case
    {
        uint32_t GapMs;
        int32_t Combo;      // after the second tap
        int32_t ComboLater; // after a third tap 10 s later
    };
    // A break starts a new combo at 1; the tap after a break always continues it.
    for (const Case& c : {Case{1500, 2, 1}, Case{1501, 1, 2}})
    {
        // The second case would otherwise go on with the combo and tap time of the first.
        SLauncherTinyGameHandler::shareInstance()->Reset();
        Start();
        ASSERT_EQ(1u, Tap(BirthOne()));
        EXPECT_EQ(1, m_game->GetCombo());
        m_host.Advance(c.GapMs);
        ASSERT_EQ(1u, Tap(BirthOne()));
        EXPECT_EQ(c.Combo, m_game->GetCombo()) << "gap " << c.GapMs;
        // First case: combo 1, then 2, then the long gap breaks it to 1. Second case: combo 1, a
        // break to 1 by a single millisecond, then 2 in spite of the long gap.
        m_host.Advance(10000);
        ASSERT_EQ(1u, Tap(BirthOne()));
        EXPECT_EQ(c.ComboLater, m_game->GetCombo()) << "gap " << c.GapMs;
    }
}

TEST_F(SLauncherTinyGameTest, HeartTapShowsTheComboDigitsAndTheResult)
{
    Start();
    for (int i = 0; i < 123; ++i)
    {
        // Sixteen units cannot serve 123 taps without a pause. 450 ms outlast the 400 ms fade and
        // stay below the 1500 ms that would break the combo.
        if (m_game->GetFreeUnits().empty())
            m_host.Advance(450); // the tapped hearts finish fading
        ASSERT_EQ(1u, Tap(BirthOne())) << "tap " << i;
    }
    EXPECT_EQ(123, m_game->GetCombo());
    // HIT0 holds the ones, HIT1 the tens and HIT2 the hundreds, so 123 is read from HIT2 down to
    // HIT0.
    EXPECT_EQ(m_dir / "resbase/digit/n_3.jpg", PictureOf(View::VIEW_HIT0));
    EXPECT_EQ(m_dir / "resbase/digit/n_2.jpg", PictureOf(View::VIEW_HIT1));
    EXPECT_EQ(m_dir / "resbase/digit/n_1.jpg", PictureOf(View::VIEW_HIT2));
    for (int32_t view : {View::VIEW_HITBG, View::VIEW_HIT0, View::VIEW_HIT1, View::VIEW_HIT2})
        EXPECT_EQ(0u, m_view->IsHidden(view)) << m_view->GetViewName(view);
    // 123 is 23 above 100, and a quarter of that, rounded down to 5, is added to 75.
    EXPECT_EQ("Combo 80%", Text(View::VIEW_GAMERESTXT));
    // The combo's fade: after 1 s, in 1.5 s, of the background and the digits.
    const SPlatformLauncherAnimation* fade = nullptr;
    // Each heart tap may have left such a fade, so the loop keeps the last one. Four views are the
    // background and three digits.
    for (const SPlatformLauncherAnimation& animation : m_view->GetAnimations())
        if (animation.AlphaViews.size() == 4)
            fade = &animation;
    ASSERT_NE(nullptr, fade);
    EXPECT_FLOAT_EQ(1.0f, fade->Delay);
    EXPECT_FLOAT_EQ(1.5f, fade->Duration);
    EXPECT_EQ(0.0f, m_view->GetAlpha(View::VIEW_HIT0));
}

TEST_F(SLauncherTinyGameTest, SmallComboShowsOnlyItsDigits)
{
    Start();
    ASSERT_EQ(1u, Tap(BirthOne()));
    EXPECT_EQ(m_dir / "resbase/digit/n_1.jpg", PictureOf(View::VIEW_HIT0));
    EXPECT_EQ(0u, m_view->IsHidden(View::VIEW_HIT0));
    // Unused leading places stay hidden; a combo of 1 does not show as 001.
    EXPECT_EQ(1u, m_view->IsHidden(View::VIEW_HIT1));
    EXPECT_EQ(1u, m_view->IsHidden(View::VIEW_HIT2));
    EXPECT_EQ("Combo 1%", Text(View::VIEW_GAMERESTXT));
}

TEST(SLauncherTinyGameScoreTest, ScoreFollowsTheComboWithinOneAndNinetyNine)
{
    // The values fit three quarters of the combo up to 100 and, above it, 75 plus a quarter of the
    // excess, both rounded down. The limits then act at the ends: 1 gives 0 and is raised to 1,
    // 200 gives 100 and is lowered to 99.
    const int32_t cases[][2] = {{1, 1},    {2, 1},    {4, 3},    {99, 74},  {100, 75},
                                {101, 75}, {196, 99}, {200, 99}, {5000, 99}};
    for (const auto& c : cases)
        EXPECT_EQ(c[1], SLauncherTinyGameHandler::Score(c[0])) << "combo " << c[0];
}

TEST(SLauncherTinyGameScoreTest, ResultTextFillsOneNumberAndShowsAnyOtherFormatAsItStands)
{
    // The format comes from a settings file, so it may hold anything. One plain %d and any %% are
    // filled in; a second %d, a width, another conversion or a lone % leaves the whole text
    // untouched.
    const char* cases[][2] = {
        {"Combo %d%%", "Combo 75%"},  {"%d", "75"},     {"100%% done", "100% done"},
        {"no number", "no number"},   {"", ""},         {"%s", "%s"},
        {"%d and %d", "%d and %d"},   {"%n%d", "%n%d"}, {"%5d", "%5d"},
        {"trailing %", "trailing %"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c[1], SLauncherTinyGameHandler::FormatResult(c[0], 75)) << c[0];
}

TEST_F(SLauncherTinyGameTest, ResultTextWithOtherConversionsIsShownAsItStands)
{
    // Written by hand instead of through Start, which would put the usual result text in the file.
    WriteResources("%s%s%s");
    m_game->StartGame(m_view.get(), &m_host);
    m_game->Stop();
    ASSERT_EQ(1u, Tap(BirthOne()));
    EXPECT_EQ("%s%s%s", Text(View::VIEW_GAMERESTXT));
}

TEST_F(SLauncherTinyGameTest, BombsShowTheJokesInTurnAndBlowUpTheBoard)
{
    Start();
    // Born before the bomb and left untapped, so that the explosion has another unit to hit.
    const Unit heart = BirthOne(0);
    const Unit first = BirthOne(1);
    ASSERT_EQ(SLauncherTinyUnit::TYPE_BOMB, first->GetType());
    ASSERT_EQ(1u, Tap(first));
    EXPECT_EQ("joke zero", Text(View::VIEW_PAOTXT));
    EXPECT_EQ(START_MS, m_game->GetLastBombTime());
    // The other units on the board explode with it.
    EXPECT_EQ(0u, heart->GetIsAvailable());
    EXPECT_EQ(m_game->GetAniExplode(), m_view->GetAnimationImages(heart->GetUnitImage()));
    EXPECT_EQ(m_game->GetAniBoomExplode(), m_view->GetAnimationImages(first->GetUnitImage()));
    for (int32_t view : {View::VIEW_PAO, View::VIEW_PAOTXT})
    {
        EXPECT_EQ(0u, m_view->IsHidden(view));
        EXPECT_EQ(0.0f, m_view->GetAlpha(view)); // fading out already
    }
    // Two seconds have to pass after a bomb before the next unit can be born.
    m_host.Advance(2000);
    ASSERT_EQ(1u, Tap(BirthOne(1)));
    EXPECT_EQ("joke one", Text(View::VIEW_PAOTXT));
    // The first two bombs show jokes zero and one in order. From the third on a draw picks among
    // the last four: 4 % 4 = 0 gives joke two, 9 % 4 = 1 gives joke three.
    const int32_t draws[] = {4, 9, 2, 7}; // modulo 4: 0, 1, 2, 3
    const char* jokes[] = {"joke two", "joke three", "joke four", "joke five"};
    for (size_t i = 0; i < 4; ++i)
    {
        m_host.Advance(2000);
        // The first draw makes the unit a bomb, the second is taken by the tap to choose the joke.
        // BirthOne scripts a single draw and cannot be used here.
        TLauncherRandom::Set({1, draws[i]});
        m_game->ArrangeOneUnit();
        ASSERT_EQ(1u, Tap(m_game->GetActiveUnits().back()));
        EXPECT_EQ(jokes[i], Text(View::VIEW_PAOTXT));
    }
    EXPECT_EQ(6, m_game->GetBombCount());
}

TEST_F(SLauncherTinyGameTest, BombShakesTheScreenEndsTheComboAndFadesItsPicture)
{
    Start();
    // The combo has to be above 0 and its digits visible, or the checks after the bomb would hold
    // without any reset.
    ASSERT_EQ(1u, Tap(BirthOne(0)));
    ASSERT_EQ(1, m_game->GetCombo());
    const Unit bomb = BirthOne(1);
    // Marks where the bomb's animations begin, so that the fades left by the heart are not
    // searched.
    const size_t before = m_view->GetAnimations().size();
    ASSERT_EQ(1u, Tap(bomb));
    EXPECT_EQ(0, m_game->GetCombo());
    EXPECT_EQ(0u, m_game->GetLastTapTime());
    for (int32_t view : {View::VIEW_HITBG, View::VIEW_HIT0, View::VIEW_HIT1, View::VIEW_HIT2})
        EXPECT_EQ(1u, m_view->IsHidden(view)) << m_view->GetViewName(view);
    // The shake: 5 points up, then 0.02 s passes to 5 points down, back and forth 5 times.
    const std::vector<SPlatformLauncherAnimation> played(
        m_view->GetAnimations().begin() + static_cast<long>(before), m_view->GetAnimations().end());
    const SPlatformLauncherAnimation* shake = nullptr;
    const SPlatformLauncherAnimation* fade = nullptr;
    for (const SPlatformLauncherAnimation& animation : played)
    {
        if (animation.TransformViews == std::vector<int32_t>{View::VIEW_ROOT})
            shake = &animation;
        if (animation.AlphaViews == std::vector<int32_t>{View::VIEW_PAO, View::VIEW_PAOTXT})
            fade = &animation;
    }
    ASSERT_NE(nullptr, shake);
    EXPECT_FLOAT_EQ(0.02f, shake->Duration);
    EXPECT_EQ(1u, shake->Autoreverse);
    // Five rounds of 0.02 s there and 0.02 s back make 0.2 s, the 200 ms that the clock advances
    // below.
    EXPECT_FLOAT_EQ(5.0f, shake->RepeatCount);
    EXPECT_FLOAT_EQ(5.0f, shake->Transform.TY);
    ASSERT_NE(nullptr, fade);
    EXPECT_FLOAT_EQ(2.0f, fade->Delay);
    EXPECT_FLOAT_EQ(1.0f, fade->Duration);
    // After the shake the view settles back in 0.05 s.
    m_host.Advance(200);
    EXPECT_EQ(0.0f, m_view->GetTransform(View::VIEW_ROOT).TY);
    EXPECT_FLOAT_EQ(0.05f, m_view->GetAnimations().back().Duration);
    EXPECT_EQ(1u, m_view->GetAnimations().back().FromCurrentState);
    // The bomb's own fade hides it at 1.9 s; the end of its text's fade, 3 s after the tap,
    // hides its picture again.
    m_host.Advance(1800);
    EXPECT_EQ(1u, m_view->IsHidden(bomb->GetUnitImage()));
    // Shown again by hand, since a second hiding of a hidden picture could not be noticed. The
    // text's fade ends at 2 s delay plus 1 s duration, so 2999 ms must leave it visible and 3000
    // ms must hide it.
    m_view->SetHidden(bomb->GetUnitImage(), 0);
    m_host.Advance(999);
    EXPECT_EQ(0u, m_view->IsHidden(bomb->GetUnitImage()));
    m_host.Advance(1);
    EXPECT_EQ(1u, m_view->IsHidden(bomb->GetUnitImage()));
}

TEST_F(SLauncherTinyGameTest, NoUnitIsBornWithinTwoSecondsOfABomb)
{
    Start(true);
    TLauncherRandom::Set({1});
    m_host.Advance(300);
    ASSERT_EQ(1u, m_game->GetActiveUnits().size());
    m_host.Advance(100);
    ASSERT_EQ(1u, Tap(m_game->GetActiveUnits().back())); // at START + 400
    // The front of the free list is the unit that the next successful spawn step will take.
    const Unit next = m_game->GetFreeUnits().front();
    // Spawn steps at 600 ... 2100 find the board calm; the one at 2400 is the first after it.
    m_host.Advance(1999);
    // The clock stands at START + 2399, 1999 ms after the tap. The step at 2400 is exactly 2000 ms
    // after it and already counts as late enough.
    EXPECT_EQ(0u, next->GetIsAvailable());
    EXPECT_EQ(next, m_game->GetFreeUnits().front());
    m_host.Advance(1);
    EXPECT_EQ(1u, next->GetIsAvailable());
}

TEST_F(SLauncherTinyGameTest, TapsPlayTheirSoundsAndRewindAPlayingOne)
{
    Start();
    ASSERT_EQ(1u, Tap(BirthOne(0)));
    EXPECT_EQ(1u, m_view->GetSoundPlayCount(0));
    EXPECT_EQ(0u, m_view->GetSoundPlayCount(1));
    // Pretends that the first sound is still running at 0.7 s. The next tap must set it back to 0
    // without a new play call, so the count stays at 1.
    m_view->SetSoundPlaying(0, 1);
    m_view->SetSoundTime(0, 0.7);
    ASSERT_EQ(1u, Tap(BirthOne(0)));
    EXPECT_EQ(1u, m_view->GetSoundPlayCount(0));
    EXPECT_EQ(0.0, m_view->GetSoundTime(0));
    ASSERT_EQ(1u, Tap(BirthOne(1)));
    EXPECT_EQ(1u, m_view->GetSoundPlayCount(1));
    EXPECT_EQ(1u, m_view->GetSoundPlayCount(2));
    const std::string text = m_console.Text();
    // A bomb plays two sounds, and the counts alone would not show their order; the console log
    // does.
    EXPECT_LT(text.find("sound 1 plays"), text.find("sound 2 plays"));
}

TEST_F(SLauncherTinyGameTest, TapOnAUnitThatIsNoLongerAvailableIsIgnored)
{
    Start();
    const Unit heart = BirthOne(0);
    ASSERT_EQ(1u, Tap(heart));
    // Still on screen while it fades, but no longer in play.
    EXPECT_EQ(1u, Tap(heart));
    // The view delivered the second tap, but the heart left play at the first one, so neither the
    // combo nor the sound count moves.
    EXPECT_EQ(1, m_game->GetCombo());
    EXPECT_EQ(1u, m_view->GetSoundPlayCount(0));
    // A free unit is hidden: no tap reaches it.
    EXPECT_EQ(0u, Tap(m_game->GetFreeUnits().front()));
}

TEST_F(SLauncherTinyGameTest, EndedGameNeitherSpawnsNorFades)
{
    Start(true);
    m_host.Advance(300);
    ASSERT_EQ(1u, m_game->GetActiveUnits().size());
    const Unit unit = m_game->GetActiveUnits().front();
    // Ends the game without stopping its timers, so the 5 s below run over spawn steps and the
    // unit's own timer.
    m_game->SetGameActive(0);
    m_host.Advance(5000);
    EXPECT_EQ(1u, m_game->GetActiveUnits().size());
    EXPECT_EQ(0u, m_view->IsHidden(unit->GetUnitImage()));
    EXPECT_EQ(1.0f, m_view->GetAlpha(unit->GetUnitImage()));
    // Out of play, yet still visible and still in the active list: it has not gone back to the
    // free units.
    EXPECT_EQ(0u, unit->GetIsAvailable());
}

TEST_F(SLauncherTinyGameTest, MissingResourcesLeaveEmptyTextsAndSilentPlayers)
{
    // Taken before the start, because without a background picture there is no scale and the eye
    // has to keep this frame.
    const SPlatformRect eyeBefore = m_view->GetFrame(View::VIEW_BLEE);
    m_game->StartGame(m_view.get(), &m_host);
    EXPECT_FALSE(m_console.Contains("Loadied"));
    for (int32_t text = 0; text < SLauncherTinyGameHandler::TEXT_COUNT; ++text)
        EXPECT_EQ("", m_game->GetText(text));
    EXPECT_TRUE(m_game->GetAniHeartNorm().empty());
    EXPECT_EQ(0, m_view->GetImage(View::VIEW_MAIN));
    EXPECT_EQ(eyeBefore.X, m_view->GetFrame(View::VIEW_BLEE).X);
    EXPECT_EQ("", m_view->GetSoundPath(0));
    // Units are born and tapped without pictures or sounds.
    m_host.Advance(300);
    ASSERT_EQ(1u, m_game->GetActiveUnits().size());
    EXPECT_EQ(1u, Tap(m_game->GetActiveUnits().front()));
    // Combo counting does not depend on the resources; just the pictures, texts and sounds are
    // absent.
    EXPECT_EQ(1, m_game->GetCombo());
    EXPECT_EQ(0u, m_view->GetSoundPlayCount(0));
}

TEST_F(SLauncherTinyGameTest, ShutdownDropsTheUnitsAndEveryPendingStep)
{
    Start(true);
    // Two units are born by now. Tapping one leaves its fade and the combo's pending, while the
    // other still waits for its own timer.
    m_host.Advance(600);
    ASSERT_EQ(1u, Tap(m_game->GetActiveUnits().front()));
    const int32_t tag = 1001;
    m_game->Shutdown();
    EXPECT_TRUE(m_game->GetFreeUnits().empty());
    EXPECT_TRUE(m_game->GetActiveUnits().empty());
    EXPECT_EQ(0u, m_game->GetCurTimer());
    const std::string before = m_console.Text();
    // Pending fades, blinks and the combo's fade find nothing to change.
    m_host.Advance(10000);
    // The search starts where the console text ended at shutdown, so blinks logged during the game
    // do not count.
    EXPECT_EQ(std::string::npos, m_console.Text().find("blee", before.size()));
    // A hidden view refuses taps anyway. Showing it first makes the 0 below prove that no unit
    // answers for this tag any more.
    m_view->SetHidden(tag, 0);
    EXPECT_EQ(0u, m_view->Tap(tag));
}
