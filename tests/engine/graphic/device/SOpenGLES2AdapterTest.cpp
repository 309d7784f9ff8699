/*
 * Brings the GLES2 adapter up on a headless device and checks it from outside through its log
 * lines, progress texts, recorded GL calls, pixels and live object counts. Tests on the adapter's
 * life build their own device and walk through create, init, display mode and release, since those
 * steps depend on their order; the TGLDeviceTest cases start from a device that is already up.
 * Recorders override what GL answers, so results do not hang on the driver. Reading the log also
 * empties it, which is why many tests call Lines() just before the step they examine.
 */
#include "engine/graphic/device/SOpenGLES2Adapter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphic/device/SArrayBlock.h"
#include "engine/graphic/device/SGLES2EAGLContext.h"
#include "engine/graphic/device/SGraphicViewport.h"
#include "engine/graphic/device/SOpenGLES2Resource.h"
#include "platform/SPlatformLayer.h"
#include "tests/engine/graphic/device/TGLHeadless.h"
#include "tests/engine/graphic/device/TGLReadBack.h"
#include "tests/engine/graphic/device/TGLRecorder.h"

namespace
{
// A GPU object that counts its destruction.
class TCountedResource : public SOpenGLES2Resource
{
public:
    // The frame of last use is handed in so that a test can age the object against the adapter's
    // frame counter without drawing anything.
    TCountedResource(SOpenGLES2Adapter* adapter, uint64_t key, uint32_t lastUsed,
                     int32_t* destroyed)
        : SOpenGLES2Resource(adapter, key), m_destroyed(destroyed)
    {
        SetLastUsedFrame(lastUsed);
    }
    ~TCountedResource() override { ++*m_destroyed; }

private:
    // Borrowed from the test. The destructor writes through it, so the counter has to outlive the
    // adapter's hold on the object.
    int32_t* m_destroyed;
};

// Keeps the order of the log. A line shorter than the prefix compares unequal and is left out, so
// no length check is needed.
std::vector<std::string> WithPrefix(const std::vector<std::string>& lines,
                                    const std::string& prefix)
{
    std::vector<std::string> found;
    for (const std::string& line : lines)
        if (line.compare(0, prefix.size(), prefix) == 0)
            found.push_back(line);
    return found;
}

// GL answers null when it has no such string, and building a std::string from null is undefined,
// so null becomes an empty text here.
std::string RealString(GLenum name)
{
    const GLubyte* text = glGetString(name);
    return text != nullptr ? reinterpret_cast<const char*>(text) : "";
}
} // namespace

TEST(SOpenGLES2AdapterUpTest, ComesUpHeadlessAndLogsWhatItFound)
{
    {
        // The device lives in an inner block so that it is gone before the closing check looks for
        // leftovers.
        THeadlessDevice device;
        ASSERT_EQ(1, device.BringUp());
        SOpenGLES2Adapter* adapter = device.Adapter();

        // The texts follow the stages of the bring-up. When the frame buffer cannot be made, only
        // the first one appears, as the refused storage test shows.
        EXPECT_EQ(
            (std::vector<std::string>{"Context Init", "Context Capability Check", "Shaders Init",
                                      "Load Shader Program", "Compiling Program"}),
            device.ProgressTexts());
        const std::vector<std::string> lines = device.Lines();
        // Keeps the indexing below and the range from begin() + 2 to end() - 1 valid on a short
        // log.
        ASSERT_GE(lines.size(), 10u);
        // The height 64.000000 is followed by a third number, 1.000000, with no blank between
        // them, and the text has to match to the character.
        EXPECT_EQ("Tolvek Graphic EAGLInit Width: 48.000000 Height: 64.0000001.000000", lines[0]);
        EXPECT_EQ("Tolvek Graphic Frame Buffer Created!", lines[1]);

        // One support line per probed name that GL offers, in the probe order.
        const std::string offered = RealString(GL_EXTENSIONS);
        std::vector<std::string> expected;
        // Searches the offered text the way the adapter does, so a name that is merely part of a
        // longer one counts as well.
        for (uint32_t i = 0; i < SGLX_COUNT; ++i)
            if (offered.find(SGLExtensionName(i)) != std::string::npos)
                expected.push_back(std::string("Tolvek Graphic OpenGL Support ") +
                                   SGLExtensionName(i));
        // Taken before the limit lines are appended, so it covers the support lines alone and can
        // be compared with the log again further down.
        const size_t count = expected.size();
        ASSERT_GT(count, 0u);
        // The limits are asked from GL itself, which lets the test run on drivers with other
        // limits. Labels, tabs and blanks are still compared exactly.
        expected.push_back("Tolvek Graphic Max Texture Unit: " +
                           std::to_string(TGLGetInteger(GL_MAX_TEXTURE_IMAGE_UNITS)));
        expected.push_back("Tolvek Graphic Max VertexShader Attr:\t" +
                           std::to_string(TGLGetInteger(GL_MAX_VERTEX_ATTRIBS)));
        expected.push_back("Tolvek Graphic Max VertexShader Uniforms:" +
                           std::to_string(TGLGetInteger(GL_MAX_VERTEX_UNIFORM_VECTORS)));
        expected.push_back("Tolvek Graphic Nax Varying Vectors:\t\t" +
                           std::to_string(TGLGetInteger(GL_MAX_VARYING_VECTORS)));
        expected.push_back("Tolvek Graphic Max PixelShader Vectors:\t" +
                           std::to_string(TGLGetInteger(GL_MAX_FRAGMENT_UNIFORM_VECTORS)));
        expected.push_back("Tolvek Graphic Max TextureSize:          " +
                           std::to_string(TGLGetInteger(GL_MAX_TEXTURE_SIZE)));
        expected.push_back("Tolvek Graphic GLSL Version: " +
                           RealString(GL_SHADING_LANGUAGE_VERSION));
        expected.push_back("Tolvek Graphic Renderer: " + RealString(GL_RENDERER) + " Vendor: " +
                           RealString(GL_VENDOR) + " Version: " + RealString(GL_VERSION));
        // The pre-compile of the (empty) list reports its cost last.
        ASSERT_EQ(1u, WithPrefix({lines.back()}, "Tolvek Graphic InitPreShader Cost ").size());
        // With n support lines the log holds 2 + n + 8 + 1 lines. Cutting two at the front and the
        // cost line at the end leaves the n + 8 lines expected here; the cost is left out because
        // it changes from run to run.
        EXPECT_EQ(expected, std::vector<std::string>(lines.begin() + 2, lines.end() - 1));
        EXPECT_EQ(count, WithPrefix(lines, "Tolvek Graphic OpenGL Support ").size());

        // Frames render into a complete frame buffer of the display's size.
        SGLES2EAGLContext* context = adapter->GetContext();
        EXPECT_EQ(context->GetFrameBuffer(), adapter->GetDefaultFrameBuffer());
        // Asks GL for the binding, so this shows that bring-up leaves the frame buffer bound and
        // not merely that the adapter remembers its name.
        EXPECT_EQ(uint32_t(TGLGetInteger(GL_FRAMEBUFFER_BINDING)),
                  adapter->GetDefaultFrameBuffer());
        EXPECT_EQ(static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE),
                  glCheckFramebufferStatus(GL_FRAMEBUFFER));
        EXPECT_EQ(TGL_FRAME_WIDTH, context->GetWidth());
        EXPECT_EQ(TGL_FRAME_HEIGHT, context->GetHeight());
        EXPECT_EQ(uint32_t(TGL_FRAME_WIDTH), adapter->GetDisplayWidth());
        EXPECT_EQ(uint32_t(TGL_FRAME_HEIGHT), adapter->GetDisplayHeight());
        EXPECT_EQ(GL_TRUE, glIsEnabled(GL_DEPTH_TEST));
    }
    TExpectNothingLeftBehind();
}

TEST(SOpenGLES2AdapterUpTest, RedFrameIsPresentedAndALaterAdapterWorks)
{
    // The second round shows that releasing the adapter leaves nothing behind that would stop a
    // new one from coming up and drawing.
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        THeadlessDevice device;
        ASSERT_EQ(1, device.BringUp());
        SOpenGLES2Adapter* adapter = device.Adapter();
        // Bring-up leaves a single reference, so nothing else keeps the adapter alive when the
        // device releases it below.
        EXPECT_EQ(1u, adapter->GetRefCount());
        SPlatformLayer* layer = adapter->GetContext()->GetLayer();
        // Switched on before the frame is presented, because the pixels are read from the layer's
        // copy afterwards.
        layer->SetCopyFrames(1);

        SGraphicViewport viewport;
        viewport.Width = TGL_FRAME_WIDTH;
        viewport.Height = TGL_FRAME_HEIGHT;
        IRenderInterface* frame = adapter->BeginRender(&viewport);
        // BeginRender hands out the adapter's own render interface, not a new object, so the
        // caller has nothing to free.
        ASSERT_EQ(&adapter->GetRenderInterface(), frame);
        // The colour is packed as alpha, red, green, blue from the top byte down: 0xFFFF0000 is
        // alpha 255 and red 255. The copy below holds the bytes in the order red, green, blue,
        // alpha.
        const uint32_t red = 0xFFFF0000;
        frame->Clear(1, &red, 1, 0, 0, 1.0f);
        adapter->EndRender(frame);
        adapter->Present(nullptr);

        EXPECT_EQ(1u, layer->GetPresentCount());
        std::vector<uint8_t> rgba;
        uint32_t width = 0;
        uint32_t height = 0;
        ASSERT_EQ(1u, layer->GetFrameCopy(&rgba, &width, &height));
        // Four bytes per pixel. The loop reads up to at + 3 and relies on this size.
        ASSERT_EQ(uint32_t(TGL_FRAME_WIDTH * TGL_FRAME_HEIGHT * 4), rgba.size());
        // An assertion stops at the first wrong pixel instead of reporting each of them. The byte
        // offset divided by 4 names the pixel, so offset 8 is pixel 2.
        for (uint32_t at = 0; at < rgba.size(); at += 4)
            ASSERT_EQ((TRGBA{255, 0, 0, 255}),
                      (TRGBA{rgba[at], rgba[at + 1], rgba[at + 2], rgba[at + 3]}))
                << "pixel " << at / 4;

        // Released by hand because the device itself lives until the end of the round, after the
        // check for leftovers.
        device.ReleaseAdapter();
        TExpectNothingLeftBehind();
    }
}

TEST(SOpenGLES2AdapterUpTest, RefusedStorageFailsTheDisplayModeBeforeTheCheck)
{
    THeadlessDevice device;
    ASSERT_NE(nullptr, device.Create());
    // Set after Create, so that the adapter and its context object exist and it is the storage
    // request of the display mode that fails.
    SPlatformSetFault(SPLATFORM_FAULT_DRAWABLE_STORAGE, 1);
    EXPECT_EQ(0, device.SetDisplayMode());
    EXPECT_EQ((std::vector<std::string>{
                  "Tolvek Graphic EAGLInit Width: 48.000000 Height: 64.0000001.000000",
                  "Tolvek Graphic renderbufferStorage Failed! "}),
              device.Lines());
    // The capability check has not started, so its progress text is missing.
    EXPECT_EQ(std::vector<std::string>{"Context Init"}, device.ProgressTexts());
    EXPECT_EQ(0u, device.Adapter()->GetDisplayWidth());
    // Entry 34 still holds its starting value 19. The check would have turned it into 1, as the
    // capability record test shows.
    EXPECT_EQ(19u, device.Adapter()->GetDeviceCaps()[34]);

    // The facade may try again: nothing of the first attempt is left over.
    SPlatformSetFault(SPLATFORM_FAULT_DRAWABLE_STORAGE, 0);
    EXPECT_EQ(1, device.SetDisplayMode());
    EXPECT_EQ(1u, SPlatformGLContext::GetLiveCount());
    // One working display mode owns one frame buffer and two render buffers. Higher counts would
    // mean that objects of the failed attempt are still alive.
    const TGLLiveObjects live = TGLCountLiveObjects();
    EXPECT_EQ(1u, live.framebuffers);
    EXPECT_EQ(2u, live.renderbuffers);
}

TEST(SOpenGLES2AdapterUpTest, WithoutInitThereIsNoContextToSetUp)
{
    THeadlessDevice device;
    // Taken from the factory directly and not through device.Create(), so Init never runs and the
    // adapter has no context. The device serves only for its mode, its progress object and its
    // log.
    SOpenGLES2Adapter* adapter = static_cast<SOpenGLES2Adapter*>(SCreateAdapter());
    EXPECT_EQ(0, adapter->SetDisplayMode(&device.Mode(), &device.Progress()));
    EXPECT_EQ(0, adapter->SetDisplayMode(nullptr, nullptr));
    EXPECT_EQ(0, adapter->QueryContext());
    // From here on the calls return nothing that could report a failure. They have to get by
    // without a context, and together they log the single warning expected below.
    adapter->Present(nullptr);
    adapter->BeginRender(nullptr);
    adapter->ReleaseFrameBuffers();
    adapter->RestoreFrameBuffers();
    adapter->ReleaseDevice();
    EXPECT_EQ(std::vector<std::string>{"Tolvek Graphic Warning FrameBuffer Created Failed! "},
              device.Lines());
    // The test made the adapter itself, so it has to give back the reference itself.
    adapter->Release();
    TExpectNothingLeftBehind();
}

TEST_F(TGLDeviceTest, CreateHandsOutTheOneAdapterWithAReferenceEach)
{
    // A second create does not build another adapter but raises the count from 1 to 2. AddRef and
    // Release both return the count after the change.
    IAdapter* again = SCreateAdapter();
    EXPECT_EQ(Adapter(), again);
    EXPECT_EQ(Adapter(), SOpenGLES2Adapter::GetSingleton());
    EXPECT_EQ(2u, Adapter()->GetRefCount());
    EXPECT_EQ(1u, again->Release());
    EXPECT_EQ(2u, Adapter()->AddRef());
    // Back to 1, which leaves the fixture its own reference for the tear-down.
    EXPECT_EQ(1u, Adapter()->Release());
}

TEST_F(TGLDeviceTest, ReservedSlotsAndFixedAnswers)
{
    m_device->Lines();
    TGLRecorder recorder;
    EXPECT_EQ(0, Adapter()->QueryContext());
    EXPECT_EQ(0, Adapter()->Reserved1());
    EXPECT_EQ(0, Adapter()->Reserved2());
    Adapter()->Reserved3();
    EXPECT_EQ(0, Adapter()->Reserved4());
    Adapter()->Reserved5();
    Adapter()->Reserved6();
    EXPECT_EQ(0, Adapter()->Reserved7());
    // Answers success without touching GL, as the empty call list right after shows.
    EXPECT_EQ(1, Adapter()->ResetDisplayMode(&m_device->Mode(), 1));
    EXPECT_TRUE(recorder.Calls().empty());
    // The one slot here that does reach GL. The recorded call also proves that the recorder was
    // listening while the others left it empty.
    Adapter()->Finish();
    EXPECT_EQ((std::vector<TGLCall>{{"glFinish", {}}}), recorder.Calls());
    EXPECT_TRUE(m_device->Lines().empty());
}

TEST(SOpenGLES2AdapterCapsTest, CapabilityRecordBeforeAndAfterTheCheck)
{
    THeadlessDevice device;
    ASSERT_NE(nullptr, device.Create());
    // Fetched once and read again after each check, because the adapter updates the record in
    // place.
    const uint32_t* caps = device.Adapter()->GetDeviceCaps();
    // All 61 entries are compared, zeros included, so a write to an entry not named here fails the
    // test.
    std::vector<uint32_t> before(61, 0);
    before[26] = 512;
    before[27] = 256;
    before[28] = 1024;
    before[30] = 19;
    before[34] = 19;
    EXPECT_EQ(before, std::vector<uint32_t>(caps, caps + 61));

    ASSERT_EQ(1, device.SetDisplayMode());
    // Built from zeros again and not from the earlier record. Entries 26 and 27 change places, 28
    // keeps 1024, and 30 and 34 drop from 19 to 1.
    std::vector<uint32_t> after(61, 0);
    after[12] = uint32_t(TGLGetInteger(GL_MAX_TEXTURE_IMAGE_UNITS));
    after[26] = 256;
    after[27] = 512;
    after[28] = 1024;
    after[30] = 1;
    after[31] = 1;
    after[32] = 1;
    after[33] = 7;
    after[34] = 1;
    EXPECT_EQ(after, std::vector<uint32_t>(caps, caps + 61));

    // A device with fewer units reports its own count.
    TGLRecorder recorder;
    // The check may run again on a live device, and entry 12 then follows the new answer of GL.
    recorder.OverrideInteger(GL_MAX_TEXTURE_IMAGE_UNITS, 8);
    device.Lines();
    device.Adapter()->CheckCapability();
    EXPECT_EQ(8u, caps[12]);
    EXPECT_EQ(std::vector<std::string>{"Tolvek Graphic Max Texture Unit: 8"},
              WithPrefix(device.Lines(), "Tolvek Graphic Max Texture Unit: "));
}

TEST_F(TGLDeviceTest, ExtensionsAreFoundByPlainSubstring)
{
    struct Case
    {
        const char* extensions; // null: GL gives none
        // In the adapter's probe order, since the log is compared line by line. The longer name of
        // the first case is therefore reported before the shorter one.
        std::vector<std::string> supportLines;
        std::vector<SGLExtension> flags;
    };
    // The first case offers one name, yet two are found because one contains the other. The third
    // runs two names together and adds a trailing X, and both still count. Empty and null lists
    // give neither lines nor flags.
    const Case cases[] = {
        {"GL_QCOM_extended_get2",
         {"GL_QCOM_extended_get2", "GL_QCOM_extended_get"},
         {SGLX_QCOM_extended_get2, SGLX_QCOM_extended_get}},
        {"GL_OES_depth24 GL_EXT_discard_framebuffer",
         {"GL_OES_depth24", "GL_EXT_discard_framebuffer"},
         {SGLX_OES_depth24, SGLX_EXT_discard_framebuffer}},
        {"GL_OES_depth24GL_OES_mapbufferX",
         {"GL_OES_depth24", "GL_OES_mapbuffer"},
         {SGLX_OES_depth24, SGLX_OES_mapbuffer}},
        {"", {}, {}},
        {nullptr, {}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.extensions != nullptr ? c.extensions : "(none)");
        TGLRecorder recorder;
        recorder.OverrideString(GL_EXTENSIONS, c.extensions);
        m_device->Lines();
        Adapter()->CheckCapability();
        std::vector<std::string> expected;
        for (const std::string& name : c.supportLines)
            expected.push_back("Tolvek Graphic OpenGL Support " + name);
        EXPECT_EQ(expected, WithPrefix(m_device->Lines(), "Tolvek Graphic OpenGL Support "));
        // Walks through all the probed names, not just the expected ones, so a flag left over from
        // the case before would show. The last two cases need every flag cleared again.
        for (uint32_t i = 0; i < SGLX_COUNT; ++i)
        {
            const bool flagged =
                std::find(c.flags.begin(), c.flags.end(), SGLExtension(i)) != c.flags.end();
            EXPECT_EQ(flagged ? 1u : 0u, Adapter()->HasExtension(SGLExtension(i)))
                << SGLExtensionName(i);
        }
    }
}

TEST_F(TGLDeviceTest, ContextDiscardsOnlyWhenTheCheckFoundTheExtension)
{
    // The first list has to switch off what bring-up may have found in the real driver, and the
    // second has to switch it on again.
    for (const char* extensions : {"GL_OES_depth24", "GL_EXT_discard_framebuffer"})
    {
        SCOPED_TRACE(extensions);
        TGLRecorder recorder;
        recorder.OverrideString(GL_EXTENSIONS, extensions);
        // The check passes its finding on to the context. Without this call, Present would go by
        // the driver's own list.
        Adapter()->CheckCapability();
        recorder.Clear();
        Adapter()->Present(nullptr);
        const std::vector<TGLCall> discards = recorder.CallsOf("glDiscardFramebufferEXT");
        EXPECT_EQ(std::strcmp(extensions, "GL_EXT_discard_framebuffer") == 0 ? 1u : 0u,
                  discards.size());
    }
}

TEST_F(TGLDeviceTest, DeviceNameFromRendererAndVendor)
{
    struct Case
    {
        const char* renderer;
        const char* vendor;
        const char* name;
        const char* vendorName;
        // 1 for a renderer with 535 in its name, 0 for the 543.
        uint32_t skipPreShader;
        // Whether the log gets its renderer line. It is left out as soon as one of the two strings
        // is null.
        bool rendererLine;
    };
    // Upper case, a double blank and a tab do not keep the third case from being recognised, and
    // its vendor X shows that the vendor plays no part in that. If either string is null, both
    // names fall back to "default" without the _IOS ending.
    const Case cases[] = {
        {"PowerVR SGX 535", "Imagination Technologies", "PowerVR SGX 535_IOS",
         "Imagination Technologies_IOS", 1, true},
        {"PowerVR SGX 543", "Imagination Technologies", "PowerVR SGX 543_IOS",
         "Imagination Technologies_IOS", 0, true},
        {"POWERVR  SGX\t535", "X", "POWERVR  SGX\t535_IOS", "X_IOS", 1, true},
        {nullptr, "Imagination Technologies", "default", "default", 0, false},
        {"PowerVR SGX 535", nullptr, "default", "default", 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TGLRecorder recorder;
        recorder.OverrideString(GL_RENDERER, c.renderer);
        recorder.OverrideString(GL_VENDOR, c.vendor);
        m_device->Lines();
        Adapter()->CheckCapability();
        EXPECT_EQ(c.skipPreShader, Adapter()->GetSkipPreShader());
        EXPECT_EQ(c.rendererLine ? 1u : 0u,
                  WithPrefix(m_device->Lines(), "Tolvek Graphic Renderer: ").size());

        char name[256];
        char vendorName[256];
        // Filled with a letter and no terminator, so the string comparisons pass only if the call
        // writes the terminating zero itself.
        std::memset(name, 'x', sizeof(name));
        std::memset(vendorName, 'x', sizeof(vendorName));
        Adapter()->GetDeviceName(name, vendorName);
        EXPECT_STREQ(c.name, name);
        EXPECT_STREQ(c.vendorName, vendorName);
    }

    // A missing buffer: nothing is written.
    char name[256] = "untouched";
    Adapter()->GetDeviceName(name, nullptr);
    // The same array stands in for the other argument this time, so a write through either
    // parameter would show.
    Adapter()->GetDeviceName(nullptr, name);
    EXPECT_STREQ("untouched", name);

    // A renderer longer than the buffer is cut, not overrun.
    TGLRecorder recorder;
    // 400 characters against a buffer of 256: 255 of them fit beside the terminating zero, which
    // is the length expected below.
    const std::string longName(400, 'r');
    recorder.OverrideString(GL_RENDERER, longName.c_str());
    char vendorName[256];
    Adapter()->GetDeviceName(name, vendorName);
    EXPECT_EQ(255u, std::strlen(name));
}

TEST_F(TGLDeviceTest, MissingGLStringsAreLoggedAsMissing)
{
    TGLRecorder recorder;
    recorder.OverrideString(GL_SHADING_LANGUAGE_VERSION, nullptr);
    recorder.OverrideString(GL_VERSION, nullptr);
    m_device->Lines();
    Adapter()->CheckCapability();
    const std::vector<std::string> lines = m_device->Lines();
    EXPECT_EQ(std::vector<std::string>{"Tolvek Graphic GLSL Version: None"},
              WithPrefix(lines, "Tolvek Graphic GLSL Version: "));
    // A missing language version is logged as None, but a missing GL version drops the whole
    // renderer line.
    EXPECT_TRUE(WithPrefix(lines, "Tolvek Graphic Renderer: ").empty());
}

TEST_F(TGLDeviceTest, PresentExchangesTheBufferSetsEvenWithoutFrameBuffers)
{
    EXPECT_EQ(0u, Adapter()->GetCurrentSet());
    EXPECT_EQ(1u, Adapter()->GetOtherSet());
    Adapter()->Present(nullptr);
    EXPECT_EQ(1u, Adapter()->GetCurrentSet());
    EXPECT_EQ(0u, Adapter()->GetOtherSet());

    m_device->Lines();
    // Clears the valid flag as well, so the next Present takes the path on which nothing is shown.
    Adapter()->ReleaseFrameBuffers();
    EXPECT_EQ(0u, Adapter()->GetFrameBuffersValid());
    EXPECT_EQ(std::vector<std::string>{"Tolvek Graphic Destroy Frame Buffer"}, m_device->Lines());
    TGLRecorder recorder;
    Adapter()->Present(nullptr);
    EXPECT_TRUE(recorder.Calls().empty());
    EXPECT_TRUE(m_device->Lines().empty());
    // The sets change places although no GL call was made, so the exchange does not depend on a
    // frame being shown.
    EXPECT_EQ(0u, Adapter()->GetCurrentSet());
    EXPECT_EQ(1u, Adapter()->GetOtherSet());
}

TEST_F(TGLDeviceTest, LostFrameBufferAtPresentIsMadeAgain)
{
    SGLES2EAGLContext* context = Adapter()->GetContext();
    // Goes past the adapter, whose own flag therefore stays at 1. Present has to find the loss out
    // from the context.
    context->DestroyFrameBuffers();
    ASSERT_EQ(1u, Adapter()->GetFrameBuffersValid());
    m_device->Lines();

    TGLRecorder recorder;
    Adapter()->Present(nullptr);
    EXPECT_EQ((std::vector<std::string>{"Tolvek Graphic Warning FrameBuffer Created Failed! ",
                                        "Tolvek Graphic Frame Buffer Created!"}),
              m_device->Lines());
    EXPECT_EQ(1u, context->IsValid());
    // The frame that notices the loss is given up: the new buffer is made, GL is finished, and the
    // layer has shown nothing. The buffer sets are exchanged all the same.
    EXPECT_EQ("glFinish", recorder.Calls().back().name);
    EXPECT_EQ(0u, context->GetLayer()->GetPresentCount());
    EXPECT_EQ(1u, Adapter()->GetCurrentSet());

    // The next frame is shown.
    Adapter()->Present(nullptr);
    EXPECT_EQ(1u, context->GetLayer()->GetPresentCount());
}

TEST_F(TGLDeviceTest, RestoreRendersIntoTheFrameBufferItMade)
{
    SGLES2EAGLContext* context = Adapter()->GetContext();
    const uint32_t first = Adapter()->GetDefaultFrameBuffer();
    Adapter()->ReleaseFrameBuffers();

    // Another frame buffer is made in the meantime (a driver may hand it the freed name).
    GLuint intruder = 0;
    // Where a driver reuses names, this one receives the name held in first. An adapter that went
    // on using its old name would then render into the wrong frame buffer.
    glGenFramebuffers(1, &intruder);

    m_device->Lines();
    Adapter()->RestoreFrameBuffers();
    EXPECT_EQ(std::vector<std::string>{"Tolvek Graphic Frame Buffer Created!"}, m_device->Lines());
    EXPECT_EQ(1u, Adapter()->GetFrameBuffersValid());
    EXPECT_NE(first, context->GetFrameBuffer());
    EXPECT_NE(intruder, Adapter()->GetDefaultFrameBuffer());
    // The adapter keeps its own copy of the name, so the context, the adapter and GL's binding all
    // have to agree after a restore.
    EXPECT_EQ(context->GetFrameBuffer(), Adapter()->GetDefaultFrameBuffer());
    EXPECT_EQ(uint32_t(TGLGetInteger(GL_FRAMEBUFFER_BINDING)), Adapter()->GetDefaultFrameBuffer());
    glDeleteFramebuffers(1, &intruder);

    // Frames draw and present again.
    context->GetLayer()->SetCopyFrames(1);
    Adapter()->BeginRender(nullptr);
    // Drawn with plain GL calls and not through the render interface, so the blue reaches the copy
    // only if BeginRender bound the restored frame buffer.
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    Adapter()->Present(nullptr);
    std::vector<uint8_t> rgba;
    uint32_t width = 0;
    uint32_t height = 0;
    ASSERT_EQ(1u, context->GetLayer()->GetFrameCopy(&rgba, &width, &height));
    EXPECT_EQ((TRGBA{0, 0, 255, 255}), TGLCopyPixel(rgba, width, width / 2, height / 2));
}

TEST_F(TGLDeviceTest, BeginRenderMakesTheContextCurrentOnItsFrameBuffer)
{
    // Takes the context away first, so that BeginRender has to make it current itself.
    SPlatformGLContext::SetCurrent(nullptr);
    EXPECT_EQ(&Adapter()->GetRenderInterface(), Adapter()->BeginRender(nullptr));
    EXPECT_EQ(Adapter()->GetContext()->GetGLContext(), SPlatformGLContext::GetCurrent());
    EXPECT_EQ(uint32_t(TGLGetInteger(GL_FRAMEBUFFER_BINDING)), Adapter()->GetDefaultFrameBuffer());
}

TEST_F(TGLDeviceTest, SecondDisplayModeReplacesTheContext)
{
    // The fixture has already set a display mode, so this is the second one. The counts below show
    // that the first context and its buffers are gone, not just forgotten.
    ASSERT_EQ(1, m_device->SetDisplayMode());
    const std::vector<std::string> lines = m_device->Lines();
    EXPECT_EQ(1u, WithPrefix(lines, "Tolvek Graphic Warning Already Have Context!").size());
    EXPECT_EQ(1u, SPlatformGLContext::GetLiveCount());
    EXPECT_EQ(Adapter()->GetContext()->GetGLContext(), SPlatformGLContext::GetCurrent());
    const TGLLiveObjects live = TGLCountLiveObjects();
    EXPECT_EQ(1u, live.framebuffers);
    EXPECT_EQ(2u, live.renderbuffers);
}

TEST_F(TGLDeviceTest, ReleaseDeviceDropsObjectsAndContext)
{
    int32_t destroyed = 0;
    Adapter()->StoreResource(std::make_unique<TCountedResource>(Adapter(), 1, 0, &destroyed));
    Adapter()->ReleaseDevice();
    EXPECT_EQ(1, destroyed);
    EXPECT_EQ(0u, Adapter()->GetResourceCount());
    EXPECT_EQ(nullptr, SPlatformGLContext::GetCurrent());
    EXPECT_EQ(0u, SPlatformGLContext::GetLiveCount());
    // The adapter's context object outlives ReleaseDevice; only the GL context inside it is
    // dropped.
    EXPECT_EQ(nullptr, Adapter()->GetContext()->GetGLContext());
}

TEST_F(TGLDeviceTest, ResourcesAreKeptByKey)
{
    int32_t destroyed = 0;
    EXPECT_EQ(0, Adapter()->HasResource(7));
    EXPECT_EQ(0, Adapter()->ReleaseResource(7));
    EXPECT_EQ(nullptr, Adapter()->StoreResource(nullptr));

    // The adapter takes ownership and returns a plain pointer, which is good only while the object
    // is kept under its key.
    SOpenGLES2Resource* kept =
        Adapter()->StoreResource(std::make_unique<TCountedResource>(Adapter(), 7, 0, &destroyed));
    ASSERT_NE(nullptr, kept);
    EXPECT_EQ(Adapter(), kept->GetAdapter());
    EXPECT_EQ(7u, kept->GetResourceKey());
    // An object that is none of the three kinds answers null to each question, so callers can tell
    // the kinds apart without a cast.
    EXPECT_EQ(nullptr, kept->AsTexture());
    EXPECT_EQ(nullptr, kept->AsVertexStream());
    EXPECT_EQ(nullptr, kept->AsIndexStream());
    EXPECT_EQ(kept, Adapter()->FindResource(7));
    EXPECT_EQ(1, Adapter()->HasResource(7));
    EXPECT_EQ(0, Adapter()->HasResource(8));

    // Another object under the same key replaces the first.
    Adapter()->StoreResource(std::make_unique<TCountedResource>(Adapter(), 7, 0, &destroyed));
    EXPECT_EQ(1, destroyed);
    EXPECT_EQ(1u, Adapter()->GetResourceCount());

    EXPECT_EQ(1, Adapter()->ReleaseResource(7));
    EXPECT_EQ(2, destroyed);
    EXPECT_EQ(0, Adapter()->HasResource(7));
    EXPECT_EQ(0, Adapter()->ReleaseResource(7));

    Adapter()->StoreResource(std::make_unique<TCountedResource>(Adapter(), 1, 0, &destroyed));
    Adapter()->StoreResource(std::make_unique<TCountedResource>(Adapter(), 2, 0, &destroyed));
    EXPECT_EQ(1, Adapter()->ReleaseAllObjects());
    // The counter runs on through the test: one object replaced, one released by key and now two
    // together make 4.
    EXPECT_EQ(4, destroyed);
    EXPECT_EQ(0u, Adapter()->GetResourceCount());

    // The adapter's end destroys what it still keeps.
    Adapter()->StoreResource(std::make_unique<TCountedResource>(Adapter(), 3, 0, &destroyed));
    m_device->ReleaseAdapter();
    EXPECT_EQ(5, destroyed);
}

TEST_F(TGLDeviceTest, UnusedResourcesExpireAtTimedPasses)
{
    // Time steps are binary fractions: the sums are exact.
    struct Case
    {
        const char* name;
        uint32_t lowMemory;
        // These ticks move the frame counter but not the clock, so age in frames and elapsed time
        // can be set apart.
        uint32_t ticksBefore; // ticks of 0 s before the pass
        float step;           // seconds of the tick that may pass
        int32_t freedOlder;   // last used at frame 0
        int32_t freedNewer;   // last used at frame 1
    };
    // An object goes only when both limits are met. At 600 ticks plus the last one the counter
    // reads 601: the object of frame 0 is 601 frames old and is freed, that of frame 1 is 600 and
    // stays. With 599 ticks the older one also reaches just 600. Low memory halves both limits, to
    // 6 s and 300 frames.
    const Case cases[] = {
        {"pass at 12 s", 0, 600, 12.0f, 1, 0},         {"no pass at 11.5 s", 0, 600, 11.5f, 0, 0},
        {"one frame short", 0, 599, 12.0f, 0, 0},      {"low memory at 6 s", 1, 300, 6.0f, 1, 0},
        {"low memory before 6 s", 1, 300, 5.5f, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh device per case; the one before goes first (it holds the fake facade).
        m_device.reset();
        m_device = std::make_unique<THeadlessDevice>();
        ASSERT_EQ(1, m_device->BringUp());
        // The second argument is 0, so the state changes the limits without freeing anything at
        // once.
        Adapter()->SetLowMemState(c.lowMemory, 0);
        int32_t older = 0;
        int32_t newer = 0;
        Adapter()->StoreResource(std::make_unique<TCountedResource>(Adapter(), 1, 0, &older));
        Adapter()->StoreResource(std::make_unique<TCountedResource>(Adapter(), 2, 1, &newer));
        for (uint32_t i = 0; i < c.ticksBefore; ++i)
            Adapter()->Tick(0.0f);
        EXPECT_EQ(c.ticksBefore, Adapter()->GetFrameCounter());
        Adapter()->Tick(c.step);
        EXPECT_EQ(c.ticksBefore + 1, Adapter()->GetFrameCounter());
        EXPECT_EQ(c.freedOlder, older);
        EXPECT_EQ(c.freedNewer, newer);
        // The ticks before added 0 s, so the total is exactly the last step.
        EXPECT_EQ(c.step, Adapter()->GetTotalTime());
        m_device->ReleaseAdapter(); // before the counters go
    }
}

TEST_F(TGLDeviceTest, ExpiryTimerRestartsAfterAPass)
{
    int32_t destroyed = 0;
    for (int i = 0; i < 24; ++i)
        Adapter()->Tick(0.5f); // the pass runs at the 24th tick, 12 s
    Adapter()->StoreResource(std::make_unique<TCountedResource>(Adapter(), 1, 0, &destroyed));
    // Makes the object old enough in frames, so that from here on the clock alone decides.
    for (int i = 0; i < 600; ++i)
        Adapter()->Tick(0.0f);
    // 11.5 s since the last pass but 23.5 s in total: a timer that had not started again would
    // free the object here. The next half second completes the 12 s.
    Adapter()->Tick(11.5f);
    EXPECT_EQ(0, destroyed);
    Adapter()->Tick(0.5f);
    EXPECT_EQ(1, destroyed);
    EXPECT_EQ(24.0f, Adapter()->GetTotalTime());
}

TEST_F(TGLDeviceTest, LowMemoryStateFreesOnlyWithItsFlag)
{
    int32_t destroyed = 0;
    Adapter()->StoreResource(std::make_unique<TCountedResource>(Adapter(), 1, 0, &destroyed));
    Adapter()->StoreResource(std::make_unique<TCountedResource>(Adapter(), 2, 0, &destroyed));

    // The flag alone does nothing while the state is 0, and a state without the flag is only
    // stored. Both together free every object at once, whatever its age.
    Adapter()->SetLowMemState(0, 1);
    EXPECT_EQ(0, destroyed);
    EXPECT_EQ(0u, Adapter()->GetLowMemState());

    Adapter()->SetLowMemState(1, 0);
    EXPECT_EQ(0, destroyed);
    EXPECT_EQ(1u, Adapter()->GetLowMemState());

    Adapter()->SetLowMemState(2, 1);
    EXPECT_EQ(2, destroyed);
    EXPECT_EQ(0u, Adapter()->GetResourceCount());
    EXPECT_EQ(2u, Adapter()->GetLowMemState());
}

TEST_F(TGLDeviceTest, GlobalShaderValues)
{
    // Both pointers lead to the adapter's own values, so they are fetched once and show each later
    // change.
    const float* param = Adapter()->GetRimLightingParam();
    const float* color = Adapter()->GetRimLightingColor();
    EXPECT_EQ((std::vector<float>{0.4f, 1.0f, 0.8f, 0.0f}), std::vector<float>(param, param + 4));
    EXPECT_EQ((std::vector<float>{1.0f, 1.0f, 1.0f, 0.0f}), std::vector<float>(color, color + 4));

    // Alpha sits in the top byte but lands in the last component: 0x80 is 128, and 128 / 255 is
    // about 0.50196.
    Adapter()->SetGlobalColor(0x80FF0000);
    EXPECT_FLOAT_EQ(1.0f, color[0]);
    EXPECT_FLOAT_EQ(0.0f, color[1]);
    EXPECT_FLOAT_EQ(0.0f, color[2]);
    EXPECT_NEAR(0.50196f, color[3], 1e-5f);
    Adapter()->SetGlobalColor(0x00336699);
    EXPECT_FLOAT_EQ(0x33 / 255.0f, color[0]);
    EXPECT_FLOAT_EQ(0x66 / 255.0f, color[1]);
    EXPECT_FLOAT_EQ(0x99 / 255.0f, color[2]);
    EXPECT_FLOAT_EQ(0.0f, color[3]);

    const float values[4] = {1.5f, -2.0f, 0.25f, 8.0f};
    Adapter()->SetGlobalParam(values);
    EXPECT_EQ(std::vector<float>(values, values + 4), std::vector<float>(param, param + 4));
    // Null is ignored and the values set before remain.
    Adapter()->SetGlobalParam(nullptr);
    EXPECT_EQ(std::vector<float>(values, values + 4), std::vector<float>(param, param + 4));
}

TEST_F(TGLDeviceTest, RenderSettingsStartAtLevelOneAndCopyTheRow)
{
    const SEngineCapability levelOne;
    EXPECT_EQ(0, std::memcmp(&levelOne, &Adapter()->GetRenderSettings(), sizeof(levelOne)));
    const SEngineCapability lowest(4);
    Adapter()->SetRenderSettings(&lowest);
    // Compares the whole row byte by byte, so a copy that missed a single field would fail.
    EXPECT_EQ(0, std::memcmp(&lowest, &Adapter()->GetRenderSettings(), sizeof(lowest)));
    Adapter()->SetRenderSettings(nullptr);
    EXPECT_EQ(2, Adapter()->GetRenderSettings().StartMipIdx);
}

TEST(SOpenGLES2AdapterInitTest, ListIsKeyedByTheRecordsCrc)
{
    THeadlessDevice device;
    SPreShaderConfig configs[3];
    // The first two records stay equal and so share one key. This change gives the third its own,
    // which makes two entries out of three records.
    configs[2].PixelClass = 5;
    const SPreShaderConfigList list{configs, 3};
    SOpenGLES2Adapter* adapter = device.Create(&list);
    ASSERT_NE(nullptr, adapter);
    // A reference to the adapter's own map, so the later calls to Init show up in it.
    const std::map<uint32_t, SPreShaderConfig>& stored = adapter->GetPreShaderConfigs();
    ASSERT_EQ(2u, stored.size());
    EXPECT_EQ(1u, stored.count(configs[0].GetProgramKey()));
    EXPECT_EQ(5, stored.at(configs[2].GetProgramKey()).PixelClass);

    // Without a list the stored one stays; a new list replaces it whole.
    EXPECT_EQ(1, adapter->Init(nullptr));
    EXPECT_EQ(2u, stored.size());
    const SPreShaderConfigList one{configs + 2, 1};
    EXPECT_EQ(1, adapter->Init(&one));
    EXPECT_EQ(1u, stored.size());
    // A list without an array counts as empty even though it claims 4 records, and it clears the
    // map. Passing no list at all left the map alone.
    const SPreShaderConfigList empty{nullptr, 4};
    EXPECT_EQ(1, adapter->Init(&empty));
    EXPECT_TRUE(stored.empty());
    EXPECT_NE(nullptr, adapter->GetContext());
}

TEST(SOpenGLES2AdapterInitTest, FreeArrayReleasesHeaderedBlocks)
{
    THeadlessDevice device;
    SOpenGLES2Adapter* adapter = device.Create();
    void* block = SAllocArrayBlock(sizeof(SPreShaderConfig), 3);
    ASSERT_NE(nullptr, block);
    EXPECT_EQ(3u, SGetArrayBlockCount(block));
    uint64_t header[2] = {};
    // The header is two 64-bit values directly in front of the block, element size first and then
    // the count. FreeArray receives the address behind it.
    std::memcpy(header, static_cast<uint8_t*>(block) - 16, sizeof(header));
    EXPECT_EQ(sizeof(SPreShaderConfig), header[0]);
    EXPECT_EQ(3u, header[1]);

    adapter->FreeArray(block, 0); // not freed: the flag is clear
    adapter->FreeArray(nullptr, 1);
    EXPECT_EQ(3u, SGetArrayBlockCount(block));
    adapter->FreeArray(block, 1); // asan reports a wrong or missing free

    // The product of 2^40 and 2^40 is 2^80, which wraps to 0 in 64 bits. Without an overflow check
    // a tiny block would come back for a huge request.
    EXPECT_EQ(nullptr, SAllocArrayBlock(uint64_t(1) << 40, uint64_t(1) << 40));
    EXPECT_EQ(0u, SGetArrayBlockCount(nullptr));
}
