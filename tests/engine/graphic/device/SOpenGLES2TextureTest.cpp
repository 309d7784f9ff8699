#include "engine/graphic/device/SOpenGLES2Texture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/graphic/device/SEngineCapability.h"
#include "engine/graphic/device/SOpenGLES2PixelFormat.h"
#include "tests/engine/graphic/device/TGLDeviceOffers.h"
#include "tests/engine/graphic/device/TGLHeadless.h"
#include "tests/engine/graphic/device/TGLReadBack.h"
#include "tests/engine/graphic/device/TGLRecorder.h"
#include "tests/engine/graphic/device/TTextureStandIns.h"

namespace
{
using PF = SOpenGLES2PixelFormat;

// Bytes of one tightly packed level as the engine stores it.
uint64_t TightBytes(uint32_t format, uint32_t w, uint32_t h)
{
    // Compressed formats are stored in blocks, so their size cannot be worked out from bytes per
    // pixel.
    if (PF::IsCompressedFormat(format) != 0)
        return PF::GetLevelUploadSize(format, w, h);
    // LA16_B holds the same bytes as LA8 and is therefore measured as LA8.
    const uint32_t read = format == PF::LA16_B ? PF::LA8 : format;
    // Both optional formats are switched on here, so the size of a level does not depend on what
    // the adapter under test supports.
    PF::Support all;
    all.Etc1 = 1;
    all.Bgra = 1;
    uint32_t gl = 0;
    PF::GetGLFormat(read, all, &gl);
    return uint64_t(w) * h * PF::GetGLPixelBytes(gl, PF::GetGLType(read));
}

// The first `count` arguments of a recorded call.
std::vector<double> Head(const TGLCall& call, size_t count)
{
    // The count is capped at the recorded arguments, so a call with too few gives a shorter list
    // and fails the comparison instead of being read past its end.
    return std::vector<double>(call.args.begin(),
                               call.args.begin() + std::min(count, call.args.size()));
}

// Level, width and height of each recorded 2-D upload (both kinds).
std::vector<std::vector<double>> LevelsUploaded(const TGLRecorder& recorder)
{
    // Level, width and height sit at positions 1, 3 and 4 in both GL functions, which is why one
    // line serves the two.
    std::vector<std::vector<double>> levels;
    for (const TGLCall& call : recorder.Calls())
        if (call.name == "glTexImage2D" || call.name == "glCompressedTexImage2D")
            levels.push_back({call.args[1], call.args[3], call.args[4]});
    return levels;
}

// pname -> param of the recorded glTexParameteri calls on `target`.
std::map<double, double> Parameters(const TGLRecorder& recorder, GLenum target)
{
    // A repeated pname overwrites the earlier value, so the map alone cannot reveal a parameter
    // that was set twice. Tests that care also count the calls.
    std::map<double, double> parameters;
    for (const TGLCall& call : recorder.CallsOf("glTexParameteri"))
        if (call.args[0] == target)
            parameters[call.args[1]] = call.args[2];
    return parameters;
}

class TGLTextureTest : public TGLDeviceTest
{
protected:
    void SetUp() override
    {
        TGLDeviceTest::SetUp();
        m_device->Lines();
    }

    // The key picks the GPU-side object. Loops over cases raise it each time, so that no case
    // starts with the name, size or revision left by the one before.
    SOpenGLES2Texture* Gpu(uint64_t key = 17) { return Adapter()->GetTexture(key); }

    // The levels are sized by TightBytes, so each holds exactly the bytes an upload needs.
    TStandInPtr<TStandInTexture> Texture(const char* name, uint32_t format, uint32_t w, uint32_t h,
                                         uint32_t levels)
    {
        TStandInPtr<TStandInTexture> texture = TMakeStandIn<TStandInTexture>(name);
        texture->MakeLevels(format, w, h, levels, &TightBytes);
        return texture;
    }

    // Changes only the start mip; the other settings keep the defaults of a new row.
    void SetStartMip(int32_t start)
    {
        SEngineCapability row;
        row.StartMipIdx = start;
        Adapter()->SetRenderSettings(&row);
    }

    std::vector<std::string> Lines() { return m_device->Lines(); }
};
} // namespace

TEST_F(TGLTextureTest, EveryFormatMesaTakesLeavesItsLevelsInGL)
{
    struct Case
    {
        uint32_t format;
        GLenum glFormat;
        GLenum glType;
        uint32_t used;
    };
    const Case cases[] = {
        {PF::RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 1},
        {PF::BGRA8, GL_BGRA_EXT, GL_UNSIGNED_BYTE, 0},
        {PF::RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 3},
        {PF::RGBA4444, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 5},
        {PF::LA8, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, 7},
        {PF::LA16_B, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, 7}, // the same bytes as 7
        {PF::A8, GL_ALPHA, GL_UNSIGNED_BYTE, 8},
        {PF::L8, GL_LUMINANCE, GL_UNSIGNED_BYTE, 9},
        {PF::RGB8, GL_RGB, GL_UNSIGNED_BYTE, 21},
        {PF::ETC1, GL_ETC1_RGB8_OES, 0, 13},
    };
    uint64_t key = 100;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.format);
        // 6 x 4 down to 1 x 1: rows of odd byte counts on the way.
        TStandInPtr<TStandInTexture> texture = Texture("fixture", c.format, 6, 4, 3);
        texture->Revision = 5;
        const std::vector<TMipLevel> levels = texture->Mips;
        SOpenGLES2Texture* gpu = Gpu(++key);
        ASSERT_NE(nullptr, gpu);
        EXPECT_EQ(nullptr, gpu->AsVertexStream());
        EXPECT_EQ(gpu, gpu->AsTexture());

        TGLRecorder recorder;
        ASSERT_EQ(1, gpu->Upload(texture.get()));
        EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
        EXPECT_TRUE(Lines().empty());

        const std::vector<TGLCall> binds = recorder.CallsOf("glBindTexture");
        // One bind is enough for all three levels.
        ASSERT_EQ(1u, binds.size());
        EXPECT_EQ((std::vector<double>{GL_TEXTURE_2D, double(gpu->GetTextureName())}),
                  binds[0].args);
        EXPECT_EQ(GL_TRUE, glIsTexture(gpu->GetTextureName()));
        if (c.format == PF::ETC1)
        {
            const std::vector<TGLCall> uploads = recorder.CallsOf("glCompressedTexImage2D");
            ASSERT_EQ(3u, uploads.size());
            for (uint32_t i = 0; i < 3; ++i)
            {
                // The seventh argument is the byte count of the level; the data pointer after it
                // is left out, since its value cannot be predicted.
                EXPECT_EQ((std::vector<double>{GL_TEXTURE_2D, double(i), GL_ETC1_RGB8_OES,
                                               double(levels[i].Width), double(levels[i].Height), 0,
                                               double(levels[i].Bytes.size())}),
                          Head(uploads[i], 7));
            }
        }
        else
        {
            // Tight rows: GL reads exactly what the level holds.
            const std::vector<TGLCall> store = recorder.CallsOf("glPixelStorei");
            // GL pads rows to 4 bytes by default. The 3 x 2 level of RGB8 has rows of 9 bytes, so
            // with the default GL would step 12 bytes per row and read past the data. Alignment 1
            // prevents that and needs setting just once per upload.
            ASSERT_EQ(1u, store.size());
            EXPECT_EQ((std::vector<double>{GL_UNPACK_ALIGNMENT, 1}), store[0].args);
            const std::vector<TGLCall> uploads = recorder.CallsOf("glTexImage2D");
            ASSERT_EQ(3u, uploads.size());
            for (uint32_t i = 0; i < 3; ++i)
            {
                // The GL format appears twice because OpenGL ES 2 requires the internal format to
                // equal the pixel format.
                EXPECT_EQ((std::vector<double>{GL_TEXTURE_2D, double(i), double(c.glFormat),
                                               double(levels[i].Width), double(levels[i].Height), 0,
                                               double(c.glFormat), double(c.glType)}),
                          Head(uploads[i], 8));
            }
        }
        EXPECT_EQ(5u, gpu->GetRevision());
        EXPECT_EQ(6u, gpu->GetWidth());
        EXPECT_EQ(4u, gpu->GetHeight());
        EXPECT_EQ(3u, gpu->GetMipCount());
        EXPECT_EQ(c.used, gpu->GetFormat());
        EXPECT_EQ(0u, gpu->IsCubeMap());
        EXPECT_EQ(0u, gpu->IsRenderTarget());
        // The pixels were uploaded, so the engine texture lets its copy go.
        EXPECT_EQ(1u, texture->ReleaseCount);
        EXPECT_TRUE(texture->Mips.empty());
    }
}

// The call arguments alone cannot show swapped channels, so this reads the texels back. Both byte
// orders describe the same two pixels: opaque red, then blue with alpha 128.
TEST_F(TGLTextureTest, BgraPixelsArriveAsTheColoursTheyStandFor)
{
    for (uint32_t format : {PF::RGBA8, PF::BGRA8})
    {
        SCOPED_TRACE(format);
        TStandInPtr<TStandInTexture> texture = Texture("colour", format, 2, 1, 1);
        // Red in the texture's byte order.
        texture->Mips[0].Bytes = format == PF::RGBA8
                                     ? std::vector<uint8_t>{255, 0, 0, 255, 0, 0, 255, 128}
                                     : std::vector<uint8_t>{0, 0, 255, 255, 255, 0, 0, 128};
        SOpenGLES2Texture* gpu = Gpu(20 + format);
        ASSERT_EQ(1, gpu->Upload(texture.get()));
        EXPECT_EQ((TRGBA{255, 0, 0, 255}), TGLReadTexel(gpu->GetTextureName(), 0, 0));
        EXPECT_EQ((TRGBA{0, 0, 255, 128}), TGLReadTexel(gpu->GetTextureName(), 1, 0));
    }
}

// The first level uploaded is the start mip, plus one in the low memory state, held within 0 and
// the last level. Start mip 2 with low memory gives 3, so the 32 x 32 level becomes GL level 0 and
// six levels are sent; 20 is cut to 8, and -3 becomes 0.
TEST_F(TGLTextureTest, LargestLevelsAreSkippedByQualityAndLowMemory)
{
    struct Case
    {
        int32_t startMip;
        uint32_t lowMemory;
        uint32_t firstLevel; // the engine level that becomes GL level 0
    };
    const Case cases[] = {{0, 0, 0}, {2, 0, 2}, {2, 1, 3}, {20, 0, 8}, {20, 1, 8}, {-3, 0, 0}};
    uint64_t key = 300;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.startMip << " " << c.lowMemory);
        SetStartMip(c.startMip);
        Adapter()->SetLowMemState(c.lowMemory, 0);
        TStandInPtr<TStandInTexture> texture = Texture("mips", PF::RGBA8, 256, 256, 9);
        SOpenGLES2Texture* gpu = Gpu(++key);
        TGLRecorder recorder;
        ASSERT_EQ(1, gpu->Upload(texture.get()));

        std::vector<std::vector<double>> expected;
        std::vector<uint32_t> asked;
        for (uint32_t level = c.firstLevel; level < 9; ++level)
        {
            const double size = 256 >> level;
            // GL levels must count from 0, so the skipped levels are subtracted from the engine's
            // level number.
            expected.push_back({double(level - c.firstLevel), size, size});
            asked.push_back(level);
        }
        EXPECT_EQ(expected, LevelsUploaded(recorder));
        // The skipped levels must not even be requested from the engine texture.
        EXPECT_EQ(asked, texture->MipsAsked);
        // The object goes on reporting the full level count and width, not those of the reduced
        // upload.
        EXPECT_EQ(9u, gpu->GetMipCount());
        EXPECT_EQ(256u, gpu->GetWidth());
    }
}

// The min filter depends on the setting and on the level count: setting 2 gives GL_LINEAR for one
// level and GL_LINEAR_MIPMAP_LINEAR for nine, while setting 1 stays GL_NEAREST even with nine. For
// wrapping, only the value 1 repeats; 0, 2 and 3 clamp to the edge.
TEST_F(TGLTextureTest, FiltersAndWrapsFromTheTextureSettings)
{
    struct Case
    {
        uint32_t levels;
        uint32_t minFilter;
        uint32_t magFilter;
        uint32_t addressU;
        uint32_t addressV;
        GLenum glMin;
        GLenum glMag;
        GLenum wrapS;
        GLenum wrapT;
    };
    const Case cases[] = {
        {1, 2, 2, 3, 3, GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE},
        {9, 2, 2, 3, 3, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE},
        {2, 0, 0, 0, 2, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE},
        {9, 1, 2, 1, 1, GL_NEAREST, GL_LINEAR, GL_REPEAT, GL_REPEAT},
        {1, 2, 1, 1, 3, GL_LINEAR, GL_NEAREST, GL_REPEAT, GL_CLAMP_TO_EDGE},
        {1, 1, 1, 3, 1, GL_NEAREST, GL_NEAREST, GL_CLAMP_TO_EDGE, GL_REPEAT},
    };
    uint64_t key = 400;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << c.levels << " levels, min " << c.minFilter << " mag " << c.magFilter
                     << " u " << c.addressU << " v " << c.addressV);
        TStandInPtr<TStandInTexture> texture = Texture("filters", PF::L8, 256, 256, c.levels);
        texture->MinFilter = c.minFilter;
        texture->MagFilter = c.magFilter;
        texture->AddressU = c.addressU;
        texture->AddressV = c.addressV;
        SOpenGLES2Texture* gpu = Gpu(++key);
        TGLRecorder recorder;
        ASSERT_EQ(1, gpu->Upload(texture.get()));
        EXPECT_EQ((std::map<double, double>{{GL_TEXTURE_MIN_FILTER, c.glMin},
                                            {GL_TEXTURE_MAG_FILTER, c.glMag},
                                            {GL_TEXTURE_WRAP_S, c.wrapS},
                                            {GL_TEXTURE_WRAP_T, c.wrapT}}),
                  Parameters(recorder, GL_TEXTURE_2D));
        // Together with the map above this proves that each of the four parameters is set exactly
        // once.
        EXPECT_EQ(4u, recorder.CallsOf("glTexParameteri").size());
    }
}

// A refused format must end before any pixels reach GL. Most cases log one line that starts with
// the format number, but UNSUPPORTED and NONE are turned away silently.
TEST_F(TGLTextureTest, FormatsTheDeviceCannotTakeAreRefused)
{
    struct Case
    {
        uint32_t format;
        bool withoutEtc1;
        bool withoutBgra;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {PF::PVRTC_RGB_4BPP,
         false,
         false,
         {"Tolvek Graphic Warning: Texture bad FormatError: 14 1"}},
        {PF::PVRTC_RGBA_2BPP,
         false,
         false,
         {"Tolvek Graphic Warning: Texture bad FormatError: 17 1"}},
        {PF::ETC1, true, false, {"Tolvek Graphic Warning: Texture bad FormatError: 13 3"}},
        {PF::BGRA8, false, true, {"Tolvek Graphic Warning: Texture bad FormatError: 0 1"}},
        {PF::RGB565_A, false, false, {"Tolvek Graphic Warning: Texture bad FormatError: 2 3"}},
        {PF::RGBA4444_B, false, false, {"Tolvek Graphic Warning: Texture bad FormatError: 18 5"}},
        {PF::BLOCK16_A, false, false, {"Tolvek Graphic Warning: Texture bad FormatError: 11 1"}},
        {PF::BLOCK8, false, false, {"Tolvek Graphic Warning: Texture bad FormatError: 10 3"}},
        {PF::UNSUPPORTED, false, false, {}},
        {PF::NONE, false, false, {}},
    };
    uint64_t key = 500;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.format);
        // ETC1 and BGRA8 are fine on this device, so their extension has to be hidden before they
        // can be refused.
        if (c.withoutEtc1)
            TGLCheckWithout(Adapter(), {"GL_OES_compressed_ETC1_RGB8_texture"});
        if (c.withoutBgra)
            TGLCheckWithout(Adapter(), {"GL_EXT_texture_format_BGRA8888"});
        // Drops anything the capability check logged, so that the comparison below sees the lines
        // of the upload alone.
        Lines();
        TStandInPtr<TStandInTexture> texture = Texture("bad", c.format, 16, 16, 2);
        texture->Revision = 9;
        SOpenGLES2Texture* gpu = Gpu(++key);
        TGLRecorder recorder;
        EXPECT_EQ(0, gpu->Upload(texture.get()));
        EXPECT_EQ(c.lines, Lines());
        EXPECT_TRUE(recorder.CallsOf("glTexImage2D").empty());
        EXPECT_TRUE(recorder.CallsOf("glCompressedTexImage2D").empty());
        // Nothing is recorded, so the next use tries again; the engine keeps its pixels.
        EXPECT_EQ(0u, gpu->GetRevision());
        EXPECT_EQ(22u, gpu->GetFormat());
        EXPECT_EQ(0u, texture->ReleaseCount);
        // Checks the real extensions again, because the adapter is shared by the cases that
        // follow.
        if (c.withoutEtc1 || c.withoutBgra)
            Adapter()->CheckCapability();
    }
}

// Start mip 1 leaves out the 8 x 8 level, so sizes 4, 2 and 1 are sent for six faces each, 18
// uploads in all.
TEST_F(TGLTextureTest, CubeMapsUploadSixFacesPerLevel)
{
    TStandInPtr<TStandInCubeMapTexture> cube = TMakeStandIn<TStandInCubeMapTexture>("sky");
    cube->MakeFaces(PF::RGBA8, 8, 8, 4, &TightBytes);
    cube->Revision = 3;
    SetStartMip(1);
    SOpenGLES2Texture* gpu = Gpu();
    TGLRecorder recorder;
    ASSERT_EQ(1, gpu->Upload(cube.get()));
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());

    std::vector<std::vector<double>> expected;
    // The order matters: all faces of a level go before the next level. The six face targets are
    // consecutive GL values, so the face index can be added to the first.
    for (uint32_t level = 1; level < 4; ++level)
        for (uint32_t face = 0; face < 6; ++face)
            expected.push_back({double(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face), double(level - 1),
                                double(8 >> level), double(8 >> level)});
    std::vector<std::vector<double>> uploaded;
    for (const TGLCall& call : recorder.CallsOf("glTexImage2D"))
        uploaded.push_back({call.args[0], call.args[1], call.args[3], call.args[4]});
    EXPECT_EQ(expected, uploaded);
    EXPECT_EQ((std::vector<double>{GL_TEXTURE_CUBE_MAP, double(gpu->GetTextureName())}),
              recorder.CallsOf("glBindTexture").at(0).args);
    // Filters and wraps have to go to the cube map target, not to GL_TEXTURE_2D.
    EXPECT_EQ(4u, Parameters(recorder, GL_TEXTURE_CUBE_MAP).size());
    EXPECT_EQ(1u, gpu->IsCubeMap());
    EXPECT_EQ(3u, gpu->GetRevision());
    EXPECT_EQ(4u, gpu->GetMipCount());
    EXPECT_EQ(1u, cube->ReleaseCount);
}

// Three reasons to refuse a cube map, each with its own message and its own key. The shape is
// checked before a GL name is generated, so that failure leaves nothing to delete.
TEST_F(TGLTextureTest, CubeMapErrors)
{
    // Not square.
    TStandInPtr<TStandInCubeMapTexture> wide = TMakeStandIn<TStandInCubeMapTexture>("wide");
    wide->MakeFaces(PF::RGBA8, 128, 64, 1, &TightBytes);
    {
        TGLRecorder recorder;
        EXPECT_EQ(0, Gpu(1)->Upload(wide.get()));
        EXPECT_EQ(std::vector<std::string>{"Tolvek Graphic Warning: CubeMap Must Be square"},
                  Lines());
        EXPECT_TRUE(recorder.CallsOf("glGenTextures").empty());
        EXPECT_TRUE(recorder.CallsOf("glTexImage2D").empty());
    }

    // A format the device lacks: the cube map's own form of the message.
    TStandInPtr<TStandInCubeMapTexture> pvrtc = TMakeStandIn<TStandInCubeMapTexture>("pv");
    pvrtc->MakeFaces(PF::PVRTC_RGB_4BPP, 16, 16, 1, &TightBytes);
    EXPECT_EQ(0, Gpu(2)->Upload(pvrtc.get()));
    EXPECT_EQ(std::vector<std::string>{"Tolvek Graphic Warning: Texture pv Format Error:  14 1"},
              Lines());

    // More levels declared than a face holds.
    TStandInPtr<TStandInCubeMapTexture> short_ = TMakeStandIn<TStandInCubeMapTexture>("few");
    short_->MakeFaces(PF::RGBA8, 4, 4, 3, &TightBytes);
    // Three levels are declared, but the last face now holds two, so the gap shows up only at the
    // smallest level.
    short_->Faces[5].pop_back();
    EXPECT_EQ(0, Gpu(3)->Upload(short_.get()));
    EXPECT_EQ(std::vector<std::string>{"Tolvek Graphic Warning: Texture few Data Is NULL"},
              Lines());
    EXPECT_EQ(0u, Gpu(3)->GetRevision());
    // After a failure the pixels must stay with the engine texture, as a later attempt would need
    // them.
    EXPECT_EQ(0u, short_->ReleaseCount);
}

// A texture name is reused while the storage still fits and replaced once the size or the format
// changes. Callers therefore cannot hold on to a name across uploads.
TEST_F(TGLTextureTest, TheNameIsKeptWhileSizeAndFormatStay)
{
    TStandInPtr<TStandInTexture> texture = Texture("same", PF::RGBA8, 8, 8, 1);
    // Without this the first upload would release the pixels and the second would have nothing to
    // send.
    texture->KeepImageData = 1;
    SOpenGLES2Texture* gpu = Gpu();
    ASSERT_EQ(1, gpu->Upload(texture.get()));
    const uint32_t first = gpu->GetTextureName();

    TGLRecorder recorder;
    texture->Revision = 2;
    ASSERT_EQ(1, gpu->Upload(texture.get()));
    EXPECT_EQ(first, gpu->GetTextureName());
    EXPECT_TRUE(recorder.CallsOf("glGenTextures").empty());
    EXPECT_TRUE(recorder.CallsOf("glDeleteTextures").empty());
    EXPECT_EQ(2u, gpu->GetRevision());

    // A new size gets new storage under a new name; so does a new format.
    texture->MakeLevels(PF::RGBA8, 16, 8, 1, &TightBytes);
    ASSERT_EQ(1, gpu->Upload(texture.get()));
    // The recorder is not cleared in this test, so counts add up: one new name after the change of
    // size, two after the change of format.
    EXPECT_EQ(1u, recorder.CallsOf("glDeleteTextures").size());
    EXPECT_EQ(1u, recorder.CallsOf("glGenTextures").size());
    EXPECT_EQ(GL_FALSE, glIsTexture(first));
    const uint32_t second = gpu->GetTextureName();
    EXPECT_NE(0u, second);
    texture->MakeLevels(PF::L8, 16, 8, 1, &TightBytes);
    ASSERT_EQ(1, gpu->Upload(texture.get()));
    EXPECT_EQ(2u, recorder.CallsOf("glGenTextures").size());
    EXPECT_EQ(GL_FALSE, glIsTexture(second));
    EXPECT_EQ(9u, gpu->GetFormat());
}

// The estimate sums the bytes of all levels. RGBA8 at 256 x 256 with nine levels is 4 * (65536 +
// 16384 + ... + 4 + 1) = 4 * 87381 = 349524, and a cube map counts that six times. ETC1 at 64 x 64
// has 16 * 16 blocks of 8 bytes, which is 2048.
TEST_F(TGLTextureTest, MemoryEstimateOfWhatWasUploaded)
{
    struct Case
    {
        bool cube;
        uint32_t format;
        uint32_t size;
        uint32_t levels;
        uint64_t bytes;
    };
    const Case cases[] = {
        {false, PF::RGBA8, 256, 9, 349524}, {true, PF::RGBA8, 256, 9, 6 * 349524},
        {false, PF::ETC1, 64, 1, 2048},     {false, PF::L8, 4, 3, 16 + 4 + 1},
        {false, PF::RGB565, 4, 1, 32},
    };
    // An object that has uploaded nothing reports no memory.
    EXPECT_EQ(0u, Gpu(1)->GetMemorySize());
    uint64_t key = 600;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.cube << " " << c.format << " " << c.size);
        SOpenGLES2Texture* gpu = Gpu(++key);
        if (c.cube)
        {
            TStandInPtr<TStandInCubeMapTexture> cube = TMakeStandIn<TStandInCubeMapTexture>("c");
            cube->MakeFaces(c.format, c.size, c.size, c.levels, &TightBytes);
            ASSERT_EQ(1, gpu->Upload(cube.get()));
        }
        else
        {
            TStandInPtr<TStandInTexture> texture = Texture("t", c.format, c.size, c.size, c.levels);
            ASSERT_EQ(1, gpu->Upload(texture.get()));
        }
        EXPECT_EQ(c.bytes, gpu->GetMemorySize());
    }
}

// With DownSampleEnable at 1 the storage is one and a half times the declared size, so 100 x 60
// becomes 150 x 90. The object still reports 100 x 60, which means code that needs the real extent
// cannot take it from GetWidth and GetHeight.
TEST_F(TGLTextureTest, RenderTargetsGetTheirOwnFrameBuffer)
{
    struct Case
    {
        uint32_t downSample;
        uint32_t hasDepth;
        double storageWidth;
        double storageHeight;
    };
    const Case cases[] = {{0, 1, 100, 60}, {1, 1, 150, 90}, {1, 0, 150, 90}};
    uint64_t key = 700;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.downSample << " " << c.hasDepth);
        SEngineCapability row;
        row.DownSampleEnable = static_cast<int32_t>(c.downSample);
        Adapter()->SetRenderSettings(&row);
        TStandInPtr<TStandInRenderTargetTexture> target =
            TMakeStandIn<TStandInRenderTargetTexture>("target");
        target->Width = 100;
        target->Height = 60;
        target->Format = PF::RGBA8;
        target->HasDepth = c.hasDepth;
        target->Revision = 4;
        SOpenGLES2Texture* gpu = Gpu(++key);

        // Creating a target binds its own frame buffer. Upload has to put the earlier binding
        // back, or later drawing would land in the new target.
        GLint before = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &before);
        TGLRecorder recorder;
        ASSERT_EQ(1, gpu->Upload(target.get()));
        EXPECT_TRUE(Lines().empty());
        GLint after = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &after);
        EXPECT_EQ(before, after);

        // The final 0 is the data pointer: storage is reserved without any pixels.
        EXPECT_EQ((std::vector<double>{GL_TEXTURE_2D, 0, GL_RGBA, c.storageWidth, c.storageHeight,
                                       0, GL_RGBA, GL_UNSIGNED_BYTE, 0}),
                  recorder.CallsOf("glTexImage2D").at(0).args);
        const std::vector<TGLCall> storage = recorder.CallsOf("glRenderbufferStorage");
        if (c.hasDepth != 0)
        {
            ASSERT_EQ(1u, storage.size());
            // Depth and colour storage must have the same scaled size, as OpenGL ES 2 requires of
            // the attachments of a frame buffer.
            EXPECT_EQ((std::vector<double>{GL_RENDERBUFFER, GL_DEPTH_COMPONENT24_OES,
                                           c.storageWidth, c.storageHeight}),
                      storage[0].args);
            EXPECT_NE(0u, gpu->GetDepthBufferName());
        }
        else
        {
            EXPECT_TRUE(storage.empty());
            EXPECT_EQ(0u, gpu->GetDepthBufferName());
        }
        EXPECT_EQ(1u, gpu->IsRenderTarget());
        ASSERT_NE(0u, gpu->GetFrameBufferName());
        EXPECT_EQ(100u, gpu->GetWidth());
        EXPECT_EQ(60u, gpu->GetHeight());
        EXPECT_EQ(1u, gpu->GetFormat());
        EXPECT_EQ(4u, gpu->GetRevision());
        // No pixels were taken from the engine texture, so there is nothing for it to release.
        EXPECT_EQ(0u, target->ReleaseCount);

        // The target can be drawn into.
        glBindFramebuffer(GL_FRAMEBUFFER, gpu->GetFrameBufferName());
        EXPECT_EQ(GLenum(GL_FRAMEBUFFER_COMPLETE), glCheckFramebufferStatus(GL_FRAMEBUFFER));
        glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        // Reads the last column of the scaled storage, 149 in the larger cases, which a target of
        // the declared width would not have.
        EXPECT_EQ((TRGBA{0, 255, 0, 255}), TGLReadPixel(int32_t(c.storageWidth) - 1, 0));
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(before));
    }
}

// The first attempt uses the requested LA8 and does not give a complete frame buffer. Its failure
// is logged in two lines, its objects are deleted, and a second attempt with RGBA8 succeeds. The
// upload as a whole therefore returns 1, and the object reports format 1 instead of 7.
TEST_F(TGLTextureTest, ATargetGLCannotDrawIntoBecomesRGBA8)
{
    TStandInPtr<TStandInRenderTargetTexture> target =
        TMakeStandIn<TStandInRenderTargetTexture>("glyphs");
    target->Width = 100;
    target->Height = 60;
    target->Format = PF::LA8;
    target->HasDepth = 1;
    SOpenGLES2Texture* gpu = Gpu();
    TGLRecorder recorder;
    ASSERT_EQ(1, gpu->Upload(target.get()));

    const std::vector<std::string> lines = Lines();
    ASSERT_EQ(2u, lines.size());
    // `rfind` with position 0 tests for a prefix. The error number that follows is left open,
    // since it depends on the driver.
    EXPECT_EQ(0u, lines[0].rfind("Tolvek Graphic Warning: Create RenderBuffer Failed, Error ", 0));
    const std::string desc =
        "Tolvek Graphic Warning: RenderBuffer Desc: Format: " + std::to_string(GL_LUMINANCE_ALPHA) +
        " Width: 100 Height: 60 Pixel Format: 7 bDepth24 1 bHaveDepth 1 "
        "Failed State: ";
    ASSERT_EQ(0u, lines[1].rfind(desc, 0)) << lines[1];
    // What remains of the line is the status GL returned, which can be any value except the one
    // for a complete frame buffer.
    EXPECT_NE(std::to_string(GL_FRAMEBUFFER_COMPLETE), lines[1].substr(desc.size()));

    // Both attempts with a 24-bit depth buffer; the first attempt's objects are gone.
    const std::vector<TGLCall> storage = recorder.CallsOf("glRenderbufferStorage");
    ASSERT_EQ(2u, storage.size());
    EXPECT_EQ(storage[0], storage[1]);
    const std::vector<TGLCall> images = recorder.CallsOf("glTexImage2D");
    ASSERT_EQ(2u, images.size());
    // Argument 2 is the internal format, the only thing that differs between the attempts.
    EXPECT_EQ(double(GL_LUMINANCE_ALPHA), images[0].args[2]);
    EXPECT_EQ(double(GL_RGBA), images[1].args[2]);
    EXPECT_EQ(1u, recorder.CallsOf("glDeleteTextures").size());
    EXPECT_EQ(1u, recorder.CallsOf("glDeleteRenderbuffers").size());
    EXPECT_EQ(1u, recorder.CallsOf("glDeleteFramebuffers").size());
    EXPECT_EQ(1u, gpu->GetFormat());
    glBindFramebuffer(GL_FRAMEBUFFER, gpu->GetFrameBufferName());
    EXPECT_EQ(GLenum(GL_FRAMEBUFFER_COMPLETE), glCheckFramebufferStatus(GL_FRAMEBUFFER));
    glBindFramebuffer(GL_FRAMEBUFFER, Adapter()->GetDefaultFrameBuffer());
}

// Skipping the status check makes both attempts fail, even though RGBA8 could be drawn into. Two
// lines for each attempt give four, and both sets of objects must be deleted so that no GL name
// leaks.
TEST_F(TGLTextureTest, ATargetThatFailsTwiceLeavesNothing)
{
    TStandInPtr<TStandInRenderTargetTexture> target =
        TMakeStandIn<TStandInRenderTargetTexture>("never");
    target->Width = 8;
    target->Height = 8;
    target->Format = PF::RGBA8;
    SOpenGLES2Texture* gpu = Gpu();
    TGLRecorder recorder;
    recorder.Skip<&SGLDispatch::CheckFramebufferStatus>();
    EXPECT_EQ(0, gpu->Upload(target.get()));
    EXPECT_EQ(4u, Lines().size());
    // The kind of texture is already noted before creation fails, so this flag does not tell
    // whether a target is usable.
    EXPECT_EQ(1u, gpu->IsRenderTarget());
    EXPECT_EQ(0u, gpu->GetTextureName());
    EXPECT_EQ(0u, gpu->GetFrameBufferName());
    EXPECT_EQ(0u, gpu->GetRevision());
    EXPECT_EQ(2u, recorder.CallsOf("glDeleteTextures").size());
    EXPECT_EQ(2u, recorder.CallsOf("glDeleteFramebuffers").size());
    EXPECT_TRUE(recorder.CallsOf("glDeleteRenderbuffers").empty());
}

// An upload without pixels asks the engine to load them and returns 0. Since it may be called
// again and again until the data arrives, it must not queue a request each time.
TEST_F(TGLTextureTest, WithoutImageDataALoadIsAskedForOnce)
{
    TStandInPtr<TStandInTexture> texture = Texture("later", PF::RGBA8, 4, 4, 1);
    texture->EndLoad(1);
    texture->Mips.clear(); // loaded, but the pixels are not there
    SOpenGLES2Texture* gpu = Gpu();
    TGLRecorder recorder;
    // Reset before the upload, so that the 1 read afterwards comes from it. The binding is marked
    // dirty even though the upload fails.
    Adapter()->SetTextureBindingDirty(0);
    EXPECT_EQ(0, gpu->Upload(texture.get()));
    EXPECT_EQ(1u, Adapter()->GetTextureBindingDirty());
    EXPECT_EQ(std::vector<int32_t>{2}, texture->LoadRequests);
    // While the load is pending nothing more is asked.
    EXPECT_EQ(0, gpu->Upload(texture.get()));
    EXPECT_EQ(0, gpu->Upload(texture.get()));
    EXPECT_EQ(std::vector<int32_t>{2}, texture->LoadRequests);

    // A failed load is not asked for again.
    texture->EndLoad(0);
    EXPECT_EQ(0, gpu->Upload(texture.get()));
    EXPECT_EQ(std::vector<int32_t>{2}, texture->LoadRequests);
    EXPECT_TRUE(recorder.Calls().empty());
    EXPECT_TRUE(Lines().empty());

    // Once loaded it uploads.
    texture->EndLoad(1);
    texture->MakeLevels(PF::RGBA8, 4, 4, 1, &TightBytes);
    Adapter()->SetTextureBindingDirty(0);
    EXPECT_EQ(1, gpu->Upload(texture.get()));
    EXPECT_EQ(1u, Adapter()->GetTextureBindingDirty());
}

TEST_F(TGLTextureTest, OnlyTheThreeTextureKindsUpload)
{
    TStandInPtr<TStandInBitmapMaterial> other = TMakeStandIn<TStandInBitmapMaterial>("other");
    other->ImageData = 1;
    other->Width = 4;
    other->Height = 4;
    other->Format = PF::RGBA8;
    TGLRecorder recorder;
    EXPECT_EQ(0, Gpu()->Upload(other.get()));
    EXPECT_EQ(0, Gpu()->Upload(nullptr));
    EXPECT_TRUE(recorder.Calls().empty());
    EXPECT_EQ(1u, Adapter()->GetTextureBindingDirty());
}

// The size of a level is checked before GL gets its pointer, because GL would read the full amount
// whatever the level holds. RGB8 at 6 x 2 has a 3 x 1 second level of 9 bytes; with one cut, 8 are
// left and the upload stops.
TEST_F(TGLTextureTest, ALevelShorterThanItsSizeNeedsIsRefused)
{
    struct Case
    {
        uint32_t format;
        uint32_t w;
        uint32_t h;
        uint32_t cut; // bytes taken from the second level
    };
    const Case cases[] = {
        {PF::RGBA8, 8, 8, 1}, {PF::RGB8, 6, 2, 1},   {PF::L8, 3, 3, 1},
        {PF::ETC1, 8, 8, 1},  {PF::RGB565, 4, 4, 2}, {PF::RGBA8, 8, 8, 64}, // all bytes gone
    };
    uint64_t key = 800;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.format);
        TStandInPtr<TStandInTexture> texture = Texture("cut", c.format, c.w, c.h, 2);
        std::vector<uint8_t>& bytes = texture->Mips[1].Bytes;
        // Exactly the bytes left, so that a read past them is a read past the allocation.
        std::vector<uint8_t> shorter(bytes.begin(),
                                     bytes.end() - std::min<size_t>(c.cut, bytes.size()));
        shorter.shrink_to_fit();
        bytes.swap(shorter);
        SOpenGLES2Texture* gpu = Gpu(++key);
        TGLRecorder recorder;
        EXPECT_EQ(0, gpu->Upload(texture.get()));
        EXPECT_EQ(std::vector<std::string>{"Tolvek Graphic Warning: Texture cut Data Is NULL"},
                  Lines());
        // The first level is complete and has already been sent when the second is refused. The
        // revision stays 0, so this partial upload does not count as done.
        EXPECT_EQ(1u, recorder.CallsOf("glTexImage2D").size() +
                          recorder.CallsOf("glCompressedTexImage2D").size());
        EXPECT_EQ(0u, gpu->GetRevision());
    }
}

// With glGenTextures skipped no name is produced, and the faked glGetError supplies the 1285 in
// the message, which is GL_OUT_OF_MEMORY.
TEST_F(TGLTextureTest, FailedNameGenerationIsLoggedWithTheGLError)
{
    TStandInPtr<TStandInTexture> texture = Texture("nameless", PF::RGBA8, 4, 4, 1);
    TGLRecorder recorder;
    recorder.Skip<&SGLDispatch::GenTextures>();
    // The plus sign turns the lambda into a plain function pointer.
    recorder.SetBehaviour<&SGLDispatch::GetError>(+[]() -> GLenum { return GL_OUT_OF_MEMORY; });
    EXPECT_EQ(0, Gpu()->Upload(texture.get()));
    EXPECT_EQ(std::vector<std::string>{"Tolvek Graphic Warning glGenTextures Failed Error 1285"},
              Lines());
    const std::vector<std::string> names = recorder.Names();
    const auto generated = std::find(names.begin(), names.end(), "glGenTextures");
    ASSERT_NE(names.end(), generated);
    // Guards the read of the following entry. The error must be fetched directly after the failed
    // call, since another GL call in between could set an error of its own.
    ASSERT_NE(names.end(), generated + 1);
    EXPECT_EQ("glGetError", *(generated + 1));
    EXPECT_TRUE(recorder.CallsOf("glTexImage2D").empty());
}

// The fall-back to 16 bits is chosen from the extension before the first attempt, so no failure is
// logged, unlike a colour format that cannot be drawn into.
TEST_F(TGLTextureTest, WithoutTheDepth24ExtensionTargetsGet16BitDepth)
{
    TGLCheckWithout(Adapter(), {"GL_OES_depth24"});
    Lines();
    TStandInPtr<TStandInRenderTargetTexture> target =
        TMakeStandIn<TStandInRenderTargetTexture>("shallow");
    target->Width = 16;
    target->Height = 16;
    target->Format = PF::RGBA8;
    target->HasDepth = 1;
    TGLRecorder recorder;
    ASSERT_EQ(1, Gpu()->Upload(target.get()));
    EXPECT_EQ((std::vector<double>{GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, 16, 16}),
              recorder.CallsOf("glRenderbufferStorage").at(0).args);
    EXPECT_TRUE(Lines().empty());
}
