/*
 * Checks the render interface by comparing two things: the state it records in its snapshots and
 * the GL calls a TGLRecorder sees. A frame opened with BeginRender works in entry 1 of a snapshot
 * stack, a copy of base entry 0; PushState copies the top entry upward and PopState returns to the
 * one below, sending GL calls where frame buffer or viewport differ. Setters for lights, fog and
 * transforms just write state, while clears, viewport, scissor, depth bias and render targets
 * reach GL at once. Materials and streams bind pooled states and GPU objects owned by the adapter
 * into the top entry, so the tests also follow reference counts, revisions and released objects.
 * Where call lists are not enough, pixels, texels and buffer contents are read back.
 */
#include "engine/graphic/device/SOpenGLES2RenderInterface.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/base/math/SMath.h"
#include "engine/graphic/device/SGraphicViewport.h"
#include "engine/graphic/device/SOpenGLES2Adapter.h"
#include "engine/graphic/device/SOpenGLES2IndexStream_IOB.h"
#include "engine/graphic/device/SOpenGLES2PixelFormat.h"
#include "engine/graphic/device/SOpenGLES2Texture.h"
#include "engine/graphic/device/SOpenGLES2VertexStream_VBO.h"
#include "engine/graphic/device/SRenderLight.h"
#include "tests/engine/graphic/device/TGLDeviceOffers.h"
#include "tests/engine/graphic/device/TGLHeadless.h"
#include "tests/engine/graphic/device/TGLReadBack.h"
#include "tests/engine/graphic/device/TGLRecorder.h"
#include "tests/engine/graphic/device/TStreamStandIns.h"
#include "tests/engine/graphic/device/TTextureStandIns.h"

namespace
{
using Args = std::vector<double>;

// Fixture for the tests below: the base class supplies the device and its adapter, and the helpers
// here reach the render interface through that adapter. A test opens a frame with BeginFrame and
// usually closes it with EndRender; a few work on base entry 0 without a frame.
class TRenderInterfaceTest : public TGLDeviceTest
{
protected:
    // The base SetUp has to run first, because m_device is used right after it.
    void SetUp() override
    {
        TGLDeviceTest::SetUp();
        m_viewport.Width = TGL_FRAME_WIDTH;
        m_viewport.Height = TGL_FRAME_HEIGHT;
        // Reading the lines also empties the log, so messages from device creation are dropped
        // here and a test that compares Lines() sees just its own.
        m_device->Lines();
    }

    SOpenGLES2RenderInterface& RI() { return Adapter()->GetRenderInterface(); }
    // The reference is to the entry that is on top at the time of the call. After a push or pop it
    // still names the old entry, so call Top() again instead of keeping it.
    SOpenGLES2SavedState& Top() { return *RI().GetCurrentSnapshot(); }
    uint32_t DefaultFrameBuffer() { return Adapter()->GetDefaultFrameBuffer(); }
    // The interface must be the same object that RI() returns. A failed ASSERT here leaves this
    // helper but not the calling test, which then runs on without a proper frame.
    void BeginFrame() { ASSERT_EQ(&RI(), Adapter()->BeginRender(&m_viewport)); }

    // The quality row with one change.
    template <class F> void UseRow(F change)
    {
        // The row starts from its defaults on each call, so a change made by an earlier UseRow is
        // not carried over.
        SEngineCapability row;
        change(row);
        Adapter()->SetRenderSettings(&row);
    }

    // A render target of the given size under `key`.
    TStandInPtr<TStandInRenderTargetTexture> MakeTarget(uint64_t key, uint32_t width,
                                                        uint32_t height)
    {
        TStandInPtr<TStandInRenderTargetTexture> target =
            TMakeStandIn<TStandInRenderTargetTexture>("target");
        // The handle is also the adapter's key: after SetRenderTarget, GetTexture(key) finds the
        // GPU texture made for this target.
        target->TextureHandle = key;
        target->Width = width;
        target->Height = height;
        target->Format = SOpenGLES2PixelFormat::RGBA8;
        return target;
    }

    // A static stream of `vertices` vertices of three floats.
    static TVertexStream MakeStream(uint64_t key, uint32_t vertices, uint32_t dynamic = 0)
    {
        TVertexStream stream;
        stream.Key = key;
        stream.Stride = 12;
        stream.Dynamic = dynamic;
        // Twelve bytes per vertex match the stride and the single FLOAT3 element, so a stream of 4
        // vertices carries 48 bytes. Tests that change Stride, as the batch test does, must
        // replace Data to fit.
        stream.Data = TCountingBytes(vertices * 12);
        stream.Elements = {TElement(SVertexElement::TYPE_FLOAT3, 0)};
        return stream;
    }

    // BeginFrame passes the address of this record, and no test body changes it, so frames opened
    // that way have the full frame size.
    SGraphicViewport m_viewport;
};

// Returns the argument lists of the calls to `name` in the order they were made, so a test can
// check a sequence of binds without the calls in between.
std::vector<Args> ArgsOf(const TGLRecorder& recorder, const std::string& name)
{
    std::vector<Args> args;
    for (const TGLCall& call : recorder.CallsOf(name))
        args.push_back(call.args);
    return args;
}

// What the last glDiscardFramebufferEXT was asked to discard.
std::vector<GLenum>& DiscardedAttachments()
{
    // A static list is needed because KeepDiscard is installed as a plain function and can't carry
    // state of its own. It outlives the tests, so clear it before a use.
    static std::vector<GLenum> attachments;
    return attachments;
}

// The recorder keeps arguments as numbers, which would not show what the attachment pointer refers
// to. The names are copied during the call, while the caller's array is still valid.
void KeepDiscard(GLenum, GLsizei count, const GLenum* attachments)
{
    DiscardedAttachments().assign(attachments, attachments + count);
}

// The offset sits in elements 12 to 14, the layout for row vectors multiplied from the left (p *
// M). The light test relies on the same layout when it fills its view matrix by hand.
SMatrix4 Translation(float x, float y, float z)
{
    SMatrix4 m = SMatrix4::IDENTITY;
    m.m[12] = x;
    m.m[13] = y;
    m.m[14] = z;
    return m;
}
} // namespace

// ---- Frames and the snapshot stack ----

TEST_F(TRenderInterfaceTest, FrameWorksInACopyOfItsBase)
{
    Top().CullMode = 0; // a base left over from before: BeginRender keeps what it does not reset
    TGLRecorder recorder;
    BeginFrame();
    // The frame buffer is bound at once, but the frame's viewport is just recorded: no glViewport
    // is sent here.
    EXPECT_EQ((std::vector<std::string>{"glBindFramebuffer"}), recorder.Names());
    EXPECT_EQ(1u, RI().GetStackDepth());
    EXPECT_EQ(&RI().GetSnapshot(1), RI().GetCurrentSnapshot());
    // Entry 0 is the base and entry 1 the frame's working copy. The reset values are written to
    // both, and the CullMode of 0 set above shows that the other fields are copied from the base.
    for (uint32_t entry : {0u, 1u})
    {
        const SOpenGLES2SavedState& snapshot = RI().GetSnapshot(entry);
        EXPECT_EQ(0, snapshot.ViewportX);
        EXPECT_EQ(0, snapshot.ViewportY);
        EXPECT_EQ(TGL_FRAME_WIDTH, snapshot.ViewportWidth);
        EXPECT_EQ(TGL_FRAME_HEIGHT, snapshot.ViewportHeight);
        EXPECT_EQ(DefaultFrameBuffer(), snapshot.FrameBuffer);
        EXPECT_EQ(0u, snapshot.CullMode);
    }
    recorder.Clear();
    // Ending the frame pops entry 1. Both entries name the same frame buffer and viewport, so the
    // pop has nothing to send.
    Adapter()->EndRender(&RI());
    EXPECT_EQ(0u, RI().GetStackDepth());
    EXPECT_TRUE(recorder.Calls().empty());

    // Without a record the frame has no size; the interface is handed out all the same.
    EXPECT_EQ(&RI(), Adapter()->BeginRender(nullptr));
    EXPECT_EQ(0, Top().ViewportWidth);
    // EndRender does not need the interface pointer to close the frame; the depth returns to 0
    // with null as well.
    Adapter()->EndRender(nullptr);
    EXPECT_EQ(0u, RI().GetStackDepth());
}

// Reads the state before a frame is opened, so what it sees comes from construction and not from
// BeginRender.
TEST_F(TRenderInterfaceTest, ConstructionSetsTheDefaults)
{
    const SOpenGLES2SavedState& base = RI().GetSnapshot(0);
    EXPECT_EQ(2u, base.CullMode);
    EXPECT_EQ(1u, base.LightMapTexCoord);
    EXPECT_EQ(3u, base.VertexType);
    EXPECT_EQ(0u, base.StreamCount);
    EXPECT_EQ(1.0f, base.World.m[15]);
    EXPECT_EQ(0u, RI().GetBoneCount());
    EXPECT_EQ(3, RI().GetDepthFuncOverrideIndex());
    EXPECT_EQ((std::vector<float>{50.0f, 50.0f, 10000.0f, 1.0f}),
              std::vector<float>(RI().GetDofParams(), RI().GetDofParams() + 4));
    EXPECT_EQ(0.68f, RI().GetNoiseSpeed()[0]);
    EXPECT_EQ(0.75f, RI().GetNoiseSpeed()[1]);
    EXPECT_EQ(0.1f, RI().GetNoiseDistortionPower());
    EXPECT_EQ(0.29f, RI().GetNoiseHeightPower()[2]);
    EXPECT_EQ(nullptr, RI().GetViewportMask());
    // The pool starts empty: material states are made on demand and reach the free list when their
    // last reference goes.
    EXPECT_EQ(nullptr, RI().GetStatePool().GetFreeList());

    // The device-state records start as the mirror of a fresh device.
    for (SOpenGLES2DeviceState* state :
         {&Adapter()->GetCurrentDeviceState(), &Adapter()->GetPendingDeviceState()})
    {
        EXPECT_EQ(uint32_t(GL_LEQUAL), state->DepthFunc);
        EXPECT_EQ(1u, state->DepthWrite);
        EXPECT_EQ(uint32_t(GL_SRC_ALPHA), state->BlendSrc);
        EXPECT_EQ(uint32_t(GL_ONE_MINUS_SRC_ALPHA), state->BlendDst);
        EXPECT_EQ(1u, state->ColorMask[3]);
        EXPECT_EQ(uint32_t(GL_FRONT), state->CullFace);
        EXPECT_EQ(1u, state->CullEnable);
        EXPECT_EQ(nullptr, state->Program);
    }
}

// Entry 0 is the base and entry 1 the frame, so thirty pushes reach entry 31, the last of 32.
// FogStart serves as a mark that tells the entries apart.
TEST_F(TRenderInterfaceTest, StackHoldsThirtyPushesOverTheFrame)
{
    TGLRecorder recorder;
    RI().PopState(); // at the bottom: nothing
    EXPECT_EQ(0u, RI().GetStackDepth());
    EXPECT_TRUE(recorder.Calls().empty());

    BeginFrame();
    for (int i = 0; i < 30; ++i)
    {
        // The value is written before the push, so it stays in the lower entry and is copied to
        // the new one. After the loop entry 30 holds 29 and so does its copy, entry 31.
        Top().FogStart = static_cast<float>(i);
        RI().PushState();
    }
    EXPECT_EQ(31u, RI().GetStackDepth());
    EXPECT_EQ(29.0f, Top().FogStart);
    // The 32nd entry is the last: a further push is refused and the depth stays.
    Top().FogStart = 100.0f;
    // A push on a full stack must leave the top entry as it is: FogStart is still 100 afterwards.
    // Callers get no result to test, so the refusal shows in the depth alone.
    RI().PushState();
    EXPECT_EQ(31u, RI().GetStackDepth());
    EXPECT_EQ(100.0f, Top().FogStart);

    recorder.Clear();
    // The first pop goes from entry 31 to entry 30, which holds 29, that is i - 1 for i = 30. The
    // last pop reaches entry 1 with the mark 0, and the frame itself stays open.
    for (int i = 30; i > 0; --i)
    {
        RI().PopState();
        EXPECT_EQ(static_cast<float>(i - 1), Top().FogStart);
    }
    EXPECT_EQ(1u, RI().GetStackDepth());
    EXPECT_TRUE(recorder.Calls().empty()); // nothing changed frame buffer or viewport
    Adapter()->EndRender(&RI());
}

TEST_F(TRenderInterfaceTest, PopRestoresTheFrameBufferAndViewportBelow)
{
    const uint32_t target = DefaultFrameBuffer() + 1000; // a name is not checked by the stack
    // The round with the extension has to come first, because the second round switches it off and
    // nothing here switches it on again.
    for (uint32_t discard : {1u, 0u})
    {
        SCOPED_TRACE(discard);
        if (discard == 0)
            TGLCheckWithout(Adapter(), {"GL_EXT_discard_framebuffer"});
        ASSERT_EQ(discard, Adapter()->HasExtension(SGLX_EXT_discard_framebuffer));
        BeginFrame();

        // Another frame buffer with an equal viewport: discard, bind and viewport all the same.
        RI().PushState();
        // Writing the field directly changes the record without a bind. PopState compares the
        // records of the two entries, so this is enough to make it restore the frame buffer.
        Top().FrameBuffer = target;
        TGLRecorder recorder;
        recorder.SetBehaviour<&SGLDispatch::DiscardFramebufferEXT>(&KeepDiscard);
        DiscardedAttachments().clear();
        RI().PopState();
        std::vector<std::string> expected = {"glBindFramebuffer", "glViewport"};
        // The discard has to come before the bind, since it acts on the frame buffer bound at that
        // moment. Sent after it, the call would drop depth and stencil of the frame buffer being
        // returned to.
        if (discard != 0)
            expected.insert(expected.begin(), "glDiscardFramebufferEXT");
        EXPECT_EQ(expected, recorder.Names());
        if (discard != 0)
        {
            EXPECT_EQ(double(GL_FRAMEBUFFER), recorder.Calls()[0].args[0]);
            EXPECT_EQ((std::vector<GLenum>{GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT}),
                      DiscardedAttachments());
        }
        EXPECT_EQ((Args{GL_FRAMEBUFFER, double(DefaultFrameBuffer())}),
                  recorder.CallsOf("glBindFramebuffer")[0].args);
        EXPECT_EQ((Args{0, 0, TGL_FRAME_WIDTH, TGL_FRAME_HEIGHT}),
                  recorder.CallsOf("glViewport")[0].args);

        // The same frame buffer with another viewport: the viewport only.
        RI().PushState();
        // SetViewport sends its own glViewport, so the recorder is cleared before the pop; what
        // remains is the restoring call.
        RI().SetViewport(4, 5, 6, 7);
        recorder.Clear();
        RI().PopState();
        EXPECT_EQ((std::vector<std::string>{"glViewport"}), recorder.Names());
        EXPECT_EQ((Args{0, 0, TGL_FRAME_WIDTH, TGL_FRAME_HEIGHT}), recorder.Calls()[0].args);
        EXPECT_EQ(TGL_FRAME_WIDTH, Top().ViewportWidth);
        Adapter()->EndRender(&RI());
    }
}

// ---- Operations that act at once ----

TEST_F(TRenderInterfaceTest, ClearForcesWhatItNeedsAndRecordsTheMasks)
{
    BeginFrame();
    SOpenGLES2DeviceState& current = Adapter()->GetCurrentDeviceState();
    SOpenGLES2DeviceState& pending = Adapter()->GetPendingDeviceState();
    // The mirror is made to say that colour and depth writes are off. glClear obeys both masks, so
    // Clear has to turn them on first or the buffers would keep their old contents.
    std::memset(current.ColorMask, 0, sizeof(current.ColorMask));
    current.DepthWrite = 0;
    pending.DepthWrite = 0;
    pending.ColorMask[0] = 0;

    TGLRecorder recorder;
    // The colour is packed as alpha, red, green, blue from the high byte down: 0x80 gives alpha
    // 128/255, 0xFF red 1, 0x33 green 0.2 and 0x00 blue 0.
    const uint32_t color = 0x80FF3300;
    // The arguments are a colour switch and its colour, a depth switch, a stencil switch, then the
    // stencil value and the depth value. A value whose switch is 0 is not sent.
    RI().Clear(1, &color, 1, 0, 0, 0.75f);
    const std::vector<TGLCall> expected = {
        {"glDisable", {GL_SCISSOR_TEST}},
        {"glColorMask", {1, 1, 1, 1}},
        {"glClearColor", {1.0, double(0x33 / 255.0f), 0.0, double(0x80 / 255.0f)}},
        {"glClearDepthf", {0.75}},
        {"glDepthMask", {GL_TRUE}},
        {"glEnable", {GL_DEPTH_TEST}},
        {"glClear", {GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT}},
    };
    EXPECT_EQ(expected, recorder.Calls());
    EXPECT_EQ((std::vector<uint8_t>{1, 1, 1, 1}),
              std::vector<uint8_t>(current.ColorMask, current.ColorMask + 4));
    EXPECT_EQ(0u, pending.ColorMask[0]); // only the mirror learns the colour mask
    // Unlike the colour mask, the depth write flag is raised in the current and in the pending
    // record.
    EXPECT_EQ(1u, current.DepthWrite);
    EXPECT_EQ(1u, pending.DepthWrite);

    recorder.Clear();
    // With the stencil switch alone, the colour pointer may be null, and neither the colour nor
    // the depth masks are touched. The stencil write mask is opened fully before the clear.
    RI().Clear(0, nullptr, 0, 1, 0x5A, 1.0f);
    EXPECT_EQ((std::vector<TGLCall>{{"glStencilMask", {double(0xFFFFFFFFu)}},
                                    {"glClearStencil", {0x5A}},
                                    {"glClear", {GL_STENCIL_BUFFER_BIT}}}),
              recorder.Calls());

    recorder.Clear();
    // The switch decides, not the pointer: a colour is given but not used. glClear is still sent,
    // with an empty mask.
    RI().Clear(0, &color, 0, 0, 0, 1.0f);
    EXPECT_EQ((std::vector<TGLCall>{{"glClear", {0}}}), recorder.Calls());
    Adapter()->EndRender(&RI());
}

// No frame is opened here, so these calls work on base entry 0.
TEST_F(TRenderInterfaceTest, DepthBiasAndScissorActAtOnce)
{
    TGLRecorder recorder;
    RI().SetDepthBias(1, 1.5f, 2.0f);
    // Switching the bias off sends zeros and ignores the two values passed along.
    RI().SetDepthBias(0, 1.5f, 2.0f);
    // The edges come as top, bottom, left, right, while GL takes x, y, width, height. Edges 10,
    // 30, 5, 25 become x 5, y 10, width 25 - 5 = 20 and height 30 - 10 = 20.
    EXPECT_EQ(1, RI().SetScissor(1, 10, 30, 5, 25));
    EXPECT_EQ(1, RI().SetScissor(0, 10, 30, 5, 25));
    const std::vector<TGLCall> expected = {
        {"glEnable", {GL_POLYGON_OFFSET_FILL}},  {"glPolygonOffset", {1.5, 2.0}},
        {"glDisable", {GL_POLYGON_OFFSET_FILL}}, {"glPolygonOffset", {0.0, 0.0}},
        {"glEnable", {GL_SCISSOR_TEST}},         {"glScissor", {5, 10, 20, 20}},
        {"glDisable", {GL_SCISSOR_TEST}},
    };
    EXPECT_EQ(expected, recorder.Calls());

    recorder.Clear();
    // The viewport goes to GL and into the top snapshot together; PopState later depends on the
    // recorded copy to tell whether it has something to restore.
    RI().SetViewport(1, 2, 3, 4);
    EXPECT_EQ((std::vector<TGLCall>{{"glViewport", {1, 2, 3, 4}}}), recorder.Calls());
    EXPECT_EQ(3, Top().ViewportWidth);
    EXPECT_EQ(4, Top().ViewportHeight);
}

TEST_F(TRenderInterfaceTest, RenderTargetBindsItsFrameBufferAtItsSize)
{
    BeginFrame();
    TStandInPtr<TStandInRenderTargetTexture> target = MakeTarget(0x1000, 100, 60);
    // The first use of the target makes its GPU texture under key 0x1000 together with a frame
    // buffer. The snapshot then records that frame buffer's name and the target's size.
    ASSERT_EQ(1, RI().SetRenderTarget(target.get()));
    SOpenGLES2Texture* gpu = Adapter()->GetTexture(0x1000);
    ASSERT_NE(0u, gpu->GetFrameBufferName());
    EXPECT_EQ(gpu->GetFrameBufferName(), Top().FrameBuffer);
    EXPECT_EQ(100, Top().ViewportWidth);
    EXPECT_EQ(60, Top().ViewportHeight);
    GLint bound = 0;
    // Asks GL itself, so that the recorded name and the real binding are known to agree.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(GLint(gpu->GetFrameBufferName()), bound);

    // Bound already: 1 without a call, even with another viewport set since.
    RI().SetViewport(1, 1, 2, 2);
    {
        TGLRecorder recorder;
        EXPECT_EQ(1, RI().SetRenderTarget(target.get()));
        EXPECT_TRUE(recorder.Calls().empty());
        EXPECT_EQ(2, Top().ViewportWidth);
    }
    // Popping entry 1 closes the frame here in place of EndRender, and the depth is 0 again before
    // the next BeginFrame.
    RI().PopState();

    // Targets the quality row enlarges are drawn over their whole storage.
    UseRow([](SEngineCapability& row) { row.DownSampleEnable = 1; });
    BeginFrame();
    // A new key is used so that the storage is made after the quality row has changed.
    TStandInPtr<TStandInRenderTargetTexture> large = MakeTarget(0x1001, 100, 60);
    TGLRecorder recorder;
    ASSERT_EQ(1, RI().SetRenderTarget(large.get()));
    // The viewport follows the storage and not the nominal size: 100 x 60 enlarged by one half is
    // 150 x 90.
    EXPECT_EQ((Args{0, 0, 150, 90}), recorder.CallsOf("glViewport").at(0).args);
    Adapter()->EndRender(&RI());
}

TEST_F(TRenderInterfaceTest, RenderTargetWithoutTextureFails)
{
    BeginFrame();
    // No texture at all, a texture that has not loaded, a texture without frame buffer.
    TStandInPtr<TStandInRenderTargetTexture> none = MakeTarget(0x1000, 8, 8);
    none->TextureHandle = IMaterialSource::NO_TEXTURE;
    TStandInPtr<TStandInTexture> unloaded = TMakeStandIn<TStandInTexture>("unloaded");
    // This one has a handle but no image levels, so there is nothing to make a texture from.
    unloaded->TextureHandle = 0x1002;
    TStandInPtr<TStandInTexture> plain = TMakeStandIn<TStandInTexture>("plain");
    plain->TextureHandle = 0x1003;
    // One 4 x 4 level at four bytes a pixel, 64 bytes. The texture can be uploaded, but as a plain
    // texture it gets no frame buffer.
    plain->MakeLevels(SOpenGLES2PixelFormat::RGBA8, 4, 4, 1,
                      [](uint32_t, uint32_t w, uint32_t h) { return uint64_t(w) * h * 4; });

    // The casts give the list one element type, as a loop over an initializer list requires.
    for (IMaterialSource* material :
         {static_cast<IMaterialSource*>(none.get()), static_cast<IMaterialSource*>(unloaded.get()),
          static_cast<IMaterialSource*>(nullptr)})
    {
        TGLRecorder recorder;
        EXPECT_EQ(0, RI().SetRenderTarget(material));
        // Each failing call logs exactly one warning, and reading the lines empties the log for
        // the next round.
        EXPECT_EQ(std::vector<std::string>{"Tolvek Graphic Warning: SetRenderTarget Failed! "},
                  m_device->Lines());
        EXPECT_TRUE(recorder.CallsOf("glBindFramebuffer").empty());
        EXPECT_TRUE(recorder.CallsOf("glViewport").empty());
    }
    // The lookup must not create an entry under NO_TEXTURE, or later materials without a texture
    // would find an object there.
    EXPECT_FALSE(Adapter()->HasResource(IMaterialSource::NO_TEXTURE));

    TGLRecorder recorder;
    // A texture without frame buffer counts as success: the call returns 1 and logs nothing, yet
    // the frame's own buffer stays bound and recorded. A caller can't take the 1 as proof that
    // drawing has moved to the material.
    EXPECT_EQ(1, RI().SetRenderTarget(plain.get()));
    EXPECT_TRUE(m_device->Lines().empty());
    EXPECT_TRUE(recorder.CallsOf("glBindFramebuffer").empty());
    EXPECT_EQ(DefaultFrameBuffer(), Top().FrameBuffer);
    Adapter()->EndRender(&RI());
}

TEST_F(TRenderInterfaceTest, RenderTargetPassClearsTheTargetAndReturnsToTheFrame)
{
    TStandInPtr<TStandInRenderTargetTexture> target = MakeTarget(0x1000, 16, 8);
    const uint32_t red = 0xFFFF0000;
    const uint32_t blue = 0xFF0000FF;
    BeginFrame();
    RI().Clear(1, &red, 1, 0, 0, 1.0f);

    // The push keeps the frame's buffer and viewport in the entry below; SetRenderTarget
    // overwrites the copy, and PopState restores from what was kept.
    RI().PushState();
    ASSERT_EQ(1, RI().SetRenderTarget(target.get()));
    RI().Clear(1, &blue, 1, 0, 0, 1.0f);
    RI().PopState();

    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(GLint(DefaultFrameBuffer()), bound);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ((std::vector<GLint>{0, 0, TGL_FRAME_WIDTH, TGL_FRAME_HEIGHT}),
              std::vector<GLint>(viewport, viewport + 4));
    // Red at the far corner shows two things: the first clear covered the whole frame, and the
    // blue clear went to the target instead.
    EXPECT_EQ((TRGBA{255, 0, 0, 255}), TGLReadPixel(TGL_FRAME_WIDTH - 1, TGL_FRAME_HEIGHT - 1));
    const GLuint texture = Adapter()->GetTexture(0x1000)->GetTextureName();
    // Texel (15, 7) is the last of the 16 x 8 target. Together with (0, 0) it shows that the clear
    // reached opposite corners.
    EXPECT_EQ((TRGBA{0, 0, 255, 255}), TGLReadTexel(texture, 15, 7));
    EXPECT_EQ((TRGBA{0, 0, 255, 255}), TGLReadTexel(texture, 0, 0));
    Adapter()->EndRender(&RI());
}

// ---- Setters ----

TEST_F(TRenderInterfaceTest, SettersWriteTheTopSnapshotWithoutGL)
{
    BeginFrame();
    TStandInPtr<TStandInTexture> lightMap = TMakeStandIn<TStandInTexture>("lightmap");
    TStandInPtr<TStandInTexture> mask = TMakeStandIn<TStandInTexture>("mask");
    // The three matrices differ in their offsets, so a transform stored in the wrong place would
    // show in the comparisons below.
    const SMatrix4 world = Translation(1, 2, 3);
    const SMatrix4 view = Translation(4, 5, 6);
    const SMatrix4 projection = Translation(7, 8, 9);
    // The ambient colour is unpacked to floats in red, green, blue, alpha order: 0x40FF8000
    // becomes 1, 128/255, 0, 64/255. The fog colour stays packed as it was passed.
    const uint32_t ambient = 0x40FF8000;
    const uint32_t fog = 0x11223344;

    TGLRecorder recorder;
    RI().SetCullMode(1);
    RI().SetAmbientColor(&ambient);
    RI().SetLighting(1, 2, 3, 4, lightMap.get(), 5);
    RI().SetFog(1, &fog, 10.0f, 20.0f);
    RI().Reserved1();
    RI().SetTransform(0, &world);
    RI().SetTransform(1, &view);
    RI().SetTransform(2, &projection);
    // Index 3 names no transform, and the null matrix after it has nothing to copy. Both calls
    // must leave the matrices alone; the memcmp of World below would fail if the null call had
    // reset it.
    RI().SetTransform(3, &SMatrix4::IDENTITY);
    RI().SetTransform(0, nullptr);
    RI().Reserved2();
    RI().Reserved3();
    RI().SetGrayOutput(1);
    RI().SetDepthFuncOverride(1, 9);
    EXPECT_EQ(1, RI().Reserved4());
    EXPECT_EQ(0, RI().Reserved5());
    RI().SetDepthOfField(1, 5.0f, 6.0f, 7.0f);
    RI().SetMirror(1);
    RI().SetViewportMask(mask.get());
    // Without a usable material and streams, SetMaterial and DrawPrimitive both return 0 and send
    // nothing.
    EXPECT_EQ(0, RI().SetMaterial(nullptr));
    EXPECT_EQ(0, RI().DrawPrimitive(3, 0, 1, 0, 3, 0));
    EXPECT_TRUE(recorder.Calls().empty());

    const SOpenGLES2SavedState& top = Top();
    EXPECT_EQ(1u, top.CullMode);
    EXPECT_EQ((std::vector<float>{1.0f, 128 / 255.0f, 0.0f, 64 / 255.0f}),
              std::vector<float>(top.AmbientColor, top.AmbientColor + 4));
    EXPECT_EQ(1u, top.LightingEnable);
    EXPECT_EQ(2u, top.DoubleModulate);
    EXPECT_EQ(3u, top.VertexColorModulate);
    EXPECT_EQ(4u, top.DoubleIntensity);
    EXPECT_EQ(lightMap.get(), top.LightMap);
    EXPECT_EQ(5u, top.LightMapTexCoord);
    EXPECT_EQ(1u, top.FogEnable);
    EXPECT_EQ(0x11223344u, top.FogColor);
    EXPECT_EQ(10.0f, top.FogStart);
    EXPECT_EQ(20.0f, top.FogEnd);
    EXPECT_EQ(0, std::memcmp(&world, &top.World, sizeof(SMatrix4)));
    EXPECT_EQ(0, std::memcmp(&view, &top.View, sizeof(SMatrix4)));
    EXPECT_EQ(0, std::memcmp(&projection, &top.Projection, sizeof(SMatrix4)));
    // These values are read from the interface and not from a snapshot, unlike the fields checked
    // above.
    EXPECT_EQ(1u, RI().GetGrayOutput());
    EXPECT_EQ(1u, RI().GetDepthFuncOverride());
    EXPECT_EQ(9, RI().GetDepthFuncOverrideIndex());
    // Three of the four numbers are replaced; the fourth keeps the 1 it got at construction.
    EXPECT_EQ((std::vector<float>{5.0f, 6.0f, 7.0f, 1.0f}),
              std::vector<float>(RI().GetDofParams(), RI().GetDofParams() + 4));
    EXPECT_EQ(1u, RI().GetDepthOfField());
    EXPECT_EQ(1u, RI().GetMirror());
    EXPECT_EQ(mask.get(), RI().GetViewportMask());
    // The lower snapshot saw none of it.
    EXPECT_EQ(2u, RI().GetSnapshot(0).CullMode);
    EXPECT_EQ(0u, RI().GetSnapshot(0).FogEnable);
    // The interface holds a reference to the mask, so it is given back before the test drops its
    // own.
    RI().SetViewportMask(nullptr);
    Adapter()->EndRender(&RI());
}

// Follows one set of lights through its rules: index 0 starts a new set, later indices add to it,
// and the vectors in view space are computed when the light is set.
TEST_F(TRenderInterfaceTest, LightsAreSetInAscendingOrder)
{
    UseRow([](SEngineCapability& row) { row.PointLightEnable = 1; });
    BeginFrame();
    // A view that scales by 2 and moves by (10, 0, 0), with a projective w = z + 1.
    SMatrix4 view = SMatrix4::IDENTITY;
    // Scale in the diagonal, offset in element 12, and element 11 feeding z into w. The last entry
    // stays 1 from the identity, so w = z + 1 and the division by w becomes visible.
    view.m[0] = view.m[5] = view.m[10] = 2.0f;
    view.m[12] = 10.0f;
    view.m[11] = 1.0f;
    // The view and the lighting switch must be in place before SetLight, which multiplies by the
    // view recorded at that moment.
    RI().SetTransform(1, &view);
    RI().SetLighting(1, 0, 0, 0, nullptr, 0);

    SRenderLight sun;
    sun.Kind = SRenderLight::KIND_DIRECTIONAL;
    sun.Color = 0xFF00FF00;
    sun.Direction[0] = 0.0f;
    sun.Direction[1] = 3.0f;
    sun.Direction[2] = 4.0f;
    SRenderLight lamp;
    lamp.Kind = SRenderLight::KIND_POINT;
    lamp.Color = 0x800000FF;
    // The position (1, 2, 1) gives x = 1 * 2 + 10 = 12, y = 2 * 2 = 4, z = 1 * 2 = 2 and w = 1 + 1
    // = 2 under the view above.
    lamp.Position[0] = 1.0f;
    lamp.Position[1] = 2.0f;
    lamp.Position[2] = 1.0f;
    lamp.Range = 50.0f;

    TGLRecorder recorder;
    RI().SetLight(0, &sun);
    RI().SetLight(1, &lamp);
    // Holding this reference is fine for the rest of the test, as no push or pop happens before
    // EndRender.
    const SOpenGLES2SavedState& top = Top();
    ASSERT_EQ(1u, top.HasDirLight);
    ASSERT_EQ(1u, top.HasPointLight);
    // d * V of the upper 3x3, not normalised.
    EXPECT_EQ((std::vector<float>{0.0f, 6.0f, 8.0f}),
              std::vector<float>(top.DirLight.ViewDirection, top.DirLight.ViewDirection + 3));
    EXPECT_EQ((std::vector<float>{0.0f, 3.0f, 4.0f}),
              std::vector<float>(top.DirLight.Direction, top.DirLight.Direction + 3));
    EXPECT_EQ((std::vector<float>{0.0f, 1.0f, 0.0f, 1.0f}),
              std::vector<float>(top.DirLight.Color, top.DirLight.Color + 4));
    // (p * V) / w: (12, 4, 2) / 2.
    EXPECT_EQ((std::vector<float>{6.0f, 2.0f, 1.0f}),
              std::vector<float>(top.PointLight.ViewPosition, top.PointLight.ViewPosition + 3));
    EXPECT_EQ(50.0f, top.PointLight.Range);
    EXPECT_EQ(128 / 255.0f, top.PointLight.Color[3]);

    // Only the first point light after the reset counts; a later directional one replaces.
    SRenderLight secondLamp = lamp;
    // A different range marks the second lamp: the 50 that remains shows that the first one was
    // kept.
    secondLamp.Range = 99.0f;
    SRenderLight secondSun = sun;
    secondSun.Direction[1] = -1.0f;
    RI().SetLight(2, &secondLamp);
    RI().SetLight(3, &secondSun);
    EXPECT_EQ(50.0f, top.PointLight.Range);
    // The replacing direction has y = -1, which the view's scale of 2 turns into -2.
    EXPECT_EQ(-2.0f, top.DirLight.ViewDirection[1]);

    // Index 8 and kinds 2 and above are ignored as a whole, also at index 0.
    SRenderLight other = sun;
    other.Kind = SRenderLight::KIND_OTHER;
    // Index 8 lies past the last usable light. The sun passed here has y = 3 and would bring
    // ViewDirection back to 6 if it were taken.
    RI().SetLight(8, &sun);
    // Index 0 normally starts a new set. The kind is checked before that reset, so a light that is
    // ignored does not drop the ones already there.
    RI().SetLight(0, &other);
    other.Kind = 7;
    RI().SetLight(0, &other);
    EXPECT_EQ(1u, top.HasDirLight);
    EXPECT_EQ(1u, top.HasPointLight);
    EXPECT_EQ(-2.0f, top.DirLight.ViewDirection[1]);

    // A new set at index 0 drops the earlier lights.
    RI().SetLight(0, &lamp);
    EXPECT_EQ(0u, top.HasDirLight);
    EXPECT_EQ(1u, top.HasPointLight);

    // No record: no lights, and nothing read.
    RI().SetLight(3, nullptr);
    EXPECT_EQ(0u, top.HasDirLight);
    EXPECT_EQ(0u, top.HasPointLight);
    EXPECT_TRUE(recorder.Calls().empty());

    // Lighting off drops both.
    RI().SetLight(0, &sun);
    RI().SetLight(1, &lamp);
    RI().SetLighting(0, 0, 0, 0, nullptr, 0);
    EXPECT_EQ(0u, top.HasDirLight);
    EXPECT_EQ(0u, top.HasPointLight);
    Adapter()->EndRender(&RI());
}

// With point lights off in the quality row, a lamp is skipped before the reset at index 0, just
// like an unknown kind. Otherwise the second call would remove the sun.
TEST_F(TRenderInterfaceTest, WithoutPointLightsOnlyDirectionalLightsCount)
{
    UseRow([](SEngineCapability& row) { row.PointLightEnable = 0; });
    BeginFrame();
    SRenderLight sun;
    sun.Kind = SRenderLight::KIND_DIRECTIONAL;
    SRenderLight lamp;
    lamp.Kind = SRenderLight::KIND_POINT;
    RI().SetLight(0, &sun);
    RI().SetLight(0, &lamp); // ignored whole: no reset either
    RI().SetLight(1, &lamp);
    EXPECT_EQ(1u, Top().HasDirLight);
    EXPECT_EQ(0u, Top().HasPointLight);
    Adapter()->EndRender(&RI());
}

TEST_F(TRenderInterfaceTest, BoneMatricesKeepAtMostTwentyFour)
{
    std::vector<SMatrix4> bones(30);
    for (size_t i = 0; i < bones.size(); ++i)
        bones[i] = Translation(static_cast<float>(i), 0, 0);
    // Thirty matrices are offered and 24 kept. The first ones win: entry 23, the last, holds bone
    // 23 with its x offset of 23.
    RI().SetBoneMatrices(30, bones.data());
    EXPECT_EQ(24u, RI().GetBoneCount());
    EXPECT_EQ(23.0f, RI().GetBonePalette()[23].m[12]);

    const SMatrix4 other = Translation(-1, 0, 0);
    // The offset of -1 would show in palette entry 0 if it were copied. The 0 found there comes
    // from bone 0 of the first call, so a count of 0 or below resets the count and leaves the
    // palette.
    RI().SetBoneMatrices(0, &other);
    EXPECT_EQ(0u, RI().GetBoneCount());
    EXPECT_EQ(0.0f, RI().GetBonePalette()[0].m[12]); // nothing copied
    RI().SetBoneMatrices(-1, &other);
    EXPECT_EQ(0u, RI().GetBoneCount());
    EXPECT_EQ(0.0f, RI().GetBonePalette()[0].m[12]);
    // A null pointer counts as no bones, whatever the count says.
    RI().SetBoneMatrices(5, nullptr);
    EXPECT_EQ(0u, RI().GetBoneCount());
    RI().SetBoneMatrices(1, &other);
    EXPECT_EQ(1u, RI().GetBoneCount());
    EXPECT_EQ(-1.0f, RI().GetBonePalette()[0].m[12]);
}

TEST_F(TRenderInterfaceTest, ViewportMaskHoldsOneReference)
{
    TStandInPtr<TStandInTexture> first = TMakeStandIn<TStandInTexture>("first");
    TStandInPtr<TStandInTexture> second = TMakeStandIn<TStandInTexture>("second");
    RI().SetViewportMask(first.get());
    // One reference belongs to the test's pointer and one to the interface.
    EXPECT_EQ(2u, first->GetRefCount());
    // Setting the same mask again must not add a second reference, because the interface gives
    // back just one when the mask changes.
    RI().SetViewportMask(first.get());
    EXPECT_EQ(2u, first->GetRefCount());
    RI().SetViewportMask(second.get());
    EXPECT_EQ(1u, first->GetRefCount());
    EXPECT_EQ(2u, second->GetRefCount());
    RI().SetViewportMask(nullptr);
    EXPECT_EQ(1u, second->GetRefCount());
    EXPECT_EQ(nullptr, RI().GetViewportMask());

    // The device lets go of the mask it holds when it goes.
    RI().SetViewportMask(first.get());
    m_device->ReleaseAdapter();
    EXPECT_EQ(1u, first->GetRefCount());
}

// ---- Material states ----

TEST_F(TRenderInterfaceTest, SetMaterialWithoutKindLeavesOneTemplateState)
{
    BeginFrame();
    TStandInPtr<TStandInTexture> texture = TMakeStandIn<TStandInTexture>("texture");
    // The 0 means that nothing can be drawn with this material, but the snapshot still gets a
    // state filled from the template. Later code can therefore find a state after a failed
    // SetMaterial.
    EXPECT_EQ(0, RI().SetMaterial(texture.get()));
    ASSERT_EQ(1u, Top().MaterialStateCount);
    SOpenGLES2MaterialState* state = Top().MaterialStates[0];
    ASSERT_NE(nullptr, state);
    EXPECT_EQ(1u, state->RefCount);
    EXPECT_EQ(0, std::memcmp(&RI().GetBaseMaterialState().ShaderConfig, &state->ShaderConfig,
                             sizeof(SPreShaderConfig)));
    EXPECT_EQ(uint32_t(GL_LEQUAL), state->DepthFunc);

    // The next SetMaterial on the same snapshot reuses the state, as the template again.
    state->TFactor = 0x12345678;
    state->ShaderConfig.PixelFlags = 0x40;
    EXPECT_EQ(0, RI().SetMaterial(texture.get()));
    EXPECT_EQ(state, Top().MaterialStates[0]);
    EXPECT_EQ(0u, state->TFactor);
    EXPECT_EQ(0, state->ShaderConfig.PixelFlags);
    EXPECT_EQ(1u, Top().MaterialStateCount);
    Adapter()->EndRender(&RI());
    // Closing the frame drops the last reference, and the state goes to the head of the free list
    // instead of being deleted.
    EXPECT_EQ(state, RI().GetStatePool().GetFreeList());
}

TEST_F(TRenderInterfaceTest, PushedStatesOutliveSetMaterialAbove)
{
    BeginFrame();
    RI().SetMaterial(nullptr);
    SOpenGLES2MaterialState* lower = Top().MaterialStates[0];
    RI().PushState();
    // A push shares the material state by pointer and adds a reference; the contents are not
    // copied.
    EXPECT_EQ(2u, lower->RefCount);
    EXPECT_EQ(lower, Top().MaterialStates[0]);

    // The state is still used by the entry below, so SetMaterial must not write into it. It gives
    // back its reference, 2 down to 1, and takes another state for the top entry.
    RI().SetMaterial(nullptr);
    SOpenGLES2MaterialState* upper = Top().MaterialStates[0];
    EXPECT_NE(lower, upper);
    EXPECT_EQ(1u, lower->RefCount);
    EXPECT_EQ(1u, upper->RefCount);

    RI().PopState();
    EXPECT_EQ(lower, Top().MaterialStates[0]);
    EXPECT_EQ(1u, Top().MaterialStateCount);
    EXPECT_EQ(1u, lower->RefCount);
    // The pop released the upper entry's single reference, which puts that state in the pool while
    // the lower one stays in use.
    EXPECT_EQ(upper, RI().GetStatePool().GetFreeList());
    EXPECT_EQ(0u, upper->RefCount);
    // The entry left holds nothing any more.
    EXPECT_EQ(0u, RI().GetSnapshot(2).MaterialStateCount);
    EXPECT_EQ(nullptr, RI().GetSnapshot(2).MaterialStates[0]);

    // The pooled state comes back for the next material.
    RI().PushState();
    // The push shares the lower state again, so SetMaterial needs a second one and takes it from
    // the pool, leaving the free list empty.
    RI().SetMaterial(nullptr);
    EXPECT_EQ(upper, Top().MaterialStates[0]);
    EXPECT_EQ(nullptr, RI().GetStatePool().GetFreeList());
    RI().PopState();
    Adapter()->EndRender(&RI());
    // Both states are back in the pool once the frame is closed: reuse kept the number at two for
    // three SetMaterial calls.
    EXPECT_EQ(2u, RI().GetStatePool().GetFreeCount());
}

TEST_F(TRenderInterfaceTest, StatesHeldOutsideAFrameAreFreedWithTheDevice)
{
    // A material set on the base and a frame left with pushes outstanding: every state is
    // still freed when the device goes (the leak check of the asan build sees to it).
    RI().SetMaterial(nullptr);
    BeginFrame();
    RI().SetMaterial(nullptr);
    RI().PushState();
    RI().PushState();
    RI().SetMaterial(nullptr);
    BeginFrame(); // over the unbalanced frame
    RI().SetMaterial(nullptr);
    // Restarting must give back what the abandoned entries held; the new top state has one owner.
    // The test ends without EndRender, so states are still bound when the device is torn down.
    EXPECT_EQ(1u, Top().MaterialStates[0]->RefCount);
}

TEST_F(TRenderInterfaceTest, MaterialTextureIsMadeUploadedAndStamped)
{
    TStandInPtr<TStandInTexture> texture = TMakeStandIn<TStandInTexture>("texture");
    texture->TextureHandle = 0x2000;
    texture->Revision = 3;
    auto rgbaBytes = [](uint32_t, uint32_t w, uint32_t h) { return uint64_t(w) * h * 4; };
    texture->MakeLevels(SOpenGLES2PixelFormat::RGBA8, 4, 4, 1, rgbaBytes);
    texture->KeepImageData = 1;
    // Two ticks bring the frame counter to 2, the stamp expected below. The stamp is written on
    // use, so it tells when the texture was last needed.
    Adapter()->Tick(0.0f);
    Adapter()->Tick(0.0f);

    SOpenGLES2Texture* gpu = RI().GetMaterialTexture(texture.get());
    ASSERT_NE(nullptr, gpu);
    EXPECT_EQ(gpu, Adapter()->GetTexture(0x2000));
    EXPECT_EQ(3u, gpu->GetRevision());
    EXPECT_EQ(2u, gpu->GetLastUsedFrame());
    EXPECT_NE(0u, gpu->GetTextureName());

    // The same revision: no upload, a new stamp.
    Adapter()->Tick(0.0f);
    {
        TGLRecorder recorder;
        // The revisions match, so the lookup sends no GL call, but it still moves the stamp to
        // frame 3.
        EXPECT_EQ(gpu, RI().GetMaterialTexture(texture.get()));
        EXPECT_TRUE(recorder.Calls().empty());
        EXPECT_EQ(3u, gpu->GetLastUsedFrame());
    }

    // A failed upload (the data is gone) gives none and keeps the old stamp.
    texture->Revision = 4;
    // The raised revision asks for an upload, and with the levels gone there is nothing to send.
    // The GPU texture stays at revision 3, which makes a later lookup try again.
    texture->Mips.clear();
    Adapter()->Tick(0.0f);
    EXPECT_EQ(nullptr, RI().GetMaterialTexture(texture.get()));
    EXPECT_EQ(3u, gpu->GetLastUsedFrame());
    EXPECT_EQ(3u, gpu->GetRevision());

    // A material without texture, and none at all.
    TStandInPtr<TStandInTexture> plain = TMakeStandIn<TStandInTexture>("plain");
    EXPECT_EQ(nullptr, RI().GetMaterialTexture(plain.get()));
    EXPECT_EQ(nullptr, RI().GetMaterialTexture(nullptr));
}

// ---- Streams ----

TEST_F(TRenderInterfaceTest, VertexFormatBindsOneStaticStream)
{
    BeginFrame();
    TVertexStream first = MakeStream(0x10F, 4);
    first.Revision = 7;
    TVertexStream second = MakeStream(0x1010F, 2);
    SVertexStream* pair[2] = {&first, &second};
    // Slot 3 is filled by hand to check that binding one stream empties the slots it does not use.
    // A stale entry there would otherwise stay bound for later draws.
    Top().Streams[3] = Adapter()->GetDynamicVertexStream(5); // left from an earlier binding
    Top().Strides[3] = 99;
    Adapter()->Tick(0.0f);

    ASSERT_EQ(1, RI().SetVertexFormat(6, pair));
    SOpenGLES2VertexStream_VBO* buffer = Adapter()->GetVertexStream(0x10F, 0);
    EXPECT_EQ(buffer, Top().Streams[0]);
    EXPECT_EQ(12u, Top().Strides[0]);
    EXPECT_EQ(0u, Top().StreamOffsets[0]);
    EXPECT_EQ(1u, Top().StreamCount);
    EXPECT_EQ(6u, Top().VertexType);
    EXPECT_NE(nullptr, Top().VertexDecl);
    EXPECT_EQ(nullptr, Top().Streams[3]);
    EXPECT_EQ(0u, Top().Strides[3]);
    // The buffer takes over the stream's revision after the upload, and the stamp is 1 because one
    // Tick has run.
    EXPECT_EQ(7u, buffer->GetRevision());
    EXPECT_EQ(1u, buffer->GetLastUsedFrame());
    EXPECT_FALSE(Adapter()->HasResource(0x1010F)); // the second stream is not bound

    // The same revision again: nothing goes to GL.
    TGLRecorder recorder;
    ASSERT_EQ(1, RI().SetVertexFormat(6, pair));
    EXPECT_TRUE(recorder.Calls().empty());

    // No declaration (no stream), or a key that holds another kind of object: refused.
    EXPECT_EQ(0, RI().SetVertexFormat(6, nullptr));
    SVertexStream* missing[1] = {nullptr};
    EXPECT_EQ(0, RI().SetVertexFormat(6, missing));
    // Asking for a texture creates one under key 0x3000. The same key then can't serve as a vertex
    // buffer, and the binding is refused instead of returning an object of the wrong kind.
    Adapter()->GetTexture(0x3000);
    TVertexStream clash = MakeStream(0x3000, 1);
    SVertexStream* clashing[1] = {&clash};
    EXPECT_EQ(0, RI().SetVertexFormat(6, clashing));
    Adapter()->EndRender(&RI());
}

TEST_F(TRenderInterfaceTest, SkinnedVertexFormatsMarkTheLitMaterialState)
{
    struct Case
    {
        uint32_t type;
        uint32_t lighting;
        int32_t lit;
    };
    // Types 12 and 18 with lighting on set the flag. Type 6 shows that lighting alone is not
    // enough, and type 12 without lighting that the type alone is not.
    const Case cases[] = {{12, 1, 1}, {18, 1, 1}, {6, 1, 0}, {12, 0, 0}};
    TVertexStream stream = MakeStream(0x10F, 3);
    SVertexStream* streams[1] = {&stream};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.lighting);
        BeginFrame();
        // Lighting and material must come before the vertex format: the flag is written into the
        // material state that is on top when SetVertexFormat runs.
        RI().SetLighting(c.lighting, 0, 0, 0, nullptr, 0);
        RI().SetMaterial(nullptr);
        ASSERT_EQ(1, RI().SetVertexFormat(c.type, streams));
        EXPECT_EQ(c.lit, Top().MaterialStates[0]->ShaderConfig.PixelFlags & SPF_PIXEL_LIGHTING);
        Adapter()->EndRender(&RI());
    }
    // Without a material state nothing is marked (and nothing breaks).
    BeginFrame();
    RI().SetLighting(1, 0, 0, 0, nullptr, 0);
    EXPECT_EQ(1, RI().SetVertexFormat(12, streams));
    Adapter()->EndRender(&RI());
}

TEST_F(TRenderInterfaceTest, IndexUploadReadsTheBoundVertexStreams)
{
    BeginFrame();
    TIndexStream indices;
    indices.Key = 0x110;
    indices.Data = TCountingBytes(12, 1);
    // A start offset left from earlier use. Binding the stream as a whole has to set it back to 0,
    // whether or not the upload runs.
    indices.SetStartOffset(40);

    // No vertex stream bound: the upload cannot run; the binding stands, the revision is not
    // recorded.
    {
        TGLRecorder recorder;
        EXPECT_EQ(1, RI().SetIndexStream(&indices));
        EXPECT_TRUE(recorder.Calls().empty());
        SOpenGLES2IndexStream_IOB* buffer = Adapter()->GetIndexStream(0x110);
        EXPECT_EQ(buffer, Top().IndexBuffer);
        // Revision 0 marks the buffer as not yet filled, so the second SetIndexStream below
        // uploads although the stream itself has not changed.
        EXPECT_EQ(0u, buffer->GetRevision());
        EXPECT_EQ(0, indices.GetStartOffset());
    }

    // Two static streams bound: both around the upload.
    TVertexStream first = MakeStream(0x10F, 3);
    TVertexStream second = MakeStream(0x1010F, 3);
    second.Elements = {TElement(SVertexElement::TYPE_FLOAT2, 5)};
    SVertexStream* pair[2] = {&first, &second};
    ASSERT_EQ(1, RI().SetVertexStreams(4, pair, 2));
    // The names are kept as doubles to compare them directly with the recorder's arguments. Zero
    // would mean that no buffer exists.
    const double firstName = Top().Streams[0]->GetBuffer().GetBufferName();
    const double secondName = Top().Streams[1]->GetBuffer().GetBufferName();
    ASSERT_NE(0.0, firstName);
    ASSERT_NE(0.0, secondName);
    // Another leftover, this time in the snapshot, which SetIndexStream must reset to 0.
    Top().IndexOffset = 64;
    indices.SetStartOffset(40);
    TGLRecorder recorder;
    EXPECT_EQ(1, RI().SetIndexStream(&indices));
    SOpenGLES2IndexStream_IOB* buffer = Adapter()->GetIndexStream(0x110);
    const double indexName = buffer->GetBuffer().GetBufferName();
    // The order is both vertex buffers, then the index target cleared, bound for the upload and
    // cleared again, then one unbind per vertex stream. No buffer stays bound after the upload.
    EXPECT_EQ((std::vector<Args>{{GL_ARRAY_BUFFER, firstName},
                                 {GL_ARRAY_BUFFER, secondName},
                                 {GL_ELEMENT_ARRAY_BUFFER, 0},
                                 {GL_ELEMENT_ARRAY_BUFFER, indexName},
                                 {GL_ELEMENT_ARRAY_BUFFER, 0},
                                 {GL_ARRAY_BUFFER, 0},
                                 {GL_ARRAY_BUFFER, 0}}),
              ArgsOf(recorder, "glBindBuffer"));
    EXPECT_EQ(1u, buffer->GetRevision());
    EXPECT_EQ(buffer, Top().IndexBuffer);
    EXPECT_EQ(0u, Top().IndexOffset);
    EXPECT_EQ(0, indices.GetStartOffset());

    // None unbinds.
    EXPECT_EQ(1, RI().SetIndexStream(nullptr));
    EXPECT_EQ(nullptr, Top().IndexBuffer);
    Adapter()->EndRender(&RI());
}

// SetVertexStreams replaces the bound streams but leaves the declaration, the vertex type and the
// stream offsets of the earlier SetVertexFormat.
TEST_F(TRenderInterfaceTest, SeveralStreamsKeepTheSingleStreamDeclaration)
{
    BeginFrame();
    TVertexStream single = MakeStream(0x10F, 3);
    SVertexStream* one[1] = {&single};
    ASSERT_EQ(1, RI().SetVertexFormat(9, one));
    SOpenGLES2VertexDecl* decl = Top().VertexDecl;
    // Written by hand so that a reset of the offset would be noticed.
    Top().StreamOffsets[0] = 24;

    TVertexStream still = MakeStream(0x1010F, 2);
    TVertexStream moving = MakeStream(0x2010F, 2, 1);
    SVertexStream* pair[2] = {&still, &moving};
    ASSERT_EQ(1, RI().SetVertexStreams(4, pair, 2));
    EXPECT_EQ(2u, Top().StreamCount);
    EXPECT_EQ(Adapter()->GetVertexStream(0x1010F, 0), Top().Streams[0]);
    // The dynamic stream goes into dynamic slot 0, appended.
    SOpenGLES2VertexStream_VBO* slot = Adapter()->GetDynamicVertexStream(0);
    EXPECT_EQ(slot, Top().Streams[1]);
    // Two vertices of 12 bytes were appended to an empty slot, so the fill end is 24.
    EXPECT_EQ(24u, slot->GetBuffer().GetFillEnd());
    // The data lives in the shared dynamic slot, so no buffer is made under the stream's own key.
    EXPECT_FALSE(Adapter()->HasResource(0x2010F));
    EXPECT_EQ(12u, Top().Strides[1]);
    EXPECT_EQ(decl, Top().VertexDecl);
    EXPECT_EQ(24u, Top().StreamOffsets[0]);
    // The type 4 passed with the two streams is not recorded; the 9 from SetVertexFormat stays.
    EXPECT_EQ(9u, Top().VertexType);

    // A set that cannot be described leaves no stream bound.
    SVertexStream* broken[2] = {&still, nullptr};
    // The first stream of this set is valid, yet it is not bound either: the set is taken whole or
    // not at all.
    EXPECT_EQ(0, RI().SetVertexStreams(4, broken, 2));
    EXPECT_EQ(0u, Top().StreamCount);
    EXPECT_EQ(nullptr, Top().Streams[0]);
    EXPECT_EQ(nullptr, Top().Streams[1]);
    Adapter()->EndRender(&RI());
}

TEST_F(TRenderInterfaceTest, DynamicStreamsAppendPerDraw)
{
    BeginFrame();
    TVertexStream first = MakeStream(0x10F, 2);
    TVertexStream second = MakeStream(0x1010F, 3);
    // The last argument picks the dynamic slot. The streams are static ones, but this call copies
    // them into the slot anyway.
    ASSERT_EQ(1, RI().SetVertexStream(4, &first, 2));
    SOpenGLES2VertexStream_VBO* slot = Adapter()->GetDynamicVertexStream(2);
    EXPECT_EQ(slot, Top().Streams[0]);
    EXPECT_EQ(0u, Top().StreamOffsets[0]);
    EXPECT_EQ(4u, Top().VertexType);
    ASSERT_EQ(1, RI().SetVertexStream(4, &second, 2));
    // The second stream lands behind the first, at 2 * 12 = 24. StreamOffsets stays 0, so the
    // append position has to be read from the buffer.
    EXPECT_EQ(24u, slot->GetBuffer().GetLastAppendOffset());
    EXPECT_EQ(0u, Top().StreamOffsets[0]);
    std::vector<uint8_t> both = first.Data;
    both.insert(both.end(), second.Data.begin(), second.Data.end());
    // 60 bytes are the 24 of the first stream and the 36 of the second, which must lie next to
    // each other without a gap.
    EXPECT_EQ(both, TGLReadBuffer(GL_ARRAY_BUFFER, slot->GetBuffer().GetBufferName(), 60));
    // Slot 9 does not exist for vertices, and further down slot 10 not for indices. Both are
    // refused with 0, like a null stream.
    EXPECT_EQ(0, RI().SetVertexStream(4, &first, 9));
    EXPECT_EQ(0, RI().SetVertexStream(4, nullptr, 2));

    TIndexStream indices;
    indices.Data = TCountingBytes(6);
    ASSERT_EQ(1, RI().SetDynamicIndexStream(&indices, 3));
    // The same stream again is appended again: dynamic binds don't compare revisions, so the
    // second copy starts at byte 6.
    ASSERT_EQ(1, RI().SetDynamicIndexStream(&indices, 3));
    SOpenGLES2IndexStream_IOB* indexSlot = Adapter()->GetDynamicIndexStream(3);
    EXPECT_EQ(indexSlot, Top().IndexBuffer);
    EXPECT_EQ(0u, Top().IndexOffset);
    EXPECT_EQ(6u, indexSlot->GetBuffer().GetLastAppendOffset());
    EXPECT_EQ(0, RI().SetDynamicIndexStream(&indices, 10));
    EXPECT_EQ(0, RI().SetDynamicIndexStream(nullptr, 3));
    Adapter()->EndRender(&RI());
}

// Follows the three usage modes of a slot: 1 collects streams in staging, 2 sends them in one
// transfer and draws from there, 0 returns to appending per draw. It runs once with mapped buffers
// and once without, and the results must agree.
TEST_F(TRenderInterfaceTest, BatchesSendTheirStreamsInOneTransfer)
{
    for (TGLBufferMode mode : {TGL_MAPPED, TGL_NOT_MAPPED})
    {
        SCOPED_TRACE(TGLBufferModeName(mode));
        TGLUseBufferMode(Adapter(), mode);
        BeginFrame();
        // Offsets are rounded up to each stream's stride: 0, 24 -> 32 (stride 16), 64 -> 72.
        TVertexStream a = MakeStream(0x10F, 2);
        TVertexStream b = MakeStream(0x1010F, 2);
        b.Stride = 16;
        b.Data = TCountingBytes(32, 100);
        TVertexStream c = MakeStream(0x2010F, 1);
        SOpenGLES2StreamStaging& staging = Adapter()->GetStreamStaging();

        // Opening the batch comes first, because UpdateVertexStream stages data just while the
        // slot is in mode 1.
        RI().SetVertexStreamUsage(1, 0);
        EXPECT_EQ(1, Adapter()->GetVertexSlotUsage(0));
        for (TVertexStream* stream : {&a, &b, &c})
            RI().UpdateVertexStream(stream, 0);
        EXPECT_EQ(0, a.GetBufferOffset());
        EXPECT_EQ(32, b.GetBufferOffset());
        EXPECT_EQ(72, c.GetBufferOffset());
        // Stream c starts at 72 and has 12 bytes, which ends the staged data at 84. The gaps from
        // rounding are part of it.
        EXPECT_EQ(84u, staging.GetVertexData().size());

        SOpenGLES2VertexStream_VBO* slot = Adapter()->GetDynamicVertexStream(0);
        {
            TGLRecorder recorder;
            RI().SetVertexStreamUsage(2, 0);
            // A map or a sub-data call counts as a transfer, so the sum fits both buffer modes.
            const size_t transfers = recorder.CallsOf("glMapBufferOES").size() +
                                     recorder.CallsOf("glBufferSubData").size();
            EXPECT_EQ(1u, transfers);
        }
        EXPECT_EQ(2u, slot->GetUsageMode());
        EXPECT_TRUE(staging.GetVertexData().empty());
        const std::vector<uint8_t> contents =
            TGLReadBuffer(GL_ARRAY_BUFFER, slot->GetBuffer().GetBufferName(), 84);
        ASSERT_EQ(84u, contents.size());
        // Stream b is the one that was moved by rounding, so finding its bytes at 32 shows that
        // the padding reached the GPU buffer as well.
        EXPECT_TRUE(std::equal(b.Data.begin(), b.Data.end(), contents.begin() + 32));

        // Each stream is drawn from where it was staged, without another upload.
        {
            TGLRecorder recorder;
            for (TVertexStream* stream : {&a, &b, &c})
            {
                // In mode 2 SetVertexStream uses the offset stored by UpdateVertexStream. The
                // offset is a multiple of the stride, so it falls on a whole vertex: 32 / 16 = 2
                // and 72 / 12 = 6.
                ASSERT_EQ(1, RI().SetVertexStream(4, stream, 0));
                EXPECT_EQ(uint32_t(stream->GetBufferOffset()), Top().StreamOffsets[0]);
                EXPECT_EQ(stream->Stride, Top().Strides[0]);
            }
            EXPECT_TRUE(recorder.Calls().empty());
        }

        // Back to appending per draw; staging is empty and stays so outside a batch.
        RI().SetVertexStreamUsage(0, 0);
        EXPECT_EQ(0u, slot->GetUsageMode());
        EXPECT_EQ(0, Adapter()->GetVertexSlotUsage(0));
        // In mode 0 the update does nothing, and the bind after it uploads for itself.
        RI().UpdateVertexStream(&a, 0);
        EXPECT_TRUE(staging.GetVertexData().empty());
        ASSERT_EQ(1, RI().SetVertexStream(4, &a, 0));
        EXPECT_EQ(0u, Top().StreamOffsets[0]);

        // Index data goes the same way.
        TIndexStream i1;
        i1.Data = TCountingBytes(6);
        TIndexStream i2;
        i2.Data = TCountingBytes(10, 50);
        RI().SetIndexStreamUsage(1, 0);
        RI().UpdateIndexStream(&i1, 0);
        RI().UpdateIndexStream(&i2, 0);
        // Index data is staged without a gap here: the second stream begins where the 6 bytes of
        // the first end.
        EXPECT_EQ(6, i2.GetStartOffset());
        RI().SetIndexStreamUsage(2, 0);
        SOpenGLES2IndexStream_IOB* indexSlot = Adapter()->GetDynamicIndexStream(0);
        EXPECT_EQ(2u, indexSlot->GetUsageMode());
        EXPECT_TRUE(staging.GetIndexData().empty());
        {
            TGLRecorder recorder;
            ASSERT_EQ(1, RI().SetDynamicIndexStream(&i2, 0));
            EXPECT_TRUE(recorder.Calls().empty());
            // Bound at the buffer's start: the draw addresses the stream by first index.
            EXPECT_EQ(0u, Top().IndexOffset);
        }
        RI().SetIndexStreamUsage(0, 0);
        EXPECT_EQ(0u, indexSlot->GetUsageMode());
        Adapter()->EndRender(&RI());
        Adapter()->Present(nullptr); // the next round fills the other set
    }
}

TEST_F(TRenderInterfaceTest, DestroyedGPUObjectsLeaveNoBindingBehind)
{
    BeginFrame();
    TVertexStream stream = MakeStream(0x10F, 3);
    SVertexStream* one[1] = {&stream};
    ASSERT_EQ(1, RI().SetVertexFormat(4, one));
    // The push copies the vertex binding, so two entries now point at the same buffer and both
    // have to be cleaned.
    RI().PushState();
    RI().SetMaterial(nullptr);
    SOpenGLES2MaterialState* state = Top().MaterialStates[0];
    SOpenGLES2Texture* texture = Adapter()->GetTexture(0x2000);
    // The texture is put into two different sampler fields, since a release has to search the
    // alpha textures too. A pointer left there would refer to a destroyed object.
    state->Samplers[1].Texture = texture;
    state->Samplers[2].AlphaTexture = texture;

    ASSERT_EQ(1, Adapter()->ReleaseResource(0x2000));
    EXPECT_EQ(nullptr, state->Samplers[1].Texture);
    EXPECT_EQ(nullptr, state->Samplers[2].AlphaTexture);
    EXPECT_EQ(1u, Top().StreamCount); // other objects stay bound

    // Both snapshots lose the vertex buffer; an index upload then finds no stream to bind.
    ASSERT_EQ(1, Adapter()->ReleaseResource(0x10F));
    EXPECT_EQ(0u, Top().StreamCount);
    EXPECT_EQ(nullptr, Top().Streams[0]);
    EXPECT_EQ(0u, RI().GetSnapshot(1).StreamCount);
    TIndexStream indices;
    indices.Data = TCountingBytes(6);
    EXPECT_EQ(1, RI().SetIndexStream(&indices));
    // The index buffer is bound, but its revision is still 0: with the vertex streams gone the
    // upload did not run.
    EXPECT_EQ(0u, Top().IndexBuffer->GetRevision());

    // Everything at once: declarations and index buffers too.
    ASSERT_EQ(1, RI().SetVertexFormat(4, one));
    // The vertex stream was bound again just above, so there are a declaration, an index buffer
    // and a vertex buffer to forget. The pop and EndRender after it must work with these empty
    // bindings.
    Adapter()->ReleaseAllObjects();
    EXPECT_EQ(nullptr, Top().VertexDecl);
    EXPECT_EQ(nullptr, Top().IndexBuffer);
    EXPECT_EQ(0u, Top().StreamCount);
    RI().PopState();
    Adapter()->EndRender(&RI());
}
