/*
 * Checks the launcher screen's view without a display, together with the localized strings and the
 * picture sizes it draws on. The view tests share a fixture that gives the view a temporary
 * directory as its bundle, captures the console, and collects delayed tasks instead of running
 * them. A test changes the view, then reads the result back from its getters, the captured log or
 * the collected tasks. Time passes only when a test calls those tasks itself, so no test waits.
 * The strings and picture tests write small files built byte by byte and need no view.
 */
#include "platform/launcher/SPlatformHeadlessLauncherView.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/SPlatformImageInfo.h"
#include "platform/device/SPlatformLocalizedStrings.h"
#include "tests/engine/base/support/TTempDir.h"
#include "tests/platform/TConsoleCapture.h"

namespace
{
using View = IPlatformLauncherView;

void WriteBytes(const std::string& path, const std::string& bytes)
{
    // The stream is a temporary, so the file is flushed and closed when this statement ends and
    // callers can read it at once. Binary mode keeps "\r\n" and zero bytes as given.
    std::ofstream(path, std::ios::binary) << bytes;
}

// Builds the first 29 bytes of a PNG, enough to hold the size but no picture data.
std::string PngHeader(uint32_t width, uint32_t height)
{
    // The length is passed because the literal holds zero bytes, at the first of which a plain C
    // string would end.
    std::string bytes("\x89PNG\r\n\x1A\n\x00\x00\x00\x0DIHDR", 16);
    // Both sizes are big-endian, width first: 960 is 0x3C0 and gives 00 00 03 C0.
    for (uint32_t value : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes += static_cast<char>((value >> shift) & 0xFF);
    bytes.append("\x08\x06\x00\x00\x00", 5);
    return bytes;
}

// A JPEG start, an APP0 segment, fill bytes, a DHT segment (C4, not a frame), then the
// progressive frame header (C2) of width x height.
std::string JpegHeader(uint32_t width, uint32_t height)
{
    // The segment length 00 10 counts its own two bytes, so the 16 bytes from there end exactly at
    // byte 20, where the next marker begins.
    std::string bytes("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 20);
    // The extra FF bytes before C4 are legal padding that a reader has to step over. The length 4
    // covers itself and AA BB.
    bytes.append("\xFF\xFF\xFF\xC4\x00\x04\xAA\xBB", 8);
    // Height comes before width here, the reverse of PNG. For 1920 x 1280 the four size bytes are
    // 05 00 07 80.
    const char frame[] = {'\xFF',
                          '\xC2',
                          0x00,
                          0x11,
                          0x08,
                          static_cast<char>(height >> 8),
                          static_cast<char>(height & 0xFF),
                          static_cast<char>(width >> 8),
                          static_cast<char>(width & 0xFF),
                          0x03};
    bytes.append(frame, sizeof(frame));
    return bytes;
}

// A headless launcher view whose animation completions wait in a list until the test runs
// them.
class SPlatformHeadlessLauncherViewTest : public ::testing::Test
{
protected:
    SPlatformHeadlessLauncherViewTest()
        : m_view(new SPlatformHeadlessLauncherView(
              m_dir.Path(), SPlatformRect{0.0f, 0.0f, 1024.0f, 768.0f},
              [this](uint32_t delayMs, std::function<void()> task)
              { m_delayed.emplace_back(delayMs, std::move(task)); }))
    {
    }

    // The order of these members matters: the view's constructor call reads m_dir, and its
    // scheduler appends to m_delayed, so both must be built before m_view and destroyed after it.
    TTempDir m_dir;
    TConsoleCapture m_console;
    std::vector<std::pair<uint32_t, std::function<void()>>> m_delayed;
    std::unique_ptr<SPlatformHeadlessLauncherView> m_view;
};
} // namespace

TEST(SPlatformLocalizedStringsTest, ReadsKeyTextLinesAndShowsMissingKeysAsThemselves)
{
    SPlatformLocalizedStrings strings;
    // The literal is split after the byte order mark because the F of "FirstRun" is a hex digit
    // and would be read as part of the \xBF escape.
    strings.Parse("\xEF\xBB\xBF"
                  "FirstRun=Installing\r\n# a comment\n\nno separator\n"
                  "Formula=a=b\nEmpty=\nTips0=\xE4\xB8\xAD\xE6\x96\x87");
    // FirstRun, Formula, Empty and Tips0 count; the comment, the blank line and the line without
    // "=" do not. The last entry counts although no newline ends it.
    EXPECT_EQ(4u, strings.GetCount());
    EXPECT_EQ("Installing", strings.Get("FirstRun"));
    // Only the first "=" separates, so later ones belong to the text.
    EXPECT_EQ("a=b", strings.Get("Formula"));
    EXPECT_EQ("", strings.Get("Empty"));
    EXPECT_EQ("\xE4\xB8\xAD\xE6\x96\x87", strings.Get("Tips0"));
    EXPECT_EQ("Tips1", strings.Get("Tips1"));
    EXPECT_EQ("# a comment", strings.Get("# a comment"));
    EXPECT_EQ("", strings.Get(nullptr));
}

TEST(SPlatformLocalizedStringsTest, LoadsTheBundleTableAndReportsAMissingOne)
{
    TTempDir dir;
    SPlatformLocalizedStrings strings;
    std::string error;
    EXPECT_EQ(0u, strings.Load(dir.Path(), &error));
    EXPECT_NE(std::string::npos, error.find("Localizable.txt"));
    EXPECT_EQ("Try", strings.Get("Try"));
    WriteBytes(dir / "Localizable.txt", "Try=Try again\n");
    // The same object loads after its earlier failure, and the key that answered with itself now
    // has a text.
    EXPECT_EQ(1u, strings.Load(dir.Path(), &error));
    EXPECT_EQ("Try again", strings.Get("Try"));
}

TEST(SPlatformImageInfoTest, ReadsSizesFromPngAndJpegHeaders)
{
    TTempDir dir;
    struct Case
    {
        const char* Name;
        std::string Bytes;
        uint32_t Found;
        uint32_t Width;
        uint32_t Height;
    };
    // The cuts fall inside the size fields: 20 bytes of the PNG keep the width but lose the
    // height, and 30 bytes of the JPEG end right after the C2 marker.
    const Case cases[] = {
        {"a.png", PngHeader(960, 640), 1, 960, 640},
        {"b.jpg", JpegHeader(1920, 1280), 1, 1920, 1280},
        {"short.png", PngHeader(960, 640).substr(0, 20), 0, 0, 0},
        {"cut.jpg", JpegHeader(10, 10).substr(0, 30), 0, 0, 0},
        // The image data starts before any frame header.
        {"noframe.jpg", std::string("\xFF\xD8\xFF\xDA\x00\x02", 6), 0, 0, 0},
        {"text.txt", "not a picture", 0, 0, 0},
        {"empty.png", "", 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        WriteBytes(dir / c.Name, c.Bytes);
        // Starting from 7 shows that a failed read sets both sizes to 0 rather than leaving them
        // alone.
        uint32_t width = 7;
        uint32_t height = 7;
        EXPECT_EQ(c.Found, SPlatformImageInfo::ReadSize((dir / c.Name).c_str(), &width, &height))
            << c.Name;
        EXPECT_EQ(c.Width, width) << c.Name;
        EXPECT_EQ(c.Height, height) << c.Name;
    }
    uint32_t width = 7;
    EXPECT_EQ(0u, SPlatformImageInfo::ReadSize((dir / "missing.png").c_str(), &width, nullptr));
    EXPECT_EQ(0u, width);
}

TEST_F(SPlatformHeadlessLauncherViewTest, BuiltInLayoutHasTheScreensViewsAndSixteenUnits)
{
    for (int32_t view = View::VIEW_ROOT; view < View::VIEW_COUNT; ++view)
        EXPECT_EQ(1u, m_view->HasView(view)) << view;
    for (int32_t tag = 1001; tag <= 1016; ++tag)
        EXPECT_EQ(1u, m_view->HasView(tag)) << tag;
    EXPECT_EQ(0u, m_view->HasView(1017));
    // The root keeps its own 960 x 640 layout while the superview has the 1024 wide screen given
    // to the constructor.
    const SPlatformRect bounds = m_view->GetBounds(View::VIEW_ROOT);
    EXPECT_EQ(960.0f, bounds.Width);
    EXPECT_EQ(640.0f, bounds.Height);
    EXPECT_EQ(1024.0f, m_view->GetSuperviewBounds().Width);
    // A missing view ignores changes and answers zeros.
    m_view->SetText(1017, "x");
    EXPECT_EQ("", m_view->GetText(1017));
    EXPECT_EQ(0.0f, m_view->GetAlpha(1017));
}

TEST_F(SPlatformHeadlessLauncherViewTest, LogsEachChangeOnce)
{
    m_view->SetText(View::VIEW_DETAILTXT, "Installing");
    m_view->SetText(View::VIEW_DETAILTXT, "Installing");
    m_view->SetHidden(View::VIEW_TIPTXT, 1);
    m_view->SetHidden(View::VIEW_TIPTXT, 1);
    m_view->SetProgress(0.25f);
    // Progress is held at 1, so 1.5 is logged and stored as 1.0000.
    m_view->SetProgress(1.5f);
    m_view->SetFrame(View::VIEW_PROGRESS_TUMB, SPlatformRect{1.0f, 2.0f, 3.0f, 4.0f});
    m_view->SetAlpha(1003, 0.5f);
    EXPECT_EQ("Launcher view: detailtxt text \"Installing\"\n"
              "Launcher view: tiptxt hidden\n"
              "Launcher view: progress 0.2500\n"
              "Launcher view: progress 1.0000\n"
              "Launcher view: progressTumb frame (1.00, 2.00, 3.00, 4.00)\n"
              "Launcher view: unit 1003 alpha 0.50\n",
              m_console.Text());
    EXPECT_EQ(1.0f, m_view->GetProgress());
}

TEST_F(SPlatformHeadlessLauncherViewTest, StatusIsTheDetailTextAndThePercentOnEachChange)
{
    std::vector<std::string> statuses;
    m_view->SetStatusSink([&statuses](const std::string& status) { statuses.push_back(status); });
    m_view->SetText(View::VIEW_DETAILTXT, "FirstRun");
    m_view->SetText(View::VIEW_TIPTXT, "a tip");
    // 33.5 percent is rounded to 34, not cut to 33. The repeated value and the tip text send no
    // status.
    m_view->SetProgress(0.335f);
    m_view->SetProgress(0.335f);
    m_view->SetText(View::VIEW_DETAILTXT, "Welcomeback");
    const std::vector<std::string> expected = {"FirstRun 0%", "FirstRun 34%", "Welcomeback 34%"};
    EXPECT_EQ(expected, statuses);
}

TEST_F(SPlatformHeadlessLauncherViewTest, PicturesComeFromFilesAndBundleNamesStayInTheBundle)
{
    WriteBytes(m_dir / "thumb_1.png", PngHeader(32, 16));
    const int32_t thumb = m_view->LoadImageNamed("thumb_1.png");
    ASSERT_NE(0, thumb);
    float width = 0.0f;
    float height = 0.0f;
    m_view->GetImageSize(thumb, &width, &height);
    EXPECT_EQ(32.0f, width);
    EXPECT_EQ(16.0f, height);
    EXPECT_EQ(m_dir / "thumb_1.png", m_view->GetImagePath(thumb));
    EXPECT_EQ(0, m_view->LoadImageNamed("missing.png"));
    EXPECT_EQ(0, m_view->LoadImageNamed("../thumb_1.png"));
    // This file exists, yet its full path is refused because a bundle name is relative to the
    // bundle.
    EXPECT_EQ(0, m_view->LoadImageNamed((m_dir / "thumb_1.png").c_str()));
    EXPECT_EQ(0, m_view->LoadImageNamed(""));
    m_view->SetImage(View::VIEW_MAIN, thumb);
    EXPECT_EQ(thumb, m_view->GetImage(View::VIEW_MAIN));
    EXPECT_TRUE(m_console.Contains("main picture " + (m_dir / "thumb_1.png")));
}

TEST_F(SPlatformHeadlessLauncherViewTest, AnimationsTakeTheirEndValuesAndCompleteAfterTheirTime)
{
    struct Case
    {
        float Delay;
        float Duration;
        uint32_t Autoreverse;
        float Repeat;
        uint32_t Ms;
    };
    // The wait is the delay plus the duration, doubled by autoreverse and multiplied by the repeat
    // count, where 0 counts as one run. The last case gives 0.02 s x 2 x 5 = 200 ms.
    const Case cases[] = {
        {0.0f, 0.4f, 0, 0.0f, 400},
        {2.0f, 1.0f, 0, 0.0f, 3000},
        {0.0f, 0.02f, 1, 5.0f, 200},
    };
    std::vector<uint32_t> finished;
    for (const Case& c : cases)
    {
        SPlatformLauncherAnimation animation;
        animation.Delay = c.Delay;
        animation.Duration = c.Duration;
        animation.Autoreverse = c.Autoreverse;
        animation.RepeatCount = c.Repeat;
        animation.AlphaViews = {View::VIEW_PAO};
        animation.Alpha = 0.0f;
        animation.TransformViews = {View::VIEW_ROOT};
        animation.Transform.TY = 5.0f;
        // Set back to 1 for each case, so that the 0 read after Animate comes from that call. End
        // values apply at once, before the delay has passed.
        m_view->SetAlpha(View::VIEW_PAO, 1.0f);
        m_view->Animate(animation, [&finished](uint32_t done) { finished.push_back(done); });
        EXPECT_EQ(0.0f, m_view->GetAlpha(View::VIEW_PAO));
        EXPECT_EQ(5.0f, m_view->GetTransform(View::VIEW_ROOT).TY);
        ASSERT_FALSE(m_delayed.empty());
        EXPECT_EQ(c.Ms, m_delayed.back().first);
    }
    EXPECT_TRUE(finished.empty());
    for (auto& delayed : m_delayed)
        delayed.second();
    EXPECT_EQ((std::vector<uint32_t>{1, 1, 1}), finished);
    EXPECT_EQ(3u, m_view->GetAnimations().size());
}

TEST_F(SPlatformHeadlessLauncherViewTest, CompletionOfAViewThatIsGoneDoesNothing)
{
    uint32_t ran = 0;
    SPlatformLauncherAnimation animation;
    animation.Duration = 0.4f;
    m_view->Animate(animation, [&ran](uint32_t) { ++ran; });
    // The task outlives the view in m_delayed, so it has to notice that the view is gone before it
    // touches it or calls the completion.
    m_view.reset();
    ASSERT_EQ(1u, m_delayed.size());
    m_delayed[0].second();
    EXPECT_EQ(0u, ran);
}

TEST_F(SPlatformHeadlessLauncherViewTest, TapsReachOnlyShownViewsThatTakeTouches)
{
    uint32_t taps = 0;
    m_view->SetTapHandler(1005, [&taps] { ++taps; });
    EXPECT_EQ(0u, m_view->Tap(1005)); // no touches yet
    m_view->SetUserInteraction(1005, 1);
    EXPECT_EQ(1u, m_view->Tap(1005));
    m_view->SetHidden(1005, 1);
    EXPECT_EQ(0u, m_view->Tap(1005));
    // Shown again first, so the missing handler is the one reason left for the next tap to fail.
    m_view->SetHidden(1005, 0);
    m_view->SetTapHandler(1005, nullptr);
    EXPECT_EQ(0u, m_view->Tap(1005));
    EXPECT_EQ(1u, taps);
}

TEST_F(SPlatformHeadlessLauncherViewTest, SoundPlayersRecordWhatTheyPlay)
{
    // Four bytes are enough, since this view records plays without decoding the file.
    WriteBytes(m_dir / "click.wav", "RIFF");
    EXPECT_EQ(0u, m_view->LoadSound(1, (m_dir / "missing.wav").c_str()));
    // The file exists, so it is the player index 3 that is refused.
    EXPECT_EQ(0u, m_view->LoadSound(3, (m_dir / "click.wav").c_str()));
    ASSERT_EQ(1u, m_view->LoadSound(0, (m_dir / "click.wav").c_str()));
    m_view->PlaySound(0);
    m_view->PlaySound(1); // silent: no file
    EXPECT_EQ(1u, m_view->GetSoundPlayCount(0));
    EXPECT_EQ(0u, m_view->GetSoundPlayCount(1));
    EXPECT_EQ(0u, m_view->IsSoundPlaying(0));
    // Playing a sound raises its count but does not mark it as sounding; the test sets that state
    // itself, and moving the position keeps it.
    m_view->SetSoundPlaying(0, 1);
    m_view->SetSoundTime(0, 0.0);
    EXPECT_EQ(1u, m_view->IsSoundPlaying(0));
    EXPECT_TRUE(m_console.Contains("sound 0 plays " + (m_dir / "click.wav")));
}
