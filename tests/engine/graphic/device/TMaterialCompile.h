#pragma once

// The fixture of the material-compile tests: the draw fixture with a frame
// begun, stand-in materials the fixture keeps alive, textures of one texel
// under handles of their own, and a probe that reaches the compiler's
// private operations (for passes a test fills in itself).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/graphic/device/SFilterInfo.h"
#include "engine/graphic/device/SGetMaterial.h"
#include "engine/graphic/device/SOpenGLES2PixelFormat.h"
#include "engine/graphic/device/SOpenGLES2RenderInterface.h"
#include "tests/engine/graphic/device/TDrawDevice.h"
#include "tests/engine/graphic/device/TMaterialStandIns.h"

// The compiler's private operations, for tests.
class TMaterialCompilerProbe
{
public:
    explicit TMaterialCompilerProbe(SOpenGLES2RenderInterface& ri) : m_ri(ri) {}

    int32_t CompileMaterialNode(IMaterialSource* node, SFilterInfo* info)
    {
        return m_ri.CompileMaterialNode(node, info);
    }
    int32_t CompileTexturedMaterial(IMaterialSource* material, SFilterInfo* info)
    {
        return m_ri.CompileTexturedMaterial(material, info);
    }
    uint32_t MaxTextureUnits() const { return m_ri.MaxTextureUnits(); }
    static int32_t AllocTexMatrixBit(SPreShaderConfig& key)
    {
        return SOpenGLES2RenderInterface::AllocTexMatrixBit(key);
    }

private:
    SOpenGLES2RenderInterface& m_ri;
};

class TMaterialTest : public TDrawTest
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
        m_materials.clear();
        TDrawTest::TearDown();
    }

    // A stand-in kept alive by the fixture.
    template <class T> T* Make(const char* name = "material")
    {
        TStandInPtr<T> made = TMakeStandIn<T>(name);
        T* material = made.get();
        m_materials.emplace_back(made.release());
        return material;
    }
    // A texture of one texel (a 4 x 4 block for compressed formats) under a handle of its own.
    TStandInTexture* Tex(uint8_t r = 255, uint8_t g = 255, uint8_t b = 255, uint8_t a = 255,
                         uint32_t format = SOpenGLES2PixelFormat::RGBA8)
    {
        return Configure(Make<TStandInTexture>("texture"), r, g, b, a, format);
    }
    template <class T>
    T* Configure(T* texture, uint8_t r, uint8_t g, uint8_t b, uint8_t a, uint32_t format)
    {
        texture->TextureHandle = 0x7000 + m_nextHandle++;
        const bool compressed = SOpenGLES2PixelFormat::IsCompressedFormat(format) != 0;
        texture->MakeLevels(format, compressed ? 4 : 1, compressed ? 4 : 1, 1,
                            &SOpenGLES2PixelFormat::GetLevelUploadSize);
        if (format == SOpenGLES2PixelFormat::RGBA8)
            texture->Mips[0].Bytes = {r, g, b, a};
        return texture;
    }
    // `filter` in front of `input`; the filter.
    template <class T> T* Over(IMaterialSource* input, const char* name = "filter")
    {
        T* filter = Make<T>(name);
        filter->Input = input;
        return filter;
    }
    TStandInConstColor* Color(uint32_t argb)
    {
        TStandInConstColor* color = Make<TStandInConstColor>("color");
        color->Color = argb;
        return color;
    }

    // A fresh template pass, as SetMaterial leaves it before a kind compiles.
    SOpenGLES2MaterialState& FreshPass()
    {
        RI().SetMaterial(nullptr);
        return Pass();
    }
    SOpenGLES2MaterialState& Pass() { return *Top().MaterialStates[0]; }
    const SPixelStageProperty& Stage(uint32_t index) { return Pass().ShaderConfig.Stages[index]; }
    TMaterialCompilerProbe Probe() { return TMaterialCompilerProbe(RI()); }
    void SetUnits(uint32_t units)
    {
        Adapter()->GetDeviceCaps()[SOpenGLES2Adapter::CAP_MAX_TEXTURE_UNITS] = units;
    }
    std::vector<std::string> Lines() { return m_device->Lines(); }
    // Draws go into an RGBA target of the frame's size (the frame buffer has no alpha) until
    // LeaveTarget.
    void DrawIntoTarget()
    {
        m_target = TMakeStandIn<TStandInRenderTargetTexture>("target");
        m_target->TextureHandle = 0x3000;
        m_target->Width = TGL_FRAME_WIDTH;
        m_target->Height = TGL_FRAME_HEIGHT;
        m_target->Format = SOpenGLES2PixelFormat::RGBA8;
        RI().PushState();
        ASSERT_EQ(1, RI().SetRenderTarget(m_target.get()));
        ClearFrame(0xFF000000);
    }
    void LeaveTarget() { RI().PopState(); }

    std::vector<TStandInPtr<TStandInMaterial>> m_materials;
    uint32_t m_nextHandle = 0;
};

inline SMatrix4 TMatrixOf(std::initializer_list<float> values)
{
    SMatrix4 m = SMatrix4::IDENTITY;
    int32_t i = 0;
    for (float v : values)
        m.m[i++] = v;
    return m;
}

inline void TExpectMatrix(const SMatrix4& expected, const SMatrix4& actual, float tolerance = 1e-5f)
{
    for (int32_t i = 0; i < 16; ++i)
        EXPECT_NEAR(expected.m[i], actual.m[i], tolerance) << "entry " << i;
}
