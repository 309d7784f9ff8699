/*
 * Turns engine textures into GL objects: 2D textures, cube maps, and render targets with their
 * frame buffer. Upload reads the engine texture's settings into an UploadPlan and hands it to one
 * of three routines. The two that fill levels share PrepareTextureName, UploadLevel and
 * SetParameters, while render targets are built by CreateRenderTarget. Size, format and revision
 * are recorded only after success, and the next filling of levels compares size and format with
 * them to decide whether the GL name can be used again.
 */
#include "engine/graphic/device/SOpenGLES2Texture.h"

#include <algorithm>
#include <string>

#include "engine/base/core/SCRuntime.h"
#include "engine/base/resource/IResourceHost.h"
#include "engine/base/resource/SGraphicObject.h"
#include "engine/graphic/device/ITextureSource.h"
#include "engine/graphic/device/SGLDispatch.h"
#include "engine/graphic/device/SOpenGLES2Adapter.h"
#include "engine/graphic/device/SOpenGLES2PixelFormat.h"

// What one upload works with, read once from the engine texture.
struct SOpenGLES2Texture::UploadPlan
{
    // Borrowed for the length of one upload and used only in log messages.
    const char* name = "";
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t mipCount = 0;
    uint32_t format = 0;   // the texture's own format (20 read as 7)
    uint32_t glFormat = 0; // GL format and internal format
    uint32_t used = 0;     // the format actually used
    uint32_t first = 0;    // the engine level that becomes GL level 0
    uint32_t minFilter = 0;
    uint32_t cubeMessage = 0; // the cube map's form of the format error
};

namespace
{
constexpr int32_t TEXTURE_LOAD_PRIORITY = 2;
constexpr uint32_t CUBE_FACES = 6;

int32_t IsKind(SGraphicObject* object, const char* className)
{
    return object->IsKindOf(SCRuntime::FindClass(className));
}

// Used both for a level without data and for one with fewer bytes than its size needs, so the
// message alone does not tell which.
void LogMissingData(const char* name)
{
    SGraphicOutputLine(std::string("Warning: Texture ") + name + " Data Is NULL");
}

// The two forms differ only in spacing; both print the texture's own format first and the
// adapter's choice second.
void LogFormatError(const char* name, uint32_t format, uint32_t used, uint32_t cube)
{
    if (cube != 0)
        SGraphicOutputLine(std::string("Warning: Texture ") + name + " Format Error:  " +
                           std::to_string(format) + " " + std::to_string(used));
    else
        SGraphicOutputLine(std::string("Warning: Texture ") + name +
                           " FormatError: " + std::to_string(format) + " " + std::to_string(used));
}
} // namespace

SOpenGLES2Texture::SOpenGLES2Texture(SOpenGLES2Adapter* adapter, uint64_t resourceKey)
    : SOpenGLES2Resource(adapter, resourceKey)
{
}

SOpenGLES2Texture::~SOpenGLES2Texture()
{
    DeleteGLObjects();
}

// Zeroing the names makes a repeated call do nothing, which matters because UploadRenderTarget and
// CreateRenderTarget call it one after the other on the same object.
void SOpenGLES2Texture::DeleteGLObjects()
{
    const SGLDispatch& gl = SGLGetDispatch();
    if (m_textureName != 0)
        gl.DeleteTextures(1, &m_textureName);
    if (m_depthBufferName != 0)
        gl.DeleteRenderbuffers(1, &m_depthBufferName);
    if (m_frameBufferName != 0)
        gl.DeleteFramebuffers(1, &m_frameBufferName);
    m_textureName = 0;
    m_depthBufferName = 0;
    m_frameBufferName = 0;
}

uint64_t SOpenGLES2Texture::GetMemorySize()
{
    uint64_t total = 0;
    for (uint32_t i = 0; i < m_mipCount; ++i)
    {
        // Shifting a 32-bit value by 32 or more is undefined in C++, so levels from 32 on count as
        // 0 by 0. Level 3 of a 256 x 128 texture counts as 32 x 16.
        const uint32_t w = i < 32 ? m_width >> i : 0;
        const uint32_t h = i < 32 ? m_height >> i : 0;
        total += SOpenGLES2PixelFormat::GetLevelMemorySize(m_format, w, h);
    }
    // The loop sums the levels of one face, and a cube map has six.
    return m_isCubeMap != 0 ? total * 6 : total;
}

// Returns 1 only when the GL objects are complete. Each return of 0 skips the recording at the
// end, so revision, size and format still describe the last successful upload.
int32_t SOpenGLES2Texture::Upload(ITextureSource* texture)
{
    SOpenGLES2Adapter* adapter = GetAdapter();
    // The upload binds textures itself: the render interface binds its own again.
    adapter->SetTextureBindingDirty(1);
    SGraphicObject* object = texture != nullptr ? texture->GetTextureObject() : nullptr;
    if (object == nullptr)
        return 0;

    // Returns 0 even right after requesting the load, so the upload itself is left to a later call
    // that finds the image data present.
    if (texture->HasImageData() == 0)
    {
        // One request per load: a pending load is waited for, a failed one is not retried.
        if (object->IsPending() == 0 && object->IsFailed() == 0)
            object->LoadOverlapped(TEXTURE_LOAD_PRIORITY);
        return 0;
    }

    UploadPlan plan;
    plan.name = object->GetName();
    plan.width = texture->GetWidthInt();
    plan.height = texture->GetHeightInt();
    plan.mipCount = texture->GetMipCount();
    plan.format = texture->GetTextureSetting0();
    // Format 20 holds the same bytes as 7; its own GL type would not take them.
    if (plan.format == SOpenGLES2PixelFormat::LA16_B)
        plan.format = SOpenGLES2PixelFormat::LA8;
    // The adapter may answer with a format other than the one asked for. Render targets accept
    // such a substitute, while UploadLevel refuses it for uncompressed data.
    plan.used = adapter->GetGLFormat(plan.format, &plan.glFormat);
    if (plan.used == SOpenGLES2PixelFormat::NONE)
        return 0;

    // The largest levels are skipped by the quality row, one more under low memory, but the
    // smallest level is always kept.
    const int64_t startMip = std::max<int64_t>(0, adapter->GetRenderSettings().StartMipIdx);
    const int64_t skip = startMip + (adapter->GetLowMemState() != 0 ? 1 : 0);
    // With StartMipIdx 2 and low memory, skip is 3: a texture of 10 levels starts at level 3, one
    // of 3 levels at its last, level 2. A count of 0 is handled apart because the unsigned
    // subtraction would wrap.
    plan.first =
        plan.mipCount == 0 ? 0 : static_cast<uint32_t>(std::min<int64_t>(skip, plan.mipCount - 1));
    // A mipmap filter needs further levels to read from, so a texture with a single level gets
    // plain linear filtering.
    if (texture->GetTextureSetting4() == 1)
        plan.minFilter = GL_NEAREST;
    else
        plan.minFilter = plan.mipCount >= 2 ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR;

    int32_t uploaded = 0;
    // The first matching kind wins, and an object of none of these kinds leaves `uploaded` at 0.
    if (IsKind(object, "SCubeMapTexture") != 0)
        uploaded = UploadCubeFaces(texture, plan);
    else if (IsKind(object, "STexture") != 0)
        uploaded = UploadLevels(texture, plan);
    else if (IsKind(object, "SRenderTargetTexture") != 0)
        uploaded = UploadRenderTarget(texture, plan);
    if (uploaded == 0)
        return 0;

    // Recorded last, from the plan as the routine left it: UploadRenderTarget may have changed the
    // format to RGBA8, and that is then what m_format holds.
    SetRevision(texture->GetTextureFlags());
    m_width = plan.width;
    m_height = plan.height;
    m_mipCount = plan.mipCount;
    m_format = plan.used;
    return 1;
}

int32_t SOpenGLES2Texture::UploadLevels(ITextureSource* texture, const UploadPlan& plan)
{
    const SGLDispatch& gl = SGLGetDispatch();
    if (PrepareTextureName(plan) == 0)
        return 0;
    gl.BindTexture(GL_TEXTURE_2D, m_textureName);
    // Levels are stored with tight rows; GL's default of 4-byte rows would read narrow levels
    // wrongly and beyond their data.
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // GL levels must start at 0, hence the subtraction below: when `first` is 3, engine level 3
    // becomes GL level 0 and level 4 becomes GL level 1.
    for (uint32_t level = plan.first; level < plan.mipCount; ++level)
    {
        uint32_t width = 0;
        uint32_t height = 0;
        uint32_t byteCount = 0;
        const void* data = texture->GetMipSize(level, &width, &height, &byteCount);
        if (UploadLevel(GL_TEXTURE_2D, level - plan.first, data, width, height, byteCount, plan) ==
            0)
            return 0;
    }
    SetParameters(GL_TEXTURE_2D, texture, plan);
    // Reached only when each level went through; after a failure the image data are not released
    // here, so a later Upload can try them again.
    texture->ReleaseImageData();
    return 1;
}

int32_t SOpenGLES2Texture::UploadCubeFaces(ITextureSource* texture, const UploadPlan& plan)
{
    const SGLDispatch& gl = SGLGetDispatch();
    // GL accepts only square cube faces. Checking before PrepareTextureName leaves an existing
    // texture untouched.
    if (plan.width != plan.height)
    {
        SGraphicOutputLine("Warning: CubeMap Must Be square");
        return 0;
    }
    if (PrepareTextureName(plan) == 0)
        return 0;
    gl.BindTexture(GL_TEXTURE_CUBE_MAP, m_textureName);
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The plan is const here, so a copy carries the flag that selects the cube map's wording in
    // LogFormatError.
    UploadPlan cubePlan = plan;
    cubePlan.cubeMessage = 1;
    for (uint32_t level = plan.first; level < plan.mipCount; ++level)
    {
        for (uint32_t face = 0; face < CUBE_FACES; ++face)
        {
            uint32_t width = 0;
            uint32_t height = 0;
            uint32_t byteCount = 0;
            const void* data = texture->GetFaceMipData(face, level, &width, &height, &byteCount);
            // The six face targets are consecutive GL constants in the order +X, -X, +Y, -Y, +Z,
            // -Z, so face 3 goes to the negative Y target.
            if (UploadLevel(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, level - plan.first, data, width,
                            height, byteCount, cubePlan) == 0)
                return 0;
        }
    }
    SetParameters(GL_TEXTURE_CUBE_MAP, texture, plan);
    // Makes GetMemorySize count six faces.
    m_isCubeMap = 1;
    texture->ReleaseImageData();
    return 1;
}

int32_t SOpenGLES2Texture::UploadRenderTarget(ITextureSource* texture, UploadPlan& plan)
{
    // Unlike the level uploads, a render target is always rebuilt: the old objects go first, even
    // when size and format are unchanged. If both attempts below fail, none are left.
    m_isRenderTarget = 1;
    DeleteGLObjects();
    const uint32_t hasDepth = texture->GetHasDepth();
    if (CreateRenderTarget(hasDepth, plan.width, plan.height, plan.glFormat, plan.used) != 0)
        return 1;
    // A format the device cannot draw into: RGBA8 always works.
    if (CreateRenderTarget(hasDepth, plan.width, plan.height, GL_RGBA,
                           SOpenGLES2PixelFormat::RGBA8) == 0)
        return 0;
    // Written back into the caller's plan, so that Upload records the format really in use.
    plan.glFormat = GL_RGBA;
    plan.used = SOpenGLES2PixelFormat::RGBA8;
    return 1;
}

int32_t SOpenGLES2Texture::PrepareTextureName(const UploadPlan& plan)
{
    const SGLDispatch& gl = SGLGetDispatch();
    // A new size or format needs new storage; otherwise the name is filled again.
    if (m_textureName != 0 &&
        (m_width != plan.width || m_height != plan.height || m_format != plan.used))
    {
        // Deletes only the texture name; the caller binds and fills the new one.
        gl.DeleteTextures(1, &m_textureName);
        m_textureName = 0;
    }
    if (m_textureName != 0)
        return 1;
    gl.GenTextures(1, &m_textureName);
    // The name was 0 before the call, so a GL that generates nothing leaves it at 0.
    if (m_textureName == 0)
    {
        const GLenum error = gl.GetError();
        SGraphicOutputLine("Warning glGenTextures Failed Error " + std::to_string(error));
        return 0;
    }
    return 1;
}

int32_t SOpenGLES2Texture::UploadLevel(uint32_t target, uint32_t level, const void* data,
                                       uint32_t width, uint32_t height, uint32_t byteCount,
                                       const UploadPlan& plan)
{
    const SGLDispatch& gl = SGLGetDispatch();
    // A return of 0 makes the calling loop stop at once, without setting parameters or releasing
    // the image data.
    if (data == nullptr)
    {
        LogMissingData(plan.name);
        return 0;
    }
    // The level's bytes may come from a downloaded file: GL is never handed a level shorter
    // than its size and format need.
    if (SOpenGLES2PixelFormat::IsCompressedFormat(plan.used) != 0)
    {
        // GL receives this computed size rather than `byteCount`, since a compressed upload must
        // state exactly the size its dimensions imply. Surplus bytes in the source are ignored.
        const uint64_t size = SOpenGLES2PixelFormat::GetLevelUploadSize(plan.used, width, height);
        if (byteCount < size)
        {
            LogMissingData(plan.name);
            return 0;
        }
        gl.CompressedTexImage2D(target, static_cast<GLint>(level), plan.glFormat,
                                static_cast<GLsizei>(width), static_cast<GLsizei>(height), 0,
                                static_cast<GLsizei>(size), data);
        return 1;
    }
    // The bytes are laid out in the texture's own format and nothing here converts them, so a
    // substitute format cannot take them.
    if (plan.used != plan.format)
    {
        LogFormatError(plan.name, plan.format, plan.used, plan.cubeMessage);
        return 0;
    }
    const GLenum type = SOpenGLES2PixelFormat::GetGLType(plan.format);
    // Widened to 64 bits before multiplying: 65536 x 65536 would wrap to 0 in 32 bits, and the
    // length check would then pass for data of any size.
    const uint64_t size = static_cast<uint64_t>(width) * height *
                          SOpenGLES2PixelFormat::GetGLPixelBytes(plan.glFormat, type);
    if (byteCount < size)
    {
        LogMissingData(plan.name);
        return 0;
    }
    gl.TexImage2D(target, static_cast<GLint>(level), static_cast<GLint>(plan.glFormat),
                  static_cast<GLsizei>(width), static_cast<GLsizei>(height), 0, plan.glFormat, type,
                  data);
    return 1;
}

// Acts on the texture currently bound to `target`, so the caller must have bound it first. For the
// magnification filter and both wrap settings, 1 selects nearest or repeat and other values give
// linear or clamp.
void SOpenGLES2Texture::SetParameters(uint32_t target, ITextureSource* texture,
                                      const UploadPlan& plan)
{
    const SGLDispatch& gl = SGLGetDispatch();
    gl.TexParameteri(target, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(plan.minFilter));
    gl.TexParameteri(target, GL_TEXTURE_MAG_FILTER,
                     texture->GetTextureSetting5() == 1 ? GL_NEAREST : GL_LINEAR);
    gl.TexParameteri(target, GL_TEXTURE_WRAP_S,
                     texture->GetTextureSetting1() == 1 ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    gl.TexParameteri(target, GL_TEXTURE_WRAP_T,
                     texture->GetTextureSetting2() == 1 ? GL_REPEAT : GL_CLAMP_TO_EDGE);
}

int32_t SOpenGLES2Texture::CreateRenderTarget(uint32_t hasDepth, uint32_t width, uint32_t height,
                                              uint32_t glFormat, uint32_t formatUsed)
{
    SOpenGLES2Adapter* adapter = GetAdapter();
    const SGLDispatch& gl = SGLGetDispatch();
    DeleteGLObjects();
    GLint previous = 0;
    // Read after the delete: GL falls back to frame buffer 0 when the bound one is deleted, so the
    // name restored at the end is not one deleted above.
    gl.GetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);

    uint64_t w = width;
    uint64_t h = height;
    if (adapter->GetRenderSettings().DownSampleEnable != 0)
    {
        // Both sides grow by half, so a 1280 x 720 target gets 1920 x 1080 texels of storage. The
        // 64-bit values keep the multiplication by 3 from overflowing.
        w = w * 3 / 2;
        h = h * 3 / 2;
    }
    // GL sizes are signed 32-bit values; clamping keeps a larger number from turning negative in
    // the cast.
    const GLsizei glWidth = static_cast<GLsizei>(std::min<uint64_t>(w, INT32_MAX));
    const GLsizei glHeight = static_cast<GLsizei>(std::min<uint64_t>(h, INT32_MAX));
    const uint32_t depth24 = adapter->HasExtension(SGLX_OES_depth24);

    if (hasDepth != 0)
    {
        // The depth buffer is a renderbuffer, so it can be attached but not sampled as a texture.
        // It needs the same size as the colour texture, as ES 2.0 requires of all attachments.
        gl.GenRenderbuffers(1, &m_depthBufferName);
        gl.BindRenderbuffer(GL_RENDERBUFFER, m_depthBufferName);
        gl.RenderbufferStorage(GL_RENDERBUFFER,
                               depth24 != 0 ? GL_DEPTH_COMPONENT24_OES : GL_DEPTH_COMPONENT16,
                               glWidth, glHeight);
    }

    gl.GenTextures(1, &m_textureName);
    gl.BindTexture(GL_TEXTURE_2D, m_textureName);
    // The null data pointer only reserves storage; the contents are undefined until something is
    // drawn or cleared.
    gl.TexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(glFormat), glWidth, glHeight, 0, glFormat,
                  SOpenGLES2PixelFormat::GetGLType(formatUsed), nullptr);
    // The texture has one level, and GL's default minification filter expects mipmaps, so without
    // this it would be incomplete. Clamping is likewise needed for sizes that are not powers of
    // two, which core ES 2.0 cannot repeat.
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    gl.GenFramebuffers(1, &m_frameBufferName);
    gl.BindFramebuffer(GL_FRAMEBUFFER, m_frameBufferName);
    // The name is 0 when no depth was asked for, because DeleteGLObjects cleared it above.
    if (m_depthBufferName != 0)
        gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                   m_depthBufferName);
    gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_textureName, 0);

    int32_t result = 1;
    // Whether the device can draw into this combination of formats is known only once the
    // attachments are in place, so this check decides if UploadRenderTarget goes on to its RGBA8
    // attempt.
    const GLenum status = gl.CheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE)
    {
        const GLenum error = gl.GetError();
        SGraphicOutputLine("Warning: Create RenderBuffer Failed, Error " + std::to_string(error));
        SGraphicOutputLine("Warning: RenderBuffer Desc: Format: " + std::to_string(glFormat) +
                           " Width: " + std::to_string(glWidth) +
                           " Height: " + std::to_string(glHeight) +
                           " Pixel Format: " + std::to_string(formatUsed) + " bDepth24 " +
                           std::to_string(depth24) + " bHaveDepth " + std::to_string(hasDepth) +
                           " Failed State: " + std::to_string(status));
        // Removes the partial set, so the names are 0 again for the next attempt.
        DeleteGLObjects();
        result = 0;
    }
    // Runs after success and failure alike, so the caller goes on drawing into the frame buffer it
    // had bound. The texture and renderbuffer bindings are not restored.
    gl.BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    return result;
}
