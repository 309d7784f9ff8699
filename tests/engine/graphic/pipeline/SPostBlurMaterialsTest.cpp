// The off-screen blur materials and the post streams: the bloom material's
// passes with their materials as the device is handed them, the blur
// target's zoom pass and the data of the full-screen and zoom streams.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/base/system/STime.h"
#include "engine/graphic/pipeline/SMotionBlurVertexStream.h"
#include "engine/graphic/pipeline/SPostRenderVertexStream.h"
#include "engine/graphic/pipeline/SRenderPostProcessor.h"
#include "engine/scene/material/SBloomMaterial.h"
#include "engine/scene/material/SBloomPreMaterial.h"
#include "engine/scene/material/SFuzzyTargetTexture.h"
#include "engine/scene/material/SGaussBlurMaterial.h"
#include "engine/scene/material/SMaterialServices.h"
#include "engine/scene/texture/SRenderTargetTexture.h"
#include "tests/engine/graphic/pipeline/TPostFixture.h"
#include "tests/engine/graphic/pipeline/TRecordingRenderInterface.h"

namespace
{
// What a material was when it was set: the kind and the values the blur passes choose.
struct TSetMaterial
{
    // The defaults mark what was not filled in: a luminance of -1 means the material was not a
    // bright pass, and a taps count of 0 means it was not a blur.
    IMaterialSource* material = nullptr;
    float luminance = -1.0f;
    SGraphicObject* source = nullptr;
    float offsets[5] = {};
    float weights[5] = {};
    uint32_t vertical = 0;
    uint32_t taps = 0;
};

// Logs the materials and targets of a blur chain in the order they are set. The values are copied
// inside SetMaterial, so a later change to a material object cannot alter what was noted for an
// earlier pass. A material of neither known kind is still added, with the defaults, which is how
// the depth of field copy shows up.
class TPassRecorder : public TRecordingRenderInterface
{
public:
    int32_t SetMaterial(IMaterialSource* material) override
    {
        TSetMaterial set;
        set.material = material;
        if (auto* bright = dynamic_cast<SBloomPreMaterial*>(material))
        {
            set.luminance = bright->Luminance;
            set.source = bright->Source;
        }
        if (auto* blur = dynamic_cast<SGaussBlurMaterial*>(material))
        {
            set.source = blur->Source;
            std::memcpy(set.offsets, blur->Offsets, sizeof(set.offsets));
            std::memcpy(set.weights, blur->Weights, sizeof(set.weights));
            set.vertical = blur->Vertical;
            set.taps = blur->TapCount;
        }
        Set.push_back(set);
        // Passing the call on keeps the base recorder's own log complete.
        return TRecordingRenderInterface::SetMaterial(material);
    }
    int32_t SetRenderTarget(IMaterialSource* target) override
    {
        Bound.push_back(target);
        Add("SetRenderTarget");
        // A test sets BindResult to 0 to play a device that refuses the target; the attempt is
        // still logged.
        return BindResult;
    }

    std::vector<TSetMaterial> Set;
    std::vector<IMaterialSource*> Bound;
    int32_t BindResult = 1;
};

class TBlurMaterialsTest : public TPostTest
{
protected:
    // Gives null when the post processor's material is missing or of another class, so the tests
    // assert the result before using it.
    SBloomMaterial* Bloom() { return dynamic_cast<SBloomMaterial*>(Post()->GetBloomMaterial()); }
};

// Expects five taps centred on the pixel: the offsets run from -2 to +2 times the spacing, with
// the middle one at 0. With a spacing of 2 / 568 the first offset is -4 / 568.
void ExpectTaps(const TSetMaterial& set, float spacing, uint32_t vertical)
{
    EXPECT_EQ(5u, set.taps);
    EXPECT_EQ(vertical, set.vertical);
    for (int tap = 0; tap < 5; ++tap)
    {
        EXPECT_FLOAT_EQ((tap - 2) * spacing, set.offsets[tap]) << tap;
        EXPECT_FLOAT_EQ(SGaussBlurMaterial::BLOOM_WEIGHTS[tap], set.weights[tap]) << tap;
    }
}

// ---- Bloom ----

TEST_F(TBlurMaterialsTest, BloomRendersAtHalfTheOffScreenSizeWithTheDefaultValues)
{
    Init();
    SBloomMaterial* bloom = Bloom();
    ASSERT_NE(nullptr, bloom);
    bloom->Setup(1136, 640);
    for (SRenderTargetTexture* target : bloom->Targets)
    {
        EXPECT_EQ(568u, target->Width);
        EXPECT_EQ(320u, target->Height);
        EXPECT_EQ(7u, target->DepthFunc);
    }
    EXPECT_EQ(3u, bloom->BlendMode);
    EXPECT_EQ(0u, bloom->DepthWrite);

    TPassRecorder recorder;
    // Both targets are taken before the render, because the passes may change the indices. The
    // mask with 1 reduces an index to 0 or 1.
    SRenderTargetTexture* write = bloom->Targets[bloom->WriteIndex & 1];
    SRenderTargetTexture* read = bloom->Targets[bloom->ReadIndex & 1];
    bloom->RenderToTarget(&recorder);
    // The bright pass into the write target, the blurs into the other and back: the targets
    // take turns, and the result is in the first one.
    ASSERT_EQ(3u, recorder.Set.size());
    EXPECT_EQ((std::vector<IMaterialSource*>{write, read, write}), recorder.Bound);
    EXPECT_FLOAT_EQ(0.6f, recorder.Set[0].luminance);
    // The cast brings the finished scene to the pointer type that Source has, so that the two can
    // be compared as the same object.
    EXPECT_EQ(dynamic_cast<SGraphicObject*>(Post()->GetFinishedScene()), recorder.Set[0].source);
    // The default spread is 2 pixels of the half-size target, turned into texture coordinates by
    // the size along the blur's axis: 568 for the horizontal pass, 320 for the vertical one.
    ExpectTaps(recorder.Set[1], 2.0f / 568.0f, 0);
    EXPECT_EQ(write, recorder.Set[1].source);
    ExpectTaps(recorder.Set[2], 2.0f / 320.0f, 1);
    EXPECT_EQ(read, recorder.Set[2].source);
    EXPECT_EQ(write, bloom->GetRenderTarget());
    EXPECT_EQ(3u, recorder.Of("DrawPrimitive").size());
    // Equal counts mean the render gives back each state it saved.
    EXPECT_EQ(recorder.Of("PushState").size(), recorder.Of("PopState").size());
    EXPECT_EQ(568.0f, bloom->Quad.GetWidth());
    EXPECT_EQ(320.0f, bloom->Quad.GetHeight());

    // The same size again leaves the quad's revision.
    const uint32_t revision = bloom->Quad.GetRevision();
    bloom->RenderToTarget(&recorder);
    EXPECT_EQ(revision, bloom->Quad.GetRevision());
}

TEST_F(TBlurMaterialsTest, BloomTakesALoadedMapsValuesAndCopiesPlainlyForDepthOfField)
{
    Init();
    // The values are set before the map counts as loaded, so the first render proves that they are
    // ignored until then: it still uses 0.6 and not 0.55.
    m_map->m_postValues.BloomThreshold = 0.55f;
    m_map->m_postValues.BloomBlurSpread = 3.0f;
    m_map->m_postValues.DofBlurSpread = 1.5f;
    SBloomMaterial* bloom = Bloom();
    ASSERT_NE(nullptr, bloom);
    bloom->Setup(1136, 640);

    // Not loaded yet: the defaults.
    TPassRecorder unloaded;
    bloom->RenderToTarget(&unloaded);
    ASSERT_EQ(3u, unloaded.Set.size());
    EXPECT_FLOAT_EQ(0.6f, unloaded.Set[0].luminance);

    LoadMap();
    // Each render gets a new recorder, since Set keeps growing and its indices would otherwise
    // refer to the earlier render.
    TPassRecorder loaded;
    bloom->RenderToTarget(&loaded);
    ASSERT_EQ(3u, loaded.Set.size());
    EXPECT_FLOAT_EQ(0.55f, loaded.Set[0].luminance);
    ExpectTaps(loaded.Set[1], 3.0f / 568.0f, 0);

    // In this mode the first pass draws the finished scene itself, with no brightness threshold,
    // and the blurs take the depth of field spread of 1.5 instead of the bloom spread of 3.
    bloom->SetDepthOfFieldMode(1);
    TPassRecorder depth;
    bloom->RenderToTarget(&depth);
    ASSERT_EQ(3u, depth.Set.size());
    EXPECT_EQ(Post()->GetFinishedScene(), depth.Set[0].material);
    ExpectTaps(depth.Set[1], 1.5f / 568.0f, 0);
    ExpectTaps(depth.Set[2], 1.5f / 320.0f, 1);
}

TEST_F(TBlurMaterialsTest, BloomStopsAtATargetThatCannotBeBound)
{
    Init();
    SBloomMaterial* bloom = Bloom();
    ASSERT_NE(nullptr, bloom);
    TPassRecorder recorder;
    recorder.BindResult = 0;
    const uint32_t read = bloom->ReadIndex;
    bloom->RenderToTarget(&recorder);
    EXPECT_TRUE(recorder.Set.empty());
    // The refusal must end the chain at the first bind, yet the saved state is still restored:
    // PushState has its PopState.
    EXPECT_EQ(std::vector<std::string>({"PushState", "SetRenderTarget", "PopState"}),
              recorder.Calls);
    // A failed render must not swap the targets, or the next reader would be given an image that
    // was not drawn.
    EXPECT_EQ(read, bloom->ReadIndex);
}

// ---- The blur target ----

TEST_F(TBlurMaterialsTest, TheBlurTargetZoomsItsLastImageIntoItsOtherTarget)
{
    Init();
    SObject* object = SCRuntime::CreateObjectByName("SFuzzyTargetTexture");
    SFuzzyTargetTexture* fuzzy = dynamic_cast<SFuzzyTargetTexture*>(object);
    ASSERT_NE(nullptr, fuzzy);
    TPassRecorder recorder;
    fuzzy->RenderToTarget(&recorder);
    // Sized at the first render from the off-screen size.
    EXPECT_EQ(64u, fuzzy->Targets[0]->Width);
    EXPECT_EQ(48u, fuzzy->Targets[1]->Height);
    // The two targets swap roles: target 0 is the image sampled and target 1 is the one drawn
    // into, which then becomes the result. Sampling and drawing thus use different textures.
    EXPECT_EQ(std::vector<IMaterialSource*>{fuzzy->Targets[1]}, recorder.Bound);
    ASSERT_EQ(1u, recorder.Set.size());
    EXPECT_EQ(fuzzy->Targets[0], recorder.Set[0].material);
    EXPECT_EQ(std::vector<std::string>{"SetVertexFormat 1"}, recorder.Of("SetVertexFormat"));
    // Five layers of two triangles give the 10 triangles and 30 vertices.
    EXPECT_EQ(std::vector<std::string>{"DrawPrimitive 3 0 10 0 30 0"},
              recorder.Of("DrawPrimitive"));
    EXPECT_EQ(&fuzzy->Stream, recorder.VertexStream);
    // The zoom mode reads 0 once the render is over, although the stream test below needs mode 1
    // to get vertices.
    EXPECT_EQ(0u, fuzzy->Stream.GetZoomMode());
    EXPECT_EQ(fuzzy->Targets[1], fuzzy->GetRenderTarget());
    object->Release();
}

TEST(SPostMaterialsRegistryTest, TheBlurMaterialsAreBitmapMaterialsMadeByName)
{
    for (const char* name : {"SBloomMaterial", "SFuzzyTargetTexture"})
    {
        SCOPED_TRACE(name);
        SObject* object = SCRuntime::CreateObjectByName(name);
        ASSERT_NE(nullptr, object);
        EXPECT_EQ(1, object->IsKindOf(SCRuntime::FindClass("SBitmapMaterial")));
        IMaterialSource* material = dynamic_cast<IMaterialSource*>(object);
        ASSERT_NE(nullptr, material);
        // Asserted first because the next statement calls through this pointer.
        ASSERT_NE(nullptr, material->AsBitmapMaterial());
        // Before a render the result is the read target, an empty render target.
        IMaterialSource* result = material->AsBitmapMaterial()->GetRenderSource();
        ASSERT_NE(nullptr, result);
        EXPECT_EQ(
            1, result->GetMaterialObject()->IsKindOf(SCRuntime::FindClass("SRenderTargetTexture")));
        object->Release();
    }
}

// ---- What every scene resource takes of the facade ----

// The test clock from a start well past 0 until the test ends.
struct TTestClock
{
    // Tied to the object's lifetime, so the test clock is cleared even when an assertion leaves
    // the test early and does not carry over into other tests.
    TTestClock() { STimeSetTestMilliSecondes(1000000); }
    ~TTestClock() { STimeClearTestClock(); }
};

TEST_F(TBlurMaterialsTest, TheResourcesRunOnTheFacadesClockUntilTheFacadeGoes)
{
    // Declared before Init so that the facade starts on the test clock already.
    TTestClock clock;
    Init();
    m_graphic->Tick();
    for (int frame = 0; frame < 2; ++frame)
    {
        // The clock moves only when told to: two steps of 40 milliseconds give the facade a total
        // time above 0 to compare with.
        STimeAdvanceTestMilliSecondes(40);
        m_graphic->Tick();
    }
    ASSERT_GT(m_graphic->GetTotalTime(), 0.0f);
    EXPECT_FLOAT_EQ(m_graphic->GetTotalTime(), SMaterialTime());
    EXPECT_FLOAT_EQ(m_graphic->GetCycleTime(), SMaterialWrappedTime());
    Release();
    // With the facade released, both material times fall back to 0 instead of keeping the last
    // values.
    EXPECT_EQ(0.0f, SMaterialTime());
    EXPECT_EQ(0.0f, SMaterialWrappedTime());
}

// ---- Streams ----

TEST(SPostStreamsTest, TheFullScreenQuadSamplesTheTopOfATargetAtTheTopOfTheScreen)
{
    SPostRenderVertexStream quad;
    quad.SetSize(64.0f, 48.0f);
    // Six vertices of five floats (x, y, z, u, v) make 30 floats, or 120 bytes.
    ASSERT_EQ(120, quad.GetDataSize());
    float data[30] = {};
    ASSERT_EQ(1, quad.GetData(data));
    // One vertex is five numbers. The v coordinate runs against y: it is 1 at y = 0 and 0 at y =
    // 48, while u follows x from 0 to 1.
    const float expected[30] = {0, 0,  0.5f, 0, 1, 64, 0, 0.5f, 1, 1, 0,  48, 0.5f, 0, 0,
                                0, 48, 0.5f, 0, 0, 64, 0, 0.5f, 1, 1, 64, 48, 0.5f, 1, 0};
    for (int i = 0; i < 30; ++i)
        EXPECT_FLOAT_EQ(expected[i], data[i]) << i;
    EXPECT_EQ(0, quad.GetData(nullptr));
}

TEST(SPostStreamsTest, TheZoomStreamLaysFiveLayersOfAFifthOfWhite)
{
    SMotionBlurVertexStream stream;
    stream.SetSize(100.0f, 50.0f);
    // A size alone yields no data; the vertices appear once the zoom mode is set.
    EXPECT_EQ(0, stream.GetDataSize());
    EXPECT_EQ(0, stream.GetData(nullptr));
    stream.SetZoomMode(1);
    // A layer is 6 vertices of 24 bytes, 144 in total, so the five layers take 720 bytes.
    ASSERT_EQ(5 * 144, stream.GetDataSize());
    ASSERT_EQ(30, stream.GetVertexCount());
    std::vector<uint8_t> bytes(static_cast<size_t>(stream.GetDataSize()));
    ASSERT_EQ(1, stream.GetData(bytes.data()));
    // Mirrors the 24 bytes of a stream vertex, so the 720 bytes copied below fill exactly 30 of
    // these.
    struct TVertex
    {
        float x, y, z;
        uint32_t color;
        float u, v;
    };
    std::vector<TVertex> vertices(30);
    std::memcpy(vertices.data(), bytes.data(), bytes.size());
    for (const TVertex& vertex : vertices)
    {
        // 33 hex is 51, a fifth of 255, so five layers added together reach full white.
        EXPECT_EQ(0xFF333333u, vertex.color);
        EXPECT_FLOAT_EQ(1.0f, vertex.z);
    }
    // Layer 5: the corners (0, 0), (w, 0), (0, h), (0, h), (w, 0), (w, h), inset by 0.05
    // vertically and 0.05 x w / h horizontally.
    const TVertex* layer = &vertices[24];
    // With w / h = 100 / 50 = 2, the horizontal inset is 0.05 x 2 = 0.1: u runs from 0.1 to 0.9
    // and v from 0.05 to 0.95. The positions still cover the full size, so a smaller part of the
    // image is stretched over it, which makes the zoom.
    const float corners[6][4] = {{0, 0, 0.1f, 0.05f},   {100, 0, 0.9f, 0.05f},
                                 {0, 50, 0.1f, 0.95f},  {0, 50, 0.1f, 0.95f},
                                 {100, 0, 0.9f, 0.05f}, {100, 50, 0.9f, 0.95f}};
    for (int i = 0; i < 6; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(corners[i][0], layer[i].x);
        EXPECT_FLOAT_EQ(corners[i][1], layer[i].y);
        EXPECT_FLOAT_EQ(corners[i][2], layer[i].u);
        EXPECT_FLOAT_EQ(corners[i][3], layer[i].v);
    }
    // The first layer has an inset of 0.01, against 0.05 for the fifth, with the same factor of 2
    // on u.
    EXPECT_FLOAT_EQ(0.01f * 2.0f, vertices[0].u);
    EXPECT_FLOAT_EQ(0.01f, vertices[0].v);
}
} // namespace
