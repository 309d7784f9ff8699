/*
 * Checks the colour sources a material can use: an animated colour computed from the scene time, a
 * constant colour set through its view, and a colour filter's colour and scale mode. Bodies are
 * built by hand with a fixture writer and compared byte for byte with what the objects write. Load
 * completions are driven directly with a result code, and the host's log shows which failures
 * leave a line.
 */
#include "engine/scene/material/SColorArgument.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/material/SAniColor.h"
#include "engine/scene/material/SColorFilter.h"
#include "engine/scene/material/SConstColor.h"
#include "engine/scene/material/SVertexColor.h"
#include "tests/engine/scene/TFixtureWriter.h"
#include "tests/engine/scene/TSceneHost.h"
#include "tests/engine/scene/TSceneMaterials.h"

TEST(SColorArgumentTest, AnimatedColourBlendsBackAndForth)
{
    TMaterialServices services;
    TObjectPtr<SAniColor> color = TCreate<SAniColor>("SAniColor");
    color->ColorA = 0xFFFFFFFFu;
    color->ColorB = 0x00000000u;
    color->Period = 2.0f;
    color->TimeOffset = -1.5f;
    // Period is the time from A to B, so a full swing takes two of them. T = 4 gives x = 1.25,
    // already on the way back, where A weighs 0.25; a blend that restarted at each period would
    // give 0.75. The weight is cut, not rounded: 0.25 * 255 = 63.75 becomes 63, or 0x3F per
    // channel, as B is zero.
    struct TCase
    {
        float time;
        uint32_t expected;
    };
    // x = (T - 1.5) / 2: 0.25 gives 0.75 A + 0.25 B (k = 191), 1.25 gives 0.25 A (k = 63).
    const TCase cases[] = {{2.0f, 0xBFBFBFBFu}, {4.0f, 0x3F3F3F3Fu}, {1.5f, 0xFFFFFFFFu}};
    for (const TCase& c : cases)
    {
        services.SetTime(c.time);
        EXPECT_EQ(c.expected, color->GetColor()) << c.time;
    }
    // Smoothly: a cosine that starts at A.
    color->SmoothBlend = 1;
    services.SetTime(1.5f);
    EXPECT_EQ(0xFFFFFFFFu, color->GetColor());
    // No period: the first colour.
    color->Period = 0.0f;
    // A new ColorA tells this result apart from the white returned just before. The time is still
    // 1.5, so the formula for x would divide zero by zero here.
    color->ColorA = 0x12345678u;
    EXPECT_EQ(0x12345678u, color->GetColor());
}

TEST(SColorArgumentTest, ConstantColourAndItsView)
{
    TObjectPtr<SConstColor> color = TCreate<SConstColor>("SConstColor");
    IColorArgumentSource* view = color->AsColorArgument();
    ASSERT_NE(nullptr, view);
    view->SetColor(0x80402010u);
    EXPECT_EQ(0x80402010u, view->GetColor());
    TFixtureWriter writer;
    // The three zeros are FilterWord and the two words of an absent input: flag 0, then present 0.
    writer.Raw(TMaterialBody().Bytes()).U32(0).U32(0).U32(0).U32(0x80402010u);
    EXPECT_EQ(writer.Bytes(), TWritten(*color));

    // A vertex colour has no single value to hand out, so it offers no colour view, yet it still
    // works as a filter.
    TObjectPtr<SVertexColor> vertex = TCreate<SVertexColor>("SVertexColor");
    EXPECT_EQ(nullptr, vertex->AsColorArgument());
    EXPECT_NE(nullptr, vertex->AsFilter());
}

TEST(SColorArgumentTest, AnimatedColourBodyRoundTrips)
{
    TFixtureWriter writer;
    writer.Raw(TMaterialBody().Bytes()).U32(3).U32(0).U32(0);
    writer.U32(0xFF0000FFu).U32(0x00FF00FFu).F32(2.5f).F32(0.5f).U32(1);
    TObjectPtr<SAniColor> color = TCreate<SAniColor>("SAniColor");
    TReadArchive archive(writer.Bytes(), 366);
    color->Serialize(*archive);
    // Reaching the end shows that the reader took exactly the fields written, no more and no
    // fewer.
    EXPECT_EQ(1, archive->IsEOF());
    EXPECT_EQ(3u, color->FilterWord);
    EXPECT_EQ(0x00FF00FFu, color->ColorB);
    EXPECT_EQ(2.5f, color->Period);
    EXPECT_EQ(1u, color->SmoothBlend);
    // Writing back also covers the fields without a check of their own, such as ColorA.
    EXPECT_EQ(writer.Bytes(), TWritten(*color));
}

TEST(SColorArgumentTest, AFailedLoadOfAColourArgumentIsLogged)
{
    TSceneHost host;
    const char* const arguments[] = {"SConstColor", "SAniColor", "SVertexColor"};
    for (const char* name : arguments)
    {
        TObjectPtr<SColorArgument> argument = TCreate<SColorArgument>(name);
        argument->SetName("c1");
        // Result 0 means failure, -1 cancelled and 1 loaded. A cancelled load sets neither flag,
        // and a later completion with 1 still counts.
        argument->FileOverlapAsynComplete(nullptr, 0);
        EXPECT_EQ(1, argument->IsFailed());
        EXPECT_EQ(0, argument->IsLoaded());
        const std::vector<std::string> expected = {std::string("Tolvek Graphic ") + name +
                                                   " Load Failed! Name : c1"};
        EXPECT_EQ(expected, host.Resources.TakeLines());
    }
    TObjectPtr<SConstColor> cancelled = TCreate<SConstColor>("SConstColor");
    cancelled->FileOverlapAsynComplete(nullptr, -1);
    EXPECT_EQ(0, cancelled->IsFailed());
    EXPECT_EQ(0, cancelled->IsLoaded());
    cancelled->FileOverlapAsynComplete(nullptr, 1);
    EXPECT_EQ(1, cancelled->IsLoaded());
    // Other filters fail without a line.
    TObjectPtr<SColorFilter> filter = TCreate<SColorFilter>("SColorFilter");
    filter->FileOverlapAsynComplete(nullptr, 0);
    EXPECT_EQ(1, filter->IsFailed());
    // The lines were last taken inside the loop, so the empty list also shows that the cancelled
    // and the successful completion logged nothing.
    EXPECT_TRUE(host.Resources.TakeLines().empty());
}

TEST(SColorArgumentTest, ColourFilterHandsItsColourAndScaleMode)
{
    TObjectPtr<SColorFilter> filter = TCreate<SColorFilter>("SColorFilter");
    IColorFilterSource* view = filter->AsColorFilter();
    ASSERT_NE(nullptr, view);
    EXPECT_EQ(6u, view->GetColorScaleMode());
    filter->Color = 0xFFABCDEFu;
    EXPECT_EQ(0xFFABCDEFu, view->GetFilterColor());
}
