// The post processor on the headless device through the facade: the scene
// drawn into a target and composed with bloom, down-sampled targets
// stretched to the screen, motion blur accumulating over frames, the timed
// blur's envelope, the distortion list, target formats and refusals, and
// nothing of it left at the device after the tear-down.
#include "engine/graphic/pipeline/SRenderPostProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/graphic/device/ITextureSource.h"
#include "engine/graphic/device/SMaterialRenderFields.h"
#include "engine/graphic/device/SOpenGLES2RenderInterface.h"
#include "engine/graphic/pipeline/SEmitterBatch.h"
#include "engine/scene/material/SBloomMaterial.h"
#include "engine/scene/texture/SRenderTargetTexture.h"
#include "tests/engine/graphic/pipeline/TPostFixture.h"

namespace
{
// Both are opaque, so pixels read back are passed through Opaque before they are compared with
// them.
const TRGBA BLACK{0, 0, 0, 255};
const TRGBA WHITE{255, 255, 255, 255};

// Forces alpha to 255, which limits a comparison to the colour channels.
TRGBA Opaque(TRGBA pixel)
{
    pixel.a = 255;
    return pixel;
}

// A null material gives null instead of a call through it.
ITextureSource* TextureOf(IMaterialSource* material)
{
    return material != nullptr ? material->AsTextureSource() : nullptr;
}

// The cast gives null when the material is missing or of another type, so callers assert the
// result before using it.
SBloomMaterial* BloomOf(SRenderPostProcessor* post)
{
    return dynamic_cast<SBloomMaterial*>(post->GetBloomMaterial());
}

// ---- Composition ----

TEST_F(TPostTest, AWhiteSquareInTheSceneTargetComesOutWithBloomAroundIt)
{
    Init();
    SRenderPostProcessor* post = Post();
    ASSERT_EQ(1u, post->IsCreated());
    ASSERT_EQ(1u, post->IsPostOn());
    // Without down-sampling the scene targets have the full 64 x 48 of the screen.
    EXPECT_EQ(64u, TextureOf(post->GetSceneTarget(0))->GetWidthInt());
    EXPECT_EQ(48u, TextureOf(post->GetSceneTarget(1))->GetHeightInt());

    // Covers x 24 to 39 and y 16 to 31, centred on the frame, so the probes below hold whichever
    // way up the rows are counted.
    SceneRect(24, 16, 40, 32);
    const std::vector<uint8_t> frame = DrawFrame();
    EXPECT_EQ(1u, post->IsSceneBound());
    // Base 0.85 of white plus the bloom: white.
    EXPECT_EQ(WHITE, Opaque(At(frame, 32, 24)));
    // Beside the square the blurred bright image lifts the black.
    for (const uint32_t x : {21u, 42u})
    {
        SCOPED_TRACE(x);
        EXPECT_GT(At(frame, x, 24).r, 0);
    }
    EXPECT_GT(At(frame, 32, 13).g, 0);
    // Far from it nothing.
    EXPECT_EQ(BLACK, Opaque(At(frame, 2, 2)));
    EXPECT_EQ(BLACK, Opaque(At(frame, 61, 45)));
}

TEST_F(TPostTest, TheBloomCombineTakesTheMapsIntensitiesForTheSceneAndTheBloomImage)
{
    // A sky-blue scene all over (not a primary colour: the bright pass changes it), so the
    // blur changes nothing away from the frame's edges. With the map's intensities the combine
    // gives the scene alone, or the bloom image alone: the bright pass of the scene,
    // (colour - threshold) / (1 - threshold).
    struct TCase
    {
        float baseIntensity;
        float bloomIntensity;
        TRGBA expected;
    };
    const float threshold = 0.5f;
    const uint8_t sky[3] = {90, 160, 230};
    // At threshold 0.5 the sky's channels 90, 160 and 230 become 0, 65 and 205: 90 is below the
    // threshold and clamps to 0, while 160 / 255 = 0.627 gives 0.255, or 65.
    auto bright = [&](uint8_t channel)
    {
        const float value = (channel / 255.0f - threshold) / (1.0f - threshold);
        return static_cast<uint8_t>(std::lround(std::min(std::max(value, 0.0f), 1.0f) * 255.0f));
    };
    // One intensity is 0 in each case, so a combine that swapped the two would fail both.
    const TCase cases[] = {
        {1.0f, 0.0f, TRGBA{sky[0], sky[1], sky[2], 255}},
        {0.0f, 1.0f, TRGBA{bright(sky[0]), bright(sky[1]), bright(sky[2]), 255}},
    };
    Init();
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.baseIntensity);
        // The values go into the map before LoadMap, which has to run again for each case to bring
        // them into effect. Saturation 1 on both sides keeps the colours as they are, leaving the
        // intensities as the only difference.
        m_map->m_postValues.BloomThreshold = threshold;
        m_map->m_postValues.BloomBlurSpread = 1.0f;
        m_map->m_postValues.BaseIntensity = c.baseIntensity;
        m_map->m_postValues.BloomIntensity = c.bloomIntensity;
        m_map->m_postValues.BaseSaturation = 1.0f;
        m_map->m_postValues.BloomSaturation = 1.0f;
        LoadMap();
        // Packs the colour with alpha in the top byte: 90, 160, 230 becomes 0xFF5AA0E6.
        m_scene->Color = 0xFF000000u | (uint32_t{sky[0]} << 16) | (uint32_t{sky[1]} << 8) | sky[2];
        SceneRect(0, 0, TGL_FRAME_WIDTH, TGL_FRAME_HEIGHT);
        const std::vector<uint8_t> frame = DrawFrame();
        const TRGBA middle = Opaque(At(frame, TGL_FRAME_WIDTH / 2, TGL_FRAME_HEIGHT / 2));
        // The bloom targets' small format rounds the bloom image a little.
        EXPECT_NEAR(c.expected.r, middle.r, 8) << middle;
        EXPECT_NEAR(c.expected.g, middle.g, 8) << middle;
        EXPECT_NEAR(c.expected.b, middle.b, 8) << middle;
    }
}

TEST_F(TPostTest, DownSampledTargetsAreHalfSizeAndStretchedToTheScreen)
{
    Init();
    SRenderPostProcessor* post = Post();
    // With bloom off nothing spreads light, so the probes can expect pure black and white.
    Row().UsePostBloom = 0;
    const uint32_t targetRevision = post->GetTargetQuad().GetRevision();
    const uint32_t clientRevision = post->GetClientQuad().GetRevision();
    // Takes effect at once: the targets are rebuilt at half of 64 x 48, and each quad's revision
    // goes up by exactly one.
    m_graphic->SetDownSample(1);
    ASSERT_EQ(1u, post->IsCreated());
    EXPECT_EQ(32u, TextureOf(post->GetSceneTarget(0))->GetWidthInt());
    EXPECT_EQ(24u, TextureOf(post->GetSceneTarget(0))->GetHeightInt());
    EXPECT_EQ(32u, TextureOf(post->GetAccumulationTarget())->GetWidthInt());
    EXPECT_EQ(targetRevision + 1, post->GetTargetQuad().GetRevision());
    EXPECT_EQ(clientRevision + 1, post->GetClientQuad().GetRevision());

    // The square fills target pixels 8..15 x 6..11 (bottom up): screen pixels 16..31 x 12..23.
    SceneRect(8, 6, 16, 12);
    const std::vector<uint8_t> frame = DrawFrame();
    // The two quads differ in size now: the target quad follows the 32-pixel target, the client
    // quad the 64-pixel screen.
    EXPECT_EQ(32.0f, post->GetTargetQuad().GetWidth());
    EXPECT_EQ(64.0f, post->GetClientQuad().GetWidth());
    struct SProbe
    {
        uint32_t x;
        uint32_t y; // from the top
        TRGBA colour;
    };
    // Probes away from the edges, which the stretch's filtering blends.
    const SProbe probes[] = {{24, 30, WHITE}, {17, 25, WHITE}, {30, 33, WHITE}, {12, 30, BLACK},
                             {36, 30, BLACK}, {24, 20, BLACK}, {24, 40, BLACK}};
    for (const SProbe& probe : probes)
        EXPECT_EQ(probe.colour, Opaque(At(frame, probe.x, probe.y))) << probe.x << ", " << probe.y;
}

TEST_F(TPostTest, BloomAndDepthOfFieldOnHalfSizeTargetsFillTheWholeScreen)
{
    Init();
    SRenderPostProcessor* post = Post();
    // Set after Init, so the row is read again when the frame is drawn and not only at creation.
    Row().UseDOF = 1;
    m_graphic->SetDownSample(1);
    ASSERT_EQ(32u, TextureOf(post->GetSceneTarget(0))->GetWidthInt());
    // A scene white all over: the bloom pass into the half-size target and the depth-of-field
    // composite onto the screen both cover everything.
    SceneRect(0, 0, 32, 24);
    const std::vector<uint8_t> frame = DrawFrame();
    // Corners, edges and middle: a pass that kept the viewport of the smaller target would leave
    // the far columns or rows dark.
    for (const uint32_t x : {0u, 31u, 63u})
        for (const uint32_t y : {0u, 23u, 47u})
        {
            SCOPED_TRACE(std::to_string(x) + ", " + std::to_string(y));
            EXPECT_GT(At(frame, x, y).r, 200);
            EXPECT_GT(At(frame, x, y).b, 200);
        }
    SBloomMaterial* bloom = BloomOf(post);
    ASSERT_NE(nullptr, bloom);
    EXPECT_EQ(1u, bloom->DepthOfFieldMode);
    // The bloom targets are halved once more from the scene target: 64 to 32 to 16.
    EXPECT_EQ(16u, bloom->Targets[0]->Width);
}

TEST_F(TPostTest, MotionBlurFillsTheAccumulationFirstAndThenBlendsFrameByFrame)
{
    Init();
    SRenderPostProcessor* post = Post();
    Row().UsePostBloom = 0;
    // Applying the blur only arms the first-frame flag; the next drawn frame uses it and clears
    // it.
    post->ApplyMotionBlur(0.5f);
    EXPECT_EQ(1u, post->IsMotionBlurFirstFrame());
    SceneRect(24, 16, 40, 32);

    // The accumulation target holds no picture yet. Blending with it would give a half-bright
    // square, so full white shows that the first frame was taken whole.
    const std::vector<uint8_t> first = DrawFrame();
    EXPECT_EQ(WHITE, Opaque(At(first, 32, 24)));
    EXPECT_EQ(0u, post->IsMotionBlurFirstFrame());

    // The square is gone from the scene; half of the last frame stays, then a quarter.
    m_scene->Draw = 0;
    const std::vector<uint8_t> second = DrawFrame();
    // With factor 0.5 and a black scene, 255 falls to about 128 and then to about 64. The
    // tolerance of 8 allows for rounding in the targets.
    EXPECT_NEAR(128, At(second, 32, 24).r, 8);
    EXPECT_EQ(BLACK, Opaque(At(second, 4, 4)));
    const std::vector<uint8_t> third = DrawFrame();
    EXPECT_NEAR(64, At(third, 32, 24).r, 8);

    post->StopMotionBlur();
    // Once stopped, the accumulated picture no longer contributes, although an eighth of the
    // square would otherwise remain.
    const std::vector<uint8_t> fourth = DrawFrame();
    EXPECT_EQ(BLACK, Opaque(At(fourth, 32, 24)));
}

TEST_F(TPostTest, MotionBlurFactorStopsShortOfTheLastFrame)
{
    Init();
    SRenderPostProcessor* post = Post();
    // The factor is the share of the last frame that is kept. At 1 the new scene would never show,
    // so it is capped at 0.95.
    post->ApplyMotionBlur(1.0f);
    EXPECT_EQ(1u, post->IsMotionBlurOn());
    EXPECT_FLOAT_EQ(0.95f, post->GetMotionBlurFactor());
    // A second call replaces the factor instead of adding to it, and values under the cap pass
    // unchanged.
    post->ApplyMotionBlur(0.25f);
    EXPECT_FLOAT_EQ(0.25f, post->GetMotionBlurFactor());
    post->StopMotionBlur();
    EXPECT_EQ(0u, post->IsMotionBlurOn());
    EXPECT_EQ(0u, post->IsMotionBlurFirstFrame());
    EXPECT_FLOAT_EQ(0.0f, post->GetMotionBlurFactor());
}

TEST_F(TPostTest, ScreenBlurUsesTheFuzzyStrengthWhileHeld)
{
    Init();
    SRenderPostProcessor* post = Post();
    Row().UsePostBloom = 0;
    // Near the left edge, where the zoom towards the centre moves the samples furthest.
    SceneRect(4, 16, 12, 32);
    const std::vector<uint8_t> sharp = DrawFrame();
    // Column 3 is just left of the square's first column, 4. Black here is the control for the
    // blurred frame below.
    EXPECT_EQ(BLACK, Opaque(At(sharp, 3, 24)));

    m_graphic->StartFuzzy();
    // Holding gives full strength straight away, even after a step of only 0.016 seconds, with no
    // fade-in.
    post->UpdateFuzzy(0.016f);
    EXPECT_FLOAT_EQ(1.0f, post->GetFuzzyStrength());
    const std::vector<uint8_t> blurred = DrawFrame();
    // The zoomed samples spread the square outwards, and its inside keeps its light.
    EXPECT_GT(At(blurred, 3, 24).r, 50);
    EXPECT_GT(At(blurred, 8, 24).r, 200);
    m_graphic->StopFuzzy();
    EXPECT_EQ(0u, post->GetFuzzyHeld());
}

// ---- A frame whose scene draws nothing ----

TEST_F(TPostTest, WithoutASceneTheChainIsSkippedAndTheFrameIsTheChainsPictureOfNothing)
{
    // Each chain's picture of a scene that drew nothing (a scene manager that draws nothing) is
    // the reference; the frame without a scene manager binds no target, runs no pass and must
    // show the same pixels. A white square drawn first leaves nothing behind in either.
    struct TCase
    {
        const char* name;
        int32_t bloom;
        int32_t depthOfField;
        uint32_t downSample;
    };
    const TCase cases[] = {
        {"bloom", 1, 0, 0},
        {"bloom and depth of field", 1, 1, 0},
        {"down-sampled", 0, 0, 1},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case gets its own graphic, so targets, the loaded row and the picture of an earlier
        // case cannot influence it.
        Init();
        SRenderPostProcessor* post = Post();
        Row().UsePostBloom = c.bloom;
        Row().UseDOF = c.depthOfField;
        m_graphic->SetDownSample(c.downSample);
        ASSERT_EQ(1u, post->IsPostOn());
        // The square sits in a bottom corner and rows are read from the top, hence the probe at
        // TGL_FRAME_HEIGHT - 4. It stays covered in the down-sampled case, where the target is
        // only 32 x 24.
        SceneRect(0, 0, 24, 16);
        const std::vector<uint8_t> square = DrawFrame();
        EXPECT_EQ(1u, post->IsSceneBound());
        EXPECT_EQ(WHITE, Opaque(At(square, 4, TGL_FRAME_HEIGHT - 4)));

        m_scene->Draw = 0;
        // The scene manager is still there, so the whole chain runs over an empty scene and yields
        // the reference picture.
        const std::vector<uint8_t> reference = DrawFrame();
        EXPECT_EQ(1u, post->IsSceneBound());
        // Kept to show that the skipped frame runs no pass, since a pass would move the index.
        const uint32_t current = post->GetCurrentIndex();

        DropScene();
        const std::vector<uint8_t> skipped = DrawFrame();
        EXPECT_EQ(0u, post->IsSceneBound());
        EXPECT_EQ(current, post->GetCurrentIndex()) << "a pass ran";
        // Compares the whole frame byte for byte, with no tolerance: skipping the chain must not
        // be visible.
        EXPECT_EQ(reference, skipped);
        // Release ends this case's graphic, and the next round's Init needs a new one. After the
        // last case the fixture is left holding a live graphic as well.
        Release();
        m_graphic = CreateGraphic(&m_log);
        ASSERT_NE(nullptr, m_graphic);
    }
}

TEST_F(TPostTest, WithoutASceneTheEffectsThatChangeAnEmptyPictureStillRun)
{
    struct TCase
    {
        const char* name;
        // A plain function pointer is enough because none of the lambdas captures anything; each
        // one uses whichever of the two objects owns its effect.
        void (*start)(SGraphic* graphic, SRenderPostProcessor* post);
    };
    const TCase cases[] = {
        {"post effect",
         [](SGraphic* graphic, SRenderPostProcessor*) { graphic->SetPostEffect(1); }},
        {"held blur", [](SGraphic* graphic, SRenderPostProcessor*) { graphic->StartFuzzy(); }},
        {"timed blur", [](SGraphic*, SRenderPostProcessor* post) { post->BeginFuzzy(1); }},
        {"motion blur", [](SGraphic*, SRenderPostProcessor* post) { post->ApplyMotionBlur(0.5f); }},
        {"only-dynamic colour", [](SGraphic* graphic, SRenderPostProcessor*)
         { graphic->SetOnlyDynamicObjRender(1, 0xFF204060u); }},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Init();
        SRenderPostProcessor* post = Post();
        DropScene();
        // The control frame: with no scene and no effect started, no target is bound. The same
        // draw after start must bind one, so the effect alone makes the difference.
        DrawFrame();
        EXPECT_EQ(0u, post->IsSceneBound());
        c.start(m_graphic, post);
        DrawFrame();
        EXPECT_EQ(1u, post->IsSceneBound());
        Release();
        m_graphic = CreateGraphic(&m_log);
        ASSERT_NE(nullptr, m_graphic);
    }
}

TEST_F(TPostTest, MotionBlurFadesTheLastSceneOutAfterTheSceneIsGone)
{
    Init();
    SRenderPostProcessor* post = Post();
    Row().UsePostBloom = 0;
    post->ApplyMotionBlur(0.5f);
    SceneRect(24, 16, 40, 32);
    const std::vector<uint8_t> first = DrawFrame();
    EXPECT_EQ(WHITE, Opaque(At(first, 32, 24)));

    // The map is gone but the blur still holds half of the last frame.
    DropScene();
    // No scene is drawn at all, yet the chain has to run so that the accumulation can fade: 255 *
    // 0.5 is about 128.
    const std::vector<uint8_t> second = DrawFrame();
    EXPECT_NEAR(128, At(second, 32, 24).r, 8);
    post->StopMotionBlur();
    const std::vector<uint8_t> third = DrawFrame();
    // With the blur stopped and the scene gone nothing is left to compose, so the chain is skipped
    // again.
    EXPECT_EQ(0u, post->IsSceneBound());
    EXPECT_EQ(BLACK, Opaque(At(third, 32, 24)));
}

// ---- Post-processing off and refused targets ----

TEST_F(TPostTest, WithPostRenderAndDownSampleOffTheSceneGoesToTheFrameBuffer)
{
    // Set before Init because the targets are made there; with post render and down-sampling both
    // off, none are created.
    Row().UsePostRender = 0;
    Init();
    SRenderPostProcessor* post = Post();
    EXPECT_EQ(0u, post->IsCreated());
    EXPECT_EQ(0u, post->IsPostOn());

    SceneRect(24, 16, 40, 32);
    const std::vector<uint8_t> frame = DrawFrame();
    EXPECT_EQ(0u, post->IsSceneBound());
    EXPECT_EQ(WHITE, Opaque(At(frame, 32, 24)));
    EXPECT_EQ(BLACK, Opaque(At(frame, 21, 24)));

    // BeginScene clears the frame buffer, Render empties the list and draws nothing.
    IRenderInterface* ri = Adapter()->BeginRender(&m_graphic->GetViewport());
    ASSERT_NE(nullptr, ri);
    // The device's stack depth is compared after Render: whatever BeginScene and EndScene push has
    // to be popped again, even on this path.
    const uint32_t depth = Adapter()->GetRenderInterface().GetStackDepth();
    const uint32_t red = 0xFFFF0000;
    // The first red must vanish, which shows that BeginScene clears. The second red, put down
    // after BeginScene, must survive EndScene and Render, which shows that they draw nothing.
    ri->Clear(1, &red, 1, 1, 0, 1.0f);
    EXPECT_EQ(0u, post->BeginScene(ri));
    EXPECT_EQ(BLACK, Opaque(TGLReadPixel(10, 10)));
    ri->Clear(1, &red, 0, 0, 0, 1.0f);
    post->EndScene(ri, m_graphic->GetMainView());
    post->Render(ri, m_graphic->GetMainView());
    EXPECT_EQ((TRGBA{255, 0, 0, 255}), TGLReadPixel(10, 10));
    EXPECT_EQ(depth, Adapter()->GetRenderInterface().GetStackDepth());
    Adapter()->EndRender(ri);
}

TEST_F(TPostTest, ARefusedSceneTargetUndoesThePushAndTheSceneGoesToTheFrameBuffer)
{
    Init();
    SRenderPostProcessor* post = Post();
    // A pixel format the device has no GL format for: the target's GPU object cannot be made.
    Caps()[SOpenGLES2Adapter::CAP_BACK_BUFFER_FORMAT] = 0xFFFF;
    // Rebuilds the targets with the new format. Creation itself still succeeds, so the failure
    // appears only when BeginScene tries to bind one.
    m_graphic->UpdateOffscreenView();
    ASSERT_EQ(1u, post->IsCreated());

    IRenderInterface* ri = Adapter()->BeginRender(&m_graphic->GetViewport());
    ASSERT_NE(nullptr, ri);
    const uint32_t depth = Adapter()->GetRenderInterface().GetStackDepth();
    // Returning 0 is not enough: the depth must also be what it was before, or later draws would
    // run with the state of the failed push.
    EXPECT_EQ(0u, post->BeginScene(ri));
    EXPECT_EQ(0u, post->IsSceneBound());
    EXPECT_EQ(depth, Adapter()->GetRenderInterface().GetStackDepth());
    const uint32_t green = 0xFF00FF00;
    // Green goes straight to the frame buffer and has to outlast EndScene and Render, which must
    // not compose a target that was never bound.
    ri->Clear(1, &green, 0, 0, 0, 1.0f);
    post->EndScene(ri, m_graphic->GetMainView());
    post->Render(ri, m_graphic->GetMainView());
    EXPECT_EQ(depth, Adapter()->GetRenderInterface().GetStackDepth());
    EXPECT_EQ((TRGBA{0, 255, 0, 255}), TGLReadPixel(10, 10));
    EXPECT_EQ(0u, post->GetCurrentIndex());
    Adapter()->EndRender(ri);
    const std::vector<std::string> lines = m_log.Take();
    // Searches for the line because others may be logged around it. The text is matched exactly,
    // trailing space included.
    EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(),
                                     "Tolvek Graphic Warning: SetRenderTarget Failed! "));
}

TEST_F(TPostTest, TargetsAreRefusedWithTheirLineWhenForbiddenOrMadeTwice)
{
    Init();
    SRenderPostProcessor* post = Post();
    ASSERT_EQ(1u, post->IsCreated());
    // The targets already exist, so a second creation is refused with a single warning and nothing
    // is made twice.
    post->CreateTargets(64, 48);
    // Compared as a whole string, so the spelling here has to match the logged text letter for
    // letter.
    const std::string line = "Tolvek Graphic Warning: PostRenderCreate Failed! Texture Size Does "
                             "Not Surpport!!";
    EXPECT_EQ(std::vector<std::string>{line}, m_log.Take());

    for (const uint32_t cap :
         {SOpenGLES2Adapter::CAP_NO_RENDER_TARGETS, SOpenGLES2Adapter::CAP_NO_TARGET_SIZE})
    {
        SCOPED_TRACE(cap);
        // Only one cap is set at a time and it is put back to 0 at the end of the round, so each
        // is shown to be enough for a refusal by itself.
        Caps()[cap] = 1;
        m_graphic->UpdateOffscreenView();
        EXPECT_EQ(0u, post->IsCreated());
        EXPECT_EQ(std::vector<std::string>{line}, m_log.Take());
        // The next frame draws straight into the frame buffer.
        SceneRect(24, 16, 40, 32);
        const std::vector<uint8_t> frame = DrawFrame();
        EXPECT_EQ(0u, post->IsSceneBound());
        EXPECT_EQ(WHITE, Opaque(At(frame, 32, 24)));
        Caps()[cap] = 0;
    }
}

TEST_F(TPostTest, SceneTargetsTakeTheBackBufferFormatAndBloomTargetsTheSmallFormat)
{
    Init();
    SRenderPostProcessor* post = Post();
    for (const uint32_t format : {3u, 1u})
    {
        SCOPED_TRACE(format);
        Caps()[SOpenGLES2Adapter::CAP_BACK_BUFFER_FORMAT] = format;
        // The small format is 7 - format, which gives 4 for 3 and 6 for 1. The two never coincide,
        // so a target made with the wrong one is caught.
        Caps()[SOpenGLES2Adapter::CAP_SMALL_TARGET_FORMAT] = 7 - format;
        m_graphic->UpdateOffscreenView();
        EXPECT_EQ(format, TextureOf(post->GetSceneTarget(0))->GetTextureSetting0());
        EXPECT_EQ(format, TextureOf(post->GetSceneTarget(1))->GetTextureSetting0());
        EXPECT_EQ(format, TextureOf(post->GetAccumulationTarget())->GetTextureSetting0());
        // The scene target carries a depth buffer, while the bloom targets checked below have
        // none.
        EXPECT_EQ(1u, TextureOf(post->GetSceneTarget(0))->GetHasDepth());
        SBloomMaterial* bloom = BloomOf(post);
        ASSERT_NE(nullptr, bloom);
        for (SRenderTargetTexture* target : bloom->Targets)
        {
            EXPECT_EQ(7 - format, target->Format);
            EXPECT_EQ(32u, target->Width);
            EXPECT_EQ(24u, target->Height);
            EXPECT_EQ(0u, target->HasDepth);
        }
    }
    // Drawn as materials the scene targets leave depth alone.
    SMaterialRenderFields fields;
    // The target has depth of its own, but drawing it as a material must not write any.
    post->GetSceneTarget(0)->GetRenderFields(&fields);
    EXPECT_EQ(0u, fields.DepthWrite);
}

TEST_F(TPostTest, AClientSizeChangeMakesTheTargetsAnewAndRaisesBothQuadRevisions)
{
    Init();
    SRenderPostProcessor* post = Post();
    const uint32_t targetRevision = post->GetTargetQuad().GetRevision();
    const uint32_t clientRevision = post->GetClientQuad().GetRevision();
    post->BeginFuzzy(1);
    // The new size reaches both kinds of target at once, and the rebuild raises each quad's
    // revision by one, like a change of down-sampling.
    m_graphic->UpdateClientViewport(40, 30);
    EXPECT_EQ(1u, post->IsCreated());
    EXPECT_EQ(40u, TextureOf(post->GetSceneTarget(0))->GetWidthInt());
    EXPECT_EQ(30u, TextureOf(post->GetAccumulationTarget())->GetHeightInt());
    EXPECT_EQ(targetRevision + 1, post->GetTargetQuad().GetRevision());
    EXPECT_EQ(clientRevision + 1, post->GetClientQuad().GetRevision());

    // UpdateOffscreenView also ends a timed blur.
    m_graphic->UpdateOffscreenView();
    EXPECT_EQ(0u, post->GetFuzzyMode());
    // Two rebuilds since the start, so two steps, even though the size stayed the same the second
    // time.
    EXPECT_EQ(targetRevision + 2, post->GetTargetQuad().GetRevision());
}

// ---- The timed blur ----

TEST_F(TPostTest, TheTimedBlurRisesHoldsAndFallsOverItsEnvelope)
{
    Init();
    SRenderPostProcessor* post = Post();
    // A fade-in of 0.3, a hold of 1.0 and a fade-out of 0.3 make an envelope of 1.6 seconds.
    post->BeginFuzzy(1);
    post->SetFuzzyHoldTime(1.0f);
    post->SetFuzzyFadeIn(1, 0.3f);
    post->SetFuzzyFadeOut(1, 0.3f);
    const float extra[4] = {1.0f, 2.0f, 3.0f, 4.0f};
    post->SetFuzzyExtra(extra);
    struct SStep
    {
        float seconds;
        float strength;
        uint32_t mode;
    };
    // Elapsed 0.15, 1.0, 1.45, 1.55, then past 1.6.
    const SStep steps[] = {{0.15f, 0.5f, 1},
                           {0.85f, 1.0f, 1},
                           {0.45f, 0.5f, 1},
                           {0.1f, 1.0f / 6.0f, 1},
                           {0.1f, 1.0f / 6.0f, 0}};
    for (const SStep& step : steps)
    {
        post->UpdateFuzzy(step.seconds);
        SCOPED_TRACE(post->GetFuzzyElapsed());
        EXPECT_NEAR(step.strength, post->GetFuzzyStrength(), 1e-4f);
        EXPECT_EQ(step.mode, post->GetFuzzyMode());
    }
    // Over: nothing advances until the next start, which runs it again from the beginning.
    post->UpdateFuzzy(0.5f);
    // The elapsed time stays at 1.65 in spite of the further half second.
    EXPECT_NEAR(1.65f, post->GetFuzzyElapsed(), 1e-4f);
    post->BeginFuzzy(1);
    // The restart sets the elapsed time back to 0 but keeps the hold and fade settings, so 0.15
    // gives 0.5 as in the first step.
    post->UpdateFuzzy(0.15f);
    EXPECT_NEAR(0.5f, post->GetFuzzyStrength(), 1e-4f);
    EXPECT_EQ(1u, post->GetFuzzyMode());
}

TEST_F(TPostTest, WithoutFadesTheTimedBlurIsFullForItsHoldOnly)
{
    Init();
    SRenderPostProcessor* post = Post();
    post->BeginFuzzy(1);
    post->SetFuzzyHoldTime(1.0f);
    // The fades are switched off but still given a length, which must not count. A fade-in would
    // give 0.1 / 0.3 at the first step, and a fade-out would keep the blur running at 1.1 seconds.
    post->SetFuzzyFadeIn(0, 0.3f);
    post->SetFuzzyFadeOut(0, 0.3f);
    post->UpdateFuzzy(0.1f);
    EXPECT_FLOAT_EQ(1.0f, post->GetFuzzyStrength());
    post->UpdateFuzzy(0.8f);
    EXPECT_FLOAT_EQ(1.0f, post->GetFuzzyStrength());
    EXPECT_EQ(1u, post->GetFuzzyMode());
    post->UpdateFuzzy(0.2f);
    EXPECT_EQ(0u, post->GetFuzzyMode());
}

TEST_F(TPostTest, HoldingTheBlurStopsTheEnvelopeAtFullStrength)
{
    Init();
    SRenderPostProcessor* post = Post();
    post->BeginFuzzy(1);
    post->SetFuzzyHoldTime(1.0f);
    post->SetFuzzyFadeIn(1, 0.3f);
    post->SetFuzzyFadeOut(1, 0.3f);
    post->UpdateFuzzy(0.15f);
    // Holding takes over in the middle of the fade-in, where the strength was 0.5.
    m_graphic->StartFuzzy();
    EXPECT_EQ(1, m_graphic->GetFuzzy());
    // Five seconds would run far past the 1.6-second envelope, so an elapsed time still at 0.15
    // shows that it is frozen and not merely hidden.
    for (int frame = 0; frame < 5; ++frame)
        post->UpdateFuzzy(1.0f);
    EXPECT_FLOAT_EQ(1.0f, post->GetFuzzyStrength());
    EXPECT_NEAR(0.15f, post->GetFuzzyElapsed(), 1e-6f);
    EXPECT_EQ(1u, post->GetFuzzyMode());
    m_graphic->StopFuzzy();
    EXPECT_EQ(0, m_graphic->GetFuzzy());
    // The envelope goes on from where it stopped: 0.15 + 0.05 = 0.2, and 0.2 / 0.3 is the
    // strength.
    post->UpdateFuzzy(0.05f);
    EXPECT_NEAR(0.2f / 0.3f, post->GetFuzzyStrength(), 1e-4f);
}

TEST_F(TPostTest, WithoutTargetsTheEnvelopeDoesNotMove)
{
    Row().UsePostRender = 0;
    Init();
    SRenderPostProcessor* post = Post();
    post->BeginFuzzy(1);
    // Without targets the update does nothing: no time passes, and the mode stays on instead of
    // running out.
    post->UpdateFuzzy(0.5f);
    EXPECT_EQ(0.0f, post->GetFuzzyElapsed());
    EXPECT_EQ(1u, post->GetFuzzyMode());
}

// ---- Distortion emitters ----

TEST_F(TPostTest, DistortionEmittersAreListedUpToSixtyFourAndLaidOutInTheStreams)
{
    Init();
    SRenderPostProcessor* post = Post();
    std::vector<std::unique_ptr<TDistortEmitter>> emitters;
    // One emitter more than the list takes. Each has 2 vertices, 3 indices and its own fill value
    // from 1 to 65, so the bytes tell whose data lies where.
    for (uint32_t i = 0; i < 65; ++i)
        emitters.push_back(std::make_unique<TDistortEmitter>(static_cast<uint8_t>(i + 1), 2, 3));
    TDistortEmitter empty(0xEE, 0, 0);
    // Null and empty emitters are passed over without taking a slot; otherwise the first byte and
    // the offsets checked below would shift.
    post->AddDistortEmitter(nullptr);
    post->AddDistortEmitter(&empty);
    for (auto& emitter : emitters)
        post->AddDistortEmitter(emitter.get());
    EXPECT_EQ(64u, post->GetDistortCount());
    SPostEffectDistortVertexStream& vertices = post->GetDistortVertexStream();
    SPostEffectDistortIndexStream& indices = post->GetDistortIndexStream();
    // 64 emitters * 2 vertices = 128, at 24 bytes each, and 64 * 3 = 192 indices, or one triangle
    // for each emitter. The 65th adds nothing.
    EXPECT_EQ(128, vertices.GetVertexCount());
    EXPECT_EQ(128 * 24, vertices.GetDataSize());
    EXPECT_EQ(192, indices.GetIndexCount());
    EXPECT_EQ(64u, indices.GetPrimitiveCount());

    // Exactly the counted bytes: an emitter that would write more is cut at the end.
    std::vector<uint8_t> vertexBytes(static_cast<size_t>(vertices.GetDataSize()));
    EXPECT_EQ(vertices.GetDataSize(), vertices.GetData(vertexBytes.data()));
    EXPECT_EQ(1, vertexBytes[0]);
    // Each emitter fills 2 * 24 = 48 bytes, so the second begins at byte 48. The last byte is 64,
    // from the last emitter listed.
    EXPECT_EQ(2, vertexBytes[48]);
    EXPECT_EQ(64, vertexBytes.back());
    std::vector<uint8_t> indexBytes(static_cast<size_t>(indices.GetDataSize()));
    EXPECT_EQ(indices.GetDataSize(), indices.GetData(indexBytes.data()));
    // Offsets are running sums: the two emitters before it take 2 * 2 = 4 vertices and 2 * 3 = 6
    // indices.
    const SDistortEmitterEntry& third = post->GetDistortEntry(2);
    EXPECT_EQ(4u, third.FirstVertex);
    EXPECT_EQ(6u, third.FirstIndex);
    EXPECT_EQ(2u, third.VertexCount);
    EXPECT_EQ(1u, third.PrimitiveCount);
    uint16_t index = 0;
    // The third emitter's first index is number 6, at byte 12 with two bytes each. Its value 4 is
    // the emitter's first vertex, so the indices are offset into the shared stream.
    std::memcpy(&index, indexBytes.data() + 2 * 6, 2);
    EXPECT_EQ(4u, index);

    // Null destinations write nothing; Render empties the list.
    EXPECT_EQ(0, vertices.GetData(nullptr));
    post->FillDistortIndices(nullptr);
    IRenderInterface* ri = Adapter()->BeginRender(&m_graphic->GetViewport());
    ASSERT_NE(nullptr, ri);
    // No scene was begun, yet Render still empties the list, so emitters do not carry over into
    // the next frame.
    post->Render(ri, m_graphic->GetMainView());
    Adapter()->EndRender(ri);
    EXPECT_EQ(0u, post->GetDistortCount());
    EXPECT_EQ(0, vertices.GetDataSize());
    EXPECT_EQ(0, indices.GetIndexCount());
}

TEST_F(TPostTest, DistortionEmittersAreIgnoredWithoutTheNoiseEffect)
{
    Init();
    SRenderPostProcessor* post = Post();
    TDistortEmitter emitter(1, 4, 6);
    // The row is consulted at each call, so the change counts although Init has already run.
    Row().UsePostNoiseEffect = 0;
    post->AddDistortEmitter(&emitter);
    EXPECT_EQ(0u, post->GetDistortCount());
    Row().UsePostNoiseEffect = 1;
    // The targets made by Init still exist here; the switched-off row alone is enough to refuse
    // the emitter.
    Row().UsePostRender = 0;
    post->AddDistortEmitter(&emitter);
    EXPECT_EQ(0u, post->GetDistortCount());
}

TEST_F(TPostTest, TheEmitterBatchesListDistortingEmittersAndDrawThemOnlyWhenAsked)
{
    Init();
    SRenderPostProcessor* post = Post();
    SEmitterBatch* batch = m_graphic->GetEmitterBatch(0);
    ASSERT_NE(nullptr, batch);
    // Starts from an empty batch so that the record counts below come from these two emitters
    // only.
    batch->Clear();
    TDistortEmitter listed(1, 4, 6);
    // With the distortion flag alone, the emitter goes to the post processor's list and leaves no
    // record to draw.
    listed.Flags = IEmitter::BATCH_DISTORT;
    listed.Material = post->GetSceneTarget(0)->GetMaterialObject();
    TDistortEmitter drawn(2, 4, 6);
    // The extra drawn flag asks for both: an entry in the distortion list and a record in the
    // batch.
    drawn.Flags =
        IEmitter::BATCH_DISTORT | IEmitter::BATCH_DISTORT_DRAWN | IEmitter::BATCH_UNBATCHABLE;
    drawn.Material = listed.Material;
    batch->AddEmitter(SEmitterBatch::KIND_SIMPLE, &listed, m_graphic->GetMainView());
    EXPECT_EQ(1u, post->GetDistortCount());
    EXPECT_EQ(0u, batch->GetRecordCount());
    batch->AddEmitter(SEmitterBatch::KIND_SIMPLE, &drawn, m_graphic->GetMainView());
    EXPECT_EQ(2u, post->GetDistortCount());
    EXPECT_EQ(1u, batch->GetRecordCount());
    // Drops the record of the local emitter before it goes out of scope, since the batch belongs
    // to the longer-lived graphic.
    batch->Clear();
}

// ---- Tear-down ----

TEST_F(TPostTest, TheLastReleaseLeavesNoTargetOrMaterialAtTheDevice)
{
    Init();
    SRenderPostProcessor* post = Post();
    SceneRect(24, 16, 40, 32);
    // The scene targets take turns: two frames use both.
    DrawFrame();
    DrawFrame();
    SBloomMaterial* bloom = BloomOf(post);
    ASSERT_NE(nullptr, bloom);
    // The keys are copied now because the textures they come from go away with the facade.
    const uint64_t keys[] = {post->GetSceneTarget(0)->GetTextureHandle(),
                             post->GetSceneTarget(1)->GetTextureHandle(),
                             bloom->Targets[0]->ResourceKey, bloom->Targets[1]->ResourceKey};
    SOpenGLES2Adapter* adapter = Adapter();
    for (const uint64_t key : keys)
        EXPECT_EQ(1, adapter->HasResource(key)) << key;
    // Taken after both frames, when the targets are known to be at the device.
    const size_t before = adapter->GetResourceCount();

    // The device outlives the facade here, so that what the facade left is seen.
    adapter->AddRef();
    Release();
    for (const uint64_t key : keys)
        EXPECT_EQ(0, adapter->HasResource(key)) << key;
    // Only a drop is required, not zero, since the check concerns the post processor's resources
    // and not everything the device holds.
    EXPECT_LT(adapter->GetResourceCount(), before);
    // Balances the AddRef above; the adapter must not be used after this.
    adapter->Release();
}
} // namespace
