/*
 * Samples the start-up logo at chosen moments and checks which picture it has and whether it is
 * still in its container. Show builds the logo, whose timers first swap Logo1 for Logo2 and then
 * take the view away; Watch adds sampling timers, runs the loop and returns what they saw. A
 * settings file has to be written before Show, and other timers have to be added before Watch,
 * because Watch runs the loop to its end.
 */
#include "client/gameios/view/SLogoViewController.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/SPlatformView.h"
#include "tests/client/gameios/view/TViewFixture.h"

// The logo's two phases on the driver's one-shot timers and the test clock.
namespace
{
class SLogoViewControllerTest : public TViewTest
{
protected:
    void SetUp() override
    {
        TViewTest::SetUp();
        // The face times and the firing count are static and outlive a logo, so they are cleared
        // on both sides of a test.
        SLogoViewController::ResetForTest();
        std::filesystem::create_directories(m_dir / "data");
        m_container = SPlatformView::Alloc();
    }

    void TearDown() override
    {
        m_logo.reset();
        m_container->Release();
        SLogoViewController::ResetForTest();
        TViewTest::TearDown();
    }

    void WriteSettings(const std::string& text)
    {
        std::ofstream(m_dir / "data/gamesettings.ini", std::ios::binary) << text;
    }

    void Show()
    {
        m_logo = std::make_unique<SLogoViewController>(&m_driver, nullptr, m_dir / "data",
                                                       m_dir / "bundle");
        m_container->AddSubview(m_logo->view());
    }

    // The logo's state at each of `times` (ms from now): "picture/shown", then the loop ends
    // (once per test: the driver's loop does not run again after it ended).
    std::vector<std::string> Watch(const std::vector<uint32_t>& times)
    {
        std::vector<std::string> seen;
        for (uint32_t time : times)
            m_driver.AddTimer(time, 0,
                              [this, &seen]
                              {
                                  const bool second =
                                      m_logo->image()->GetImageFile() == m_dir / "bundle/Logo2.png";
                                  const bool shown = m_logo->view()->GetSuperview() != nullptr;
                                  seen.push_back(std::string(second ? "Logo2" : "Logo1") +
                                                 (shown ? "/shown" : "/gone"));
                              });
        // Ends the loop 1 ms after the last sample, so the list must not be empty and its largest
        // time must come last.
        m_driver.AddTimer(times.back() + 1, 0, [this] { m_driver.Quit(); });
        m_driver.Run();
        return seen;
    }

    SPlatformView* m_container = nullptr;
    std::unique_ptr<SLogoViewController> m_logo;
};
} // namespace

TEST_F(SLogoViewControllerTest, WithoutSettingsEachPhaseLastsTwoSeconds)
{
    // At equal times a timer added earlier runs first: the logo's first timer before Watch's,
    // Watch's before the second phase's (added when the first ends).
    Show();
    const std::vector<std::string> expected = {"Logo1/shown", "Logo2/shown", "Logo2/shown",
                                               "Logo2/gone"};
    // The removal is due at 4000, but a sample at 4000 would have been added earlier and would
    // still see the logo. Hence 4001.
    EXPECT_EQ(expected, Watch({1999, 2000, 3999, 4001}));
    EXPECT_EQ(m_dir / "bundle/Logo2.png", m_logo->image()->GetImageFile());
    EXPECT_EQ(2u, SLogoViewController::FiringCount());
}

// The file holds milliseconds and the getters return seconds. The swap comes at 3000 and the
// removal at 3000 + 1500 = 4500, between the last two samples.
TEST_F(SLogoViewControllerTest, SettingsGiveThePhasesInMilliseconds)
{
    WriteSettings("[Game]\r\nFaceTime1=3000\r\nFaceTime2=1500\r\n");
    Show();
    EXPECT_FLOAT_EQ(3.0f, SLogoViewController::FaceTime1());
    EXPECT_FLOAT_EQ(1.5f, SLogoViewController::FaceTime2());
    const std::vector<std::string> expected = {"Logo1/shown", "Logo2/shown", "Logo2/shown",
                                               "Logo2/gone"};
    EXPECT_EQ(expected, Watch({2999, 3000, 4499, 4501}));
}

// With the file present but FaceTime2 absent, the second phase lasts 2 ms and not the 2 seconds
// used without a file: the removal falls at 3002, between the samples.
TEST_F(SLogoViewControllerTest, AMissingKeyCountsAsTwoMilliseconds)
{
    WriteSettings("[Game]\r\nFaceTime1=3000\r\n");
    Show();
    const std::vector<std::string> expected = {"Logo2/shown", "Logo2/gone"};
    EXPECT_EQ(expected, Watch({3001, 3003}));
}

TEST_F(SLogoViewControllerTest, DisableAutohideBeforeTheSecondPhaseKeepsTheLogo)
{
    Show();
    // At 2500 the second picture is already up but its removal, due at 4000, has not fired. The
    // sample at 5000 shows that it was called off; reqhide still removes the view.
    m_driver.AddTimer(2500, 0, [this] { m_logo->DisableAutohide(); });
    EXPECT_EQ(std::vector<std::string>{"Logo2/shown"}, Watch({5000}));
    m_logo->reqhide();
    EXPECT_EQ(nullptr, m_logo->view()->GetSuperview());
}

TEST_F(SLogoViewControllerTest, DisableAutohideAfterTheSecondPhaseDoesNothing)
{
    Show();
    EXPECT_EQ(std::vector<std::string>{"Logo2/gone"}, Watch({4001}));
    m_logo->DisableAutohide();
    EXPECT_TRUE(m_logo->isAutoHide());
}

TEST_F(SLogoViewControllerTest, ASecondLogoGoesStraightToItsRemoval)
{
    Show();
    m_driver.AddTimer(4002, 0,
                      [this]
                      {
                          // Destroys the first logo before the second is built; the assignment
                          // inside Show alone would build the new one first. The static state is
                          // not reset, so the second logo's first firing removes it and Logo2
                          // never appears.
                          m_logo.reset();
                          Show();
                      });
    // The second logo's first timer, added at 4002, fires at 6002.
    EXPECT_EQ((std::vector<std::string>{"Logo2/gone", "Logo1/shown", "Logo1/gone"}),
              Watch({4001, 6002, 6003}));
}
