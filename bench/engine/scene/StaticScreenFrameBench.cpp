// A static screen of the game (the role list: no map, a UI of 200 quads over two font textures,
// the default quality row with post-processing and bloom on) drawn through SGraphic::Tick on the
// headless device (llvmpipe) at 1024 x 768, unthreaded and unpaced, beside a minimal EGL program
// that does the draws such a screen needs: one clear of its frame buffer and the 200 textured,
// blended quads. The same screen over a 3-D scene that draws nothing shows what the post chain
// costs when it runs. Each frame ends with glFinish, and the time is the process's CPU time
// (llvmpipe draws on threads of its own). Counted once outside the timing: the GL clears, draw
// calls and frame buffer binds of a frame.
//
// llvmpipe allocates and frees blocks of its bins with every draw. glibc's threshold for serving
// them by mmap moves with what the process freed before, so the same draws cost 5 or 55 ms a
// frame depending on the benchmarks that ran earlier; every benchmark here fixes the thresholds
// first, so that both sides are measured alike.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <cstdint>
#include <vector>

#include "engine/base/io/SOutput.h"
#include "engine/graphic/device/SSceneCreators.h"
#include "engine/graphic/facade/SGraphic.h"
#include "engine/graphic/ui/SUiRenderer.h"
#include "engine/scene/camera/SCamera.h"
#include "engine/scene/octree/SOctreeSceneManager.h"
#include "engine/sceneapi/IOctreeSceneManager.h"
#include "platform/SPlatformScreen.h"
#include "platform/SPlatformView.h"
#include "tests/engine/graphic/device/TGLRecorder.h"

namespace
{
constexpr uint32_t SCREEN_WIDTH = 1024;
constexpr uint32_t SCREEN_HEIGHT = 768;
constexpr uint32_t ELEMENTS = 200;
constexpr uint32_t FONT_EDGE = 1024;

// The quad of element `i`: rows of 20 quads of 40 x 24 pixels, a pixel apart.
void ElementRect(uint32_t i, float* x, float* y, float* w, float* h)
{
    *x = static_cast<float>(i % 20) * 50.0f + 8.0f;
    *y = static_cast<float>(i / 20) * 70.0f + 20.0f;
    *w = 40.0f;
    *h = 24.0f;
}

// Blocks up to 32 MiB come from the heap, and the heap is not trimmed below 256 MiB.
void FixAllocatorThresholds()
{
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
}

// The facade's log goes nowhere.
class StaticScreenNullOutput : public SOutput
{
public:
    StaticScreenNullOutput() : SOutput(0) {}
    uint32_t Write(const void*, uint32_t count) override { return count; }
};

// A scene manager whose scene draws nothing (a map whose view is empty).
class StaticScreenEmptyScene final : public IOctreeSceneManager
{
public:
    const SSceneHost* GetSceneHost() const override { return nullptr; }
    void Render(IRenderInterface*, SViewport*) override {}
    void Update(float) override {}
    void Clear() override {}
    void Destroy() override { delete this; }
    int32_t AddSceneNode(SGraphicObject*) override { return 0; }
    void RemoveSceneNode(SGraphicObject*) override {}
    void ReplaceNode(SGraphicObject*) override {}
    IVolume* UpdateVolumeAt(const SVector3&) override { return nullptr; }
    void UseVolumeFogImmediately() override {}
    void SetAmbientWeather(const char*) override {}
    void SetWeathEffect(const char*) override {}
    void PlayMapMusic(int32_t, float) override {}
    void StopMapMusic(int32_t, float) override {}
    SRosePusherGrid* GetPusherGrid() override { return nullptr; }
};

// An unthreaded facade on the 1024 x 768 screen with the scene module's camera and scene, the
// quality row as it comes, frames unpaced, and the UI's quads queued once.
class StaticScreenFrame
{
public:
    explicit StaticScreenFrame(bool emptyScene)
    {
        SSceneCreators creators = SGetSceneCreators();
        m_creators = creators;
        creators.CreateCamera = &SCamera::Create;
        creators.CreateSceneManager = &SOctreeSceneManager::Create;
        SSetSceneCreators(&creators);
        SPlatformScreen::Facts screen;
        screen.Scale = 1.0f;
        screen.AppFrameWidth = static_cast<float>(SCREEN_HEIGHT);
        screen.AppFrameHeight = static_cast<float>(SCREEN_WIDTH);
        SPlatformScreen::SetMain(screen);
        m_view = SPlatformView::Alloc();
        m_graphic = CreateGraphic(&m_log);
        SGraphicInitInfo info;
        info.view = m_view;
        info.width = SCREEN_WIDTH;
        info.height = SCREEN_HEIGHT;
        info.threaded = 0;
        m_up = m_graphic != nullptr && m_graphic->Init(&info) == 1;
        if (!m_up)
            return;
        m_graphic->GetQualityTable().MutableRow(m_graphic->GetRenderQuality()).FPSLimitTime = 0;
        if (emptyScene)
            m_graphic->GetMapSlot(m_graphic->GetCurrentSlot()).sceneManager =
                new StaticScreenEmptyScene();
        m_ui = m_graphic->GetUiRenderer();
        m_ui->CreateFontTexture(1);
        m_ui->CreateFontTexture(2);
        for (uint32_t i = 0; i < ELEMENTS; ++i)
        {
            SUiGeometryBlock block;
            block.key = i;
            block.textureId = 1 + static_cast<int32_t>(i % 2);
            float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
            ElementRect(i, &x, &y, &w, &h);
            const _SUiVertex a{x, y, 0.0f, 0xFFFFFFFFu, 0.0f, 0.0f};
            const _SUiVertex b{x + w, y, 0.0f, 0xFFFFFFFFu, 0.04f, 0.0f};
            const _SUiVertex c{x + w, y + h, 0.0f, 0xFFFFFFFFu, 0.04f, 0.02f};
            const _SUiVertex d{x, y + h, 0.0f, 0xFFFFFFFFu, 0.0f, 0.02f};
            const _SUiVertex quad[6] = {a, b, c, a, c, d};
            for (int32_t v = 0; v < 6; ++v)
                block.vertices[v] = quad[v];
            block.count = 6;
            m_ui->AddBatchRenderData(&block);
        }
        m_ui->ClearRenderQueue();
        for (uint32_t i = 0; i < ELEMENTS; ++i)
            m_ui->AddRenderQueue(i);
        m_ui->DoRender();
    }
    ~StaticScreenFrame()
    {
        if (m_ui != nullptr)
            m_ui->Release();
        if (m_graphic != nullptr)
            m_graphic->Release();
        m_view->Release();
        SPlatformScreen::ResetMain();
        SSetSceneCreators(&m_creators);
    }
    StaticScreenFrame(const StaticScreenFrame&) = delete;
    StaticScreenFrame& operator=(const StaticScreenFrame&) = delete;

    bool IsUp() const { return m_up; }

    // One frame, run at once (unpaced), presented and finished.
    void Frame()
    {
        m_graphic->Tick();
        glFinish();
    }

private:
    SSceneCreators m_creators;
    StaticScreenNullOutput m_log;
    SPlatformView* m_view = nullptr;
    SGraphic* m_graphic = nullptr;
    SUiRenderer* m_ui = nullptr;
    bool m_up = false;
};

// The minimal program: its own EGL context without a surface, a frame buffer of a colour and a
// depth-stencil render buffer, two luminance-alpha textures of the font's size, the 200 quads in
// one buffer, one program that modulates the texture by the vertex colour.
class StaticScreenPeer
{
public:
    StaticScreenPeer()
    {
        m_display =
            eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (m_display == EGL_NO_DISPLAY || eglInitialize(m_display, nullptr, nullptr) != EGL_TRUE ||
            eglBindAPI(EGL_OPENGL_ES_API) != EGL_TRUE)
            return;
        const EGLint attributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
        m_context = eglCreateContext(m_display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
        if (m_context == EGL_NO_CONTEXT ||
            eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, m_context) != EGL_TRUE)
            return;
        m_up = MakeTarget() && MakeTextures() && MakeProgram() && MakeQuads();
    }
    ~StaticScreenPeer()
    {
        if (m_context == EGL_NO_CONTEXT)
            return;
        glDeleteBuffers(1, &m_buffer);
        glDeleteProgram(m_program);
        glDeleteTextures(2, m_textures);
        glDeleteFramebuffers(1, &m_framebuffer);
        glDeleteRenderbuffers(2, m_renderbuffers);
        eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(m_display, m_context);
    }
    StaticScreenPeer(const StaticScreenPeer&) = delete;
    StaticScreenPeer& operator=(const StaticScreenPeer&) = delete;

    bool IsUp() const { return m_up; }

    void Frame()
    {
        glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
        glViewport(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClearDepthf(1.0f);
        glClearStencil(0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glUseProgram(m_program);
        glBindBuffer(GL_ARRAY_BUFFER, m_buffer);
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 20, nullptr);
        glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, 20, reinterpret_cast<void*>(8));
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 20, reinterpret_cast<void*>(12));
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDisable(GL_DEPTH_TEST);
        for (uint32_t i = 0; i < ELEMENTS; ++i)
        {
            glBindTexture(GL_TEXTURE_2D, m_textures[i % 2]);
            glDrawArrays(GL_TRIANGLES, static_cast<GLint>(i * 6), 6);
        }
        glFinish();
    }

private:
    bool MakeTarget()
    {
        glGenRenderbuffers(2, m_renderbuffers);
        glBindRenderbuffer(GL_RENDERBUFFER, m_renderbuffers[0]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8_OES, SCREEN_WIDTH, SCREEN_HEIGHT);
        glBindRenderbuffer(GL_RENDERBUFFER, m_renderbuffers[1]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, SCREEN_WIDTH,
                              SCREEN_HEIGHT);
        glGenFramebuffers(1, &m_framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  m_renderbuffers[0]);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                  m_renderbuffers[1]);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  m_renderbuffers[1]);
        return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }

    bool MakeTextures()
    {
        const std::vector<uint8_t> texels(static_cast<size_t>(FONT_EDGE) * FONT_EDGE * 2, 0x80);
        glGenTextures(2, m_textures);
        for (GLuint texture : m_textures)
        {
            glBindTexture(GL_TEXTURE_2D, texture);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE_ALPHA, FONT_EDGE, FONT_EDGE, 0,
                         GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, texels.data());
        }
        return glGetError() == GL_NO_ERROR;
    }

    static GLuint Compile(GLenum kind, const char* text)
    {
        const GLuint shader = glCreateShader(kind);
        glShaderSource(shader, 1, &text, nullptr);
        glCompileShader(shader);
        GLint ok = 0;
        glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
        return ok != 0 ? shader : 0;
    }

    bool MakeProgram()
    {
        const GLuint vertex =
            Compile(GL_VERTEX_SHADER, "attribute vec2 p; attribute vec4 c; attribute vec2 t;\n"
                                      "varying vec4 vc; varying vec2 vt;\n"
                                      "void main() { vc = c; vt = t;\n"
                                      "  gl_Position = vec4(p.x / 512.0 - 1.0, 1.0 - p.y / 384.0,"
                                      " 0.0, 1.0); }\n");
        const GLuint fragment =
            Compile(GL_FRAGMENT_SHADER, "precision mediump float; uniform sampler2D s;\n"
                                        "varying vec4 vc; varying vec2 vt;\n"
                                        "void main() { gl_FragColor = texture2D(s, vt) * vc; }\n");
        if (vertex == 0 || fragment == 0)
            return false;
        m_program = glCreateProgram();
        glAttachShader(m_program, vertex);
        glAttachShader(m_program, fragment);
        glBindAttribLocation(m_program, 0, "p");
        glBindAttribLocation(m_program, 1, "c");
        glBindAttribLocation(m_program, 2, "t");
        glLinkProgram(m_program);
        glDeleteShader(vertex);
        glDeleteShader(fragment);
        GLint ok = 0;
        glGetProgramiv(m_program, GL_LINK_STATUS, &ok);
        return ok != 0;
    }

    bool MakeQuads()
    {
        struct Vertex
        {
            float x, y;
            uint32_t colour;
            float u, v;
        };
        std::vector<Vertex> vertices;
        for (uint32_t i = 0; i < ELEMENTS; ++i)
        {
            float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
            ElementRect(i, &x, &y, &w, &h);
            const Vertex a{x, y, 0xFFFFFFFFu, 0.0f, 0.0f};
            const Vertex b{x + w, y, 0xFFFFFFFFu, 0.04f, 0.0f};
            const Vertex c{x + w, y + h, 0xFFFFFFFFu, 0.04f, 0.02f};
            const Vertex d{x, y + h, 0xFFFFFFFFu, 0.0f, 0.02f};
            vertices.insert(vertices.end(), {a, b, c, a, c, d});
        }
        glGenBuffers(1, &m_buffer);
        glBindBuffer(GL_ARRAY_BUFFER, m_buffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)),
                     vertices.data(), GL_STATIC_DRAW);
        return glGetError() == GL_NO_ERROR;
    }

    EGLDisplay m_display = EGL_NO_DISPLAY;
    EGLContext m_context = EGL_NO_CONTEXT;
    GLuint m_renderbuffers[2] = {};
    GLuint m_framebuffer = 0;
    GLuint m_textures[2] = {};
    GLuint m_program = 0;
    GLuint m_buffer = 0;
    bool m_up = false;
};

// The clears, draw calls and frame buffer binds of one frame of ours.
void CountFrame(StaticScreenFrame& frame, benchmark::State& state)
{
    TGLRecorder recorder;
    frame.Frame();
    state.counters["clears"] = static_cast<double>(recorder.CallsOf("glClear").size());
    state.counters["draws"] = static_cast<double>(recorder.CallsOf("glDrawElements").size() +
                                                  recorder.CallsOf("glDrawArrays").size());
    state.counters["fb_binds"] = static_cast<double>(recorder.CallsOf("glBindFramebuffer").size());
}

void RunFrames(benchmark::State& state, bool emptyScene)
{
    FixAllocatorThresholds();
    StaticScreenFrame frame(emptyScene);
    if (!frame.IsUp())
    {
        state.SkipWithError("the headless device did not come up");
        return;
    }
    for (int32_t i = 0; i < 3; ++i)
        frame.Frame(); // uploads the textures and the streams, makes the targets
    for (auto _ : state)
        frame.Frame();
    CountFrame(frame, state);
}

void BM_StaticScreenFrame(benchmark::State& state)
{
    RunFrames(state, false);
}
BENCHMARK(BM_StaticScreenFrame)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_StaticScreenFrameOverEmptyScene(benchmark::State& state)
{
    RunFrames(state, true);
}
BENCHMARK(BM_StaticScreenFrameOverEmptyScene)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

void BM_StaticScreenMinimalEgl(benchmark::State& state)
{
    FixAllocatorThresholds();
    StaticScreenPeer peer;
    if (!peer.IsUp())
    {
        state.SkipWithError("EGL or GLES 2 did not come up");
        return;
    }
    peer.Frame();
    for (auto _ : state)
        peer.Frame();
}
BENCHMARK(BM_StaticScreenMinimalEgl)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
} // namespace
