// The uniform values of a draw: where each id's value comes from, the GL call
// that sends it, and which ids are compared with the program's cache before
// they go again.
#include "engine/graphic/device/SOpenGLES2RenderInterface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "engine/graphic/device/SEngineCapability.h"
#include "engine/graphic/device/SRenderLight.h"
#include "engine/graphic/device/SUniformLocaltion.h"
#include "tests/engine/graphic/device/TDrawDevice.h"

namespace
{
// Where the uniform tests send values: no program is current, so every uniform entry only
// records.
constexpr GLint FAKE_LOCATION = 7;

// Makes the recorder note these calls without passing them on, since the made-up location belongs
// to no program. The six entries are the calls that the id table below expects, so an id sent
// through another GL entry needs that entry added here as well.
void SkipUniforms(TGLRecorder& recorder)
{
    recorder.Skip<&SGLDispatch::Uniform1f>();
    recorder.Skip<&SGLDispatch::Uniform1fv>();
    recorder.Skip<&SGLDispatch::Uniform2fv>();
    recorder.Skip<&SGLDispatch::Uniform3fv>();
    recorder.Skip<&SGLDispatch::Uniform4fv>();
    recorder.Skip<&SGLDispatch::UniformMatrix4fv>();
}

// Sets nothing but the location, so the cached value and the rest of the entry keep their
// defaults. Tests pass -1 to stand for a uniform that the program does not use.
SUniformLocaltion Entry(GLint location = FAKE_LOCATION)
{
    SUniformLocaltion entry;
    entry.Location = location;
    return entry;
}

// Reads the value that the last upload left in the entry. The count has to stay within the entry's
// storage; the largest read in these tests is the 16 floats of a matrix.
std::vector<float> Floats(const SUniformLocaltion& entry, size_t count)
{
    return std::vector<float>(entry.Value, entry.Value + count);
}

// Colour ids such as SUT_TFactor keep their packed word in the entry, not four floats. Copying the
// bits avoids an aliasing violation, and comparing integers is exact where some patterns,
// 0xFFFFFFFF for one, would read as NaN and never equal themselves.
uint32_t PackedWord(const SUniformLocaltion& entry)
{
    uint32_t word = 0;
    std::memcpy(&word, entry.Value, sizeof(word));
    return word;
}

// Flattens a matrix to the same form as Floats, so that a single EXPECT_EQ compares all 16
// elements exactly.
std::vector<float> MatrixFloats(const SMatrix4& matrix)
{
    return std::vector<float>(matrix.m, matrix.m + 16);
}
} // namespace

// Runs the test bodies inside an open frame. The base fixture is set up before the frame begins
// and torn down after it ends, because the frame calls work on the device that it provides.
class TUniformTest : public TDrawTest
{
protected:
    void SetUp() override
    {
        TDrawTest::SetUp();
        BeginFrame();
    }
    void TearDown() override
    {
        EndFrame();
        TDrawTest::TearDown();
    }
};

// Sends each id twice with an unchanged state. UploadUniform sends regardless and fills the entry,
// so the UploadUniformIfChanged that follows makes no call for a compared id and exactly one for
// the others. A new id belongs in this table with its call, its count and its cache behaviour.
TEST_F(TUniformTest, EachIdGoesThroughItsCallAndIsComparedOrNot)
{
    struct Case
    {
        int32_t id;
        const char* call;
        double count; // elements; for glUniform1f the value
        bool compared;
    };
    const Case cases[] = {
        {SUT_LocalToScreen, "glUniformMatrix4fv", 1, true},
        {SUT_LocalToView, "glUniformMatrix4fv", 1, true},
        {SUT_AutoCoordMat, "glUniformMatrix4fv", 1, true},
        {SUT_TFactor, "glUniform4fv", 1, true},
        {SUT_AlphaAndScale, "glUniform4fv", 1, true},
        {SUT_FogDistance, "glUniform4fv", 1, true},
        {SUT_FogColor, "glUniform4fv", 1, true},
        {SUT_wAmbientColor, "glUniform4fv", 1, true},
        {SUT_BumpMat, "glUniform4fv", 1, true},
        {SUT_BumpScale, "glUniform1fv", 1, true},
        {SUT_BumpOffset, "glUniform1fv", 1, true},
        {SUT_EdgeColor, "glUniform4fv", 1, true},
        {SUT_EyeDir, "glUniform3fv", 1, true},
        {SUT_TotalTime, "glUniform1fv", 1, true},
        {SUT_TexCoordSpeed, "glUniform2fv", 1, false},
        {SUT_BloomLuminance, "glUniform1fv", 1, true},
        {SUT_TexCoordOffset, "glUniform1fv", 5, false},
        {SUT_TexCoordWeight, "glUniform1fv", 5, false},
        {SUT_BloomIntensity, "glUniform1fv", 1, false},
        {SUT_BaseIntensity, "glUniform1fv", 1, false},
        {SUT_BloomSaturation, "glUniform1fv", 1, false},
        {SUT_BaseSaturation, "glUniform1fv", 1, false},
        {SUT_DofParams, "glUniform4fv", 1, false},
        {SUT_DofCoCFilter, "glUniform4fv", 12, false},
        {SUT_PrePixelPercent, "glUniform4fv", 1, false},
        {SUT_BasePixelPercent, "glUniform4fv", 1, false},
        {SUT_ViewToLocal, "glUniformMatrix4fv", 1, true},
        {SUT_wLightDirection, "glUniform3fv", 1, true},
        {SUT_wLightDirectionNormalMap, "glUniform3fv", 1, false},
        {SUT_wLightColor, "glUniform4fv", 1, true},
        {SUT_wPointLightColor, "glUniform4fv", 1, true},
        {SUT_wPointLightPR, "glUniform4fv", 1, true},
        {SUT_NoiseSpeed, "glUniform2fv", 1, false},
        {SUT_NoiseTime2, "glUniform2fv", 1, false},
        {SUT_NoiseDistortionPower, "glUniform1fv", 1, false},
        {SUT_NoiseHeightPower, "glUniform4fv", 1, false},
        {SUT_CameraPos, "glUniform3fv", 1, false},
        {SUT_CorrosionParam, "glUniform4fv", 1, false},
        {SUT_CorrosionColor, "glUniform4fv", 1, false},
        {SUT_CorrosionUVScale, "glUniform4fv", 1, false},
        {SUT_BlurFadePower, "glUniform1f", 0.95f, false},
        {SUT_RimLightingParam, "glUniform4fv", 1, false},
        {SUT_RimLightingColor, "glUniform4fv", 1, false},
        {SUT_SpecularPower, "glUniform2fv", 1, false},
    };
    const SOpenGLES2MaterialState& state = NewState();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.id);
        // A new entry for each id keeps the value cached for one case from deciding whether the
        // next one is sent.
        SUniformLocaltion entry = Entry();
        TGLRecorder recorder;
        SkipUniforms(recorder);
        RI().UploadUniform(c.id, entry, state);
        ASSERT_EQ(1u, recorder.Calls().size());
        EXPECT_EQ(c.call, recorder.Calls()[0].name);
        EXPECT_EQ(FAKE_LOCATION, recorder.Calls()[0].args[0]);
        // The second argument is the element count for the vector and matrix calls, but the value
        // itself for glUniform1f. That is why SUT_BlurFadePower lists 0.95f, which widens to
        // double without loss.
        EXPECT_DOUBLE_EQ(c.count, recorder.Calls()[0].args[1]);
        // The same value again.
        recorder.Clear();
        RI().UploadUniformIfChanged(c.id, entry, state);
        EXPECT_EQ(c.compared ? 0u : 1u, recorder.Calls().size());
    }
}

// The entries have a usable location, so the missing calls are due to the ids and not to a
// location of -1. No entry points are skipped because none should be reached.
TEST_F(TUniformTest, UnitIdsAndUnknownIdsAreNotSentHere)
{
    const SOpenGLES2MaterialState& state = NewState();
    std::vector<int32_t> ids = {-1, 1, 2, SUT_NoiseBitmap, SUT_ViewportMaskBitmap, SUT_COUNT, 1000};
    // Walks the ids from SUT_Texture0 to SUT_TexMat7 inclusive, which relies on them being
    // consecutive in the enum.
    for (int32_t id = SUT_Texture0; id <= SUT_TexMat7; ++id)
        ids.push_back(id);
    TGLRecorder recorder;
    for (int32_t id : ids)
    {
        SUniformLocaltion entry = Entry();
        RI().UploadUniform(id, entry, state);
        RI().UploadUniformIfChanged(id, entry, state);
    }
    EXPECT_TRUE(recorder.Calls().empty());
}

TEST_F(TUniformTest, ValuesComeFromSnapshotStateAndDevice)
{
    SOpenGLES2MaterialState& state = NewState();
    // The inputs differ from one another where they share a uniform, so a swapped component shows
    // up in the comparison below.
    state.AlphaRef = 100;
    state.ColorScale = 2.0f;
    state.VertexColorScale = 3.0f;
    state.BumpMatrix.m[0] = 1.5f;
    state.BumpMatrix.m[1] = 2.5f;
    state.BumpMatrix.m[4] = 3.5f;
    state.BumpMatrix.m[5] = 4.5f;
    state.TFactor = 0x80FF4000;
    state.CorrosionUVScale[0] = 2.0f;
    state.CorrosionUVScale[1] = 3.0f;
    state.CorrosionUVOffset[0] = 0.25f;
    state.CorrosionUVOffset[1] = 0.5f;
    state.CorrosionThreshold = 0.3f;
    state.CorrosionParamY = 0.7f;
    RI().SetFog(1, nullptr, 5.0f, 50.0f);
    // Packed with alpha in the top byte, then red, green and blue. The uniform puts alpha last, so
    // 0x80402010 becomes 0x40, 0x20, 0x10, 0x80, each divided by 255.
    const uint32_t ambient = 0x80402010;
    RI().SetAmbientColor(&ambient);
    const float rim[4] = {0.1f, 0.2f, 0.3f, 0.4f};
    Adapter()->SetGlobalParam(rim);
    // Two ticks show that time adds up: 0.5 + 0.25 gives 0.75, which binary floats hold exactly.
    Adapter()->Tick(0.5f);
    Adapter()->Tick(0.25f);

    struct Case
    {
        int32_t id;
        std::vector<float> want;
    };
    // The comparison is exact, so the constants must be the ones the device uses: 100 *
    // 0.00392156f is not the same float as 100 / 255.0f. The bump matrix goes out as elements 0,
    // 4, 1, 5, which turns 1.5, 2.5, 3.5, 4.5 into 1.5, 3.5, 2.5, 4.5.
    const Case cases[] = {
        {SUT_AlphaAndScale, {100 * 0.00392156f, 2.0f, 3.0f, 0.0f}},
        {SUT_FogDistance, {5.0f, 50.0f, 0.0f, 0.0f}},
        {SUT_wAmbientColor, {0x40 / 255.0f, 0x20 / 255.0f, 0x10 / 255.0f, 0x80 / 255.0f}},
        {SUT_BumpMat, {1.5f, 3.5f, 2.5f, 4.5f}},
        {SUT_TotalTime, {0.75f}},
        {SUT_RimLightingParam, {0.1f, 0.2f, 0.3f, 0.4f}},
        {SUT_CorrosionUVScale, {2.0f, 3.0f, 0.25f, 0.5f}},
        {SUT_CorrosionParam, {0.3f, 0.7f, 0.0f, 0.0f}},
        {SUT_SpecularPower, {1.0f, 16.0f}},
        {SUT_DofParams, {50.0f, 50.0f, 10000.0f, 1.0f}},
    };
    TGLRecorder recorder;
    SkipUniforms(recorder);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.id);
        SUniformLocaltion entry = Entry();
        RI().UploadUniform(c.id, entry, state);
        EXPECT_EQ(c.want, Floats(entry, c.want.size()));
    }
    // Colours from a packed value keep the packed word.
    SUniformLocaltion tfactor = Entry();
    RI().UploadUniform(SUT_TFactor, tfactor, state);
    EXPECT_EQ(0x80FF4000u, PackedWord(tfactor));
}

TEST_F(TUniformTest, TransformsAreProductsOfTheSnapshotsMatrices)
{
    const SOpenGLES2MaterialState& state = NewState();
    SMatrix4 world = TTranslation(1, 2, 3);
    world.m[1] = 0.5f; // not symmetric
    // Unequal scales make the order of the product visible: the 0.5 in element 1 of the world
    // matrix becomes 1.5 in one order and 1 in the other.
    const SMatrix4 view = TScale(2, 3, 4);
    SMatrix4 projection = TScale(0.5f, 0.5f, 0.5f);
    projection.m[11] = 1.0f;
    RI().SetTransform(0, &world);
    RI().SetTransform(1, &view);
    RI().SetTransform(2, &projection);
    const SMatrix4 worldView = SMatrixMultiply(world, view);
    // SUT_ViewToLocal is expected to be the transpose of world times view, not a general inverse.
    // The two agree for a pure rotation, but not for the scaled and translated matrices used here.
    SMatrix4 transposed;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            transposed.m[c * 4 + r] = worldView.m[r * 4 + c];

    TGLRecorder recorder;
    SkipUniforms(recorder);
    SUniformLocaltion screen = Entry();
    SUniformLocaltion local = Entry();
    SUniformLocaltion viewToLocal = Entry();
    RI().UploadUniform(SUT_LocalToScreen, screen, state);
    RI().UploadUniform(SUT_LocalToView, local, state);
    RI().UploadUniform(SUT_ViewToLocal, viewToLocal, state);
    // World times view is formed first and then multiplied by the projection. Float products are
    // not associative, so another grouping could fail this exact comparison.
    EXPECT_EQ(MatrixFloats(SMatrixMultiply(worldView, projection)), Floats(screen, 16));
    EXPECT_EQ(MatrixFloats(worldView), Floats(local, 16));
    EXPECT_EQ(MatrixFloats(transposed), Floats(viewToLocal, 16));
    // Sent untransposed.
    EXPECT_EQ(0, recorder.Calls()[0].args[2]);
}

// Goes through real draws and the program's own cache entries, unlike the tests that hand in an
// entry of their own.
TEST_F(TUniformTest, LocalToScreenGoesOnceUntilTheWorldChanges)
{
    BindQuad(TQuadLayout::Position, 3);
    SOpenGLES2MaterialState& state = NewState();
    state.ShaderConfig.PixelFlags = SPF_TFACTOR;
    // Preparing the draw selects the pending program, which has to exist before its uniform
    // location can be looked up.
    ASSERT_EQ(1, RI().PrepareDraw(&state, Top().CullMode, 1));
    const GLint location = LocationOf(Pending().Program, SUT_LocalToScreen);
    // With a location of -1 there would be no uniform to count calls for, and the checks below
    // would say nothing about the cache.
    ASSERT_NE(-1, location);

    TGLRecorder recorder;
    ASSERT_EQ(1, DrawQuad());
    EXPECT_EQ(1u, TUniformCallsAt(recorder, location).size());
    recorder.Clear();
    ASSERT_EQ(1, DrawQuad());
    EXPECT_TRUE(TUniformCallsAt(recorder, location).empty());
    // Moving the world changes the combined matrix, so it no longer matches the cached one and has
    // to go again.
    const SMatrix4 world = TTranslation(0.5f, 0, 0);
    RI().SetTransform(0, &world);
    recorder.Clear();
    ASSERT_EQ(1, DrawQuad());
    EXPECT_EQ(1u, TUniformCallsAt(recorder, location).size());
}

// The count sent is the smaller of BlurTapCount and 5: 10 becomes 5, 5 and 3 stay as they are, and
// 0 makes no call.
TEST_F(TUniformTest, BlurTapsAreAtMostFive)
{
    SOpenGLES2MaterialState& state = NewState();
    for (uint32_t taps : {10u, 5u, 3u, 0u})
    {
        SCOPED_TRACE(taps);
        state.BlurTapCount = taps;
        TGLRecorder recorder;
        SkipUniforms(recorder);
        SUniformLocaltion offsets = Entry();
        SUniformLocaltion weights = Entry();
        RI().UploadUniform(SUT_TexCoordOffset, offsets, state);
        RI().UploadUniform(SUT_TexCoordWeight, weights, state);
        const std::vector<TArgs> calls = TArgsOf(recorder, "glUniform1fv");
        if (taps == 0)
        {
            EXPECT_TRUE(calls.empty()); // nothing to send
            continue;
        }
        ASSERT_EQ(2u, calls.size());
        EXPECT_EQ(std::min(taps, 5u), calls[0][1]);
        EXPECT_EQ(std::min(taps, 5u), calls[1][1]);
        // The call is given the address of the state's own array, not of a copy in the entry. This
        // fits the id table, where neither blur id is compared with the cache.
        EXPECT_EQ(double(reinterpret_cast<uintptr_t>(state.TexCoordOffsets)), calls[0][2]);
        EXPECT_EQ(double(reinterpret_cast<uintptr_t>(state.TexCoordWeights)), calls[1][2]);
    }
}

TEST_F(TUniformTest, LightsTurnedOffSendTheirZerosOnce)
{
    SEngineCapability row;
    // Set before the lights so that the point light ids carry the light's values.
    row.PointLightEnable = 1;
    Adapter()->SetRenderSettings(&row);
    const SOpenGLES2MaterialState& state = NewState();
    RI().SetLighting(1, 0, 0, 0, nullptr, 0);
    SRenderLight directional;
    directional.Kind = SRenderLight::KIND_DIRECTIONAL;
    directional.Color = 0xFFFFFFFF;
    directional.Direction[1] = -1.0f;
    // Kind is left at its default, which the test relies on being a point light.
    SRenderLight point;
    point.Color = 0xFF00FF00;
    point.Position[0] = 4.0f;
    point.Range = 9.0f;
    RI().SetLight(0, &directional);
    RI().SetLight(1, &point);
    const int32_t ids[] = {SUT_wLightDirection, SUT_wLightColor, SUT_wPointLightColor,
                           SUT_wPointLightPR};
    SUniformLocaltion entries[4] = {Entry(), Entry(), Entry(), Entry()};
    TGLRecorder recorder;
    SkipUniforms(recorder);
    // Fills the four entries with lit values, so the zeros that follow count as a change.
    for (int i = 0; i < 4; ++i)
        RI().UploadUniform(ids[i], entries[i], state);
    EXPECT_EQ((std::vector<float>{0, -1, 0}), Floats(entries[0], 3));
    EXPECT_EQ((std::vector<float>{0, 1, 0, 1}), Floats(entries[2], 4));
    // The position takes the first three components and the range the fourth, giving 4, 0, 0, 9.
    EXPECT_EQ((std::vector<float>{4, 0, 0, 9}), Floats(entries[3], 4));

    // Lighting off: zeros, once.
    RI().SetLighting(0, 0, 0, 0, nullptr, 0);
    recorder.Clear();
    for (int i = 0; i < 4; ++i)
        RI().UploadUniformIfChanged(ids[i], entries[i], state);
    // Four calls, because every cached value was non-zero. The entries now hold zeros, so the next
    // pass finds nothing to send.
    EXPECT_EQ(4u, recorder.Calls().size());
    for (const SUniformLocaltion& entry : entries)
        EXPECT_EQ((std::vector<float>{0, 0, 0, 0}), Floats(entry, 4));
    recorder.Clear();
    for (int i = 0; i < 4; ++i)
        RI().UploadUniformIfChanged(ids[i], entries[i], state);
    EXPECT_TRUE(recorder.Calls().empty());

    // Lighting on without a directional light: the directional values stay zero.
    RI().SetLighting(1, 0, 0, 0, nullptr, 0);
    // The point light takes slot 0, which held the directional light before, so a slot is not tied
    // to one kind.
    RI().SetLight(0, &point);
    recorder.Clear();
    for (int i = 0; i < 4; ++i)
        RI().UploadUniformIfChanged(ids[i], entries[i], state);
    // The two calls are the point light's colour and its position with range. The direction and
    // the directional colour still equal their cached zeros.
    EXPECT_EQ(2u, recorder.Calls().size());
}

// The palette is tracked by the bone count instead of by comparing values: an upload sends the
// pending matrices and resets the count to 0. Bones must therefore be set again before another
// upload can send them.
TEST_F(TUniformTest, BonesGoOnceAfterEachSetBoneMatrices)
{
    const SOpenGLES2MaterialState& state = NewState();
    SMatrix4 bones[3] = {TTranslation(1, 0, 0), TTranslation(0, 1, 0), TTranslation(0, 0, 1)};
    RI().SetBoneMatrices(3, bones);
    SUniformLocaltion entry = Entry();
    TGLRecorder recorder;
    SkipUniforms(recorder);
    RI().UploadUniform(SUT_BoneMatries, entry, state);
    ASSERT_EQ(1u, recorder.Calls().size());
    // One call carries all three matrices, untransposed, starting at the first matrix of the
    // device's palette.
    EXPECT_EQ((TArgs{FAKE_LOCATION, 3, GL_FALSE,
                     double(reinterpret_cast<uintptr_t>(RI().GetBonePalette()[0].m))}),
              recorder.Calls()[0].args);
    EXPECT_EQ(0u, RI().GetBoneCount());
    // A skinned draw without new bones sends none.
    recorder.Clear();
    RI().UploadUniform(SUT_BoneMatries, entry, state);
    RI().UploadUniformIfChanged(SUT_BoneMatries, entry, state);
    EXPECT_TRUE(recorder.Calls().empty());
    // A program without the palette takes none, but the bones are spent all the same.
    RI().SetBoneMatrices(2, bones);
    // The count drops to 0 even though nothing is sent, so these bones cannot reach a later
    // program that does have the palette.
    SUniformLocaltion unused = Entry(-1);
    RI().UploadUniform(SUT_BoneMatries, unused, state);
    EXPECT_TRUE(recorder.Calls().empty());
    EXPECT_EQ(0u, RI().GetBoneCount());
}

TEST_F(TUniformTest, FogColourComesFromTheStateWhenItOverrides)
{
    SOpenGLES2MaterialState& state = NewState();
    const uint32_t snapshotFog = 0xFF112233;
    RI().SetFog(1, &snapshotFog, 0.0f, 1.0f);
    // Has no effect yet: until FogColorOverride is set, the colour given to SetFog is the one that
    // goes.
    state.FogColor = 0xFF445566;
    TGLRecorder recorder;
    SkipUniforms(recorder);
    SUniformLocaltion entry = Entry();
    RI().UploadUniform(SUT_FogColor, entry, state);
    EXPECT_EQ(snapshotFog, PackedWord(entry));
    state.FogColorOverride = 1;
    recorder.Clear();
    // The entry still caches the SetFog colour, so turning on the override counts as a change and
    // produces one call.
    RI().UploadUniformIfChanged(SUT_FogColor, entry, state);
    EXPECT_EQ(1u, recorder.Calls().size());
    EXPECT_EQ(0xFF445566u, PackedWord(entry));
}

// Takes one id that is compared with the cache and one that is not, as both must stop at a
// location of -1. GL would silently ignore such a call, so making it would be wasted work.
TEST_F(TUniformTest, UnusedLocationsCostNoCall)
{
    const SOpenGLES2MaterialState& state = NewState();
    TGLRecorder recorder;
    SUniformLocaltion entry = Entry(-1);
    RI().UploadUniform(SUT_TFactor, entry, state);
    RI().UploadUniform(SUT_DofParams, entry, state);
    EXPECT_TRUE(recorder.Calls().empty());
}
