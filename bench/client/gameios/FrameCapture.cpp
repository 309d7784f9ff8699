// The client program with its GL calls logged: `tolvek_frame_capture` takes the options of
// `tolvek` and runs it as `tolvek` runs, while every call the graphics device makes through its
// dispatch table is kept with the bytes it names. Once the file TOLVEK_CAPTURE_TRIGGER names
// exists, the next whole frame (from one present to the next) is written with every call before
// it to the file TOLVEK_CAPTURE_OUT, and the program goes on drawing without logging.
// `tolvek_frame_replay` makes the same calls in a minimal EGL program.
#include <dlfcn.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <type_traits>

#include "bench/client/gameios/BGLCallLog.h"
#include "client/gameios/host/SAppDelegate.h"
#include "client/gameios/host/SIOSApp.h"
#include "client/gameios/program/SClientProgram.h"
#include "engine/graphic/facade/SGraphic.h"

namespace
{
// How many presents the frame rate is taken over.
constexpr size_t INTERVAL_PRESENTS = 32;

// What the wrappers log into; the render thread alone calls GL, the lock only orders the
// present's hand-over with the calls.
class BRecorder
{
public:
    enum State
    {
        LOGGING,   // every call is kept
        CAPTURING, // the trigger was seen: the calls until the next present are the frame
        DONE,      // written: calls pass through
    };

    void* Real[BGL_CALL_IDS] = {};

    bool IsLogging()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_state != DONE;
    }

    // The bytes the call's pointer argument names, before the call; the bookkeeping that needs.
    void Inputs(BGLCall& call)
    {
        const uint64_t* a = call.Args;
        const void* data = reinterpret_cast<const void*>(
            static_cast<uintptr_t>(BGLDataArg(call.Id) >= 0 ? a[BGLDataArg(call.Id)] : 0));
        switch (call.Id)
        {
        case BGL_BindBuffer:
            (a[0] == GL_ARRAY_BUFFER ? m_arrayBuffer : m_elementBuffer) =
                static_cast<uint32_t>(a[1]);
            break;
        case BGL_PixelStorei:
            if (a[0] == GL_UNPACK_ALIGNMENT)
                m_unpackAlignment = static_cast<uint32_t>(a[1]);
            break;
        case BGL_BufferData:
            m_bufferSizes[Bound(static_cast<uint32_t>(a[0]))] = a[1];
            CopyInput(call, data);
            break;
        case BGL_BindAttribLocation:
        case BGL_GetAttribLocation:
        case BGL_GetUniformLocation:
            if (data != nullptr)
                Copy(call, data, std::strlen(static_cast<const char*>(data)) + 1);
            break;
        case BGL_ShaderSource:
            CopySource(call);
            break;
        case BGL_DeleteRenderbuffers:
            CopyInput(call, data);
            ForgetRenderbuffers(call);
            break;
        case BGL_BufferSubData:
        case BGL_TexImage2D:
        case BGL_TexSubImage2D:
        case BGL_CompressedTexImage2D:
        case BGL_CompressedTexSubImage2D:
        case BGL_Uniform1fv:
        case BGL_Uniform1iv:
        case BGL_Uniform2fv:
        case BGL_Uniform2iv:
        case BGL_Uniform3fv:
        case BGL_Uniform3iv:
        case BGL_Uniform4fv:
        case BGL_Uniform4iv:
        case BGL_UniformMatrix2fv:
        case BGL_UniformMatrix3fv:
        case BGL_UniformMatrix4fv:
        case BGL_VertexAttrib1fv:
        case BGL_VertexAttrib2fv:
        case BGL_VertexAttrib3fv:
        case BGL_VertexAttrib4fv:
        case BGL_DeleteBuffers:
        case BGL_DeleteFramebuffers:
        case BGL_DeleteTextures:
        case BGL_DiscardFramebufferEXT:
            CopyInput(call, data);
            break;
        case BGL_DrawElements:
            // Indices in the program's memory, not in a buffer: as many as the draw reads.
            if (m_elementBuffer == 0)
                CopyInput(call, data);
            break;
        case BGL_VertexAttribPointer:
            if (m_arrayBuffer == 0 && a[5] != 0)
                m_unsupported = "vertex arrays in the program's memory";
            break;
        case BGL_UnmapBufferOES:
        {
            const uint32_t target = static_cast<uint32_t>(a[0]);
            Copy(call, m_mapped[target], m_bufferSizes[Bound(target)]);
            break;
        }
        case BGL_RenderbufferStorage:
            m_storedRenderbuffers.insert(m_renderbuffer);
            break;
        case BGL_BindRenderbuffer:
            m_renderbuffer = static_cast<uint32_t>(a[1]);
            break;
        default:
            break;
        }
    }

    // What the call gave back: object names, the mapped memory.
    void Outputs(BGLCall& call)
    {
        const uint64_t* a = call.Args;
        switch (call.Id)
        {
        case BGL_GenBuffers:
        case BGL_GenFramebuffers:
        case BGL_GenRenderbuffers:
        case BGL_GenTextures:
            Copy(call, reinterpret_cast<const void*>(static_cast<uintptr_t>(a[1])), a[0] * 4);
            if (call.Id == BGL_GenRenderbuffers)
                for (uint64_t i = 0; i < a[0]; ++i)
                    m_renderbuffers.insert(Name(call, i));
            break;
        case BGL_MapBufferOES:
            m_mapped[static_cast<uint32_t>(a[0])] =
                reinterpret_cast<void*>(static_cast<uintptr_t>(call.Result));
            break;
        default:
            break;
        }
    }

    void Add(BGLCall&& call)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_state != DONE)
            m_current.push_back(std::move(call));
    }

    // A frame was presented (the platform's flush): the calls since the last present end a frame.
    void OnPresent()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_state == DONE)
            return;
        m_presents.push_back(std::chrono::steady_clock::now());
        if (m_presents.size() > INTERVAL_PRESENTS)
            m_presents.pop_front();
        if (m_state == CAPTURING)
        {
            Write();
            m_state = DONE;
            return;
        }
        m_setup.insert(m_setup.end(), std::make_move_iterator(m_current.begin()),
                       std::make_move_iterator(m_current.end()));
        m_current.clear();
        const char* trigger = std::getenv("TOLVEK_CAPTURE_TRIGGER");
        struct stat seen
        {
        };
        if (trigger != nullptr && stat(trigger, &seen) == 0)
            m_state = CAPTURING;
    }

private:
    // The bytes the call reads, as its arguments size them.
    void CopyInput(BGLCall& call, const void* data)
    {
        const uint64_t size = BGLInputBytes(call, m_unpackAlignment);
        if (data != nullptr && size == UINT64_MAX)
            m_unsupported = std::string("a size it cannot take in ") + BGLCallName(call.Id);
        else
            Copy(call, data, size);
    }

    static void Copy(BGLCall& call, const void* data, uint64_t size)
    {
        if (data == nullptr || size == 0)
            return;
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        call.Data.assign(bytes, bytes + size);
    }

    static uint32_t Name(const BGLCall& call, uint64_t i)
    {
        uint32_t name = 0;
        std::memcpy(&name, call.Data.data() + i * 4, 4);
        return name;
    }

    // The shader's strings as one text.
    static void CopySource(BGLCall& call)
    {
        const GLsizei count = static_cast<GLsizei>(call.Args[1]);
        const GLchar* const* strings =
            reinterpret_cast<const GLchar* const*>(static_cast<uintptr_t>(call.Args[2]));
        const GLint* lengths = reinterpret_cast<const GLint*>(static_cast<uintptr_t>(call.Args[3]));
        std::string text;
        for (GLsizei i = 0; i < count; ++i)
            if (lengths != nullptr && lengths[i] >= 0)
                text.append(strings[i], static_cast<size_t>(lengths[i]));
            else
                text.append(strings[i]);
        call.Data.assign(text.begin(), text.end());
        call.Data.push_back(0);
    }

    void ForgetRenderbuffers(const BGLCall& call)
    {
        for (uint64_t i = 0; i < call.Args[0] && (i + 1) * 4 <= call.Data.size(); ++i)
        {
            m_renderbuffers.erase(Name(call, i));
            m_storedRenderbuffers.erase(Name(call, i));
        }
    }

    uint32_t Bound(uint32_t target) const
    {
        return target == GL_ARRAY_BUFFER ? m_arrayBuffer : m_elementBuffer;
    }

    // The renderbuffers the platform gave storage to, as they are now.
    std::vector<BGLDrawableStorage> Drawables()
    {
        auto getInteger = reinterpret_cast<decltype(&glGetIntegerv)>(Real[BGL_GetIntegerv]);
        auto bind = reinterpret_cast<decltype(&glBindRenderbuffer)>(Real[BGL_BindRenderbuffer]);
        auto parameter = reinterpret_cast<decltype(&glGetRenderbufferParameteriv)>(
            Real[BGL_GetRenderbufferParameteriv]);
        GLint bound = 0;
        getInteger(GL_RENDERBUFFER_BINDING, &bound);
        std::vector<BGLDrawableStorage> found;
        for (uint32_t name : m_renderbuffers)
        {
            if (m_storedRenderbuffers.count(name) != 0)
                continue;
            bind(GL_RENDERBUFFER, name);
            GLint format = 0, width = 0, height = 0;
            parameter(GL_RENDERBUFFER, GL_RENDERBUFFER_INTERNAL_FORMAT, &format);
            parameter(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &width);
            parameter(GL_RENDERBUFFER, GL_RENDERBUFFER_HEIGHT, &height);
            if (width > 0 && height > 0)
                found.push_back({name, static_cast<uint32_t>(format), static_cast<uint32_t>(width),
                                 static_cast<uint32_t>(height)});
        }
        bind(GL_RENDERBUFFER, static_cast<GLuint>(bound));
        return found;
    }

    void Write()
    {
        const char* out = std::getenv("TOLVEK_CAPTURE_OUT");
        if (!m_unsupported.empty())
        {
            std::fprintf(stderr, "frame capture: not captured: %s\n", m_unsupported.c_str());
            return;
        }
        BGLCapture capture;
        capture.Setup = std::move(m_setup);
        capture.Frame = std::move(m_current);
        if (m_presents.size() > 1)
            capture.FrameIntervalUs =
                static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                          m_presents.back() - m_presents.front())
                                          .count() /
                                      static_cast<int64_t>(m_presents.size() - 1));
        capture.Drawables = Drawables();
        std::string error;
        if (out == nullptr || BGLWriteCapture(out, capture, &error) == 0)
            std::fprintf(stderr, "frame capture: %s\n",
                         out == nullptr ? "no TOLVEK_CAPTURE_OUT" : error.c_str());
        else
            std::fprintf(stderr,
                         "frame capture: %zu calls before the frame, %zu in it, %u us a "
                         "frame, written to %s\n",
                         capture.Setup.size(), capture.Frame.size(), capture.FrameIntervalUs, out);
    }

    std::mutex m_lock;
    State m_state = LOGGING;
    std::vector<BGLCall> m_setup;
    std::vector<BGLCall> m_current;
    std::deque<std::chrono::steady_clock::time_point> m_presents;
    uint32_t m_arrayBuffer = 0;
    uint32_t m_elementBuffer = 0;
    uint32_t m_renderbuffer = 0;
    uint32_t m_unpackAlignment = 4;
    std::map<uint32_t, uint64_t> m_bufferSizes;
    std::map<uint32_t, void*> m_mapped;
    std::set<uint32_t> m_renderbuffers;
    std::set<uint32_t> m_storedRenderbuffers;
    std::string m_unsupported;
};

BRecorder g_recorder;

template <typename T> uint64_t Pack(T value)
{
    if constexpr (std::is_pointer<T>::value)
        return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(value));
    else if constexpr (std::is_floating_point<T>::value)
    {
        const float single = static_cast<float>(value);
        uint32_t bits = 0;
        std::memcpy(&bits, &single, sizeof(bits));
        return bits;
    }
    else
        return static_cast<uint64_t>(static_cast<int64_t>(value));
}

template <uint16_t Id, typename F> struct BWrap;
template <uint16_t Id, typename R, typename... A> struct BWrap<Id, R (*)(A...)>
{
    static_assert(sizeof...(A) <= BGLCall::MAX_ARGS, "more arguments than a call holds");

    static R Call(A... args)
    {
        auto real = reinterpret_cast<R (*)(A...)>(g_recorder.Real[Id]);
        if (!g_recorder.IsLogging())
            return real(args...);
        BGLCall call;
        call.Id = Id;
        call.ArgCount = static_cast<uint8_t>(sizeof...(A));
        const uint64_t packed[] = {Pack(args)..., 0};
        std::memcpy(call.Args, packed, sizeof(uint64_t) * sizeof...(A));
        g_recorder.Inputs(call);
        if constexpr (std::is_void<R>::value)
        {
            real(args...);
            g_recorder.Outputs(call);
            g_recorder.Add(std::move(call));
        }
        else
        {
            const R result = real(args...);
            call.Result = Pack(result);
            g_recorder.Outputs(call);
            g_recorder.Add(std::move(call));
            return result;
        }
    }
};

// Puts the wrappers into the device's table, on the render thread before the device starts.
void InstallRecorder()
{
    SGLDispatch& table = SGLGetDispatch();
#define BGL_WRAP_CORE(name)                                                                        \
    g_recorder.Real[BGL_##name] = reinterpret_cast<void*>(table.name);                             \
    table.name = &BWrap<BGL_##name, decltype(table.name)>::Call;
    SGL_CORE_FUNCTIONS(BGL_WRAP_CORE)
#undef BGL_WRAP_CORE
#define BGL_WRAP_EXTENSION(name, type)                                                             \
    g_recorder.Real[BGL_##name] = reinterpret_cast<void*>(table.name);                             \
    if (table.name != nullptr)                                                                     \
        table.name = &BWrap<BGL_##name, type>::Call;
    SGL_EXTENSION_FUNCTIONS(BGL_WRAP_EXTENSION)
#undef BGL_WRAP_EXTENSION
}

IGraphic* CreateRecordedGraphic(SOutput* log)
{
    InstallRecorder();
    return CreateGraphic(log);
}
} // namespace

// The platform presents a frame with a flush of its own, outside the device's table: this
// program's flush marks the end of each frame and then flushes.
extern "C" void glFlush(void)
{
    static auto real = reinterpret_cast<void (*)(void)>(dlsym(RTLD_NEXT, "glFlush"));
    g_recorder.OnPresent();
    if (real != nullptr)
        real();
}

int main(int argc, char** argv)
{
    // The client as the program installs it, with the graphics facade's GL calls logged.
    SClientProgram::Install();
    SIOSApp::SetGraphicCreator(&CreateRecordedGraphic);
    return SAppDelegate::Main(argc, argv, 1);
}
