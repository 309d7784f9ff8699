/*
 * Checks how SGLES2EAGLContext builds, presents and tears down its frame buffer on a headless
 * device, judged by return values, log lines, live GL objects and recorded GL calls. Init takes
 * the device's view, and the tests read the outcome back through the context's getters, the
 * platform layer or GL itself. The device's log is shared state: Lines() hands over what was
 * logged since the previous call and empties it, so a test that wants only later messages calls it
 * once beforehand. Screen facts, faults and the application state are set through static platform
 * calls and must be in place before the Init they should affect.
 */
#include "engine/graphic/device/SGLES2EAGLContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/SPlatformLayer.h"
#include "tests/engine/graphic/device/TGLHeadless.h"
#include "tests/engine/graphic/device/TGLReadBack.h"
#include "tests/engine/graphic/device/TGLRecorder.h"

namespace
{
// The rendering context alone, on the fixture's view and screen (no adapter).
class SGLES2EAGLContextTest : public ::testing::Test
{
protected:
    // Members would be destroyed only after TearDown, too late for the check of leftovers, so both
    // are reset here by hand. The context goes first because it was initialised on the device's
    // view.
    void TearDown() override
    {
        m_context.reset();
        m_device.reset();
        TExpectNothingLeftBehind();
    }

    // Returns 1 on success and 0 on failure. Only the view varies between the tests; the one call
    // that needs a null view spells out the same arguments itself.
    int32_t InitContext() { return m_context->Init(0, 0, m_device->View(), 0, 0, 0, 1, 0); }

    // The sizes are those of the upright application frame, before Init turns them to landscape.
    // With answersScale 0 the screen offers no scale, and Init then works with 1 whatever the
    // scale argument holds.
    static void SetScreen(float width, float height, float scale, uint32_t answersScale = 1)
    {
        SPlatformScreen::Facts screen;
        screen.AppFrameWidth = width;
        screen.AppFrameHeight = height;
        screen.Scale = scale;
        screen.AnswersScale = answersScale;
        SPlatformScreen::SetMain(screen);
    }

    static size_t Count(const std::vector<std::string>& lines, const std::string& line)
    {
        return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
    }

    // Declared before the context, so it is constructed earlier and would also be destroyed later.
    std::unique_ptr<THeadlessDevice> m_device = std::make_unique<THeadlessDevice>();
    std::unique_ptr<SGLES2EAGLContext> m_context = std::make_unique<SGLES2EAGLContext>();
};

// userData points to the caller's counter, which is raised before it is tested: calls one to three
// answer inactive, the fourth and later ones active.
int32_t InactiveForThreePolls(void* userData)
{
    int32_t& polls = *static_cast<int32_t*>(userData);
    ++polls;
    return polls <= 3 ? SPlatformApplication::STATE_INACTIVE : SPlatformApplication::STATE_ACTIVE;
}
} // namespace

TEST_F(SGLES2EAGLContextTest, LandscapeViewAtScreenScaleGetsPixelStorage)
{
    SetScreen(320.0f, 480.0f, 2.0f);
    ASSERT_EQ(1, InitContext());

    // Height and scale stand in the expected text without a separator: 480.000000 followed
    // directly by 2.000000. The pair of lines also fixes the order, with the size logged before
    // the frame buffer is made.
    EXPECT_EQ((std::vector<std::string>{
                  "Tolvek Graphic EAGLInit Width: 320.000000 Height: 480.0000002.000000",
                  "Tolvek Graphic Frame Buffer Created!"}),
              m_device->Lines());
    // The 320 by 480 application frame is swapped for the view, giving 480 by 320 points. The
    // context reports pixels, so at scale 2 its size is 960 by 640.
    const SPlatformRect frame = m_device->View()->GetFrame();
    EXPECT_EQ(0.0f, frame.X);
    EXPECT_EQ(0.0f, frame.Y);
    EXPECT_EQ(480.0f, frame.Width);
    EXPECT_EQ(320.0f, frame.Height);
    EXPECT_EQ(2.0f, m_device->View()->GetContentScaleFactor());
    EXPECT_EQ(960, m_context->GetWidth());
    EXPECT_EQ(640, m_context->GetHeight());
    // The layer's colour is 16-bit, yet the context reports 32 colour bits.
    EXPECT_EQ(SPLATFORM_COLOR_RGB565, m_context->GetLayer()->GetColorFormat());
    EXPECT_EQ(0u, m_context->GetLayer()->GetRetainedBacking());
    EXPECT_EQ(32, m_context->GetColorBits());
    EXPECT_EQ(24, m_context->GetDepthBits());
    EXPECT_EQ(1u, m_context->IsValid());

    // The formats are asked of GL itself, since the getters above only repeat what the context
    // claims. The queries act on the bound render buffer, so each buffer is bound before its own
    // query.
    GLint format = 0;
    glBindRenderbuffer(GL_RENDERBUFFER, m_context->GetColorBuffer());
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_INTERNAL_FORMAT, &format);
    EXPECT_EQ(GL_RGB565, format);
    glBindRenderbuffer(GL_RENDERBUFFER, m_context->GetDepthBuffer());
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_INTERNAL_FORMAT, &format);
    EXPECT_EQ(GL_DEPTH_COMPONENT24_OES, format);
    glBindFramebuffer(GL_FRAMEBUFFER, m_context->GetFrameBuffer());
    EXPECT_EQ(static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE),
              glCheckFramebufferStatus(GL_FRAMEBUFFER));
}

TEST_F(SGLES2EAGLContextTest, ScreenWithoutScaleCountsAsOne)
{
    // The scale of 2 is set on purpose although the screen does not answer for it: a context that
    // read it anyway would report 960 by 640 here.
    SetScreen(320.0f, 480.0f, 2.0f, 0);
    ASSERT_EQ(1, InitContext());
    EXPECT_EQ("Tolvek Graphic EAGLInit Width: 320.000000 Height: 480.0000001.000000",
              m_device->Lines().at(0));
    EXPECT_EQ(480, m_context->GetWidth());
    EXPECT_EQ(320, m_context->GetHeight());
}

TEST_F(SGLES2EAGLContextTest, ViewWithoutContentScaleGrowsBoundsAndShrinksTransform)
{
    SetScreen(320.0f, 480.0f, 2.0f);
    m_device->View()->SetRespondsToContentScaleFactor(0);
    ASSERT_EQ(1, InitContext());

    // Without a content scale the view reaches pixel size through its bounds, and the transform
    // makes up for it: 960 * 0.5 = 480 and 640 * 0.5 = 320, the same area in points as a scaled
    // view covers.
    const SPlatformRect bounds = m_device->View()->GetBounds();
    EXPECT_EQ(960.0f, bounds.Width);
    EXPECT_EQ(640.0f, bounds.Height);
    const SPlatformTransform transform = m_device->View()->GetTransform();
    EXPECT_EQ(0.5f, transform.A);
    EXPECT_EQ(0.5f, transform.D);
    EXPECT_EQ(1.0f, m_device->View()->GetContentScaleFactor());
    EXPECT_EQ(960, m_context->GetWidth());
    EXPECT_EQ(640, m_context->GetHeight());
}

TEST_F(SGLES2EAGLContextTest, AnotherCurrentContextIsClearedForItsOwn)
{
    SPlatformGLContext* other = SPlatformGLContext::Create(SPlatformGLContext::API_GLES2);
    ASSERT_NE(nullptr, other);
    // A foreign context has to be current before Init, otherwise the warning expected between the
    // two usual log lines would not appear.
    ASSERT_EQ(1u, SPlatformGLContext::SetCurrent(other));

    ASSERT_EQ(1, InitContext());
    const std::vector<std::string> lines = m_device->Lines();
    ASSERT_EQ(3u, lines.size());
    EXPECT_EQ("Tolvek Graphic Warning Already Have Context!", lines[1]);
    EXPECT_EQ("Tolvek Graphic Frame Buffer Created!", lines[2]);
    EXPECT_EQ(m_context->GetGLContext(), SPlatformGLContext::GetCurrent());
    // Init clears the other context as current but does not destroy it: the test still owns its
    // reference, so two are alive. Release then brings the count to one, which shows that no
    // further reference was kept.
    EXPECT_EQ(2u, SPlatformGLContext::GetLiveCount());
    other->Release();
    EXPECT_EQ(1u, SPlatformGLContext::GetLiveCount());
}

TEST_F(SGLES2EAGLContextTest, WaitsUntilTheApplicationIsActive)
{
    int32_t polls = 0;
    SPlatformApplication::SetStateProvider(InactiveForThreePolls, &polls);
    ASSERT_EQ(1, InitContext());
    // The count is read before IsApplicationInactive is called, because that call asks the state
    // provider as well and could raise it. Three inactive answers and one active answer make four
    // polls.
    EXPECT_EQ(4, polls);
    EXPECT_EQ(0, m_context->IsApplicationInactive());
}

TEST_F(SGLES2EAGLContextTest, ApplicationInactiveUnlessActive)
{
    struct Case
    {
        int32_t state;
        int32_t inactive;
    };
    for (const Case& c : {Case{SPlatformApplication::STATE_ACTIVE, 0},
                          Case{SPlatformApplication::STATE_INACTIVE, 1},
                          Case{SPlatformApplication::STATE_BACKGROUND, 1}})
    {
        int32_t state = c.state;
        // The provider reads the state through the pointer at the time of the question, so the
        // variable must outlive the call below. No Init is needed for this question.
        SPlatformApplication::SetStateProvider(
            [](void* userData) { return *static_cast<int32_t*>(userData); }, &state);
        EXPECT_EQ(c.inactive, m_context->IsApplicationInactive()) << c.state;
    }
}

TEST_F(SGLES2EAGLContextTest, FailuresLogTheirStepAndHoldNothing)
{
    SetScreen(320.0f, 480.0f, 2.0f);
    // Baseline for the view's ownership: a failed Init must not leave an extra retain, and the
    // DestroyContext after it must not give back one that was not taken.
    const uint32_t viewRetains = m_device->View()->GetRetainCount();

    SPlatformSetFault(SPLATFORM_FAULT_VIEW_INIT, 1);
    EXPECT_EQ(0, InitContext());
    // Entry 0 is the size line that Init logs before it tries anything, so the failure is entry 1.
    // W and H are the swapped landscape sizes of the 320 by 480 screen.
    EXPECT_EQ("Tolvek Graphic Warning: Init Context Failed: initWidthFrame Failed W: 480 H: 320",
              m_device->Lines().at(1));
    // The fault is switched off so that the next failure comes from the null view alone; both
    // causes share one message.
    SPlatformSetFault(SPLATFORM_FAULT_VIEW_INIT, 0);
    // A view the context never took is not released by its end.
    m_context->DestroyContext();
    EXPECT_EQ(viewRetains, m_device->View()->GetRetainCount());

    EXPECT_EQ(0, m_context->Init(0, 0, nullptr, 0, 0, 0, 1, 0));
    EXPECT_EQ("Tolvek Graphic Warning: Init Context Failed: initWidthFrame Failed W: 480 H: 320",
              m_device->Lines().at(1));

    // This step comes after the view has been accepted, so its own message shows how far Init got.
    // No GL context may remain, neither in the getter nor in the live count.
    SPlatformSetFault(SPLATFORM_FAULT_CONTEXT_CREATE, 1);
    EXPECT_EQ(0, InitContext());
    EXPECT_EQ("Tolvek Graphic Warning: CreateEAGLContext Failed ", m_device->Lines().at(1));
    EXPECT_EQ(nullptr, m_context->GetGLContext());
    EXPECT_EQ(0u, SPlatformGLContext::GetLiveCount());
}

TEST_F(SGLES2EAGLContextTest, RefusedStorageLeavesNoFrameBuffer)
{
    // The fault refuses the colour storage that comes from the layer. By then the render buffer
    // already exists, so the failure path has to delete it and reset the stored name to 0.
    SPlatformSetFault(SPLATFORM_FAULT_DRAWABLE_STORAGE, 1);
    EXPECT_EQ(0, InitContext());
    EXPECT_EQ("Tolvek Graphic renderbufferStorage Failed! ", m_device->Lines().at(1));
    EXPECT_EQ(0u, m_context->IsValid());
    // The render buffer made for the storage is not left behind.
    EXPECT_EQ(0u, m_context->GetColorBuffer());
    EXPECT_EQ(0u, TGLCountLiveObjects().renderbuffers);

    // Trying again after the refusal makes nothing twice.
    SPlatformSetFault(SPLATFORM_FAULT_DRAWABLE_STORAGE, 0);
    // The GL context itself survives the refusal, so no second Init is needed. One frame buffer
    // and two render buffers, colour and depth, are the full set; a higher count would mean
    // objects left over from the first attempt.
    EXPECT_EQ(1, m_context->RecreateFrameBuffers());
    const TGLLiveObjects live = TGLCountLiveObjects();
    EXPECT_EQ(1u, live.framebuffers);
    EXPECT_EQ(2u, live.renderbuffers);
}

TEST_F(SGLES2EAGLContextTest, IncompleteFrameBufferIsReportedAndDeleted)
{
    TGLRecorder recorder;
    // GL is made to report an incomplete frame buffer although the real one may be fine, so the
    // recorder has to be in place before Init. The logged state 36054 is the decimal value of
    // GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT.
    recorder.SetBehaviour<&SGLDispatch::CheckFramebufferStatus>(
        [](GLenum) -> GLenum { return GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT; });
    EXPECT_EQ(0, InitContext());
    EXPECT_EQ("Tolvek Graphic Warning: glCheckFramebufferStatus Failed State: 36054",
              m_device->Lines().at(1));
    EXPECT_EQ(0u, m_context->IsValid());
    // The colour bits do not depend on success: they read 32 even though the context is not valid.
    EXPECT_EQ(32, m_context->GetColorBits());
    const TGLLiveObjects live = TGLCountLiveObjects();
    EXPECT_EQ(0u, live.framebuffers);
    EXPECT_EQ(0u, live.renderbuffers);
}

TEST_F(SGLES2EAGLContextTest, FrameBufferIsMadeInTheOrderGLNeeds)
{
    TGLRecorder recorder;
    ASSERT_EQ(1, InitContext());
    // GL picks the object names, so the expected list can only be written after Init has run.
    const GLuint color = m_context->GetColorBuffer();
    const GLuint frame = m_context->GetFrameBuffer();
    const GLuint depth = m_context->GetDepthBuffer();
    std::vector<TGLCall> calls;
    // Name generation and parameter queries are left out of the comparison, so only the order of
    // binding, storage, attachment and the completeness check is fixed.
    for (const TGLCall& call : recorder.Calls())
        if (call.name != "glGenRenderbuffers" && call.name != "glGenFramebuffers" &&
            call.name != "glGetRenderbufferParameteriv")
            calls.push_back(call);
    // Each buffer is bound before it is given storage or attached. The colour buffer shows no
    // glRenderbufferStorage because its storage comes from the layer, while the depth buffer is
    // sized by GL to match the frame. The depth buffer is the last render buffer bound, which
    // matters to Present.
    const std::vector<TGLCall> expected = {
        {"glBindRenderbuffer", {GL_RENDERBUFFER, double(color)}},
        {"glBindFramebuffer", {GL_FRAMEBUFFER, double(frame)}},
        {"glFramebufferRenderbuffer",
         {GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, double(color)}},
        {"glBindRenderbuffer", {GL_RENDERBUFFER, double(depth)}},
        {"glRenderbufferStorage",
         {GL_RENDERBUFFER, GL_DEPTH_COMPONENT24_OES, TGL_FRAME_WIDTH, TGL_FRAME_HEIGHT}},
        {"glFramebufferRenderbuffer",
         {GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, double(depth)}},
        {"glBindFramebuffer", {GL_FRAMEBUFFER, double(frame)}},
        {"glCheckFramebufferStatus", {GL_FRAMEBUFFER}},
    };
    EXPECT_EQ(expected, calls);
}

TEST_F(SGLES2EAGLContextTest, DestroyingTwiceLogsOnceAndPresentThenDoesNothing)
{
    ASSERT_EQ(1, InitContext());
    // Drops the lines of Init, so the comparison below sees only what destroying logs.
    m_device->Lines();
    TGLRecorder recorder;
    EXPECT_EQ(1, m_context->DestroyFrameBuffers());
    // The second call still returns 1 but finds nothing to delete and logs nothing.
    EXPECT_EQ(1, m_context->DestroyFrameBuffers());
    EXPECT_EQ(std::vector<std::string>{"Tolvek Graphic Destroy Frame Buffer"}, m_device->Lines());
    EXPECT_EQ(0u, TGLCountLiveObjects().renderbuffers);

    // Forgets the GL calls made while destroying. From here on the list must stay empty, because
    // without a frame buffer Present, StartRender and MakeCurrent may not touch GL.
    recorder.Clear();
    EXPECT_EQ(0, m_context->Present());
    m_context->StartRender();
    EXPECT_EQ(0, m_context->MakeCurrent());
    EXPECT_TRUE(recorder.Calls().empty());
    EXPECT_TRUE(m_device->Lines().empty());
    EXPECT_EQ(0u, m_context->GetLayer()->GetPresentCount());

    // The context stayed current: the frame buffer comes back on it.
    EXPECT_EQ(1, m_context->RecreateFrameBuffers());
    EXPECT_EQ(1u, m_context->IsValid());
    EXPECT_EQ(std::vector<std::string>{"Tolvek Graphic Frame Buffer Created!"}, m_device->Lines());
}

TEST_F(SGLES2EAGLContextTest, StartRenderBindsTheFrameBuffer)
{
    ASSERT_EQ(1, InitContext());
    // Unbinds first so that StartRender has something to restore, and does so before the recorder
    // exists so that this call is not recorded.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    TGLRecorder recorder;
    m_context->StartRender();
    EXPECT_EQ((std::vector<TGLCall>{
                  {"glBindFramebuffer", {GL_FRAMEBUFFER, double(m_context->GetFrameBuffer())}}}),
              recorder.Calls());
}

TEST_F(SGLES2EAGLContextTest, PresentDiscardsOnlyWithTheExtensionAndItsEntry)
{
    ASSERT_EQ(1, InitContext());
    SPlatformLayer* layer = m_context->GetLayer();
    struct Case
    {
        const char* name;
        uint32_t supported;
        bool removeEntry;
        bool discards;
    };
    const Case cases[] = {
        {"offered", 1, false, true},
        {"not offered", 0, false, false},
        {"offered without entry point", 1, true, false},
    };
    // The cases share one context and layer, so the present count runs on from case to case
    // instead of starting at zero.
    uint32_t presented = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TGLRecorder recorder;
        // Support can be announced while the entry point is absent. The flag alone must not lead
        // to the call, and the frame has to be presented all the same.
        if (c.removeEntry)
            recorder.Remove<&SGLDispatch::DiscardFramebufferEXT>();
        m_context->SetDiscardSupported(c.supported);
        EXPECT_EQ(1, m_context->Present());
        std::vector<std::string> expected;
        if (c.discards)
            expected.push_back("glDiscardFramebufferEXT");
        expected.push_back("glBindRenderbuffer");
        EXPECT_EQ(expected, recorder.Names());
        if (c.discards)
        {
            // The arguments of glDiscardFramebufferEXT begin with the target and the number of
            // attachments, so two attachments are discarded from the read frame buffer.
            const TGLCall discard = recorder.Calls()[0];
            EXPECT_EQ(GL_READ_FRAMEBUFFER_APPLE, discard.args.at(0));
            EXPECT_EQ(2.0, discard.args.at(1));
        }
        // EAGL presents the render buffer that is bound, and Init leaves the depth buffer bound.
        // Binding the colour buffer must therefore be the last GL call of a present.
        EXPECT_EQ(
            (TGLCall{"glBindRenderbuffer", {GL_RENDERBUFFER, double(m_context->GetColorBuffer())}}),
            recorder.Calls().back());
        EXPECT_EQ(++presented, layer->GetPresentCount());
    }
    EXPECT_EQ(2u, m_device->Lines().size()); // those of Init: nothing failed
}

TEST_F(SGLES2EAGLContextTest, RefusedPresentIsLogged)
{
    ASSERT_EQ(1, InitContext());
    m_device->Lines();
    SPlatformSetFault(SPLATFORM_FAULT_PRESENT, 1);
    EXPECT_EQ(0, m_context->Present());
    EXPECT_EQ(std::vector<std::string>{"Tolvek Graphic Warning presentRenderbuffer Failed! "},
              m_device->Lines());
    EXPECT_EQ(0u, m_context->GetLayer()->GetPresentCount());
}

TEST_F(SGLES2EAGLContextTest, PresentCopiesTheFrameBeforeTheDiscard)
{
    ASSERT_EQ(1, InitContext());
    m_context->SetDiscardSupported(1);
    SPlatformLayer* layer = m_context->GetLayer();
    // Copying has to be asked for before Present, and the discard is switched on to show that the
    // copy still gets the picture.
    layer->SetCopyFrames(1);
    // Green above, blue below: the copy has its top row first.
    m_context->StartRender();
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    // GL counts rows from the bottom, so a scissor box that starts at half height covers the upper
    // half. The blue clear fills the whole frame first and stays visible below.
    glScissor(0, TGL_FRAME_HEIGHT / 2, TGL_FRAME_WIDTH, TGL_FRAME_HEIGHT / 2);
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    ASSERT_EQ(1, m_context->Present());

    std::vector<uint8_t> rgba;
    uint32_t width = 0;
    uint32_t height = 0;
    ASSERT_EQ(1u, layer->GetFrameCopy(&rgba, &width, &height));
    EXPECT_EQ(uint32_t(TGL_FRAME_WIDTH), width);
    EXPECT_EQ(uint32_t(TGL_FRAME_HEIGHT), height);
    // The corners and the two rows around the middle are checked: row height / 2 - 1 is the last
    // green one, row height / 2 the first blue one. Full and zero channels survive 16-bit colour
    // exactly, so the comparison needs no tolerance.
    EXPECT_EQ((TRGBA{0, 255, 0, 255}), TGLCopyPixel(rgba, width, 0, 0));
    EXPECT_EQ((TRGBA{0, 255, 0, 255}), TGLCopyPixel(rgba, width, width - 1, height / 2 - 1));
    EXPECT_EQ((TRGBA{0, 0, 255, 255}), TGLCopyPixel(rgba, width, 0, height / 2));
    EXPECT_EQ((TRGBA{0, 0, 255, 255}), TGLCopyPixel(rgba, width, width - 1, height - 1));
}

TEST_F(SGLES2EAGLContextTest, DestroyContextLetsGoOfEverything)
{
    const uint32_t viewRetains = m_device->View()->GetRetainCount();
    ASSERT_EQ(1, InitContext());
    // Init takes exactly one reference to the view, and DestroyContext must give exactly that one
    // back.
    EXPECT_EQ(viewRetains + 1, m_device->View()->GetRetainCount());
    m_device->Lines();
    m_context->DestroyContext();
    EXPECT_EQ(std::vector<std::string>{"Tolvek Graphic Destroy Frame Buffer"}, m_device->Lines());
    // The context has to stop being current as well as be released, or later GL calls would still
    // reach it.
    EXPECT_EQ(nullptr, SPlatformGLContext::GetCurrent());
    EXPECT_EQ(0u, SPlatformGLContext::GetLiveCount());
    EXPECT_EQ(viewRetains, m_device->View()->GetRetainCount());
    EXPECT_EQ(nullptr, m_context->GetLayer());
    EXPECT_EQ(0, m_context->Reserved2());
    // Again, as the context's own end does: nothing more happens.
    m_context->DestroyContext();
    EXPECT_TRUE(m_device->Lines().empty());
}
