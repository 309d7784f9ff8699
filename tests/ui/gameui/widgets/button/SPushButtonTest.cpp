/*
 * Drives a push button frame by frame with chosen time steps to pin its defaults and its flashing.
 * Flashing inverts the selected state from inside the update, so the tests read that state after
 * each step. Without StartFlash a frame changes nothing, even at the default rate of 0.
 */
#include "ui/gameui/widgets/button/SPushButton.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/ui/third/cegui/widgets/TButtonFixture.h"

namespace
{
using namespace CEGUI;

class SPushButtonTest : public TButtonFixture
{
protected:
    SPushButtonTest()
    {
        button = MakeButton<TButtonOf<SPushButton>>("push", 100, 100);
        Watch(button, EventSelectStateChanged);
    }

    /// One frame of `seconds` for the button; answers its Selected state afterwards.
    bool Frame(float seconds)
    {
        button->update(seconds);
        return button->isSelected();
    }

    TButtonOf<SPushButton>* button = nullptr;
};

TEST_F(SPushButtonTest, NewButtonHoversAtPointNineAndDoesNotFlash)
{
    EXPECT_EQ(std::string(button->getProperty("HoverScale").c_str()), "0.9");
    EXPECT_EQ(std::string(button->getProperty("FlashRate").c_str()), "0");
    EXPECT_FALSE(Frame(1.0f));
}

TEST_F(SPushButtonTest, FlashInvertsWhenMoreThanTheRateGatheredWithoutTheEvent)
{
    button->setProperty("FlashRate", "0.5");
    EXPECT_FLOAT_EQ(button->GetFlashRate(), 0.5f);
    button->StartFlash();
    EXPECT_FALSE(Frame(0.3f));
    EXPECT_FALSE(Frame(0.2f)); // exactly 0.5 gathered: not more
    EXPECT_TRUE(Frame(0.1f));
    // The inversion set the gathered time back to zero: a carried 0.1 would make 0.6 here and
    // invert again.
    EXPECT_TRUE(Frame(0.5f));
    // 0.5 + 0.6 = 1.1 is more than twice the rate, yet one frame inverts once.
    EXPECT_FALSE(Frame(0.6f));
    EXPECT_EQ(Fired(button, EventSelectStateChanged), 0);
}

TEST_F(SPushButtonTest, RateZeroInvertsEveryFrameAndStopKeepsTheState)
{
    button->StartFlash();
    EXPECT_TRUE(Frame(0.016f));
    EXPECT_FALSE(Frame(0.016f));
    EXPECT_TRUE(Frame(0.016f));
    button->StopFlash();
    EXPECT_TRUE(Frame(0.016f));
    EXPECT_TRUE(Frame(1.0f));
}
} // namespace
