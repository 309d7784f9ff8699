/*
 * Checks the shader warm-up that the adapter runs inside SetDisplayMode from the list of keys
 * given at Create. Each key that can be built is linked into the shader cache and, if the folder
 * has no marker file from an earlier start and the application is active, drawn with once; the
 * marker is then left for the next start. The tests watch this through recorded GL calls, the
 * files in a temporary folder and the reported counts, which land in one global list. A recorder
 * has to exist before SetDisplayMode to see the warm-up.
 */
#include "engine/graphic/device/SOpenGLES2Adapter.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/system/STime.h"
#include "engine/graphic/device/SPreShaderConfig.h"
#include "platform/SPlatformApplication.h"
#include "tests/engine/base/support/TTempDir.h"
#include "tests/engine/graphic/device/TGLHeadless.h"
#include "tests/engine/graphic/device/TGLRecorder.h"

namespace
{
// The counts the device reported, in order (the callback has no user value).
std::vector<std::array<int32_t, 2>> g_preShaderCounts;

void KeepPreShaderCount(const int32_t* doneAndTotal)
{
    // The two numbers are copied, so the list stays readable after the device's array is gone.
    g_preShaderCounts.push_back({doneAndTotal[0], doneAndTotal[1]});
}

SPreShaderConfig PreShaderKey(int32_t pixelClass, int32_t type, int32_t pixelFlags = 0,
                              int32_t vertexFlags = 0)
{
    SPreShaderConfig key;
    key.PixelClass = pixelClass;
    key.VertexType = type;
    key.PixelFlags = pixelFlags;
    key.VertexFlags = vertexFlags;
    return key;
}

// Five keys that build, each its own program.
std::vector<SPreShaderConfig> FiveKeys()
{
    // The first two differ only in a pixel flag and the last two only in their class, so a program
    // key that left out either would give fewer than the five links the tests count.
    return {PreShaderKey(SPC_MATERIAL, 11), PreShaderKey(SPC_MATERIAL, 11, SPF_VERTEX_COLOR),
            PreShaderKey(SPC_MATERIAL, 14, SPF_FOG, SVF_FOG), PreShaderKey(SPC_MATERIAL, 3),
            PreShaderKey(SPC_DEPTH, 3)};
}

// A key of every program class, with the vertex key that supplies its varyings and the
// textured stages it samples: terrain on type 11 with its layer matrices, noise with its three
// textures and coordinates, the others on type 4 quads.
std::vector<SPreShaderConfig> KeysOfEveryClass()
{
    std::vector<SPreShaderConfig> keys;
    const int32_t layerCoords = SVF_TEX_MATRIX0 | SVertexFlagTexMatrix(1) | SVertexFlagTexMatrix(2);
    for (int32_t pixelClass = SPC_MATERIAL; pixelClass < SPC_COUNT; ++pixelClass)
    {
        SPreShaderConfig key = PreShaderKey(pixelClass, 4);
        int32_t textured = 1;
        // The range check relies on the terrain classes having consecutive values. They get no
        // textured stage here, only the three layer matrices.
        if (pixelClass >= SPC_TERRAIN1 && pixelClass <= SPC_TERRAIN3)
        {
            key.VertexType = 11;
            key.VertexFlags = layerCoords;
            textured = 0;
        }
        else if (pixelClass == SPC_PROJECTED)
        {
            key.VertexFlags = SVF_TEX_MATRIX0;
        }
        else if (pixelClass == SPC_NOISE || pixelClass == SPC_NOISE_RADIAL)
        {
            // Both noise classes sample three textures, but only SPC_NOISE asks for the vertex
            // flag.
            key.VertexFlags = pixelClass == SPC_NOISE ? SVF_NOISE : 0;
            textured = 3;
        }
        key.StageCount = textured;
        for (int32_t j = 0; j < textured; ++j)
        {
            SPixelStageProperty& stage = key.Stages[j];
            stage.HasTexture = 1;
            stage.ColorOp = 2;
            stage.ColorArg2 = 4;
            stage.AlphaOp = 2;
            stage.AlphaArg2 = 4;
        }
        keys.push_back(key);
    }
    return keys;
}

// The marker GL's own renderer string gives: its ASCII letters and digits with the device
// suffix, lower-cased, and ".program".
std::string MarkerFromGL()
{
    // glGetString needs a current context, so call this only after SetDisplayMode.
    const GLubyte* renderer = glGetString(GL_RENDERER);
    std::string name =
        std::string(renderer != nullptr ? reinterpret_cast<const char*>(renderer) : "default") +
        (renderer != nullptr ? "_IOS" : "");
    // "PowerVR SGX 543" becomes "PowerVR SGX 543_IOS" and, with spaces and underscore dropped,
    // "powervrsgx543ios". A null renderer gives plain "default" without the suffix.
    std::string marker;
    for (char c : name)
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            marker += c;
        else if (c >= 'A' && c <= 'Z')
            marker += static_cast<char>(c - 'A' + 'a');
    return marker + ".program";
}

// Devices are made in the tests and not in SetUp, because each test picks its keys and sets up its
// recorder between NewDevice and SetDisplayMode.
class SOpenGLES2AdapterPreShaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_preShaderCounts.clear();
        ASSERT_FALSE(m_dir.Path().empty());
    }
    void TearDown() override
    {
        g_preShaderCounts.clear();
        // Cleared here and not in the test that sets it, so that it is undone even when an ASSERT
        // leaves that test early.
        STimeClearTestClock();
    }

    // A device working in the test's folder, created with `keys` and the count callback.
    std::unique_ptr<THeadlessDevice> NewDevice(const std::vector<SPreShaderConfig>& keys)
    {
        auto device = std::make_unique<THeadlessDevice>(m_dir.Path());
        // The list only borrows the storage of `keys`. Callers pass temporaries that are gone
        // before SetDisplayMode runs, so nothing may read it after Create returns.
        SPreShaderConfigList list;
        list.Configs = keys.data();
        list.Count = static_cast<uint32_t>(keys.size());
        device->Progress().CountCallback = &KeepPreShaderCount;
        device->Create(&list);
        return device;
    }

    bool Exists(const std::string& name) const { return std::filesystem::exists(m_dir / name); }

    // Shared by all devices of a test, so a second one finds the marker the first has left.
    TTempDir m_dir;
};
} // namespace

TEST_F(SOpenGLES2AdapterPreShaderTest, EmptyListCountsToTwentyCompilesNothingAndLeavesTheMarker)
{
    // With the clock held at 5000 the start and end times are equal, which makes the logged cost
    // exactly 0ms.
    STimeSetTestMilliSecondes(5000);
    std::unique_ptr<THeadlessDevice> device = NewDevice({});
    TGLRecorder recorder;
    ASSERT_EQ(1, device->SetDisplayMode());

    // Half of no keys is a total of 0, so the first report is {0, 0}; the closing report is {20,
    // 20} and not a second {0, 0}.
    EXPECT_EQ((std::vector<std::array<int32_t, 2>>{{0, 0}, {20, 20}}), g_preShaderCounts);
    EXPECT_TRUE(recorder.CallsOf("glLinkProgram").empty());
    EXPECT_TRUE(recorder.CallsOf("glDrawArrays").empty());
    EXPECT_EQ((std::vector<std::string>{"Context Init", "Context Capability Check", "Shaders Init",
                                        "Load Shader Program", "Compiling Program"}),
              device->ProgressTexts());
    const std::vector<std::string> lines = device->Lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ("Tolvek Graphic InitPreShader Cost 0ms", lines.back());
    EXPECT_TRUE(Exists(MarkerFromGL())) << MarkerFromGL();
    EXPECT_EQ(MarkerFromGL(), device->Adapter()->GetPreShaderMarkerName());
}

TEST_F(SOpenGLES2AdapterPreShaderTest, FirstStartBuildsEveryProgramAndDrawsOnceWithEach)
{
    const std::vector<SPreShaderConfig> keys = FiveKeys();
    std::unique_ptr<THeadlessDevice> device = NewDevice(keys);
    ASSERT_EQ(5u, device->Adapter()->GetPreShaderConfigs().size());
    TGLRecorder recorder;
    ASSERT_EQ(1, device->SetDisplayMode());
    SOpenGLES2Adapter* adapter = device->Adapter();

    // Half the list, rounded down, is the total; the counts start at two and never pass it.
    ASSERT_FALSE(g_preShaderCounts.empty());
    EXPECT_EQ((std::array<int32_t, 2>{2, 2}), g_preShaderCounts.front());
    EXPECT_EQ((std::array<int32_t, 2>{2, 2}), g_preShaderCounts.back());
    for (const auto& count : g_preShaderCounts)
        EXPECT_LE(count[0], count[1]);
    EXPECT_EQ(4u, g_preShaderCounts.size()); // start, after the 2nd and 4th, end

    for (const SPreShaderConfig& key : keys)
        EXPECT_NE(nullptr, adapter->GetShaderCache().FindProgram(key.GetProgramKey()))
            << key.PixelClass << " " << key.VertexType << " " << key.PixelFlags;
    EXPECT_EQ(5u, recorder.CallsOf("glLinkProgram").size());
    EXPECT_EQ(5u, recorder.CallsOf("glDrawArrays").size());
    // Drawing once with a program means one call of each kind, so five programs give five of both.
    EXPECT_EQ(5u, recorder.CallsOf("glDrawElements").size());
    EXPECT_TRUE(adapter->GetPreShaderConfigs().empty());
    EXPECT_TRUE(Exists(MarkerFromGL()));

    // The warm-up bound GL objects behind the draw's mirror: the next draw binds its own.
    EXPECT_EQ(nullptr, adapter->GetCurrentDeviceState().Program);
    EXPECT_EQ(1u, adapter->GetArrayBufferDirty());
    EXPECT_EQ(1u, adapter->GetTextureBindingDirty());
}

TEST_F(SOpenGLES2AdapterPreShaderTest, SecondStartOnTheSameFolderBuildsButDrawsNothing)
{
    {
        // The scope destroys the first device before the second is made, so only the folder
        // carries over.
        std::unique_ptr<THeadlessDevice> first = NewDevice(FiveKeys());
        ASSERT_EQ(1, first->SetDisplayMode());
        ASSERT_TRUE(Exists(MarkerFromGL()));
    }

    std::unique_ptr<THeadlessDevice> device = NewDevice(FiveKeys());
    TGLRecorder recorder;
    ASSERT_EQ(1, device->SetDisplayMode());
    // Programs belong to their GL context, so the new device has to link all five again. The
    // marker saves only the draws and the buffers made for them.
    EXPECT_EQ(5u, recorder.CallsOf("glLinkProgram").size());
    EXPECT_TRUE(recorder.CallsOf("glDrawArrays").empty());
    EXPECT_TRUE(recorder.CallsOf("glGenBuffers").empty());
}

TEST_F(SOpenGLES2AdapterPreShaderTest, KeysOfEveryClassAreBuiltBeforeTheFirstFrame)
{
    const std::vector<SPreShaderConfig> keys = KeysOfEveryClass();
    {
        std::unique_ptr<THeadlessDevice> first = NewDevice(keys);
        TGLRecorder recorder;
        ASSERT_EQ(1, first->SetDisplayMode());
        for (const SPreShaderConfig& key : keys)
            EXPECT_NE(nullptr, first->Adapter()->GetShaderCache().FindProgram(key.GetProgramKey()))
                << "class " << key.PixelClass;
        EXPECT_EQ(keys.size(), recorder.CallsOf("glDrawArrays").size());
        const std::vector<std::string> lines = first->Lines();
        ASSERT_FALSE(lines.empty());
        // rfind with position 0 tests for a prefix. The clock is not held in this test, so the
        // number of milliseconds is left open.
        EXPECT_EQ(0u, lines.back().rfind("Tolvek Graphic InitPreShader Cost ", 0));
        // A key that fails does not make SetDisplayMode fail, so the log is searched as well.
        for (const std::string& line : lines)
            EXPECT_EQ(std::string::npos, line.find("Failed")) << line;
    }
    std::unique_ptr<THeadlessDevice> second = NewDevice(keys);
    TGLRecorder recorder;
    ASSERT_EQ(1, second->SetDisplayMode());
    EXPECT_EQ(keys.size(), recorder.CallsOf("glLinkProgram").size());
    EXPECT_TRUE(recorder.CallsOf("glDrawArrays").empty());
}

TEST_F(SOpenGLES2AdapterPreShaderTest, VertexFlagsFollowThePixelFlagsExceptForTheDepthPass)
{
    struct Case
    {
        // Fog and normals on the vertex side follow the pixel side. In the first row pixel fog and
        // lighting add both; in the second edge colour adds the normal while the unmatched vertex
        // fog is removed; in the third both go and the point light stays. The depth row keeps its
        // 0 in spite of the same pixel flags as the first.
        int32_t pixelClass;
        int32_t pixelFlags;
        int32_t vertexFlags;
        int32_t built;
    } cases[] = {
        {SPC_MATERIAL, SPF_FOG | SPF_PIXEL_LIGHTING, 0, SVF_FOG | SVF_NORMAL},
        {SPC_MATERIAL, SPF_EDGE_COLOR, SVF_FOG, SVF_NORMAL},
        {SPC_MATERIAL, 0, SVF_FOG | SVF_NORMAL | SVF_POINT_LIGHT, SVF_POINT_LIGHT},
        {SPC_DEPTH, SPF_FOG | SPF_PIXEL_LIGHTING, 0, 0},
    };
    std::vector<SPreShaderConfig> keys;
    for (const Case& c : cases)
        keys.push_back(PreShaderKey(c.pixelClass, 14, c.pixelFlags, c.vertexFlags));
    std::unique_ptr<THeadlessDevice> device = NewDevice(keys);
    ASSERT_EQ(1, device->SetDisplayMode());
    for (const Case& c : cases)
    {
        // The lookup uses the corrected flags. In the first three rows it would miss if the
        // program had been built with the flags as listed.
        const SPreShaderConfig built = PreShaderKey(c.pixelClass, 14, c.pixelFlags, c.built);
        EXPECT_NE(nullptr, device->Adapter()->GetShaderCache().FindProgram(built.GetProgramKey()))
            << c.pixelClass << " " << c.pixelFlags << " " << c.vertexFlags;
    }
}

TEST_F(SOpenGLES2AdapterPreShaderTest, KeyThatFailsIsSkippedAndTheOthersGoOn)
{
    // No program exists for an unknown class: nothing is drawn with it.
    std::vector<SPreShaderConfig> keys = {PreShaderKey(SPC_COUNT, 3),
                                          PreShaderKey(SPC_MATERIAL, 11)};
    std::unique_ptr<THeadlessDevice> device = NewDevice(keys);
    TGLRecorder recorder;
    ASSERT_EQ(1, device->SetDisplayMode());
    // The bad key comes first, so finding the second one shows that the warm-up went on after the
    // failure.
    EXPECT_EQ(nullptr, device->Adapter()->GetShaderCache().FindProgram(keys[0].GetProgramKey()));
    EXPECT_NE(nullptr, device->Adapter()->GetShaderCache().FindProgram(keys[1].GetProgramKey()));
    EXPECT_EQ(1u, recorder.CallsOf("glDrawArrays").size());
    // Two keys give a total of 2 / 2 = 1, and the starting count of two is held down to it. The
    // reports are the start, the one after the second key and the end, so the failed key counts as
    // done.
    EXPECT_EQ((std::vector<std::array<int32_t, 2>>{{1, 1}, {1, 1}, {1, 1}}), g_preShaderCounts);
}

TEST_F(SOpenGLES2AdapterPreShaderTest, InactiveApplicationBuildsButDoesNotDraw)
{
    std::unique_ptr<THeadlessDevice> device = NewDevice(FiveKeys());
    TGLRecorder recorder;
    // Active while the context comes up, inactive from the first program on.
    recorder.SetBehaviour<&SGLDispatch::LinkProgram>(
        +[](GLuint program)
        {
            SPlatformApplication::SetStateProvider([](void*) { return int32_t(2); }, nullptr);
            // Passed on so that the program really links; the behaviour only adds the change of
            // state.
            glLinkProgram(program);
        });
    ASSERT_EQ(1, device->SetDisplayMode());
    EXPECT_EQ(5u, recorder.CallsOf("glLinkProgram").size());
    EXPECT_TRUE(recorder.CallsOf("glDrawArrays").empty());
}

TEST_F(SOpenGLES2AdapterPreShaderTest, DeviceNamesGiveTheirMarkers)
{
    struct Case
    {
        // In the second row the hyphen, brackets and spaces go, but the letter inside "(R)" stays
        // as an r.
        const char* renderer;
        const char* marker;
    } cases[] = {
        {"PowerVR SGX 543", "powervrsgx543ios.program"},
        {"Mesa-Intel(R) UHD 620 (KBL GT2)", "mesaintelruhd620kblgt2ios.program"},
        {nullptr, "default.program"},
    };
    std::unique_ptr<THeadlessDevice> device = NewDevice({});
    ASSERT_EQ(1, device->SetDisplayMode());
    for (const Case& c : cases)
    {
        // The device came up under the real renderer name. The marker name is worked out again at
        // each call, so an override made now still shows.
        TGLRecorder recorder;
        recorder.OverrideString(GL_RENDERER, c.renderer);
        EXPECT_EQ(c.marker, device->Adapter()->GetPreShaderMarkerName());
    }
}

TEST_F(SOpenGLES2AdapterPreShaderTest, MarkerOfAnOverriddenRendererIsCreated)
{
    std::unique_ptr<THeadlessDevice> device = NewDevice(FiveKeys());
    TGLRecorder recorder;
    // Set before SetDisplayMode, because the marker file is named and written during that call.
    recorder.OverrideString(GL_RENDERER, "PowerVR SGX 543");
    ASSERT_EQ(1, device->SetDisplayMode());
    EXPECT_TRUE(Exists("powervrsgx543ios.program"));
    EXPECT_EQ(5u, recorder.CallsOf("glDrawArrays").size());
}

TEST_F(SOpenGLES2AdapterPreShaderTest, SGX535CompilesNothingKeepsTheListAndLeavesItsCache)
{
    std::unique_ptr<THeadlessDevice> device = NewDevice(FiveKeys());
    TGLRecorder recorder;
    recorder.OverrideString(GL_RENDERER, "PowerVR SGX 535");
    ASSERT_EQ(1, device->SetDisplayMode());
    EXPECT_EQ(1u, device->Adapter()->GetSkipPreShader());
    EXPECT_TRUE(recorder.CallsOf("glLinkProgram").empty());
    // Not even the starting count is reported, and the list stays whole, where a finished warm-up
    // empties it.
    EXPECT_TRUE(g_preShaderCounts.empty());
    EXPECT_EQ(5u, device->Adapter()->GetPreShaderConfigs().size());
    // The two names are formed differently: the cache file keeps the underscore before "ios", the
    // marker drops it. No marker is written, since no warm-up took place.
    EXPECT_TRUE(Exists("powervrsgx535_ios.cache"));
    EXPECT_FALSE(Exists("powervrsgx535ios.program"));
}
