// The outline highlight on its own: a rise held on at its curve's end, a fall gone off, the
// weight kept within 0 and 1, held states not stepped, and the outline colour it gives.
#include <gtest/gtest.h>

#include "engine/base/math/SColorI.h"
#include "engine/scene/skeletal/instance/render/SSkelHighlight.h"

namespace
{
// The eased curve covers half its way in half its time; each case runs 0.5 s in two steps.
TEST(SSkelHighlightTest, FadesEndHeldOnOrOff)
{
    struct Case
    {
        uint32_t state;
        float from;
        float change;
        float halfway;
        uint32_t endState;
        float endWeight;
    };
    const Case cases[] = {
        {SSkelHighlight::STATE_RISING, 0.0f, 1.0f, 0.5f, SSkelHighlight::STATE_ON, 1.0f},
        {SSkelHighlight::STATE_FALLING, 1.0f, -1.0f, 0.5f, SSkelHighlight::STATE_OFF, 0.0f},
        // Past 1 the weight is held at 1, below 0 at 0.
        {SSkelHighlight::STATE_RISING, 0.75f, 1.0f, 1.0f, SSkelHighlight::STATE_ON, 1.0f},
        {SSkelHighlight::STATE_FALLING, 0.25f, -1.0f, 0.0f, SSkelHighlight::STATE_OFF, 0.0f},
    };
    for (const Case& c : cases)
    {
        SSkelHighlight highlight;
        highlight.Fade(c.state, c.from, c.change, 0.5f);
        highlight.Step(0.25f);
        EXPECT_EQ(c.state, highlight.GetState()) << "from " << c.from;
        EXPECT_NEAR(c.halfway, highlight.GetWeight(), 1e-5f) << "from " << c.from;
        highlight.Step(0.25f);
        EXPECT_EQ(c.endState, highlight.GetState()) << "from " << c.from;
        EXPECT_NEAR(c.endWeight, highlight.GetWeight(), 1e-5f) << "from " << c.from;
    }
}

TEST(SSkelHighlightTest, HeldStatesDoNotStep)
{
    for (uint32_t state : {SSkelHighlight::STATE_OFF, SSkelHighlight::STATE_ON})
    {
        SSkelHighlight highlight;
        highlight.Fade(SSkelHighlight::STATE_RISING, 0.0f, 1.0f, 0.5f);
        highlight.Set(state, 1.5f);
        highlight.Step(0.25f);
        EXPECT_EQ(state, highlight.GetState());
        EXPECT_EQ(1.5f, highlight.GetWeight()) << "not even kept within 0 and 1";
    }
}

// While shown the outline takes the colour times the weight; off, the plain colour.
TEST(SSkelHighlightTest, TheOutlineColourFollowsTheWeight)
{
    SSkelHighlight highlight;
    EXPECT_EQ(0xFFFF0000u, highlight.GetColor());
    EXPECT_EQ(0, highlight.IsShown());
    EXPECT_EQ(0xFF12386Au, highlight.GetOutlineColor(0xFF12386Au));
    highlight.SetColor(0xFF80FF40u);
    highlight.Set(SSkelHighlight::STATE_FALLING, 0.5f);
    EXPECT_EQ(1, highlight.IsShown());
    EXPECT_EQ(0x7F3F7F1Fu, highlight.GetOutlineColor(0xFF12386Au));
    EXPECT_EQ((SColorI::FromWord(0xFF80FF40u) * 0.5f).ToWord(),
              highlight.GetOutlineColor(0xFF12386Au));
    highlight.Stop();
    EXPECT_EQ(0, highlight.IsShown());
    EXPECT_EQ(0.0f, highlight.GetWeight());
    EXPECT_EQ(0xFF12386Au, highlight.GetOutlineColor(0xFF12386Au));
}
} // namespace
