/*
 * Checks three parts of the launcher screen at close range: the byte layout that
 * SLauncherMsg::Make writes, the bar and thumb that SLauncherSetProgress moves, and the arithmetic
 * of SLauncherViewController::FitFrame. The message tests read raw bytes, so a field that changes
 * place fails here even when its name still compiles. The progress tests act on the fixture's view
 * and read its frames back, while the fit tests work on plain numbers.
 */
#include "client/gameios/launcher/SLauncherViewController.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "client/gameios/launcher/SLauncherMsg.h"
#include "tests/client/gameios/launcher/TLauncherFixture.h"

namespace
{
// Copies the bytes out instead of casting the pointer, which keeps alignment and aliasing rules
// satisfied at any offset.
int32_t ReadInt(const uint8_t* bytes, size_t offset)
{
    int32_t value = 0;
    std::memcpy(&value, bytes + offset, sizeof(value));
    return value;
}
} // namespace

TEST(SLauncherMsgTest, FieldsSitAtTheirOffsets)
{
    SLauncherReply reply{0};
    SLauncherMsg msg;
    // The non-zero fill makes a byte that Make leaves unwritten show up in the loop below.
    std::memset(&msg, 0xAB, sizeof(msg));
    SLauncherMsg::Make(&msg, LMSG_PROGRESS, 42, 1500, "FirstRun", &reply);
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&msg);
    EXPECT_EQ(LMSG_PROGRESS, ReadInt(bytes, 0));
    EXPECT_EQ(42, ReadInt(bytes, 4));
    EXPECT_EQ(1500, ReadInt(bytes, 8));
    EXPECT_EQ(0, ReadInt(bytes, 12));
    // Nine bytes are the eight letters and the terminator, so the cleared part starts at byte 25.
    EXPECT_EQ(0, std::memcmp(bytes + 16, "FirstRun", 9));
    // The rest of the text is cleared, not left over from before.
    for (size_t i = 16 + 9; i < 528; ++i)
        ASSERT_EQ(0, bytes[i]) << "byte " << i;
    // The text takes 512 bytes from offset 16, which puts the pointer at 16 + 512 = 528.
    SLauncherReply* stored = nullptr;
    std::memcpy(&stored, bytes + 528, sizeof(stored));
    EXPECT_EQ(&reply, stored);
}

TEST(SLauncherMsgTest, LongTextIsCutTo511BytesAndTerminated)
{
    const std::string text(600, 'x');
    SLauncherMsg msg;
    SLauncherMsg::Make(&msg, LMSG_VERSION_TEXT, 0, 0, text.c_str(), nullptr);
    EXPECT_EQ(511u, std::strlen(msg.text));
    EXPECT_EQ('\0', msg.text[511]);
    EXPECT_EQ(nullptr, msg.reply);
    // The message still holds 511 x's here, so an empty result also shows that a null text wipes
    // the old one.
    SLauncherMsg::Make(&msg, LMSG_SMALL_TEXT, 0, 0, nullptr, nullptr);
    EXPECT_STREQ("", msg.text);
}

class SLauncherSetProgressTest : public TLauncherFixture
{
protected:
    using View = IPlatformLauncherView;
    void Set(float value)
    {
        SLauncherSetProgress(m_view.get(), View::VIEW_PROGRESS, View::VIEW_PROGRESS_TUMB, value);
    }
    float ThumbCentreX()
    {
        const SPlatformRect thumb = m_view->GetFrame(View::VIEW_PROGRESS_TUMB);
        return thumb.X + thumb.Width / 2.0f;
    }
};

TEST_F(SLauncherSetProgressTest, SmallBackwardStepsAreIgnoredAndOthersMoveTheThumb)
{
    struct Case
    {
        float Bar;
        float Value;
        float Expected;
    };
    const Case cases[] = {
        {0.5f, 0.45f, 0.5f},      // 0.05 backwards: ignored
        {0.5f, 0.25f, 0.25f},     // 0.25 backwards: applied
        {0.5f, 0.4995f, 0.4995f}, // within the noise: applied
        {0.25f, 0.75f, 0.75f},    // forwards: applied
    };
    const SPlatformRect bar = m_view->GetFrame(View::VIEW_PROGRESS);
    const float thumbWidth = m_view->GetFrame(View::VIEW_PROGRESS_TUMB).Width;
    for (const Case& c : cases)
    {
        m_view->SetProgress(c.Bar);
        // Read after the bar is preset, so the comparison below sees just what Set does to the
        // thumb.
        const float thumbBefore = ThumbCentreX();
        Set(c.Value);
        EXPECT_FLOAT_EQ(c.Expected, m_view->GetProgress()) << c.Bar << " -> " << c.Value;
        // An expected value equal to the preset marks the ignored step, where the thumb must stay
        // put along with the bar.
        if (c.Expected == c.Bar)
        {
            EXPECT_FLOAT_EQ(thumbBefore, ThumbCentreX());
        }
        else
        {
            // The thumb's centre sits a quarter of its width past the filled end: at 0.25 on a bar
            // 400 wide with a thumb 40 wide, 100 + 10 = 110 from the bar's left.
            EXPECT_NEAR(bar.X + c.Value * bar.Width + 0.25f * thumbWidth, ThumbCentreX(), 1e-3);
        }
    }
}

TEST_F(SLauncherSetProgressTest, ThumbKeepsItsVerticalPlace)
{
    const SPlatformRect before = m_view->GetFrame(View::VIEW_PROGRESS_TUMB);
    Set(0.6f);
    const SPlatformRect after = m_view->GetFrame(View::VIEW_PROGRESS_TUMB);
    EXPECT_EQ(before.Y, after.Y);
    EXPECT_EQ(before.Height, after.Height);
    EXPECT_EQ(before.Width, after.Width);
}

TEST(SLauncherFitFrameTest, FitsTheLoadedViewIntoLandscapeAndPortraitSuperviews)
{
    struct Case
    {
        double SuperWidth;
        double SuperHeight;
        SPlatformRect Expected;
    };
    // The smaller ratio sets the scale and the rest is split evenly: 1024/960 = 1.067 beats
    // 768/640 = 1.2, the height becomes 682.667, and (768 - 682.667) / 2 = 42.667. In portrait the
    // view's sides change places first.
    const Case cases[] = {
        {1024.0, 768.0, {0.0f, 42.667f, 1024.0f, 682.667f}},
        {768.0, 1024.0, {42.667f, 0.0f, 682.667f, 1024.0f}},
        // A wider superview than the view: the height decides.
        {1136.0, 640.0, {88.0f, 0.0f, 960.0f, 640.0f}},
        {640.0, 1136.0, {0.0f, 88.0f, 640.0f, 960.0f}},
    };
    for (const Case& c : cases)
    {
        SPlatformRect frame;
        float scale = 0.0f;
        ASSERT_EQ(1u, SLauncherViewController::FitFrame(960.0, 640.0, c.SuperWidth, c.SuperHeight,
                                                        &frame, &scale));
        EXPECT_NEAR(c.Expected.X, frame.X, 0.01) << c.SuperWidth << "x" << c.SuperHeight;
        EXPECT_NEAR(c.Expected.Y, frame.Y, 0.01) << c.SuperWidth << "x" << c.SuperHeight;
        EXPECT_NEAR(c.Expected.Width, frame.Width, 0.01) << c.SuperWidth << "x" << c.SuperHeight;
        EXPECT_NEAR(c.Expected.Height, frame.Height, 0.01) << c.SuperWidth << "x" << c.SuperHeight;
    }
    float scale = 0.0f;
    // A null frame is accepted and the scale is still written.
    SLauncherViewController::FitFrame(960.0, 640.0, 1024.0, 768.0, nullptr, &scale);
    EXPECT_FLOAT_EQ(1024.0f / 960.0f, scale);
}

TEST(SLauncherFitFrameTest, RefusesEmptySizes)
{
    // The distinct start values let the last check show that a refused call leaves the frame's X
    // alone.
    SPlatformRect frame{1.0f, 2.0f, 3.0f, 4.0f};
    EXPECT_EQ(0u, SLauncherViewController::FitFrame(0.0, 640.0, 1024.0, 768.0, &frame, nullptr));
    EXPECT_EQ(0u, SLauncherViewController::FitFrame(960.0, 640.0, 1024.0, 0.0, &frame, nullptr));
    EXPECT_EQ(1.0f, frame.X);
}
