/*
 * Checks how the GLES2 adapter creates, hands out and drops its GPU objects on a live GL context.
 * The fixture fills the adapter with one resource of each kind under keys 1 to 4, and the tests
 * look objects up, let time pass, change settings, release framebuffers or signal low memory, then
 * see which keys are left. GL is asked as well, by glIs calls and counts of live objects, so a
 * wrapper that goes without deleting its GL name is noticed.
 */
#include "engine/graphic/device/SOpenGLES2Adapter.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/graphic/device/SOpenGLES2IndexStream_IOB.h"
#include "engine/graphic/device/SOpenGLES2PixelFormat.h"
#include "engine/graphic/device/SOpenGLES2Texture.h"
#include "engine/graphic/device/SOpenGLES2VertexDecl.h"
#include "engine/graphic/device/SOpenGLES2VertexStream_VBO.h"
#include "tests/engine/graphic/device/TGLDeviceOffers.h"
#include "tests/engine/graphic/device/TGLHeadless.h"
#include "tests/engine/graphic/device/TGLReadBack.h"
#include "tests/engine/graphic/device/TStreamStandIns.h"
#include "tests/engine/graphic/device/TTextureStandIns.h"

namespace
{
using PF = SOpenGLES2PixelFormat;

// The device holding one of each kind: an ordinary texture (key 1), a render target (2), a
// vertex buffer (3), an index buffer (4), a dynamic buffer of each kind and a declaration.
class TGLGPUObjectsTest : public TGLDeviceTest
{
protected:
    // A fatal failure in SetUp makes gtest skip the test body, so the tests can rely on all of
    // these objects being there.
    void SetUp() override
    {
        TGLDeviceTest::SetUp();
        m_texture = TMakeStandIn<TStandInTexture>("plain");
        m_texture->Format = PF::RGBA8;
        m_texture->Width = 2;
        m_texture->Height = 2;
        // 2 x 2 texels of RGBA8 at 4 bytes each make the 16 bytes.
        m_texture->Mips.push_back(TMipLevel{std::vector<uint8_t>(16, 200), 2, 2});
        m_texture->KeepImageData = 1;
        ASSERT_EQ(1, Adapter()->GetTexture(1)->Upload(m_texture.get()));
        m_target = TMakeStandIn<TStandInRenderTargetTexture>("target");
        m_target->Width = 8;
        m_target->Height = 8;
        m_target->Format = PF::RGBA8;
        ASSERT_EQ(1, Adapter()->GetTexture(2)->Upload(m_target.get()));
        m_vertices.Key = 3;
        m_vertices.Stride = 4;
        m_vertices.Data = TCountingBytes(8);
        m_vertices.Elements = {TElement(SVertexElement::TYPE_FLOAT1, 0)};
        ASSERT_EQ(1, Adapter()->GetVertexStream(3, 0)->Upload(&m_vertices));
        // Nothing is uploaded for key 4: asking for the stream is enough to have it kept.
        Adapter()->GetIndexStream(4);
        ASSERT_NE(nullptr, Adapter()->GetDynamicVertexStream(0));
        ASSERT_NE(nullptr, Adapter()->GetDynamicIndexStream(0));
        SVertexStream* streams[] = {&m_vertices};
        ASSERT_NE(nullptr, Adapter()->GetVertexDecl(1, streams, 1));
        m_device->Lines();
    }

    // Which of the keys 1 to 4 the device still keeps.
    std::vector<int32_t> Kept()
    {
        // Entry i stands for key i + 1, so {1, 0, 1, 1} means that only key 2 is gone. The getters
        // would make a missing object anew and hide the loss, hence HasResource.
        std::vector<int32_t> kept;
        for (uint64_t key = 1; key <= 4; ++key)
            kept.push_back(Adapter()->HasResource(key));
        return kept;
    }

    // Held by the fixture so that a test can upload the same source again after the device has
    // dropped its object.
    TStandInPtr<TStandInTexture> m_texture;
    TStandInPtr<TStandInRenderTargetTexture> m_target;
    TVertexStream m_vertices;
};
} // namespace

TEST_F(TGLGPUObjectsTest, ObjectsAreMadeOnceAndKeptByKindPerKey)
{
    SOpenGLES2Texture* texture = Adapter()->GetTexture(1);
    EXPECT_EQ(texture, Adapter()->GetTexture(1));
    EXPECT_EQ(1u, texture->GetRevision());
    SOpenGLES2Texture* empty = Adapter()->GetTexture(5);
    ASSERT_NE(nullptr, empty);
    EXPECT_EQ(22u, empty->GetFormat());
    EXPECT_EQ(0u, empty->GetTextureName());
    EXPECT_EQ(5u, empty->GetResourceKey());
    EXPECT_EQ(Adapter(), empty->GetAdapter());

    // A key that holds another kind of object gives none of the asked kind.
    EXPECT_EQ(nullptr, Adapter()->GetVertexStream(1, 0));
    EXPECT_EQ(nullptr, Adapter()->GetIndexStream(3));
    EXPECT_EQ(nullptr, Adapter()->GetTexture(4));
    // The second argument counts only when the stream is first made: key 3 was made with 0 and
    // stays static when asked for with 1, while the new key 6 becomes dynamic.
    EXPECT_EQ(Adapter()->GetVertexStream(3, 1), Adapter()->GetVertexStream(3, 0));
    EXPECT_EQ(0u, Adapter()->GetVertexStream(3, 1)->GetBuffer().IsDynamic());
    EXPECT_EQ(1u, Adapter()->GetVertexStream(6, 1)->GetBuffer().IsDynamic());
    // Keys 1 to 4 from SetUp plus the new 5 and 6; the refused lookups, the dynamic buffers and
    // the declaration add nothing.
    EXPECT_EQ(6u, Adapter()->GetResourceCount());
}

TEST_F(TGLGPUObjectsTest, DynamicBuffersBySlotAndSet)
{
    // Twelve runs past both limits: slot 9 gives an index stream only, slots 10 and 11 give
    // neither.
    for (uint32_t slot = 0; slot < 12; ++slot)
    {
        SCOPED_TRACE(slot);
        SOpenGLES2VertexStream_VBO* vertices = Adapter()->GetDynamicVertexStream(slot);
        SOpenGLES2IndexStream_IOB* indices = Adapter()->GetDynamicIndexStream(slot);
        EXPECT_EQ(slot < 9, vertices != nullptr);
        EXPECT_EQ(slot < 10, indices != nullptr);
        if (vertices != nullptr)
        {
            EXPECT_EQ(65536u, vertices->GetBufferSize());
            EXPECT_EQ(1u, vertices->GetBuffer().IsDynamic());
            EXPECT_EQ(GL_TRUE, glIsBuffer(vertices->GetBuffer().GetBufferName()));
            EXPECT_EQ(vertices, Adapter()->GetDynamicVertexStream(slot));
        }
        if (indices != nullptr)
        {
            EXPECT_EQ(32768u, indices->GetBufferSize());
            EXPECT_EQ(1u, indices->GetBuffer().IsDynamic());
            EXPECT_EQ(indices, Adapter()->GetDynamicIndexStream(slot));
        }
    }
    // A slot check done on signed values would see this as -1 and let it through.
    EXPECT_EQ(nullptr, Adapter()->GetDynamicVertexStream(uint32_t(-1)));

    // The two sets alternate by frame.
    SOpenGLES2VertexStream_VBO* first = Adapter()->GetDynamicVertexStream(0);
    const GLuint firstName = first->GetBuffer().GetBufferName();
    Adapter()->Present(nullptr);
    SOpenGLES2VertexStream_VBO* second = Adapter()->GetDynamicVertexStream(0);
    EXPECT_NE(firstName, second->GetBuffer().GetBufferName());
    Adapter()->Present(nullptr);
    EXPECT_EQ(first, Adapter()->GetDynamicVertexStream(0));
    // Dynamic buffers are not resources and never expire.
    EXPECT_EQ(4u, Adapter()->GetResourceCount());
    // The ticks add up to about 100, long enough for the four unused keyed resources to expire.
    for (int i = 0; i < 1000; ++i)
        Adapter()->Tick(0.1f);
    EXPECT_EQ(first, Adapter()->GetDynamicVertexStream(0));
    EXPECT_EQ(firstName, first->GetBuffer().GetBufferName());
    EXPECT_EQ(0u, Adapter()->GetResourceCount());
}

TEST_F(TGLGPUObjectsTest, ANewMipStartDropsOrdinaryTexturesOnly)
{
    const GLuint plain = Adapter()->GetTexture(1)->GetTextureName();
    SEngineCapability row;
    // Applying a default row drops nothing, so the loss further down comes from the changed
    // StartMipIdx alone.
    Adapter()->SetRenderSettings(&row);
    EXPECT_EQ((std::vector<int32_t>{1, 1, 1, 1}), Kept());

    row.StartMipIdx = 1;
    Adapter()->SetRenderSettings(&row);
    EXPECT_EQ((std::vector<int32_t>{0, 1, 1, 1}), Kept());
    EXPECT_EQ(GL_FALSE, glIsTexture(plain));
    EXPECT_EQ(1, Adapter()->GetRenderSettings().StartMipIdx);
    // Made again at the next use, with the new levels.
    EXPECT_EQ(1, Adapter()->GetTexture(1)->Upload(m_texture.get()));
}

TEST_F(TGLGPUObjectsTest, FrameBufferReleaseAndRestoreDropRenderTargetsOnly)
{
    const GLuint targetBuffer = Adapter()->GetTexture(2)->GetFrameBufferName();
    Adapter()->ReleaseFrameBuffers();
    EXPECT_EQ((std::vector<int32_t>{1, 0, 1, 1}), Kept());
    EXPECT_EQ(GL_FALSE, glIsFramebuffer(targetBuffer));

    // The first restore finds the target already gone. A new one is uploaded so that the second
    // restore has something to drop, which leads to the same {1, 0, 1, 1}.
    Adapter()->RestoreFrameBuffers();
    ASSERT_EQ(1, Adapter()->GetTexture(2)->Upload(m_target.get()));
    Adapter()->RestoreFrameBuffers();
    EXPECT_EQ((std::vector<int32_t>{1, 0, 1, 1}), Kept());
    EXPECT_EQ(1u, Adapter()->GetFrameBuffersValid());
}

TEST_F(TGLGPUObjectsTest, LowMemoryDropsResourcesAndDynamicBuffersButKeepsDeclarations)
{
    const GLuint dynamic = Adapter()->GetDynamicVertexStream(0)->GetBuffer().GetBufferName();
    // With 0 as the second argument nothing is dropped; the same call with 1 empties all four
    // keys.
    Adapter()->SetLowMemState(1, 0);
    EXPECT_EQ((std::vector<int32_t>{1, 1, 1, 1}), Kept());

    Adapter()->SetLowMemState(1, 1);
    EXPECT_EQ((std::vector<int32_t>{0, 0, 0, 0}), Kept());
    EXPECT_EQ(GL_FALSE, glIsBuffer(dynamic));
    EXPECT_EQ(1u, Adapter()->GetVertexDeclCount());
    const TGLLiveObjects live = TGLCountLiveObjects();
    EXPECT_EQ(0u, live.textures);
    EXPECT_EQ(0u, live.buffers);
    EXPECT_EQ(1u, live.framebuffers); // the context's own
}

TEST_F(TGLGPUObjectsTest, ReleasingEverythingLeavesNoGLObject)
{
    // Unlike low memory, this drops the declarations too. The framebuffer still counted below is
    // the context's own.
    EXPECT_EQ(1, Adapter()->ReleaseAllObjects());
    EXPECT_EQ(0u, Adapter()->GetResourceCount());
    EXPECT_EQ(0u, Adapter()->GetVertexDeclCount());
    const TGLLiveObjects live = TGLCountLiveObjects();
    EXPECT_EQ(0u, live.textures);
    EXPECT_EQ(0u, live.buffers);
    EXPECT_EQ(1u, live.framebuffers);
    EXPECT_EQ(2u, live.renderbuffers);
}

TEST_F(TGLDeviceTest, PixelFormatsFollowTheExtensionsFound)
{
    uint32_t gl = 0;
    // The return value is the format really used and the GL format comes back through the pointer.
    // A supported format returns itself, as 13 does here; an unsupported one returns its
    // substitute, as 14 does with 1.
    EXPECT_EQ(13u, Adapter()->GetGLFormat(13, &gl));
    EXPECT_EQ(GLenum(GL_ETC1_RGB8_OES), gl);
    EXPECT_EQ(0u, Adapter()->GetGLFormat(0, &gl));
    EXPECT_EQ(GLenum(GL_BGRA_EXT), gl);
    EXPECT_EQ(1u, Adapter()->GetGLFormat(14, &gl)); // no PVRTC on this GL
    EXPECT_EQ(GLenum(GL_RGB), gl);
    EXPECT_EQ(GLenum(GL_UNSIGNED_SHORT_4_4_4_4), Adapter()->GetGLType(5));

    TGLCheckWithout(Adapter(),
                    {"GL_OES_compressed_ETC1_RGB8_texture", "GL_EXT_texture_format_BGRA8888"});
    EXPECT_EQ(3u, Adapter()->GetGLFormat(13, &gl));
    EXPECT_EQ(GLenum(GL_RGB), gl);
    // Format 1 comes with GL_RGBA here but came with GL_RGB as the substitute for 14, so the
    // returned number alone does not tell the GL format.
    EXPECT_EQ(1u, Adapter()->GetGLFormat(0, &gl));
    EXPECT_EQ(GLenum(GL_RGBA), gl);
}
