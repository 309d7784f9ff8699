#pragma once

// The fixture of the draw tests: the device up on the small view, a frame
// begun over its frame buffer, quads of several vertex types covering the
// viewport with clockwise triangles, one-texel textures, and the template
// material state that SetMaterial leaves for a test to fill in (the samplers,
// the key and the values a compile would write).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/math/SMath.h"
#include "engine/base/math/SMatrix4.h"
#include "engine/graphic/device/SGraphicViewport.h"
#include "engine/graphic/device/SOpenGLES2Adapter.h"
#include "engine/graphic/device/SOpenGLES2IndexStream_IOB.h"
#include "engine/graphic/device/SOpenGLES2PixelFormat.h"
#include "engine/graphic/device/SOpenGLES2Program.h"
#include "engine/graphic/device/SOpenGLES2RenderInterface.h"
#include "engine/graphic/device/SOpenGLES2Texture.h"
#include "engine/graphic/device/SOpenGLES2VertexStream_VBO.h"
#include "tests/engine/graphic/device/TGLHeadless.h"
#include "tests/engine/graphic/device/TGLReadBack.h"
#include "tests/engine/graphic/device/TGLRecorder.h"
#include "tests/engine/graphic/device/TStreamStandIns.h"
#include "tests/engine/graphic/device/TTextureStandIns.h"

// The vertex layouts the quads come in.
enum class TQuadLayout
{
    Position,        // InPosition
    PositionTexture, // InPosition, InTexCoord0
    Lit,             // InPosition, InNormal, InTexCoord0
    Skinned,         // InPosition, InNormal, InTexCoord0, InBoneIndex, InBoneWeight
    TwoTextures,     // InPosition, InTexCoord0, InTexCoord1
};

// A stage that samples its texture at TexCoord0 and replaces the colour and alpha with it; a
// later stage (`modulate`) multiplies the colour and alpha so far by its texture.
inline SPixelStageProperty TDrawStage(bool modulate)
{
    SPixelStageProperty stage;
    stage.HasTexture = 1;
    stage.ColorOp = modulate ? 3 : 2;
    stage.ColorArg1 = 0x2;
    stage.ColorArg2 = 0x4;
    stage.AlphaOp = modulate ? 3 : 2;
    stage.AlphaArg1 = 2;
    stage.AlphaArg2 = 4;
    return stage;
}

// `count` textured stages of the combiner class: the first replaces, the others modulate.
inline SPreShaderConfig TCombinerKey(int32_t count)
{
    SPreShaderConfig key;
    key.PixelClass = SPC_STAGE_COMBINER;
    key.StageCount = count;
    for (int32_t i = 0; i < count; ++i)
        key.Stages[i] = TDrawStage(i != 0);
    return key;
}

inline SMatrix4 TTranslation(float x, float y, float z)
{
    SMatrix4 m = SMatrix4::IDENTITY;
    m.m[12] = x;
    m.m[13] = y;
    m.m[14] = z;
    return m;
}

inline SMatrix4 TScale(float x, float y, float z)
{
    SMatrix4 m = SMatrix4::IDENTITY;
    m.m[0] = x;
    m.m[5] = y;
    m.m[10] = z;
    return m;
}

class TDrawTest : public TGLDeviceTest
{
protected:
    void SetUp() override
    {
        TGLDeviceTest::SetUp();
        m_viewport.Width = TGL_FRAME_WIDTH;
        m_viewport.Height = TGL_FRAME_HEIGHT;
        m_device->Lines();
    }
    void TearDown() override
    {
        m_textures.clear();
        m_target.reset();
        TGLDeviceTest::TearDown();
    }

    SOpenGLES2RenderInterface& RI() { return Adapter()->GetRenderInterface(); }
    SOpenGLES2SavedState& Top() { return *RI().GetCurrentSnapshot(); }
    SOpenGLES2DeviceState& Pending() { return Adapter()->GetPendingDeviceState(); }
    SOpenGLES2DeviceState& Current() { return Adapter()->GetCurrentDeviceState(); }

    // A frame over the whole frame buffer.
    void BeginFrame()
    {
        ASSERT_EQ(&RI(), Adapter()->BeginRender(&m_viewport));
        RI().SetViewport(0, 0, TGL_FRAME_WIDTH, TGL_FRAME_HEIGHT);
    }
    void EndFrame() { Adapter()->EndRender(&RI()); }
    // A frame that draws into an RGBA render target of the frame's size (the device's own frame
    // buffer has 16-bit colour and no alpha), with a depth buffer.
    void BeginTargetFrame()
    {
        BeginFrame();
        m_target = TMakeStandIn<TStandInRenderTargetTexture>("target");
        m_target->TextureHandle = 0x3000;
        m_target->Width = TGL_FRAME_WIDTH;
        m_target->Height = TGL_FRAME_HEIGHT;
        m_target->Format = SOpenGLES2PixelFormat::RGBA8;
        m_target->HasDepth = 1;
        RI().PushState();
        ASSERT_EQ(1, RI().SetRenderTarget(m_target.get()));
    }
    void EndTargetFrame()
    {
        RI().PopState();
        EndFrame();
    }
    // Colour and depth cleared (depth to the far plane).
    void ClearFrame(uint32_t argb = 0xFF0000FF) { RI().Clear(1, &argb, 1, 0, 0, 1.0f); }

    // The template state SetMaterial leaves when no kind compiles, for the test to fill in.
    SOpenGLES2MaterialState& NewState()
    {
        RI().SetMaterial(nullptr);
        return *Top().MaterialStates[0];
    }

    // Binds a quad of `layout` covering the viewport as vertex type `type`, indexed as two
    // clockwise triangles (or, without `indexed`, as a strip of two clockwise triangles).
    void BindQuad(TQuadLayout layout, uint32_t type, bool indexed = true)
    {
        m_vertices = TVertexStream();
        m_vertices.Key = 0x1000F + (static_cast<uint64_t>(layout) << 8);
        m_vertices.Elements = {TElement(SVertexElement::TYPE_FLOAT3, 0)};
        if (layout == TQuadLayout::Lit || layout == TQuadLayout::Skinned)
            m_vertices.Elements.push_back(TElement(SVertexElement::TYPE_FLOAT3, 3));
        if (layout != TQuadLayout::Position)
            m_vertices.Elements.push_back(TElement(SVertexElement::TYPE_FLOAT2, 5));
        if (layout == TQuadLayout::TwoTextures)
            m_vertices.Elements.push_back(TElement(SVertexElement::TYPE_FLOAT2, 5, 1));
        if (layout == TQuadLayout::Skinned)
        {
            m_vertices.Elements.push_back(TElement(SVertexElement::TYPE_FLOAT4, 2));
            m_vertices.Elements.push_back(TElement(SVertexElement::TYPE_FLOAT4, 1));
        }
        std::vector<float> floats;
        const float corners[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
        for (const auto& corner : corners)
        {
            floats.insert(floats.end(), {corner[0], corner[1], 0.0f});
            if (layout == TQuadLayout::Lit || layout == TQuadLayout::Skinned)
                floats.insert(floats.end(), {0.0f, 0.0f, -1.0f});
            if (layout != TQuadLayout::Position)
                floats.insert(floats.end(), {0.5f, 0.5f});
            if (layout == TQuadLayout::TwoTextures)
                floats.insert(floats.end(), {0.5f, 0.5f});
            if (layout == TQuadLayout::Skinned)
                floats.insert(floats.end(), {0, 0, 0, 0, 1, 0, 0, 0});
        }
        m_vertices.Stride = static_cast<uint32_t>(floats.size() / 4 * sizeof(float));
        m_vertices.Data.resize(floats.size() * sizeof(float));
        std::memcpy(m_vertices.Data.data(), floats.data(), m_vertices.Data.size());
        SVertexStream* streams[1] = {&m_vertices};
        ASSERT_EQ(1, RI().SetVertexFormat(type, streams));

        if (!indexed)
        {
            ASSERT_EQ(1, RI().SetIndexStream(nullptr));
            return;
        }
        const uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
        m_indices.Key = 0x10010;
        m_indices.Data.resize(sizeof(indices));
        std::memcpy(m_indices.Data.data(), indices, sizeof(indices));
        ASSERT_EQ(1, RI().SetIndexStream(&m_indices));
    }

    // Draws the bound quad: two triangles, indexed or as a strip.
    int32_t DrawQuad()
    {
        if (Top().IndexBuffer != nullptr)
            return RI().DrawPrimitive(3, 0, 2, 0, 4, 0);
        return RI().DrawPrimitive(4, 0, 2, 0, 4, 0);
    }

    // The GPU texture of one RGBA texel under `key` (the device keeps it).
    SOpenGLES2Texture* Texel(uint64_t key, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
    {
        TStandInPtr<TStandInTexture> texture = TMakeStandIn<TStandInTexture>("texel");
        texture->TextureHandle = key;
        texture->MakeLevels(SOpenGLES2PixelFormat::RGBA8, 1, 1, 1,
                            [](uint32_t, uint32_t w, uint32_t h) { return uint64_t(w) * h * 4; });
        texture->Mips[0].Bytes = {r, g, b, a};
        SOpenGLES2Texture* gpu = RI().GetMaterialTexture(texture.get());
        EXPECT_NE(nullptr, gpu);
        m_textures.push_back(std::move(texture));
        return gpu;
    }

    // The bound frame buffer's pixel at (x, y); the centre by default.
    static TRGBA Pixel(int32_t x = TGL_FRAME_WIDTH / 2, int32_t y = TGL_FRAME_HEIGHT / 2)
    {
        return TGLReadPixel(x, y);
    }

    // The program's location of uniform `id`, or -1.
    static GLint LocationOf(const SOpenGLES2Program* program, int32_t id)
    {
        const auto found = program->GetUniforms().find(static_cast<SShaderUniformType>(id));
        return found != program->GetUniforms().end() ? found->second.Location : -1;
    }

    SGraphicViewport m_viewport;
    TVertexStream m_vertices;
    TIndexStream m_indices;
    std::vector<TStandInPtr<TStandInTexture>> m_textures;
    TStandInPtr<TStandInRenderTargetTexture> m_target;
};

using TArgs = std::vector<double>;

// The arguments of every call of `name`, in order.
inline std::vector<TArgs> TArgsOf(const TGLRecorder& recorder, const std::string& name)
{
    std::vector<TArgs> args;
    for (const TGLCall& call : recorder.CallsOf(name))
        args.push_back(call.args);
    return args;
}

// The calls of the uniform entries with `location` as their first argument.
inline std::vector<TGLCall> TUniformCallsAt(const TGLRecorder& recorder, GLint location)
{
    std::vector<TGLCall> calls;
    for (const TGLCall& call : recorder.Calls())
        if (call.name.rfind("glUniform", 0) == 0 && !call.args.empty() &&
            call.args[0] == static_cast<double>(location))
            calls.push_back(call);
    return calls;
}

// `value` (0 to 1) as the byte the frame buffer stores, within rounding.
inline void TExpectNear(double r, double g, double b, double a, const TRGBA& pixel,
                        double tolerance = 1.5)
{
    SCOPED_TRACE(::testing::Message() << pixel);
    EXPECT_NEAR(r * 255.0, pixel.r, tolerance) << "r";
    EXPECT_NEAR(g * 255.0, pixel.g, tolerance) << "g";
    EXPECT_NEAR(b * 255.0, pixel.b, tolerance) << "b";
    EXPECT_NEAR(a * 255.0, pixel.a, tolerance) << "a";
}
