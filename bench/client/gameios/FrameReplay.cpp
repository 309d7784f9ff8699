// The minimal EGL program beside the client: `tolvek_frame_replay CAPTURE [SECONDS]` makes its
// own GLES 2 context without a surface (EGL_PLATFORM=surfaceless), makes once every call the
// capture holds before its frame (the client's resources and state as they were when the frame
// began), then makes the frame's calls again and again at the client's frame rate for SECONDS
// (10 when not given), each frame flushed as the client presents it, and sleeping until the next
// one is due. It prints the CPU time of the whole process (the GL's own threads included) per
// second of that loop. A capture it cannot replay as it was made (object names or locations
// that come out otherwise) ends it with status 1.
#include <sys/resource.h>
#include <time.h>

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "bench/client/gameios/BGLCallLog.h"

namespace
{
// Undoes the capture's packing for one argument. A pointer becomes `data` only at the entry's data
// position, and only when the client passed a non-null one: a null stays null, and any other
// pointer argument keeps its number, such as an offset into a bound buffer.
template <typename T> T Arg(const BGLCall& call, size_t index, const void* data)
{
    const uint64_t value = call.Args[index];
    if constexpr (std::is_pointer<T>::value)
    {
        if (static_cast<int32_t>(index) == BGLDataArg(call.Id) && value != 0 && data != nullptr)
            return reinterpret_cast<T>(const_cast<void*>(data));
        return reinterpret_cast<T>(static_cast<uintptr_t>(value));
    }
    else if constexpr (std::is_floating_point<T>::value)
    {
        // The capture keeps a float as its 32 bits in the low half of the slot, so the bits are
        // copied back, not converted as a number.
        const uint32_t bits = static_cast<uint32_t>(value);
        float single = 0.0f;
        std::memcpy(&single, &bits, sizeof(single));
        return static_cast<T>(single);
    }
    else
        return static_cast<T>(value);
}

// Widens with the sign, as the capture does, so that a location of -1 equals the stored result.
template <typename T> uint64_t Pack(T value)
{
    if constexpr (std::is_pointer<T>::value)
        return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(value));
    else
        return static_cast<uint64_t>(static_cast<int64_t>(value));
}

// Calls `entry` with the call's arguments, `data` in place of its data argument; the result.
using BInvoker = uint64_t (*)(void* entry, const BGLCall& call, const void* data);

// Takes a GL function's type apart so that entries of different signatures can sit in one table of
// BInvoker. The parameter types come from the GL declaration and pick the right unpacking for each
// slot.
template <typename F> struct BInvoke;
template <typename R, typename... A> struct BInvoke<R (*)(A...)>
{
    static uint64_t Call(void* entry, const BGLCall& call, const void* data)
    {
        return Apply(reinterpret_cast<R (*)(A...)>(entry), call, data,
                     std::index_sequence_for<A...>{});
    }

    // The index sequence pairs each parameter type with its slot: for three parameters it expands
    // to Arg of slots 0, 1 and 2.
    template <size_t... I>
    static uint64_t Apply(R (*function)(A...), const BGLCall& call, const void* data,
                          std::index_sequence<I...>)
    {
        (void)call;
        (void)data;
        if constexpr (std::is_void<R>::value)
        {
            function(Arg<A>(call, I, data)...);
            return 0;
        }
        else
            return Pack(function(Arg<A>(call, I, data)...));
    }
};

// Makes recorded calls on the current context, so one must be current before the first Run. Object
// names and locations are not translated: the recorded numbers are passed to GL as they are, which
// works only while this context hands out the same ones, and Expect counts where it does not.
// Calls must come in the recorded order, since sizes and names depend on those before.
class BReplayer
{
public:
    explicit BReplayer(const std::vector<BGLDrawableStorage>& drawables)
    {
// Core entries are linked directly, while extension entries are looked up by name and may come out
// null, which Run reports when a call needs one.
#define BGL_CORE_ENTRY(name)                                                                       \
    m_entries[BGL_##name] = reinterpret_cast<void*>(&gl##name);                                    \
    m_invokers[BGL_##name] = &BInvoke<decltype(&gl##name)>::Call;
        SGL_CORE_FUNCTIONS(BGL_CORE_ENTRY)
#undef BGL_CORE_ENTRY
#define BGL_EXTENSION_ENTRY(name, type)                                                            \
    m_entries[BGL_##name] = reinterpret_cast<void*>(eglGetProcAddress("gl" #name));                \
    m_invokers[BGL_##name] = &BInvoke<type>::Call;
        SGL_EXTENSION_FUNCTIONS(BGL_EXTENSION_ENTRY)
#undef BGL_EXTENSION_ENTRY
        for (uint16_t id = 0; id < BGL_CALL_IDS; ++id)
        {
            // Queries change nothing a frame draws; the device's checks are its own work.
            const std::string name = BGLCallName(id);
            // rfind from position 0 tests for a prefix; "glGet" does not match the glGen* entries.
            // The two location queries stay because their results are compared with the client's.
            m_skip[id] = (name.rfind("glGet", 0) == 0 && id != BGL_GetAttribLocation &&
                          id != BGL_GetUniformLocation) ||
                         name.rfind("glIs", 0) == 0 || id == BGL_ReadPixels ||
                         id == BGL_CheckFramebufferStatus;
        }
        for (const BGLDrawableStorage& drawable : drawables)
            m_drawables[drawable.Name] = drawable;
    }

    // 1, or 0 when the call is one the program has no entry for.
    uint32_t Run(const BGLCall& call)
    {
        // Comes before the entry check, so a skipped query does not end the replay for want of an
        // entry. The id is a valid index because BGLReadCapture refuses others.
        if (m_skip[call.Id])
            return 1;
        void* entry = m_entries[call.Id];
        if (entry == nullptr)
        {
            std::fprintf(stderr, "frame replay: no %s here\n", BGLCallName(call.Id));
            return 0;
        }
        // Checked before Follow and the call itself, so a refused call changes neither the tracked
        // state nor GL's.
        if (!Sound(call))
        {
            std::fprintf(stderr, "frame replay: a call of %s without the bytes it reads\n",
                         BGLCallName(call.Id));
            return 0;
        }
        Follow(call);
        switch (call.Id)
        {
        case BGL_ShaderSource:
        {
            const GLchar* text = reinterpret_cast<const GLchar*>(call.Data.data());
            // The capture joined the shader's strings into one text ending in a zero, and Sound
            // has checked that zero, so one string without lengths is enough.
            glShaderSource(static_cast<GLuint>(call.Args[0]), 1, &text, nullptr);
            return 1;
        }
        case BGL_GenBuffers:
        case BGL_GenFramebuffers:
        case BGL_GenRenderbuffers:
        case BGL_GenTextures:
        {
            // GL writes its names into a buffer of its own, as large as the recorded one, and the
            // two are compared as bytes. Any difference matters, because later calls use the
            // recorded names.
            std::vector<uint8_t> names(call.Data.size());
            m_invokers[call.Id](entry, call, names.data());
            Expect(call, names == call.Data);
            return 1;
        }
        case BGL_MapBufferOES:
            // The address differs from the client's, so this context's own is kept for the unmap,
            // which is where the recorded contents are filled in.
            m_mapped[static_cast<uint32_t>(call.Args[0])] = reinterpret_cast<void*>(
                static_cast<uintptr_t>(m_invokers[call.Id](entry, call, nullptr)));
            return 1;
        case BGL_UnmapBufferOES:
        {
            // The capture took the buffer's contents at the unmap, so they are written here, while
            // the memory is still mapped. The copy is left out when it would be larger than the
            // size last given to the bound buffer.
            void* mapped = m_mapped[static_cast<uint32_t>(call.Args[0])];
            if (mapped != nullptr && !call.Data.empty() &&
                call.Data.size() <= m_sizes[Bound(static_cast<uint32_t>(call.Args[0]))])
                std::memcpy(mapped, call.Data.data(), call.Data.size());
            m_invokers[call.Id](entry, call, nullptr);
            return 1;
        }
        default:
            break;
        }
        // An empty data argument the client passed as an address reads nothing; a draw's empty
        // one is an offset into its index buffer.
        static const uint8_t NOTHING[16] = {};
        const void* data = !call.Data.empty()            ? call.Data.data()
                           : call.Id == BGL_DrawElements ? nullptr
                                                         : NOTHING;
        const uint64_t result = m_invokers[call.Id](entry, call, data);
        // These results are names and locations that later calls pass back as plain numbers.
        if (call.Id == BGL_CreateProgram || call.Id == BGL_CreateShader ||
            call.Id == BGL_GetAttribLocation || call.Id == BGL_GetUniformLocation)
            Expect(call, result == call.Result);
        // Has to follow the bind, since the storage goes to whichever renderbuffer is bound.
        if (call.Id == BGL_BindRenderbuffer)
            GiveDrawableStorage(static_cast<uint32_t>(call.Args[1]));
        return 1;
    }

    uint64_t Mismatches() const
    {
        return m_mismatches;
    }

private:
    // Whether the call carries every byte GL will read through its data argument.
    bool Sound(const BGLCall& call) const
    {
        const int32_t arg = BGLDataArg(call.Id);
        if (arg < 0)
            return true;
        switch (call.Id)
        {
        case BGL_ShaderSource:
        case BGL_BindAttribLocation:
        case BGL_GetAttribLocation:
        case BGL_GetUniformLocation:
            // GL reads these up to a terminating zero, so a text without one would be read past
            // its end.
            return !call.Data.empty() && call.Data.back() == 0;
        case BGL_GenBuffers:
        case BGL_GenFramebuffers:
        case BGL_GenRenderbuffers:
        case BGL_GenTextures:
            // Must be exact, as GL writes 4 bytes a name into a buffer of the data's size: 3 names
            // need 12 bytes.
            return call.Data.size() == BGLInputBytes(call, m_unpackAlignment);
        case BGL_DrawElements:
            if (call.Data.empty())
                return true; // an offset into the bound index buffer
            break;
        default:
            break;
        }
        // A null pointer was passed by the client and is passed on as null, as when glTexImage2D
        // or glBufferData only reserves storage.
        if (call.Args[arg] == 0)
            return true;
        // UINT64_MAX marks a size that could not be worked out, and is refused by itself.
        const uint64_t need = BGLInputBytes(call, m_unpackAlignment);
        return need != UINT64_MAX && call.Data.size() >= need;
    }

    // The state the sizes of later calls depend on.
    void Follow(const BGLCall& call)
    {
        const uint32_t target = static_cast<uint32_t>(call.Args[0]);
        if (call.Id == BGL_BindBuffer)
            (target == GL_ARRAY_BUFFER ? m_arrayBuffer : m_elementBuffer) =
                static_cast<uint32_t>(call.Args[1]);
        else if (call.Id == BGL_BufferData)
            m_sizes[Bound(target)] = call.Args[1];
        else if (call.Id == BGL_PixelStorei && target == GL_UNPACK_ALIGNMENT)
            m_unpackAlignment = static_cast<uint32_t>(call.Args[1]);
    }

    uint32_t Bound(uint32_t target) const
    {
        return target == GL_ARRAY_BUFFER ? m_arrayBuffer : m_elementBuffer;
    }

    void Expect(const BGLCall& call, bool same)
    {
        if (same)
            return;
        // Every mismatch is counted, but only the first five are printed.
        if (m_mismatches++ < 5)
            std::fprintf(stderr, "frame replay: %s gave another name than in the client\n",
                         BGLCallName(call.Id));
    }

    // The client's platform gave the drawable its storage right after binding it.
    void GiveDrawableStorage(uint32_t name)
    {
        auto found = m_drawables.find(name);
        // Storage is given once for each name; giving it again at a later bind would throw away
        // what had been drawn into it.
        if (found == m_drawables.end() || m_stored.count(name) != 0)
            return;
        m_stored.insert(name);
        glRenderbufferStorage(GL_RENDERBUFFER, found->second.Format,
                              static_cast<GLsizei>(found->second.Width),
                              static_cast<GLsizei>(found->second.Height));
    }

    void* m_entries[BGL_CALL_IDS] = {};
    BInvoker m_invokers[BGL_CALL_IDS] = {};
    bool m_skip[BGL_CALL_IDS] = {};
    std::map<uint32_t, void*> m_mapped;
    std::map<uint32_t, BGLDrawableStorage> m_drawables;
    std::set<uint32_t> m_stored;
    // Keyed by buffer name, not by target: the size last given with glBufferData.
    std::map<uint32_t, uint64_t> m_sizes;
    uint32_t m_arrayBuffer = 0;
    uint32_t m_elementBuffer = 0;
    // GL's own initial value, in force until a glPixelStorei changes it.
    uint32_t m_unpackAlignment = 4;
    uint64_t m_mismatches = 0;
};

// User and system time together: 1.25 s of user and 0.5 s of system time give 1.75.
double CpuSeconds(const rusage& usage)
{
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double Seconds(const timespec& at)
{
    return static_cast<double>(at.tv_sec) + static_cast<double>(at.tv_nsec) / 1e9;
}

// Makes a context current with no surface, so there is no window framebuffer and drawing needs
// framebuffer objects from the capture. Nothing is released: the context serves until the process
// ends.
bool MakeContext()
{
    EGLDisplay display =
        eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY || eglInitialize(display, nullptr, nullptr) != EGL_TRUE ||
        eglBindAPI(EGL_OPENGL_ES_API) != EGL_TRUE)
        return false;
    const EGLint attributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
    return context != EGL_NO_CONTEXT &&
           eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context) == EGL_TRUE;
}
} // namespace

namespace
{
const char* const USAGE = "usage: tolvek_frame_replay CAPTURE [SECONDS]\n";

// Says what is wrong with the arguments, then the usage: the status of bad arguments.
int Bad(const std::string& what)
{
    std::fprintf(stderr, "tolvek_frame_replay: %s\n%s", what.c_str(), USAGE);
    return 2;
}
} // namespace

int main(int argc, char** argv)
{
    // Searched through all arguments first, so a request for help wins over any bad argument
    // beside it.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-h") == 0 || std::strcmp(argv[i], "--help") == 0)
        {
            std::printf(
                "%s"
                "Makes the calls a frame capture holds before its frame once, then the\n"
                "frame's own at the client's frame rate for SECONDS, and prints the CPU\n"
                "time of the process per second of that loop. The status is 0 when it was\n"
                "replayed, 1 when the capture cannot be, 2 for bad arguments.\n"
                "  CAPTURE      the capture tolvek_frame_capture wrote\n"
                "  SECONDS      how long the frame is replayed, above 0 (10 when not given)\n"
                "  -h, --help   print this help and end\n",
                USAGE);
            return 0;
        }
    // A negative SECONDS such as -5 also ends here, as an unknown option.
    for (int i = 1; i < argc; ++i)
        if (argv[i][0] == '-')
            return Bad(std::string("unknown option '") + argv[i] + "'");
    if (argc < 2 || argc > 3)
        return Bad(argc < 2 ? "a CAPTURE is needed" : "CAPTURE and SECONDS at most");
    double seconds = 10.0;
    if (argc == 3)
    {
        char* end = nullptr;
        seconds = std::strtod(argv[2], &end);
        // Refuses a text with no number, one with something after it such as "10s", and NaN, for
        // which the negated comparison is needed; infinity fails the upper limit.
        if (end == argv[2] || *end != '\0' || !(seconds > 0.0) || seconds > 86400.0)
            return Bad(std::string("SECONDS needs a number above 0, not '") + argv[2] + "'");
    }
    BGLCapture capture;
    std::string error;
    if (BGLReadCapture(argv[1], &capture, &error) == 0)
    {
        std::fprintf(stderr, "frame replay: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    // With an interval of 0 the due time would never advance and the loop below would not end. The
    // capture leaves it 0 when it saw fewer than two presents.
    if (!(seconds > 0.0) || capture.FrameIntervalUs == 0 || capture.Frame.empty())
    {
        std::fprintf(stderr, "frame replay: nothing to loop (no seconds, frame or frame rate)\n");
        return 1;
    }
    if (!MakeContext())
    {
        std::fprintf(stderr, "frame replay: EGL or GLES 2 did not come up\n");
        return 1;
    }
    BReplayer replayer(capture.Drawables);
    for (const BGLCall& call : capture.Setup)
        if (replayer.Run(call) == 0)
            return 1;
    // Lets GL finish the setup's work before the clocks are read, so that it does not count as the
    // frame's.
    glFinish();
    if (replayer.Mismatches() != 0)
    {
        std::fprintf(stderr, "frame replay: %llu names differ from the client's\n",
                     static_cast<unsigned long long>(replayer.Mismatches()));
        return 1;
    }
    rusage before{}, after{};
    timespec start{}, due{}, end{};
    getrusage(RUSAGE_SELF, &before);
    clock_gettime(CLOCK_MONOTONIC, &start);
    // Due times are added up from the start, not from when a frame ended, so one late frame does
    // not shift the ones after it.
    due = start;
    uint64_t frames = 0;
    for (;;)
    {
        for (const BGLCall& call : capture.Frame)
            replayer.Run(call);
        glFlush();
        ++frames;
        due.tv_nsec += static_cast<long>(capture.FrameIntervalUs) * 1000;
        // The carry is a loop because an interval may be longer than a second. From 990000000 ns,
        // a frame of 16667 us gives 1006667000, which becomes 6667000 and one second more.
        while (due.tv_nsec >= 1000000000L)
        {
            due.tv_nsec -= 1000000000L;
            ++due.tv_sec;
        }
        // Leaves when the next frame would be due at or after the end, without a last sleep. At
        // 16667 us a frame, 1 second gives 60 frames: 59 reach only 0.983 s.
        if (Seconds(due) - Seconds(start) >= seconds)
            break;
        // Sleeps until an absolute time and returns at once when that has passed, so late frames
        // are caught up.
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &due, nullptr);
    }
    // Waits for work still queued, so that its CPU time falls before the last readings.
    glFinish();
    clock_gettime(CLOCK_MONOTONIC, &end);
    getrusage(RUSAGE_SELF, &after);
    const double wall = Seconds(end) - Seconds(start);
    // Divided by the wall time this is the share of cores in use: 0.5 s of CPU over 10 s prints as
    // 0.050. Threads working side by side can bring it above 1.
    const double cpu = CpuSeconds(after) - CpuSeconds(before);
    std::printf("frame replay: %zu calls before the frame, %zu in it; %llu frames in %.2f s "
                "(%.1f a second); CPU %.3f s, %.3f cores\n",
                capture.Setup.size(), capture.Frame.size(), static_cast<unsigned long long>(frames),
                wall, static_cast<double>(frames) / wall, cpu, cpu / wall);
    return 0;
}
