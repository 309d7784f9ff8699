#include "ui/gameui/widgets/progress/SMultiProgressBar.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/ui/gameui/widgets/progress/TProgressTest.h"
#include "ui/third/cegui/xml/XMLSerializer.h"

// The stacked bar: the per-bar properties that "ProgressBarNum" creates and removes, their
// nested XML, the top bar with its label, the delayed bar's hold and fall, and the quads one
// draw adds (window pixels; the progress area is (30, 5)-(130, 25) of the 140 x 30 window).
namespace
{
using namespace CEGUI;

const colour Black(0xFF000000);
const colour White(0xFFFFFFFF);
const colour Green(0xFF00FF00);
const colour Red(0xFFFF0000);

class SMultiProgressBarTest : public TProgressTest
{
protected:
    SMultiProgressBarTest()
    {
        DefineImage("Cap", 4.0f, 20.0f);
        DefineImage("CapR", 6.0f, 10.0f);
        multi = MakeMulti("M");
    }

    /// The quads one draw of the bar adds.
    std::vector<FakeGeometryBuffer::Quad> Draw()
    {
        FakeGeometryBuffer& drawn = static_cast<FakeGeometryBuffer&>(*multi->getGeometryBuffer());
        const size_t before = drawn.Quads().size();
        multi->getWindowRenderer()->render();
        const std::vector<FakeGeometryBuffer::Quad> quads = drawn.Quads();
        return std::vector<FakeGeometryBuffer::Quad>(quads.begin() + before, quads.end());
    }
    /// Three bars, all in use, each with a stretched middle image.
    void ThreeBars()
    {
        multi->setProperty("ProgressBarNum", "3");
        multi->SetCurBarNum(3);
        for (const char* bar : {"1", "2", "3"})
            multi->setProperty(String("ProgressImage") + bar, "set:Look image:White");
    }
    std::string Xml() const
    {
        std::ostringstream out;
        {
            XMLSerializer xml(out, 0);
            multi->writeXMLToStream(xml);
        }
        return out.str();
    }

    SMultiProgressBar* multi = nullptr;
};

TEST_F(SMultiProgressBarTest, TheTopBarCarriesTheProgressOverTheBarsInUse)
{
    struct TopCase
    {
        uint inUse;
        float progress;
        uint index;
        float fill;
        const char* label;
    };
    const std::vector<TopCase> cases = {
        {3, 1.0f, 2, 1.0f, "x3"},     {3, 2.0f / 3.0f, 1, 1.0f, "x2"},
        {3, 0.335f, 0, 1.005f, "x1"}, // 0.005 past the boundary stays with bar 1
        {3, 0.5f, 1, 0.5f, "x2"},     {3, 0.0f, 0, 0.0f, "x1"},
        {0, 0.5f, 0, 0.5f, "x1"}, // no bars in use: one bar over the whole range
    };
    multi->setProperty("ProgressBarNum", "3");
    for (const TopCase& row : cases)
    {
        SCOPED_TRACE(row.progress);
        multi->SetCurBarNum(row.inUse);
        multi->setProgress(row.progress);
        uint index = 99;
        float fill = -1.0f;
        multi->GetTopBar(index, fill);
        EXPECT_EQ(index, row.index);
        EXPECT_NEAR(fill, row.fill, 1e-5f);
        EXPECT_EQ(std::string(multi->GetCurBarLabel().c_str()), row.label);
    }
}

TEST_F(SMultiProgressBarTest, BarsInUseAreHeldToTheBarCount)
{
    multi->setProperty("ProgressBarNum", "2");
    multi->SetCurBarNum(5);
    EXPECT_EQ(multi->GetCurBarNum(), 2u);
    multi->setProperty("ProgressBarNum", "1"); // not changed by a smaller count
    EXPECT_EQ(multi->GetCurBarNum(), 2u);
    multi->setProgress(0.75f); // top bar 2 has no properties: only the frame is drawn
    const std::vector<FakeGeometryBuffer::Quad> quads = Draw();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(multi->GetCurBarLabel(), "x2");
}

TEST_F(SMultiProgressBarTest, DrawsTheFrameTheDelayedBarThenTheTopBarWithItsCaps)
{
    ThreeBars();
    multi->setProperty("ProgressImageColor2", "FF00FF00");
    multi->setProperty("ProgressLeftImage2", "set:Frame image:Cap");
    multi->setProperty("ProgressLeftWidth2", "4");
    multi->setProperty("ProgressRightImage2", "set:Frame image:CapR");
    multi->setProperty("ProgressRightWidht2", "6");
    multi->setProperty("DelayProgressImage", "set:Look image:White");
    multi->setProperty("DelayProgressImageColor", "FFFF0000");
    multi->setProgress(0.5f); // bar 2, half filled: the area cut at x = 80

    const std::vector<FakeGeometryBuffer::Quad> quads = Draw();
    ASSERT_EQ(quads.size(), 5u);
    // The frame over the whole window, then the delayed bar (idle: the progress, bar 2 half).
    EXPECT_EQ(quads[0].rect, Rect(0, 0, 140, 30));
    EXPECT_EQ(quads[1].rect, Rect(30, 5, 80, 25));
    EXPECT_EQ(quads[1].colours[0], Red);
    // The top bar: the middle right of the left cap, the left cap, the right cap untinted at
    // its own size, centred on the area's height and ending at the cut.
    EXPECT_EQ(quads[2].rect, Rect(34, 5, 80, 25));
    EXPECT_EQ(quads[2].colours[3], Green);
    EXPECT_EQ(quads[3].rect, Rect(30, 5, 34, 25));
    EXPECT_EQ(quads[3].colours[0], Green);
    EXPECT_EQ(quads[4].rect, Rect(74, 10, 80, 20));
    EXPECT_EQ(quads[4].colours[0], White);
}

TEST_F(SMultiProgressBarTest, AnUnsetColourDrawsBlackAndTheDirectionFlagsCutTheArea)
{
    ThreeBars();
    multi->setProgress(0.25f); // bar 1, 0.75 filled
    std::vector<FakeGeometryBuffer::Quad> quads = Draw();
    ASSERT_EQ(quads.size(), 2u); // the frame and the top bar; no delayed images
    EXPECT_EQ(quads[1].rect, Rect(30, 5, 105, 25));
    EXPECT_EQ(quads[1].colours[0], Black);

    struct Cut
    {
        const char* vertical;
        const char* reversed;
        Rect rect;
    };
    const std::vector<Cut> cases = {
        {"False", "True", Rect(55, 5, 130, 25)},
        {"True", "False", Rect(30, 10, 130, 25)},
        {"True", "True", Rect(30, 5, 130, 20)},
    };
    for (const Cut& row : cases)
    {
        multi->setProperty("VerticalProgress", row.vertical);
        multi->setProperty("ReversedProgress", row.reversed);
        quads = Draw();
        ASSERT_EQ(quads.size(), 2u);
        EXPECT_EQ(quads[1].rect, row.rect) << row.vertical << row.reversed;
    }
}

TEST_F(SMultiProgressBarTest, WithoutALookNothingIsDrawnAndTheMissIsLogged)
{
    multi = static_cast<SMultiProgressBar*>(Make(SMultiProgressBar::WidgetTypeName, "bare", 0, 0,
                                                 140, 30, SFalMultiProgressBar::TypeName, ""));
    ThreeBars();
    EXPECT_TRUE(Draw().empty());
    EXPECT_EQ(log.Count("SMultiProgressBar::DoRender: wlf is null. "), 1u);
    multi->DrawProgress(nullptr, nullptr, nullptr, Black, 0, 0, 1, 1);
    EXPECT_EQ(log.Count("SMultiProgressBar::DrawProgress: wlf is null. "), 1u);
}

TEST_F(SMultiProgressBarTest, TheDelayedBarHoldsThenFalls)
{
    ThreeBars();
    multi->setProperty("DelayProgressImage", "set:Look image:White");
    multi->setProgress(0.9f); // set the plain way: no hold
    EXPECT_EQ(multi->GetDelayState(), 0);
    multi->SetDelayProgress(0.2f);
    EXPECT_FLOAT_EQ(multi->GetCurProgress(), 0.2f);
    EXPECT_EQ(multi->GetDelayState(), 1);
    EXPECT_FLOAT_EQ(multi->GetDelayedValue(), 0.9f);
    // During the hold the delayed bar is full on bar 1, the top bar 0.6 filled.
    std::vector<FakeGeometryBuffer::Quad> quads = Draw();
    ASSERT_EQ(quads.size(), 3u);
    EXPECT_EQ(quads[1].rect, Rect(30, 5, 130, 25));
    EXPECT_NEAR(quads[2].rect.d_right, 90.0f, 1e-4f);

    multi->update(0.5f);
    multi->SetDelayProgress(0.1f); // during the hold: the hold starts again from 0.9
    multi->update(0.75f);
    EXPECT_EQ(multi->GetDelayState(), 1);
    EXPECT_FLOAT_EQ(multi->GetDelayedValue(), 0.9f);
    multi->update(0.25f); // 1 s since the second set
    EXPECT_EQ(multi->GetDelayState(), 2);
    EXPECT_FLOAT_EQ(multi->GetDelayedValue(), 0.9f);

    multi->update(0.11f); // a third of the fall
    EXPECT_NEAR(multi->GetDelayedValue(), 0.9f - 0.8f / 3.0f, 1e-5f);
    multi->SetDelayProgress(0.3f); // during the fall: redirected, not restarted
    EXPECT_EQ(multi->GetDelayState(), 2);
    EXPECT_NEAR(multi->GetDelayedValue(), 0.9f - 0.6f / 3.0f, 1e-5f);
    multi->update(0.25f); // past the fall time: at the progress, still falling
    EXPECT_NEAR(multi->GetDelayedValue(), 0.3f, 1e-5f);
    EXPECT_EQ(multi->GetDelayState(), 2);
    multi->update(0.01f); // the first update that finds the fall over ends it
    EXPECT_EQ(multi->GetDelayState(), 0);
    EXPECT_FLOAT_EQ(multi->GetDelayedValue(), 0.3f);

    multi->SetDelayProgress(0.3f); // unchanged: nothing starts
    EXPECT_EQ(multi->GetDelayState(), 0);
}

TEST_F(SMultiProgressBarTest, ARisingValueShowsTheOldValueUnderTheBarDuringTheHoldOnly)
{
    ThreeBars();
    multi->setProperty("DelayProgressImage", "set:Look image:White");
    multi->setProperty("ProgressDelay", "0.5");
    multi->setProperty("DelayProgressTime", "0"); // not above 0: kept
    EXPECT_EQ(multi->getProperty("DelayProgressTime"), "0.33");
    multi->setProgress(0.1f);
    multi->SetDelayProgress(0.3f);
    std::vector<FakeGeometryBuffer::Quad> quads = Draw();
    ASSERT_EQ(quads.size(), 3u);
    EXPECT_NEAR(quads[1].rect.d_right, 60.0f, 1e-4f); // 0.1 of a 1/3 span
    EXPECT_NEAR(quads[2].rect.d_right, 120.0f, 1e-4f);
    multi->update(0.5f);
    EXPECT_EQ(multi->GetDelayState(), 2);
    EXPECT_FLOAT_EQ(multi->GetDelayedValue(), 0.3f);
}

TEST_F(SMultiProgressBarTest, BarPropertiesComeAndGoWithTheBarCount)
{
    multi->setProperty("ProgressBarNum", "3");
    EXPECT_EQ(multi->GetProgressBarNum(), 3u);
    multi->setProperty("ProgressImage3", "set:Look image:White");
    multi->setProperty("ProgressImageColor3", "FF112233");
    multi->setProperty("ProgressLeftImage3", "set:Frame image:Cap");
    multi->setProperty("ProgressLeftWidth3", "4");
    multi->setProperty("ProgressRightImage3", "set:Frame image:CapR");
    multi->setProperty("ProgressRightWidht3", "6");
    EXPECT_EQ(multi->getProperty("ProgressImageColor3"), "FF112233");
    const size_t withValues = multi->GetUsedBytes();

    multi->setProperty("ProgressBarNum", "2");
    EXPECT_FALSE(multi->isPropertyPresent("ProgressImage3"));
    EXPECT_FALSE(multi->isPropertyPresent("ProgressRightWidht3"));
    EXPECT_TRUE(multi->isPropertyPresent("ProgressRightWidht2"));
    EXPECT_LT(multi->GetUsedBytes(), withValues);

    multi->setProperty("ProgressBarNum", "3");
    EXPECT_EQ(multi->getProperty("ProgressImage3"), "");
    EXPECT_EQ(multi->getProperty("ProgressImageColor3"), "FF000000");
    EXPECT_EQ(multi->getProperty("ProgressLeftImage3"), "");
    EXPECT_EQ(multi->getProperty("ProgressLeftWidth3"), "0");
    EXPECT_EQ(multi->getProperty("ProgressRightImage3"), "");
    EXPECT_EQ(multi->getProperty("ProgressRightWidht3"), "0");
    EXPECT_EQ(multi->getPropertyHelp("ProgressImage1"),
              "Progress image. Format:\"set:[Imageset] image:[Image]\"");
    EXPECT_EQ(multi->getPropertyHelp("ProgressRightWidht1"), "Progress right image width.");
}

TEST_F(SMultiProgressBarTest, AHugeBarCountIsClampedWithOneLogLine)
{
    multi->setProperty("ProgressBarNum", "10000");
    EXPECT_EQ(multi->getProperty("ProgressBarNum"), "256");
    EXPECT_TRUE(multi->isPropertyPresent("ProgressImage256"));
    EXPECT_FALSE(multi->isPropertyPresent("ProgressImage257"));
    EXPECT_EQ(log.Count("SMultiProgressBar::SetProgressBarNum: 10000 bars asked, 256 kept. "
                        "Window name is M"),
              1u);
    multi->setProperty("ProgressBarNum", "-1"); // read as unsigned: clamped too
    EXPECT_EQ(multi->GetProgressBarNum(), 256u);
}

TEST_F(SMultiProgressBarTest, TheBarCountWritesEachBarsChangedPropertiesInsideIt)
{
    EXPECT_TRUE(multi->isPropertyDefault("ProgressBarNum"));
    EXPECT_EQ(Xml().find("ProgressBarNum"), std::string::npos);
    multi->setProperty("ProgressBarNum", "2");
    multi->setProperty("ProgressImage2", "set:Look image:White");
    multi->setProperty("ProgressLeftWidth1", "4");
    const std::string xml = Xml();
    // Each bar's colour is never at its declared default (""), so it is always written.
    const std::string nested = "<Property Name=\"ProgressBarNum\" Value=\"2\" >"
                               "<Property Name=\"ProgressImageColor1\" Value=\"FF000000\" />"
                               "<Property Name=\"ProgressLeftWidth1\" Value=\"4\" />"
                               "<Property Name=\"ProgressImage2\" Value=\"set:Look image:White\" />"
                               "<Property Name=\"ProgressImageColor2\" Value=\"FF000000\" />"
                               "</Property>";
    std::string flat;
    for (char c : xml)
        if (c != '\n')
            flat += c;
    EXPECT_NE(flat.find(nested), std::string::npos) << xml;
    // Written once, inside the count.
    EXPECT_EQ(flat.find("ProgressImage2", flat.find(nested) + nested.size()), std::string::npos);
}

TEST_F(SMultiProgressBarTest, TheStaticPropertiesStoreAndConvert)
{
    multi->setProperty("CurBarFontSize", "300"); // the low 8 bits
    EXPECT_EQ(multi->getProperty("CurBarFontSize"), "44");
    // Relative parts use the size when set; a later resize does not move the label.
    multi->setProperty("CurBarPosition", "{{0.5,2},{0,3}}");
    EXPECT_FLOAT_EQ(multi->GetCurBarPixelPosition().d_x, 72.0f);
    EXPECT_FLOAT_EQ(multi->GetCurBarPixelPosition().d_y, 3.0f);
    multi->setArea(UDim(0, 0), UDim(0, 0), UDim(0, 300), UDim(0, 30));
    multi->setProperty("CurBarPosition", "{{0.5,2},{0,3}}");
    EXPECT_FLOAT_EQ(multi->GetCurBarPixelPosition().d_x, 72.0f);
    multi->setProperty("DelayProgressLeftWidht", "5");
    EXPECT_FLOAT_EQ(multi->GetDelayProgressLeftWidth(), 5.0f);
    EXPECT_EQ(multi->getProperty("ProgressDelay"), "1");
    EXPECT_EQ(multi->getProperty("DelayProgressImageColor"), "FF000000");
    EXPECT_EQ(multi->getPropertyHelp("ProgressBarNum"), "The number of progress bar.");
}
} // namespace
