/*
 * Turns a capture of GL calls into a flat file of 64-bit words and raw bytes and back, and tells
 * from a call's entry which argument points at data and from its arguments how many bytes that
 * data has. Writing sends the header, the drawables and the two call lists through one stream;
 * reading loads the file into memory and checks ids, counts and sizes before they are used as
 * indices or lengths. Nothing in the file tags a field, so the reader must take the fields in
 * exactly the writer's order.
 */
#include "bench/client/gameios/BGLCallLog.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace
{
constexpr char MAGIC[8] = {'T', 'V', 'K', 'G', 'L', 'C', 'A', '1'};
// Far above any frame's calls or upload, far below what a size read from a damaged file could
// make the reader allocate.
constexpr uint64_t MAX_CALLS = 64ull * 1024 * 1024;
// The limit holds for the data of one call, not for the whole file.
constexpr uint64_t MAX_DATA = 256ull * 1024 * 1024;

// Built from the same two lists in the same order as the BGLCallId enum, so that NAMES[id] belongs
// to entry id. A capture stores ids alone: one made with other lists, or the same in another
// order, would name other entries.
const char* const NAMES[BGL_CALL_IDS] = {
#define BGL_CORE_NAME(name) "gl" #name,
    SGL_CORE_FUNCTIONS(BGL_CORE_NAME)
#undef BGL_CORE_NAME
#define BGL_EXTENSION_NAME(name, type) "gl" #name,
        SGL_EXTENSION_FUNCTIONS(BGL_EXTENSION_NAME)
#undef BGL_EXTENSION_NAME
};

class BWriter
{
public:
    // A path that cannot be opened leaves the stream failed; later writes then do nothing and Ok
    // reports it.
    explicit BWriter(const std::string& path) : m_out(path, std::ios::binary) {}
    bool Ok() const { return static_cast<bool>(m_out); }
    void Bytes(const void* data, size_t size)
    {
        m_out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    // The word goes out in the machine's own byte order, so a capture has to be read on a machine
    // of the same order.
    void U64(uint64_t value) { Bytes(&value, sizeof(value)); }
    // A list is its count, then for each call the id, the argument count, that many slots, the
    // result, the data size and the data. A call with 2 arguments and 8 bytes of data takes 8 + 8
    // + 16 + 8 + 8 + 8 = 56 bytes.
    void Calls(const std::vector<BGLCall>& calls)
    {
        U64(calls.size());
        for (const BGLCall& call : calls)
        {
            U64(call.Id);
            U64(call.ArgCount);
            Bytes(call.Args, sizeof(uint64_t) * call.ArgCount);
            U64(call.Result);
            U64(call.Data.size());
            Bytes(call.Data.data(), call.Data.size());
        }
    }

private:
    std::ofstream m_out;
};

// A cursor over the loaded file. m_at never passes m_bytes.size(), which keeps the subtractions of
// the two from wrapping around.
class BReader
{
public:
    explicit BReader(std::vector<uint8_t>&& bytes) : m_bytes(std::move(bytes)) {}
    bool Bytes(void* data, uint64_t size)
    {
        // Compares with what is left instead of adding to m_at, which a huge size could overflow.
        // With 100 bytes and m_at at 96, a word of 8 is refused since 4 are left, and the cursor
        // stays where it was.
        if (size > m_bytes.size() - m_at)
            return false;
        // An empty vector may hand out a null pointer, which memcpy must not get even for zero
        // bytes.
        if (size != 0)
            std::memcpy(data, m_bytes.data() + m_at, static_cast<size_t>(size));
        m_at += static_cast<size_t>(size);
        return true;
    }
    bool U64(uint64_t* value) { return Bytes(value, sizeof(*value)); }
    bool Calls(std::vector<BGLCall>* calls, std::string* error)
    {
        uint64_t count = 0;
        if (!U64(&count) || count > MAX_CALLS)
            return Fail(error, "a call count it cannot hold");
        // New calls start with all their slots zero, so those past a call's argument count, which
        // the file does not hold, stay zero.
        calls->resize(static_cast<size_t>(count));
        for (BGLCall& call : *calls)
        {
            uint64_t id = 0, args = 0, size = 0;
            // Tested on the 64-bit value, before the cast: cut to 16 bits, an id of 65541 would
            // pass as 5.
            if (!U64(&id) || id >= BGL_CALL_IDS)
                return Fail(error, "an unknown entry");
            // Args has room for MAX_ARGS slots, and the read below fills as many as the file asks
            // for.
            if (!U64(&args) || args > BGLCall::MAX_ARGS)
                return Fail(error, "too many arguments");
            call.Id = static_cast<uint16_t>(id);
            call.ArgCount = static_cast<uint8_t>(args);
            if (!Bytes(call.Args, sizeof(uint64_t) * args) || !U64(&call.Result) || !U64(&size))
                return Fail(error, "a call cut short");
            // Tested before the resize, so that a damaged size cannot allocate more than the file
            // still holds. It also means the Bytes call below has enough left to succeed, which is
            // why its result is not looked at.
            if (size > MAX_DATA || size > m_bytes.size() - m_at)
                return Fail(error, "data longer than the file");
            call.Data.resize(static_cast<size_t>(size));
            Bytes(call.Data.data(), size);
        }
        return true;
    }
    bool AtEnd() const { return m_at == m_bytes.size(); }

    // Returns false so that a caller can set the text and leave in one statement; Refuse does the
    // same for functions that answer 0 or 1.
    static bool Fail(std::string* error, const char* what)
    {
        *error = what;
        return false;
    }

private:
    std::vector<uint8_t> m_bytes;
    size_t m_at = 0;
};
uint32_t Refuse(std::string* error, const char* what)
{
    *error = what;
    return 0;
}
} // namespace

const char* BGLCallName(uint16_t id)
{
    return id < BGL_CALL_IDS ? NAMES[id] : "?";
}

int32_t BGLDataArg(uint16_t id)
{
    // Positions count from 0 in the GL signature: glBufferData(target, size, data, usage) gives 2.
    // The Gen* entries are here too, although GL writes through their pointer instead of reading.
    switch (id)
    {
    case BGL_BufferData:
        return 2;
    case BGL_BufferSubData:
    case BGL_DrawElements:
        return 3;
    case BGL_TexImage2D:
    case BGL_TexSubImage2D:
    case BGL_CompressedTexSubImage2D:
        return 8;
    case BGL_CompressedTexImage2D:
        return 7;
    case BGL_BindAttribLocation:
    case BGL_Uniform1fv:
    case BGL_Uniform2fv:
    case BGL_Uniform3fv:
    case BGL_Uniform4fv:
    case BGL_Uniform1iv:
    case BGL_Uniform2iv:
    case BGL_Uniform3iv:
    case BGL_Uniform4iv:
    case BGL_ShaderSource:
    case BGL_DiscardFramebufferEXT:
        return 2;
    case BGL_UniformMatrix2fv:
    case BGL_UniformMatrix3fv:
    case BGL_UniformMatrix4fv:
        return 3;
    case BGL_GetAttribLocation:
    case BGL_GetUniformLocation:
    case BGL_VertexAttrib1fv:
    case BGL_VertexAttrib2fv:
    case BGL_VertexAttrib3fv:
    case BGL_VertexAttrib4fv:
    case BGL_DeleteBuffers:
    case BGL_DeleteFramebuffers:
    case BGL_DeleteRenderbuffers:
    case BGL_DeleteTextures:
    case BGL_GenBuffers:
    case BGL_GenFramebuffers:
    case BGL_GenRenderbuffers:
    case BGL_GenTextures:
        return 1;
    default:
        return -1;
    }
}

uint64_t BGLImageBytes(uint32_t width, uint32_t height, uint32_t format, uint32_t type,
                       uint32_t alignment)
{
    uint64_t pixel = 0;
    switch (type)
    {
    case GL_UNSIGNED_BYTE:
        switch (format)
        {
        case GL_ALPHA:
        case GL_LUMINANCE:
            pixel = 1;
            break;
        case GL_LUMINANCE_ALPHA:
            pixel = 2;
            break;
        case GL_RGB:
            pixel = 3;
            break;
        case GL_RGBA:
        case GL_BGRA_EXT:
            pixel = 4;
            break;
        default:
            return 0;
        }
        break;
    // These types pack a whole pixel into one 16-bit value, whatever the format.
    case GL_UNSIGNED_SHORT_5_6_5:
    case GL_UNSIGNED_SHORT_4_4_4_4:
    case GL_UNSIGNED_SHORT_5_5_5_1:
        pixel = 2;
        break;
    default:
        return 0;
    }
    // A zero alignment would divide by zero below.
    if (alignment == 0)
        alignment = 1;
    // Rounds a row up to the alignment, in 64 bits so that a large width cannot overflow. For 3 x
    // 2 GL_RGB bytes aligned to 4, a row of 9 becomes 12 and the image takes 12 + 9 = 21 bytes.
    const uint64_t row =
        (static_cast<uint64_t>(width) * pixel + alignment - 1) / alignment * alignment;
    // The last row needs no padding.
    return height == 0 ? 0 : row * (height - 1) + static_cast<uint64_t>(width) * pixel;
}

namespace
{
// a * b, or UINT64_MAX when either is past 32 bits or the product past 64.
uint64_t Times(uint64_t a, uint64_t b)
{
    // Two factors of 32 bits cannot overflow a 64-bit product. A negative GL count was widened
    // with its sign, so -1 arrives as the largest 64-bit value and is caught here too.
    if (a > UINT32_MAX || b > UINT32_MAX)
        return UINT64_MAX;
    return a * b;
}

// The 4-byte components in one element, integers included; the default serves the four-component
// entries.
uint64_t UniformFloats(uint16_t id)
{
    switch (id)
    {
    case BGL_Uniform1fv:
    case BGL_Uniform1iv:
    case BGL_VertexAttrib1fv:
        return 1;
    case BGL_Uniform2fv:
    case BGL_Uniform2iv:
    case BGL_VertexAttrib2fv:
        return 2;
    case BGL_Uniform3fv:
    case BGL_Uniform3iv:
    case BGL_VertexAttrib3fv:
        return 3;
    case BGL_UniformMatrix2fv:
        return 4;
    case BGL_UniformMatrix3fv:
        return 9;
    case BGL_UniformMatrix4fv:
        return 16;
    default:
        return 4;
    }
}
} // namespace

uint64_t BGLInputBytes(const BGLCall& call, uint32_t unpackAlignment)
{
    const uint64_t* a = call.Args;
    const auto image = [&](int first)
    {
        if (a[first] > UINT32_MAX || a[first + 1] > UINT32_MAX)
            return UINT64_MAX;
        const uint64_t bytes =
            BGLImageBytes(static_cast<uint32_t>(a[first]), static_cast<uint32_t>(a[first + 1]),
                          static_cast<uint32_t>(a[first + 3]), static_cast<uint32_t>(a[first + 4]),
                          unpackAlignment);
        return bytes == 0 && a[first] != 0 && a[first + 1] != 0 ? UINT64_MAX : bytes;
    };
    switch (call.Id)
    {
    case BGL_BufferData:
        return a[1];
    case BGL_BufferSubData:
        return a[2];
    case BGL_TexImage2D:
        return image(3);
    case BGL_TexSubImage2D:
        return image(4);
    case BGL_CompressedTexImage2D:
        return a[6];
    case BGL_CompressedTexSubImage2D:
        return a[7];
    case BGL_Uniform1fv:
    case BGL_Uniform2fv:
    case BGL_Uniform3fv:
    case BGL_Uniform4fv:
    case BGL_Uniform1iv:
    case BGL_Uniform2iv:
    case BGL_Uniform3iv:
    case BGL_Uniform4iv:
    case BGL_UniformMatrix2fv:
    case BGL_UniformMatrix3fv:
    case BGL_UniformMatrix4fv:
        // Slot 1 counts elements, not floats: 2 matrices of glUniformMatrix4fv are 2 * 4 * 16 =
        // 128 bytes.
        return Times(a[1], 4 * UniformFloats(call.Id));
    case BGL_VertexAttrib1fv:
    case BGL_VertexAttrib2fv:
    case BGL_VertexAttrib3fv:
    case BGL_VertexAttrib4fv:
        return 4 * UniformFloats(call.Id);
    case BGL_DeleteBuffers:
    case BGL_DeleteFramebuffers:
    case BGL_DeleteRenderbuffers:
    case BGL_DeleteTextures:
    case BGL_GenBuffers:
    case BGL_GenFramebuffers:
    case BGL_GenRenderbuffers:
    case BGL_GenTextures:
        return Times(a[0], 4);
    case BGL_DiscardFramebufferEXT:
        return Times(a[1], 4);
    case BGL_DrawElements:
        return Times(a[1], a[2] == GL_UNSIGNED_BYTE ? 1 : 2);
    default:
        return 0;
    }
}

uint32_t BGLWriteCapture(const std::string& path, const BGLCapture& capture, std::string* error)
{
    BWriter out(path);
    out.Bytes(MAGIC, sizeof(MAGIC));
    out.U64(capture.FrameIntervalUs);
    out.U64(capture.Drawables.size());
    for (const BGLDrawableStorage& drawable : capture.Drawables)
    {
        // BGLReadCapture takes these four back by position, so a change of order here has to be
        // made there as well.
        out.U64(drawable.Name);
        out.U64(drawable.Format);
        out.U64(drawable.Width);
        out.U64(drawable.Height);
    }
    out.Calls(capture.Setup);
    out.Calls(capture.Frame);
    if (!out.Ok())
    {
        *error = "cannot write " + path;
        return 0;
    }
    return 1;
}

uint32_t BGLReadCapture(const std::string& path, BGLCapture* capture, std::string* error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        *error = "cannot read " + path;
        return 0;
    }
    BReader reader(std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}));
    char magic[sizeof(MAGIC)] = {};
    uint64_t interval = 0, drawables = 0;
    if (!reader.Bytes(magic, sizeof(magic)) || std::memcmp(magic, MAGIC, sizeof(MAGIC)) != 0)
        return Refuse(error, "not a GL capture");
    if (!reader.U64(&interval) || interval > UINT32_MAX || !reader.U64(&drawables) ||
        drawables > 64)
        return Refuse(error, "a damaged header");
    // Filled on the side and moved out at the very end, so a refused file leaves the caller's
    // capture untouched.
    BGLCapture read;
    read.FrameIntervalUs = static_cast<uint32_t>(interval);
    for (uint64_t i = 0; i < drawables; ++i)
    {
        uint64_t values[4] = {};
        for (uint64_t& value : values)
            if (!reader.U64(&value) || value > UINT32_MAX)
                return Refuse(error, "a damaged drawable");
        read.Drawables.push_back(
            {static_cast<uint32_t>(values[0]), static_cast<uint32_t>(values[1]),
             static_cast<uint32_t>(values[2]), static_cast<uint32_t>(values[3])});
    }
    // Calls has already set the error text when it fails.
    if (!reader.Calls(&read.Setup, error) || !reader.Calls(&read.Frame, error))
        return 0;
    // Bytes left over mean the file does not have the layout just read, even though every field
    // passed.
    if (!reader.AtEnd())
        return Refuse(error, "bytes after the frame");
    *capture = std::move(read);
    return 1;
}
