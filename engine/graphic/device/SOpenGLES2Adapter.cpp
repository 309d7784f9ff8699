/*
 * Sets up the OpenGL ES 2 device, keeps its GPU objects and frames the drawing. Init creates the
 * context object, SetDisplayMode brings it up, probes GL and builds the listed programs, and then
 * frames run through BeginRender, EndRender, Present and Tick. Textures and keyed buffers share
 * one map: the Get calls fill it on demand, and Tick, memory pressure or an explicit release
 * empties it. An object leaving that map is taken out first, the render interface is told to
 * forget it, and only then is it destroyed. Dynamic buffers live outside the map in two sets that
 * Present swaps.
 */
#include "engine/graphic/device/SOpenGLES2Adapter.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "engine/base/resource/IResourceHost.h"
#include "engine/graphic/device/SAdapterDisplayMode.h"
#include "engine/graphic/device/SAdapterProgress.h"
#include "engine/graphic/device/SArrayBlock.h"
#include "engine/graphic/device/SGLDispatch.h"
#include "engine/graphic/device/SGLES2EAGLContext.h"
#include "engine/graphic/device/SGraphicViewport.h"
#include "engine/graphic/device/SOpenGLES2IndexStream_IOB.h"
#include "engine/graphic/device/SOpenGLES2PixelFormat.h"
#include "engine/graphic/device/SOpenGLES2Resource.h"
#include "engine/graphic/device/SOpenGLES2Texture.h"
#include "engine/graphic/device/SOpenGLES2VertexDecl.h"
#include "engine/graphic/device/SOpenGLES2VertexStream_VBO.h"

namespace
{
// The device singleton; render thread only.
SOpenGLES2Adapter* g_adapterInstance = nullptr;

// The size of each device-name buffer.
constexpr size_t ADAPTER_NAME_SIZE = 256;

// The record and its callback may both be missing, so callers report without checking.
void ReportProgress(const SAdapterProgress* progress, const char* text)
{
    if (progress != nullptr && progress->TextCallback != nullptr)
        progress->TextCallback(text, progress->UserData);
}

// A GL string, or null when GL gives none.
const char* GLText(GLenum name)
{
    return reinterpret_cast<const char*>(SGLGetDispatch().GetString(name));
}

// The value starts at zero because GL writes nothing when it rejects the query; the caller then
// sees 0 and not a random number.
GLint GLInteger(GLenum name)
{
    GLint value = 0;
    SGLGetDispatch().GetIntegerv(name, &value);
    return value;
}
} // namespace

// The caller receives a counted reference and gives it back with Release.
IAdapter* SCreateAdapter()
{
    return SOpenGLES2Adapter::Create();
}

SOpenGLES2Adapter* SOpenGLES2Adapter::GetSingleton()
{
    return g_adapterInstance;
}

// The count starts at 0, so the first call returns a device with count 1 and a second call returns
// the same device with count 2. After the last Release the global is null again, and the next call
// builds a fresh device.
SOpenGLES2Adapter* SOpenGLES2Adapter::Create()
{
    if (g_adapterInstance == nullptr)
        g_adapterInstance = new SOpenGLES2Adapter();
    g_adapterInstance->AddRef();
    return g_adapterInstance;
}

SOpenGLES2Adapter::SOpenGLES2Adapter()
{
    // Until the capability check these stand for a device not yet probed.
    m_deviceCaps[26] = 512;
    m_deviceCaps[27] = 256;
    m_deviceCaps[28] = 1024;
    m_deviceCaps[CAP_SMALL_TARGET_FORMAT] = 19;
    m_deviceCaps[CAP_BACK_BUFFER_FORMAT] = 19;
}

SOpenGLES2Adapter::~SOpenGLES2Adapter()
{
    // A mask material released now still finds the device it releases its texture from.
    m_renderInterface.SetViewportMask(nullptr);
    // The GPU objects go while the context still exists, since deleting GL names needs it.
    ReleaseAllObjects();
    m_context.reset();
    // Cleared last, so code that runs during the teardown above still gets the device from
    // GetSingleton.
    if (g_adapterInstance == this)
        g_adapterInstance = nullptr;
}

uint32_t SOpenGLES2Adapter::AddRef()
{
    return ++m_refCount;
}

// The object deletes itself when the count reaches 0, so no member may be touched after the
// delete; the literal 0 is returned for that reason.
uint32_t SOpenGLES2Adapter::Release()
{
    if (--m_refCount != 0)
        return m_refCount;
    delete this;
    return 0;
}

// A null list leaves the records of an earlier call in place, while a given list replaces them
// all, even when it is empty. The context is only constructed here; it is initialised by
// SetDisplayMode, which fails if this call has not come first.
int32_t SOpenGLES2Adapter::Init(const SPreShaderConfigList* list)
{
    if (list != nullptr)
    {
        m_preShaderConfigs.clear();
        for (uint32_t i = 0; list->Configs != nullptr && i < list->Count; ++i)
        {
            // Equal records share a key: the later one replaces the earlier.
            const SPreShaderConfig& config = list->Configs[i];
            m_preShaderConfigs[config.GetProgramKey()] = config;
        }
    }
    m_context = std::make_unique<SGLES2EAGLContext>();
    return 1;
}

// A null mode returns 0 before anything is released. If the context fails to start, the old GPU
// objects are already gone, but the stored display size and the capability record keep their
// earlier values. The later steps depend on the order: the shader setup needs the extensions and
// the skip flag that the capability check finds.
int32_t SOpenGLES2Adapter::SetDisplayMode(const SAdapterDisplayMode* mode,
                                          const SAdapterProgress* progress)
{
    if (mode == nullptr)
        return 0;
    ReleaseAllObjects();
    ReportProgress(progress, "Context Init");
    if (!m_context || m_context->Init(mode->Width, mode->Height, mode->View, mode->DisplayMode,
                                      mode->DeviceValue, mode->Threaded, 1, mode->Multisample) == 0)
        return 0;
    m_displayWidth = mode->Width;
    m_displayHeight = mode->Height;
    ReportProgress(progress, "Context Capability Check");
    CheckCapability();
    // A new context starts from GL's defaults; the mirror of GL state starts from its own.
    m_renderInterface.ResetDeviceState();
    ReportProgress(progress, "Shaders Init");
    InitPreShader(progress != nullptr ? progress->CountCallback : nullptr, progress);
    return 1;
}

void SOpenGLES2Adapter::CheckCapability()
{
    const SGLDispatch& gl = SGLGetDispatch();

    // A plain substring search: a name that begins a longer offered name counts as offered.
    const char* offered = GLText(GL_EXTENSIONS);
    const std::string extensions = offered != nullptr ? offered : "";
    for (uint32_t i = 0; i < SGLX_COUNT; ++i)
    {
        const char* name = SGLExtensionName(i);
        m_extensions[i] = extensions.find(name) != std::string::npos ? 1 : 0;
        if (m_extensions[i] != 0)
            SGraphicOutputLine(std::string("OpenGL Support ") + name);
    }
    // The context learns here whether frame buffer contents may be discarded, as the extension
    // list is known only after the loop above.
    if (m_context)
        m_context->SetDiscardSupported(m_extensions[SGLX_EXT_discard_framebuffer]);

    gl.Enable(GL_DEPTH_TEST);

    const GLint units = GLInteger(GL_MAX_TEXTURE_IMAGE_UNITS);
    m_deviceCaps[CAP_MAX_TEXTURE_UNITS] = static_cast<uint32_t>(units);
    SGraphicOutputLine("Max Texture Unit: " + std::to_string(units));

    const GLint textureSize = GLInteger(GL_MAX_TEXTURE_SIZE);
    const GLint varyings = GLInteger(GL_MAX_VARYING_VECTORS);
    const GLint vertexUniforms = GLInteger(GL_MAX_VERTEX_UNIFORM_VECTORS);
    const GLint attributes = GLInteger(GL_MAX_VERTEX_ATTRIBS);
    const GLint fragmentUniforms = GLInteger(GL_MAX_FRAGMENT_UNIFORM_VECTORS);
    SGraphicOutputLine("Max VertexShader Attr:\t" + std::to_string(attributes));
    SGraphicOutputLine("Max VertexShader Uniforms:" + std::to_string(vertexUniforms));
    SGraphicOutputLine("Nax Varying Vectors:\t\t" + std::to_string(varyings));
    SGraphicOutputLine("Max PixelShader Vectors:\t" + std::to_string(fragmentUniforms));
    SGraphicOutputLine("Max TextureSize:          " + std::to_string(textureSize));

    const char* glsl = GLText(GL_SHADING_LANGUAGE_VERSION);
    SGraphicOutputLine(std::string("GLSL Version: ") + (glsl != nullptr ? glsl : "None"));

    m_deviceCaps[26] = 256;
    m_deviceCaps[27] = 512;
    m_deviceCaps[28] = 1024;
    m_deviceCaps[CAP_SMALL_TARGET_FORMAT] = 1;
    m_deviceCaps[31] = 1;
    m_deviceCaps[CAP_SHADOW_MAP_FORMAT] = 1;
    m_deviceCaps[CAP_FONT_FORMAT] = 7;
    m_deviceCaps[CAP_BACK_BUFFER_FORMAT] = 1;
    // The entry was just set to 1, so 3 replaces it only when the context reports exactly 16
    // colour bits.
    if (m_context && m_context->GetColorBits() == 16)
        m_deviceCaps[CAP_BACK_BUFFER_FORMAT] = 3;

    const char* renderer = GLText(GL_RENDERER);
    const char* vendor = GLText(GL_VENDOR);
    const char* version = GLText(GL_VERSION);
    if (renderer != nullptr && vendor != nullptr && version != nullptr)
        SGraphicOutputLine(std::string("Renderer: ") + renderer + " Vendor: " + vendor +
                           " Version: " + version);

    // Whatever frame buffer is bound at this moment becomes the default one. On iOS the screen is
    // drawn through an ordinary frame buffer object, so its name has to be asked for and cannot be
    // assumed to be 0. The check must therefore run while the context's own frame buffer is bound.
    m_defaultFrameBuffer = static_cast<uint32_t>(GLInteger(GL_FRAMEBUFFER_BINDING));

    char name[ADAPTER_NAME_SIZE] = {};
    char vendorName[ADAPTER_NAME_SIZE] = {};
    GetDeviceName(name, vendorName);
    if (name[0] == '\0')
        return;
    // Spaces and tabs are dropped and letters lower-cased before the comparison. A renderer string
    // "PowerVR SGX 535" gives the name "PowerVR SGX 535_IOS", which becomes "powervrsgx535_ios"
    // and sets the skip flag.
    std::string compact;
    for (const char* c = name; *c != '\0'; ++c)
    {
        // The character functions are defined only for unsigned char values and EOF, so a plain
        // char that is negative must be converted first.
        const unsigned char ch = static_cast<unsigned char>(*c);
        if (std::isblank(ch) == 0)
            compact += static_cast<char>(std::tolower(ch));
    }
    m_skipPreShader = compact == "powervrsgx535_ios" ? 1 : 0;
}

uint32_t SOpenGLES2Adapter::HasExtension(SGLExtension extension) const
{
    return extension < SGLX_COUNT ? m_extensions[extension] : 0;
}

// Both buffers must hold at least 256 bytes; longer names are cut to fit and stay terminated. If
// either GL string is missing, both names become "default", so the pair never mixes a real name
// with a placeholder. With a null buffer nothing is written at all.
void SOpenGLES2Adapter::GetDeviceName(char* name, char* vendorName)
{
    if (name == nullptr || vendorName == nullptr)
        return;
    const char* renderer = GLText(GL_RENDERER);
    const char* vendor = GLText(GL_VENDOR);
    if (renderer != nullptr && vendor != nullptr)
    {
        std::snprintf(name, ADAPTER_NAME_SIZE, "%s_IOS", renderer);
        std::snprintf(vendorName, ADAPTER_NAME_SIZE, "%s_IOS", vendor);
        return;
    }
    std::snprintf(name, ADAPTER_NAME_SIZE, "%s", "default");
    std::snprintf(vendorName, ADAPTER_NAME_SIZE, "%s", "default");
}

int32_t SOpenGLES2Adapter::QueryContext()
{
    return m_context ? m_context->Reserved2() : 0;
}

// Ownership moves to the map, and the returned pointer stays valid only until the object is
// released, replaced or expired. A replaced object is forgotten by the render interface before it
// is destroyed, so the interface is not left naming a dead object.
SOpenGLES2Resource* SOpenGLES2Adapter::StoreResource(std::unique_ptr<SOpenGLES2Resource> resource)
{
    if (!resource)
        return nullptr;
    SOpenGLES2Resource* kept = resource.get();
    // The one kept before goes only after the map no longer holds it.
    std::unique_ptr<SOpenGLES2Resource> old = std::move(m_resources[kept->GetResourceKey()]);
    m_resources[kept->GetResourceKey()] = std::move(resource);
    if (old)
        m_renderInterface.ForgetResource(old.get());
    old.reset();
    return kept;
}

SOpenGLES2Resource* SOpenGLES2Adapter::FindResource(uint64_t key) const
{
    auto found = m_resources.find(key);
    return found != m_resources.end() ? found->second.get() : nullptr;
}

// The entry is erased before the object is destroyed, so a destructor that looks into the map does
// not meet its own half-dead entry. An unknown key returns 0 and changes nothing.
int32_t SOpenGLES2Adapter::ReleaseResource(uint64_t key)
{
    auto found = m_resources.find(key);
    if (found == m_resources.end())
        return 0;
    std::unique_ptr<SOpenGLES2Resource> doomed = std::move(found->second);
    m_resources.erase(found);
    m_renderInterface.ForgetResource(doomed.get());
    doomed.reset();
    return 1;
}

int32_t SOpenGLES2Adapter::HasResource(uint64_t key)
{
    return m_resources.count(key) != 0 ? 1 : 0;
}

// Textures, vertex buffers and index buffers share one key space. A key already used for a buffer
// is not replaced by a texture: the conversion at the end yields null and the buffer stays.
SOpenGLES2Texture* SOpenGLES2Adapter::GetTexture(uint64_t key)
{
    SOpenGLES2Resource* found = FindResource(key);
    if (found == nullptr)
        found = StoreResource(std::make_unique<SOpenGLES2Texture>(this, key));
    return found->AsTexture();
}

// The dynamic argument counts only when the buffer is created; a buffer found under the key is
// returned as it was made.
SOpenGLES2VertexStream_VBO* SOpenGLES2Adapter::GetVertexStream(uint64_t key, uint32_t dynamic)
{
    SOpenGLES2Resource* found = FindResource(key);
    if (found == nullptr)
        found = StoreResource(std::make_unique<SOpenGLES2VertexStream_VBO>(this, key, dynamic));
    return found->AsVertexStream();
}

SOpenGLES2IndexStream_IOB* SOpenGLES2Adapter::GetIndexStream(uint64_t key)
{
    SOpenGLES2Resource* found = FindResource(key);
    if (found == nullptr)
        found = StoreResource(std::make_unique<SOpenGLES2IndexStream_IOB>(this, key, 0));
    return found->AsIndexStream();
}

SOpenGLES2VertexStream_VBO* SOpenGLES2Adapter::GetDynamicVertexStream(uint32_t slot)
{
    if (slot >= DYNAMIC_VERTEX_SLOTS)
        return nullptr;
    // The slot is looked up in the set the current frame fills. Since Present swaps the sets, a
    // frame does not overwrite the buffers that the frame just before it filled.
    std::unique_ptr<SOpenGLES2VertexStream_VBO>& buffer =
        m_dynamicVertexBuffers[m_currentSet][slot];
    if (!buffer)
    {
        // Made with key 0 and held outside the resource map, so expiry and ReleaseResource do not
        // reach it; it lives until ReleaseDynamicBuffers runs.
        buffer = std::make_unique<SOpenGLES2VertexStream_VBO>(this, 0, 1);
        buffer->Allocate(DYNAMIC_VERTEX_BYTES);
    }
    return buffer.get();
}

SOpenGLES2IndexStream_IOB* SOpenGLES2Adapter::GetDynamicIndexStream(uint32_t slot)
{
    if (slot >= DYNAMIC_INDEX_SLOTS)
        return nullptr;
    std::unique_ptr<SOpenGLES2IndexStream_IOB>& buffer = m_dynamicIndexBuffers[m_currentSet][slot];
    if (!buffer)
    {
        buffer = std::make_unique<SOpenGLES2IndexStream_IOB>(this, 0, 1);
        buffer->Allocate(DYNAMIC_INDEX_BYTES);
    }
    return buffer.get();
}

SOpenGLES2VertexDecl* SOpenGLES2Adapter::GetVertexDecl(uint32_t /*vertexType*/,
                                                       SVertexStream* const* streams, int32_t count)
{
    // This test guards the key and the constructor below, which both walk the streams.
    if (SOpenGLES2VertexDecl::IsDescribable(streams, count) == 0)
        return nullptr;
    // Stream sets with equal keys share one declaration. Nothing expires these: they stay until
    // ReleaseAllObjects clears the map.
    std::unique_ptr<SOpenGLES2VertexDecl>& decl =
        m_vertexDecls[SOpenGLES2VertexDecl::MakeVertexDeclKey(streams, count)];
    if (!decl)
        decl = std::make_unique<SOpenGLES2VertexDecl>(this, streams, count);
    return decl.get();
}

uint32_t SOpenGLES2Adapter::GetGLFormat(uint32_t format, uint32_t* glFormat) const
{
    // Compressed and BGRA formats depend on extensions, so the answer is meaningful only after
    // CheckCapability has filled the table; before that the three flags are 0.
    SOpenGLES2PixelFormat::Support support;
    support.Etc1 = HasExtension(SGLX_OES_compressed_ETC1_RGB8_texture);
    support.Bgra = HasExtension(SGLX_EXT_texture_format_BGRA8888);
    support.Pvrtc = HasExtension(SGLX_IMG_texture_compression_pvrtc);
    return SOpenGLES2PixelFormat::GetGLFormat(format, support, glFormat);
}

uint32_t SOpenGLES2Adapter::GetGLType(uint32_t format) const
{
    return SOpenGLES2PixelFormat::GetGLType(format);
}

// Both sets are emptied, not just the current one. The slots remain, and the next request for one
// allocates its buffer anew.
void SOpenGLES2Adapter::ReleaseDynamicBuffers()
{
    m_renderInterface.ForgetResource(nullptr);
    for (auto& set : m_dynamicIndexBuffers)
        for (auto& buffer : set)
            buffer.reset();
    for (auto& set : m_dynamicVertexBuffers)
        for (auto& buffer : set)
            buffer.reset();
}

// Vertex and index buffers share the map but convert to a null texture, so they are passed over in
// either mode.
void SOpenGLES2Adapter::ReleaseTextures(uint32_t renderTargets)
{
    for (auto it = m_resources.begin(); it != m_resources.end();)
    {
        SOpenGLES2Texture* texture = it->second->AsTexture();
        // A render target is marked when made; an ordinary texture has no frame buffer.
        const bool doomed =
            texture != nullptr && (renderTargets != 0 ? texture->IsRenderTarget() != 0
                                                      : texture->GetFrameBufferName() == 0);
        if (doomed)
        {
            std::unique_ptr<SOpenGLES2Resource> dropped = std::move(it->second);
            // Erasing returns the next entry, which keeps the walk valid; the object itself was
            // moved out on the line before and is destroyed after the render interface has let go
            // of it.
            it = m_resources.erase(it);
            m_renderInterface.ForgetResource(dropped.get());
            dropped.reset();
        }
        else
        {
            ++it;
        }
    }
}

void SOpenGLES2Adapter::ReleaseResources()
{
    // Emptied first, destroyed after: a destructor finds a consistent map.
    std::map<uint64_t, std::unique_ptr<SOpenGLES2Resource>> doomed;
    doomed.swap(m_resources);
    m_renderInterface.ForgetResource(nullptr);
    doomed.clear();
}

// Leaves the context and the pre-compile list alone, so the engine can go on and rebuild objects
// as they are asked for. Display setup, device release and the destructor all come through here.
int32_t SOpenGLES2Adapter::ReleaseAllObjects()
{
    ReleaseDynamicBuffers();
    ReleaseResources();
    m_shaderCache.Clear();
    // The snapshots let go of the declarations with every other GPU object above.
    m_vertexDecls.clear();
    // The mirror of GL state named some of them.
    m_renderInterface.ForgetDeviceBindings();
    return 1;
}

// While the frame buffers are marked released nothing is shown. If they are marked usable but the
// context reports itself invalid, this frame is lost and the buffers are rebuilt for the next one.
void SOpenGLES2Adapter::Present(const SGraphicViewport* /*viewport*/)
{
    if (m_frameBuffersValid != 0)
    {
        if (m_context && m_context->IsValid() != 0)
        {
            m_context->Present();
        }
        else
        {
            SGraphicOutputLine("Warning FrameBuffer Created Failed! ");
            RestoreFrameBuffers();
            SGLGetDispatch().Finish();
        }
    }
    // Also when nothing was shown: the next frame fills the other set of dynamic buffers.
    std::swap(m_currentSet, m_otherSet);
}

// The caller provides width * height * 4 bytes, so a 2 x 2 read needs 16. Returns 0 without
// touching GL for bad arguments or when there is no usable frame buffer.
int32_t SOpenGLES2Adapter::ReadFramePixels(uint32_t width, uint32_t height, uint8_t* rgba)
{
    if (rgba == nullptr || width == 0 || height == 0 || m_frameBuffersValid == 0 || !m_context ||
        m_context->IsValid() == 0)
        return 0;
    const SGLDispatch& gl = SGLGetDispatch();
    // The frame is read where it is presented from; whatever is bound stays bound.
    GLint bound = 0;
    gl.GetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    gl.BindFramebuffer(GL_FRAMEBUFFER, m_defaultFrameBuffer);
    gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    // Errors of earlier calls are not this read's (GL keeps at most one flag per kind).
    for (int32_t i = 0; i < 8 && gl.GetError() != GL_NO_ERROR; ++i)
    {
    }
    // GL counts rows from the bottom, so the first row in the buffer is the lowest one on the
    // screen.
    gl.ReadPixels(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height), GL_RGBA,
                  GL_UNSIGNED_BYTE, rgba);
    gl.BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
    return gl.GetError() == GL_NO_ERROR ? 1 : 0;
}

void SOpenGLES2Adapter::Finish()
{
    SGLGetDispatch().Finish();
}

int32_t SOpenGLES2Adapter::ResetDisplayMode(const SAdapterDisplayMode* /*mode*/, uint32_t /*flag*/)
{
    return 1;
}

IRenderInterface* SOpenGLES2Adapter::BeginRender(const SGraphicViewport* viewport)
{
    const uint32_t width = viewport != nullptr ? viewport->Width : 0;
    const uint32_t height = viewport != nullptr ? viewport->Height : 0;
    // Sizes above INT32_MAX are clamped because the cast would otherwise turn them negative;
    // 0xFFFFFFFF arrives as 2147483647.
    m_renderInterface.BeginFrame(static_cast<int32_t>(std::min<uint32_t>(width, INT32_MAX)),
                                 static_cast<int32_t>(std::min<uint32_t>(height, INT32_MAX)));
    if (m_context)
        m_context->StartRender();
    return &m_renderInterface;
}

void SOpenGLES2Adapter::EndRender(IRenderInterface* /*renderInterface*/)
{
    // There is one interface: whatever the caller hands back, its frame ends.
    m_renderInterface.EndFrame();
}

int32_t SOpenGLES2Adapter::GetVertexSlotUsage(uint32_t slot) const
{
    return slot < DYNAMIC_VERTEX_SLOTS ? m_dynamicUsage[slot] : 0;
}

void SOpenGLES2Adapter::SetVertexSlotUsage(uint32_t slot, int32_t mode)
{
    if (slot < DYNAMIC_VERTEX_SLOTS)
        m_dynamicUsage[slot] = mode;
}

// Vertex and index modes share one array of 19 entries: vertex slots use 0 to 8, index slots 9 to
// 18. Index slot 3 is therefore entry 12. The slot is tested before the offset is added, so a
// large value cannot wrap into range.
int32_t SOpenGLES2Adapter::GetIndexSlotUsage(uint32_t slot) const
{
    return slot < DYNAMIC_INDEX_SLOTS ? m_dynamicUsage[DYNAMIC_VERTEX_SLOTS + slot] : 0;
}

void SOpenGLES2Adapter::SetIndexSlotUsage(uint32_t slot, int32_t mode)
{
    if (slot < DYNAMIC_INDEX_SLOTS)
        m_dynamicUsage[DYNAMIC_VERTEX_SLOTS + slot] = mode;
}

// Time decides when an expiry pass runs, and ticks decide what it frees. Entering low memory
// shortens the period at once: with 8 seconds on the timer, the next Tick is already past 6 and
// runs a pass. The counter rises after the pass, so the pass still compares against the number
// that objects used in this frame recorded.
void SOpenGLES2Adapter::Tick(float elapsedSeconds)
{
    m_totalTime += elapsedSeconds;
    m_expiryTimer += elapsedSeconds;
    const float period = m_lowMemState != 0 ? LOW_MEMORY_EXPIRY_PERIOD : EXPIRY_PERIOD;
    if (m_expiryTimer >= period)
    {
        ExpireResources();
        m_expiryTimer = 0.0f;
    }
    ++m_frameCounter;
}

void SOpenGLES2Adapter::ExpireResources()
{
    const uint32_t limit = m_lowMemState != 0 ? LOW_MEMORY_EXPIRY_FRAMES : EXPIRY_FRAMES;
    for (auto it = m_resources.begin(); it != m_resources.end();)
    {
        // Unsigned difference: correct across the counter's wrap.
        if (m_frameCounter - it->second->GetLastUsedFrame() >= limit)
        {
            std::unique_ptr<SOpenGLES2Resource> doomed = std::move(it->second);
            it = m_resources.erase(it);
            m_renderInterface.ForgetResource(doomed.get());
            doomed.reset();
        }
        else
        {
            ++it;
        }
    }
}

// The block must come from the allocator that SFreeArrayBlock belongs to; with a zero flag the
// caller keeps it.
void SOpenGLES2Adapter::FreeArray(void* records, uint32_t flag)
{
    if (records != nullptr && flag != 0)
        SFreeArrayBlock(records);
}

// The old and new rows are compared before the copy, as the copy would hide the change. Render
// targets survive a change of skipped levels, and a null row keeps the current settings.
void SOpenGLES2Adapter::SetRenderSettings(const SEngineCapability* row)
{
    if (row == nullptr)
        return;
    // Textures are uploaded again, with the new number of skipped levels, at their next use.
    if (row->StartMipIdx != m_renderSettings.StartMipIdx)
        ReleaseTextures(0);
    m_renderSettings = *row;
}

// Render-target textures go first and are made again when next requested. This also ends the state
// left by ReleaseFrameBuffers, so Present shows frames again.
void SOpenGLES2Adapter::RestoreFrameBuffers()
{
    ReleaseTextures(1);
    if (m_context)
    {
        m_context->RecreateFrameBuffers();
        // The frame buffer made now is where frames go: the name taken at the capability
        // check was deleted with the old one and may since name another object.
        m_defaultFrameBuffer = static_cast<uint32_t>(GLInteger(GL_FRAMEBUFFER_BINDING));
    }
    m_frameBuffersValid = 1;
}

// Until RestoreFrameBuffers is called, Present shows nothing and ReadFramePixels returns 0, though
// the dynamic sets still swap.
void SOpenGLES2Adapter::ReleaseFrameBuffers()
{
    ReleaseTextures(1);
    if (m_context)
        m_context->DestroyFrameBuffers();
    m_frameBuffersValid = 0;
}

// Objects are released before the context they belong to is destroyed. The context object itself
// is kept, so a later SetDisplayMode can initialise it again.
void SOpenGLES2Adapter::ReleaseDevice()
{
    ReleaseAllObjects();
    if (m_context)
        m_context->DestroyContext();
}

// The state alone only tightens the expiry limits used by Tick. With the flag also set, buffers
// and textures, render targets included, are freed immediately; shaders, programs and vertex
// declarations stay.
void SOpenGLES2Adapter::SetLowMemState(uint32_t state, uint32_t flag)
{
    m_lowMemState = state;
    if (flag != 0 && state != 0)
    {
        ReleaseDynamicBuffers();
        ReleaseResources();
    }
}

// Reads four floats from the caller; null keeps the current values.
void SOpenGLES2Adapter::SetGlobalParam(const float* values)
{
    if (values != nullptr)
        std::memcpy(m_rimLightingParam, values, sizeof(m_rimLightingParam));
}

// The packed order is alpha, red, green, blue from the high byte down, while the stored order is
// red, green, blue, alpha. For example, 0x80FF0000 becomes 1, 0, 0 and about 0.502.
void SOpenGLES2Adapter::SetGlobalColor(uint32_t argb)
{
    m_rimLightingColor[0] = static_cast<float>((argb >> 16) & 0xFF) / 255.0f;
    m_rimLightingColor[1] = static_cast<float>((argb >> 8) & 0xFF) / 255.0f;
    m_rimLightingColor[2] = static_cast<float>(argb & 0xFF) / 255.0f;
    m_rimLightingColor[3] = static_cast<float>((argb >> 24) & 0xFF) / 255.0f;
}
