// A water surface drawn through the headless device: the quad, seen from above, covers the
// middle of the frame in the colour of its base material and leaves the corners clear.
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/graphic/device/SGraphicViewport.h"
#include "engine/graphic/device/SOpenGLES2RenderInterface.h"
#include "engine/graphic/device/SViewport.h"
#include "engine/scene/env/SFluid.h"
#include "engine/scene/env/SFluidEnvironmentMaterial.h"
#include "engine/scene/material/SFluidMaterial.h"
#include "engine/scene/texture/STexture.h"
#include "tests/engine/graphic/device/TGLHeadless.h"
#include "tests/engine/graphic/device/TGLReadBack.h"
#include "tests/engine/scene/TSceneDeviceTest.h"
#include "tests/engine/scene/TSceneMaterials.h"
#include "tests/engine/scene/TTextureFiles.h"

namespace
{
// Draws a small fluid with real GL calls and reads pixels back. BeginFrame leaves a black frame
// with a fixed view, so a white pixel can only come from the quad. Each test must end the frame it
// began with EndRender.
class SFluidDeviceTest : public TSceneDeviceTest
{
protected:
    void SetUp() override
    {
        TSceneDeviceTest::SetUp();
        m_base = TCreate<STexture>("STexture");
        LoadWhiteTexel(*m_base);
        // A grid of 2 x 2 vertices one unit apart: the quad spans x and z in [-0.5, 0.5].
        m_fluid = TCreate<SFluid>("SFluid");
        // Two vertices at spacing 1 give a half extent of (2 - 1) * 1 / 2 = 0.5 on both axes.
        m_fluid->GridColumns = 2;
        m_fluid->GridRows = 2;
        m_fluid->GridSpacing = 1.0f;
        // The grid fields were written directly, without PostLoad, so the box has to be rebuilt by
        // hand.
        m_fluid->UpdateBounds();
        // The setter takes over one reference. The extra one added here keeps m_base valid for the
        // fixture as well.
        m_base->AddRef();
        m_fluid->SetBaseMaterial(m_base.get());
    }
    void TearDown() override
    {
        // The fluid and its texture go before the base class tears down, while the device that
        // holds their copies still exists.
        m_fluid.reset();
        m_base.reset();
        TSceneDeviceTest::TearDown();
    }

    IRenderInterface* BeginFrame()
    {
        SGraphicViewport viewport;
        viewport.Width = TGL_FRAME_WIDTH;
        viewport.Height = TGL_FRAME_HEIGHT;
        IRenderInterface* ri = Adapter()->BeginRender(&viewport);
        // EXPECT is used because the fatal ASSERT macros need a function that returns void.
        // Callers assert on the returned pointer instead.
        EXPECT_NE(nullptr, ri);
        if (ri == nullptr)
            return nullptr;
        ri->SetViewport(0, 0, TGL_FRAME_WIDTH, TGL_FRAME_HEIGHT);
        const uint32_t black = 0xFF000000u;
        ri->Clear(1, &black, 1, 0, 0, 1.0f);
        // Looking down on the water: world z becomes screen y, at depth 0.5.
        SMatrix4 view = SMatrix4::IDENTITY;
        // Points are row vectors, so (x, y, z) becomes (x, z, y + 0.5). The water corner (0.5, 0,
        // 0.5) lands at (0.5, 0.5, 0.5), and with an identity projection the quad fills the middle
        // half of the frame in each direction.
        view.m[5] = 0.0f;
        view.m[6] = 1.0f;
        view.m[9] = 1.0f;
        view.m[10] = 0.0f;
        view.m[14] = 0.5f;
        ri->SetTransform(1, &view);
        ri->SetTransform(2, &SMatrix4::IDENTITY);
        // Drops a pending GL error, so that the check after the draw reports the draw.
        glGetError();
        return ri;
    }

    TMaterialServices m_services;
    TObjectPtr<STexture> m_base;
    TObjectPtr<SFluid> m_fluid;
    SViewport m_view;
};
} // namespace

TEST_F(SFluidDeviceTest, TheQuadCoversTheMiddleOfTheFrame)
{
    IRenderInterface* ri = BeginFrame();
    ASSERT_NE(nullptr, ri);
    // Checks the precondition first: without this flag Render draws nothing, and the failure would
    // look like a wrong colour.
    ASSERT_NE(0u, m_view.Flags & SFluid::WATER_PASS_FLAG);
    m_fluid->Render(ri, &m_view);
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
    ASSERT_NE(nullptr, m_fluid->GetWaterMaterial());
    const TRGBA centre = TGLReadPixel(TGL_FRAME_WIDTH / 2, TGL_FRAME_HEIGHT / 2);
    const TRGBA corner = TGLReadPixel(1, 1);
    EXPECT_EQ(255, centre.r) << "the water's base colour";
    EXPECT_EQ(255, centre.g);
    EXPECT_EQ(255, centre.b);
    EXPECT_EQ(0, corner.r) << "outside the quad";
    Adapter()->EndRender(ri);
}

TEST_F(SFluidDeviceTest, OutsideTheWaterPassNothingIsDrawn)
{
    IRenderInterface* ri = BeginFrame();
    ASSERT_NE(nullptr, ri);
    m_view.Flags &= ~SFluid::WATER_PASS_FLAG;
    m_fluid->Render(ri, &m_view);
    EXPECT_EQ(0, TGLReadPixel(TGL_FRAME_WIDTH / 2, TGL_FRAME_HEIGHT / 2).r);
    Adapter()->EndRender(ri);
}

TEST_F(SFluidDeviceTest, AReflectingQuadDrawsItsTargetFirstAndReturnsToTheFrame)
{
    TObjectPtr<STexture> first = TCreate<STexture>("STexture");
    TObjectPtr<STexture> second = TCreate<STexture>("STexture");
    LoadWhiteTexel(*first);
    LoadWhiteTexel(*second);
    first->AddRef();
    second->AddRef();
    m_fluid->SetReflectionMaterials(first.get(), second.get());
    m_fluid->ReflectionFlag = 1;
    const uint32_t* caps = Adapter()->GetDeviceCaps();
    // The target gets its size and the device's back buffer format before the frame begins.
    m_fluid->GetEnvironmentMaterial()->SizeTarget(16,
                                                  caps[SOpenGLES2Adapter::CAP_BACK_BUFFER_FORMAT]);

    IRenderInterface* ri = BeginFrame();
    ASSERT_NE(nullptr, ri);
    m_fluid->Render(ri, &m_view);
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
    // The target was bound, cleared and left again: the frame keeps its own viewport.
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(TGL_FRAME_WIDTH, viewport[2]);
    EXPECT_EQ(TGL_FRAME_HEIGHT, viewport[3]);
    EXPECT_EQ(0, TGLReadPixel(1, 1).r) << "outside the quad";
    Adapter()->EndRender(ri);
    // The fluid is released after the frame has ended; the reset in TearDown then meets an empty
    // pointer and does nothing.
    m_fluid.reset();
}
