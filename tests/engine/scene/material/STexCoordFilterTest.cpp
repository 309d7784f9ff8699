/*
 * Checks the matrices that texture-coordinate filters compute, and the archive layout of two of
 * them. A test sets a filter's public fields, sets the clock on TMaterialServices where time
 * matters, calls UpdateFilter and reads single matrix entries. In these row-vector matrices m[0]
 * and m[5] scale U and V, while m[8] and m[9] shift them. UpdateFilter returns a pointer, so
 * results that must survive a later update are copied by value.
 */
#include "engine/scene/material/STexCoordFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/base/math/SMath.h"
#include "engine/scene/material/SCoordsFilter.h"
#include "engine/scene/material/SOscillatorFilter.h"
#include "engine/scene/material/SPannerFilter.h"
#include "engine/scene/material/SRotatorFilter.h"
#include "engine/scene/material/SScalerFilter.h"
#include "engine/scene/material/SViewportPannerFilter.h"
#include "tests/engine/scene/TFixtureWriter.h"
#include "tests/engine/scene/TSceneHost.h"
#include "tests/engine/scene/TSceneMaterials.h"

namespace
{
// The texture-coordinate filter body without input: material body, FilterWord, the input's
// flag 0 and absent flag, OffsetU, OffsetV, CoordInfoWord, StageWord.
TFixtureWriter TexCoordBody(float offsetU = 0.0f, float offsetV = 0.0f)
{
    // Returns the writer rather than its bytes, so a test can append the fields of its own filter.
    // The order of the calls is the order in the archive.
    TFixtureWriter writer;
    writer.Raw(TMaterialBody().Bytes()).U32(0).U32(0).U32(0);
    writer.F32(offsetU).F32(offsetV).U32(0).U32(0);
    return writer;
}

// (u, v, 1, 0) x M.
void Map(const SMatrix4& m, float u, float v, float* outU, float* outV)
{
    *outU = u * m.m[0] + v * m.m[4] + m.m[8];
    *outV = u * m.m[1] + v * m.m[5] + m.m[9];
}

void ExpectAllFinite(const SMatrix4& m)
{
    // Fails for infinities as well as NaN, and goes on after a failure so that further bad
    // elements are reported too.
    for (float element : m.m)
        EXPECT_TRUE(std::isfinite(element));
}
} // namespace

// The shift is the fractional part of rate times wrapped time. At rate 0.5 a time of 1.9 gives
// 0.95, 2.0 gives 1.0 and so jumps back to 0, and 2.5 gives 1.25 and so 0.25.
TEST(STexCoordFilterTest, PannerMovesWithTheWrappedTimeAndJumpsBack)
{
    // The filter is not handed this object, yet it gets its time from it, so it has to exist
    // before UpdateFilter is called.
    TMaterialServices services;
    TObjectPtr<SPannerFilter> panner = TCreate<SPannerFilter>("SPannerFilter");
    panner->PanRate = 0.5f;
    panner->PanDirU = 1;
    panner->PanDirV = 0;
    // The running time is not what pans.
    services.SetTime(1000.25f);
    // Had the running time of 1000.25 been used, the shift would be 0.125 throughout, which is
    // none of the expected values.
    const float times[] = {0.0f, 0.5f, 1.9f, 2.0f, 2.5f};
    const float expected[] = {0.0f, 0.25f, 0.95f, 0.0f, 0.25f};
    for (size_t i = 0; i < 5; ++i)
    {
        services.SetWrappedTime(times[i]);
        const SMatrix4* m = panner->UpdateFilter();
        // The tolerance covers rounding, as 1.9 has no exact float value; the time is printed to
        // tell the steps apart.
        EXPECT_NEAR(expected[i], m->m[8], 1e-6f) << times[i];
        EXPECT_EQ(0.0f, m->m[9]);
        EXPECT_EQ(1.0f, m->m[0]);
    }
}

// The angle is stored twice in a row and the later copy stays in RotateA. The test varies one copy
// at a time and compares the resulting matrices.
TEST(STexCoordFilterTest, RotatorBodyHoldsRotateATwiceAndTheSecondCounts)
{
    TMaterialServices services;
    auto body = [](float firstCopy, float secondCopy)
    {
        TFixtureWriter writer = TexCoordBody();
        writer.F32(firstCopy).F32(secondCopy);
        // The remaining fields are zero but must be present, since the archive is expected to end
        // exactly after them.
        for (int i = 0; i < 11; ++i)
            writer.F32(0.0f);
        writer.U32(0);
        return writer.Bytes();
    };
    TObjectPtr<SRotatorFilter> rotator = TCreate<SRotatorFilter>("SRotatorFilter");
    TReadArchive archive(body(10.0f, 90.0f), 366);
    rotator->Serialize(*archive);
    EXPECT_EQ(1, archive->IsEOF());
    EXPECT_EQ(90.0f, rotator->RotateA);
    // Copied by value so that it stays fixed for the comparisons below.
    const SMatrix4 turned = *rotator->UpdateFilter();

    // Another first copy changes nothing; another second copy does.
    TObjectPtr<SRotatorFilter> other = TCreate<SRotatorFilter>("SRotatorFilter");
    TReadArchive otherArchive(body(45.0f, 90.0f), 366);
    other->Serialize(*otherArchive);
    EXPECT_EQ(turned.m[0], other->UpdateFilter()->m[0]);
    // Loads a second time into the same object, so the new angle has to replace the one already
    // there and reach the next matrix.
    TReadArchive thirdArchive(body(10.0f, 30.0f), 366);
    other->Serialize(*thirdArchive);
    EXPECT_NE(turned.m[0], other->UpdateFilter()->m[0]);

    // Both copies are written.
    EXPECT_EQ(body(90.0f, 90.0f), TWritten(*rotator));
}

// Runs one filter through its modes in sequence. The order matters, because fields and the matrix
// carry over from one step to the next.
TEST(STexCoordFilterTest, RotatorModesFixedTurningSwingingAndKept)
{
    TMaterialServices services;
    TObjectPtr<SRotatorFilter> rotator = TCreate<SRotatorFilter>("SRotatorFilter");
    // A mode without a rule keeps the matrix: the identity of a new filter.
    rotator->RotateMode = 3;
    // Set before the first update to show that an angle alone does nothing: the result is still
    // the identity.
    rotator->RotateA = 30.0f;
    const SMatrix4* kept = rotator->UpdateFilter();
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(SMatrix4::IDENTITY.m[i], kept->m[i]);

    rotator->RotateMode = SRotatorFilter::MODE_FIXED;
    const SMatrix4 fixed = *rotator->UpdateFilter();
    // RotateA is in degrees and MakeRotation takes radians, so 30 becomes about 0.5236. Using the
    // same factor as here is what allows the exact comparison.
    const SMatrix4 expected = SRotatorFilter::MakeRotation(30.0f * 0.017453292f, 0.0f, 0.0f);
    EXPECT_EQ(expected.m[0], fixed.m[0]);
    EXPECT_EQ(expected.m[8], fixed.m[8]);
    // Mode 7 has no rule either, and the entry keeps the value left by the fixed rotation.
    rotator->RotateMode = 7;
    EXPECT_EQ(fixed.m[8], rotator->UpdateFilter()->m[8]);

    // Turning about the centre (OffsetU / width, OffsetV / height): the centre stays.
    rotator->RotateMode = SRotatorFilter::MODE_TURNING;
    rotator->RotateA = 0.0f;
    rotator->RotateC = 45.0f;
    // A size of 256 turns the offsets 128 and 64 into the centre (0.5, 0.25), the point mapped
    // below.
    rotator->DefaultSize = 256.0f;
    rotator->OffsetU = 128.0f;
    rotator->OffsetV = 64.0f;
    services.SetTime(1.5f);
    const SMatrix4* turning = rotator->UpdateFilter();
    float u = 0.0f;
    float v = 0.0f;
    Map(*turning, 0.5f, 0.25f, &u, &v);
    EXPECT_NEAR(0.5f, u, 1e-5f);
    EXPECT_NEAR(0.25f, v, 1e-5f);
    // The identity would keep the centre in place as well, so the origin has to move noticeably to
    // prove a turn.
    Map(*turning, 0.0f, 0.0f, &u, &v);
    EXPECT_GT(std::fabs(u) + std::fabs(v), 0.1f);

    // Swinging: the amplitude in radians times the sine of the wave.
    rotator->RotateMode = SRotatorFilter::MODE_SWINGING;
    rotator->WaveAmpA = 0.5f;
    rotator->WaveRateA = 0.25f;
    // Rate 0.25 at time 1 is a quarter of a cycle, where the sine is 1, so the angle is the full
    // amplitude of 0.5 radians. The offsets from the turning step are still set but do not enter
    // the expected matrix.
    services.SetTime(1.0f);
    const SMatrix4 swinging = *rotator->UpdateFilter();
    const SMatrix4 swung = SRotatorFilter::MakeRotation(0.5f, 0.0f, 0.0f);
    EXPECT_NEAR(swung.m[0], swinging.m[0], 1e-6f);
    EXPECT_NEAR(swung.m[8], swinging.m[8], 1e-6f);
}

// U has a scale and V has none, so one matrix shows both the division, 1 / 2 = 0.5, and the
// skipped one.
TEST(STexCoordFilterTest, ScalerDividesAndSkipsDivisionsByZero)
{
    TObjectPtr<SScalerFilter> scaler = TCreate<SScalerFilter>("SScalerFilter");
    scaler->ScaleU = 2.0f;
    scaler->ScaleV = 0.0f;
    scaler->OffsetU = 16.0f;
    const SMatrix4* m = scaler->UpdateFilter();
    EXPECT_EQ(0.5f, m->m[0]);
    // No scale and no size: those entries stay as in the identity.
    EXPECT_EQ(1.0f, m->m[5]);
    EXPECT_EQ(0.0f, m->m[8]);
    EXPECT_EQ(1.0f, m->m[10]);
    EXPECT_EQ(1.0f, m->m[15]);
    EXPECT_EQ(0.0f, m->m[1]);
    ExpectAllFinite(*m);
    // With a size the offset counts: 16 / 64 = 0.25. It is not divided by the scale as well, which
    // would give 0.125.
    scaler->DefaultSize = 64.0f;
    EXPECT_EQ(0.25f, scaler->UpdateFilter()->m[8]);
}

// The jitter value is the amplitude times the draw divided by 2^31: 2^30 gives 0.4 * 0.5 = 0.2 and
// 2^29 gives 0.4 * 0.25 = 0.1. Before the first draw it is 0.
TEST(STexCoordFilterTest, OscillatorJitterKeepsAValueForAPeriodThenDrawsOnce)
{
    TMaterialServices services;
    TScriptedRandom random({1 << 30, 1 << 29});
    TObjectPtr<SOscillatorFilter> oscillator = TCreate<SOscillatorFilter>("SOscillatorFilter");
    oscillator->OscModeU = SOscillatorFilter::MODE_JITTER;
    oscillator->OscModeV = 9;
    oscillator->OscRateU = 1.0f;
    oscillator->OscAmpU = 0.4f;
    oscillator->OscPhaseU = 0.0f;
    // The times 2.0 and 3.0 sit exactly on a period's end and still show the old value; the draw
    // comes with the next later time, 2.25 and 3.25.
    const float times[] = {1.0f, 1.5f, 2.0f, 2.25f, 2.75f, 3.0f, 3.25f, 3.5f};
    const float expected[] = {0.0f, 0.0f, 0.0f, 0.2f, 0.2f, 0.2f, 0.1f, 0.1f};
    const size_t drawn[] = {0, 0, 0, 1, 1, 1, 2, 2};
    for (size_t i = 0; i < 8; ++i)
    {
        services.SetTime(times[i]);
        const SMatrix4* m = oscillator->UpdateFilter();
        EXPECT_FLOAT_EQ(expected[i], m->m[8]) << times[i];
        // Counting draws catches an update that draws again within a period, even if the value
        // happened to look right.
        EXPECT_EQ(drawn[i], TScriptedRandom::Drawn()) << times[i];
        // The V axis has no rule for its mode: it stays as in the identity.
        EXPECT_EQ(0.0f, m->m[9]);
        EXPECT_EQ(1.0f, m->m[5]);
    }
}

// Pan puts the sine wave into the shift, stretch adds it to a scale of 1. The U rate and amplitude
// are left at their defaults.
TEST(STexCoordFilterTest, OscillatorPansAndStretchesBySine)
{
    TMaterialServices services;
    TObjectPtr<SOscillatorFilter> oscillator = TCreate<SOscillatorFilter>("SOscillatorFilter");
    oscillator->OscModeU = SOscillatorFilter::MODE_PAN;
    oscillator->OscModeV = SOscillatorFilter::MODE_STRETCH;
    oscillator->OscRateV = 2.0f;
    services.SetTime(0.25f);
    const SMatrix4* m = oscillator->UpdateFilter();
    // A quarter of a cycle of rate 1: the sine is 1; of rate 2: a half cycle, 0.
    EXPECT_NEAR(0.1f, m->m[8], 1e-6f);
    EXPECT_NEAR(1.0f, m->m[5], 1e-6f);
    oscillator->OscModeU = SOscillatorFilter::MODE_STRETCH_QUARTER;
    // Here the wave runs at a quarter of the usual speed: the angle is pi/4 and the scale about
    // 1.0707. A full-speed wave would be at half a cycle and give 1.
    services.SetTime(0.5f);
    EXPECT_NEAR(0.1f * SFastSin(1.5707964f * 0.5f) + 1.0f, oscillator->UpdateFilter()->m[0], 1e-6f);
}

// The whole part of the pan is dropped and the sign is kept: 3.5 gives 0.5, -1.5 gives -0.5 rather
// than 0.5, and 1 gives 0.
TEST(STexCoordFilterTest, ViewportPannerFollowsTheRunTimeParameters)
{
    TObjectPtr<SViewportPannerFilter> panner =
        TCreate<SViewportPannerFilter>("SViewportPannerFilter");
    panner->ParamVectorA[0] = 3.5f;
    panner->ParamVectorB[0] = 1.0f;
    panner->ParamValueA = 1.0f;
    panner->ParamVectorA[1] = 9.0f;
    panner->ParamValueB = 1.0f;
    const SMatrix4* m = panner->UpdateFilter();
    EXPECT_FLOAT_EQ(0.5f, m->m[8]);
    // V is off by default.
    EXPECT_EQ(0.0f, m->m[9]);
    panner->ParamVectorA[0] = -1.5f;
    EXPECT_FLOAT_EQ(-0.5f, panner->UpdateFilter()->m[8]);
    panner->ParamVectorA[0] = 1.0f;
    EXPECT_EQ(0.0f, panner->UpdateFilter()->m[8]);
}

TEST(STexCoordFilterTest, CoordsFilterGeneratesCoordinatesAndRoundTrips)
{
    TObjectPtr<SCoordsFilter> coords = TCreate<SCoordsFilter>("SCoordsFilter");
    // The view reads the filter itself, so the same pointer shows the loaded values after
    // Serialize. It stays usable as long as the filter lives.
    ITexCoordFilterSource* view = coords->AsTexCoordFilter();
    ASSERT_NE(nullptr, view);
    EXPECT_EQ(1u, view->UsesCoordSource());
    EXPECT_EQ(3u, view->GetCoordSource());
    EXPECT_EQ(1u, view->GetCoordInfoWord());

    TFixtureWriter writer;
    // Written out by hand because TexCoordBody fixes the two words after the offsets at 0. The
    // last four words are 4, 1, 0 and 5, all different, so fields read in the wrong order would
    // show.
    writer.Raw(TMaterialBody().Bytes()).U32(0).U32(0).U32(0);
    writer.F32(1.5f).F32(-2.0f).U32(4).U32(1).U32(0).U32(5);
    TReadArchive archive(writer.Bytes(), 366);
    coords->Serialize(*archive);
    EXPECT_EQ(1, archive->IsEOF());
    EXPECT_EQ(0u, view->UsesCoordSource());
    EXPECT_EQ(5u, view->GetCoordSource());
    EXPECT_EQ(1u, view->GetStageWord());
    EXPECT_EQ(4u, view->GetCoordInfoWord());
    EXPECT_EQ(writer.Bytes(), TWritten(*coords));
}
