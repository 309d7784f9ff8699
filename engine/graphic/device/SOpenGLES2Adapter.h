#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/graphic/device/IAdapter.h"
#include "engine/graphic/device/SAdapterProgress.h"
#include "engine/graphic/device/SEngineCapability.h"
#include "engine/graphic/device/SGLExtension.h"
#include "engine/graphic/device/SOpenGLES2DeviceState.h"
#include "engine/graphic/device/SOpenGLES2RenderInterface.h"
#include "engine/graphic/device/SOpenGLES2ShaderCache.h"
#include "engine/graphic/device/SOpenGLES2StreamStaging.h"
#include "engine/graphic/device/SPreShaderConfig.h"

class SGLES2EAGLContext;
class SOpenGLES2IndexStream_IOB;
class SOpenGLES2Program;
class SOpenGLES2Resource;
class SOpenGLES2Texture;
class SOpenGLES2VertexDecl;
class SOpenGLES2VertexStream_VBO;
class SVertexStream;

/// The OpenGL ES 2 device, a process-wide singleton made by SCreateAdapter.
/// It owns the rendering context and every GPU object it keeps for the
/// engine, probes the GL extensions and limits once the display is set up,
/// keeps the current quality row and frees GPU objects that went unused for
/// a while or when memory runs low. Its reference count is plain: everything
/// runs on the thread that owns the GL context.
class SOpenGLES2Adapter : public IAdapter
{
public:
    /// Entries of the device capability record.
    enum DeviceCap : uint32_t
    {
        CAP_MAX_TEXTURE_UNITS = 12,   ///< GL's texture image units
        CAP_SMALL_TARGET_FORMAT = 30, ///< pixel format of small (bloom) render targets
        CAP_SHADOW_MAP_FORMAT = 32,   ///< pixel format of shadow-map render targets
        CAP_FONT_FORMAT = 33,         ///< pixel format of the font glyph texture
        CAP_BACK_BUFFER_FORMAT = 34,  ///< 3 on a 16-bit back buffer, else 1
        /// Off-screen targets are refused while either is nonzero (0 on this device; tests set
        /// them to see the refusal).
        CAP_NO_RENDER_TARGETS = 35,
        CAP_NO_TARGET_SIZE = 36,
        CAP_COUNT = 61,
    };

    /// Resources unused for this many frames go at an expiry pass (the second figure under
    /// low memory), and the passes run this many seconds apart.
    static constexpr uint32_t EXPIRY_FRAMES = 600;
    static constexpr uint32_t LOW_MEMORY_EXPIRY_FRAMES = 300;
    static constexpr float EXPIRY_PERIOD = 12.0f;
    static constexpr float LOW_MEMORY_EXPIRY_PERIOD = 6.0f;

    /// The singleton (borrowed, no reference added), or null while there is none.
    static SOpenGLES2Adapter* GetSingleton();
    /// The singleton, created when missing, with one more reference.
    static SOpenGLES2Adapter* Create();

    uint32_t AddRef() override;
    uint32_t Release() override;
    uint32_t GetRefCount() override { return m_refCount; }
    int32_t Init(const SPreShaderConfigList* list) override;
    int32_t SetDisplayMode(const SAdapterDisplayMode* mode,
                           const SAdapterProgress* progress) override;
    int32_t QueryContext() override;
    uint32_t* GetDeviceCaps() override { return m_deviceCaps; }
    int32_t ReleaseResource(uint64_t key) override;
    int32_t ReleaseAllObjects() override;
    int32_t Reserved1() override { return 0; }
    void Present(const SGraphicViewport* viewport) override;
    void Finish() override;
    int32_t ResetDisplayMode(const SAdapterDisplayMode* mode, uint32_t flag) override;
    /// Starts the render interface's frame on the viewport's width and height (0 x 0 without
    /// a record) and the default frame buffer, then makes the context current with its frame
    /// buffer bound; the render interface (owned by the device).
    IRenderInterface* BeginRender(const SGraphicViewport* viewport) override;
    /// Ends the render interface's frame.
    void EndRender(IRenderInterface* renderInterface) override;
    void Tick(float elapsedSeconds) override;
    int32_t Reserved2() override { return 0; }
    void Reserved3() override {}
    int32_t Reserved4() override { return 0; }
    void Reserved5() override {}
    void Reserved6() override {}
    void FreeArray(void* records, uint32_t flag) override;
    void SetRenderSettings(const SEngineCapability* row) override;
    void GetDeviceName(char* name, char* vendorName) override;
    int32_t Reserved7() override { return 0; }
    void RestoreFrameBuffers() override;
    void ReleaseDevice() override;
    void SetLowMemState(uint32_t state, uint32_t flag) override;
    int32_t HasResource(uint64_t key) override;
    void ReleaseFrameBuffers() override;
    void SetGlobalParam(const float* values) override;
    int32_t ReadFramePixels(uint32_t width, uint32_t height, uint8_t* rgba) override;
    void SetGlobalColor(uint32_t argb) override;

    /// Probes the GL extensions and limits of the current context and logs them, fills the
    /// capability record, takes the default frame buffer and the device name.
    void CheckCapability();
    /// 1 when the capability check found the extension offered.
    uint32_t HasExtension(SGLExtension extension) const;

    /// Keeps `resource` under its key, destroying one kept there before; the object kept
    /// (borrowed), or null for null.
    SOpenGLES2Resource* StoreResource(std::unique_ptr<SOpenGLES2Resource> resource);
    /// The object kept for the key (borrowed), or null.
    SOpenGLES2Resource* FindResource(uint64_t key) const;
    /// How many objects are kept.
    size_t GetResourceCount() const { return m_resources.size(); }

    /// Slots of dynamic vertex and index buffers in each of the two sets, and the bytes such a
    /// buffer starts with.
    static constexpr uint32_t DYNAMIC_VERTEX_SLOTS = 9;
    static constexpr uint32_t DYNAMIC_INDEX_SLOTS = 10;
    static constexpr uint32_t DYNAMIC_VERTEX_BYTES = 65536;
    static constexpr uint32_t DYNAMIC_INDEX_BYTES = 32768;

    /// The texture kept for the key (borrowed), made empty when missing; null when the key
    /// holds another kind of object.
    SOpenGLES2Texture* GetTexture(uint64_t key);
    /// The vertex buffer kept for the key (borrowed), made (dynamic or not) when missing; null
    /// when the key holds another kind of object.
    SOpenGLES2VertexStream_VBO* GetVertexStream(uint64_t key, uint32_t dynamic);
    /// The index buffer kept for the key (borrowed), made when missing; null when the key holds
    /// another kind of object.
    SOpenGLES2IndexStream_IOB* GetIndexStream(uint64_t key);
    /// The dynamic vertex buffer of `slot` (0..8) in the frame's set (borrowed), made with its
    /// first storage on first use; null for another slot.
    SOpenGLES2VertexStream_VBO* GetDynamicVertexStream(uint32_t slot);
    /// The dynamic index buffer of `slot` (0..9) in the frame's set (borrowed), made with its
    /// first storage on first use; null for another slot.
    SOpenGLES2IndexStream_IOB* GetDynamicIndexStream(uint32_t slot);
    /// The declaration of the streams' combined element list (borrowed), made when missing;
    /// null when the set cannot be described (more than 16 streams, a missing stream). The
    /// vertex type is not read.
    SOpenGLES2VertexDecl* GetVertexDecl(uint32_t vertexType, SVertexStream* const* streams,
                                        int32_t count);
    /// How many declarations are kept.
    size_t GetVertexDeclCount() const { return m_vertexDecls.size(); }
    /// The GL format of an engine pixel format by the device's extensions into `glFormat`; the
    /// format actually used (22 for one the device cannot take).
    uint32_t GetGLFormat(uint32_t format, uint32_t* glFormat) const;
    /// The GL data type of an engine pixel format.
    uint32_t GetGLType(uint32_t format) const;
    /// The staging and scratch buffers of vertex and index transfers.
    SOpenGLES2StreamStaging& GetStreamStaging() { return m_streamStaging; }

    /// Set by uploads that bound GL buffers or textures themselves; the render interface binds
    /// its own again and clears them.
    uint32_t GetArrayBufferDirty() const { return m_arrayBufferDirty; }
    void SetArrayBufferDirty(uint32_t dirty) { m_arrayBufferDirty = dirty; }
    uint32_t GetIndexBufferDirty() const { return m_indexBufferDirty; }
    void SetIndexBufferDirty(uint32_t dirty) { m_indexBufferDirty = dirty; }
    uint32_t GetTextureBindingDirty() const { return m_textureBindingDirty; }
    void SetTextureBindingDirty(uint32_t dirty) { m_textureBindingDirty = dirty; }

    /// The render interface every frame draws through.
    SOpenGLES2RenderInterface& GetRenderInterface() { return m_renderInterface; }
    /// The GL state the next draw wants, and the mirror of what GL has; only the render
    /// interface changes them.
    SOpenGLES2DeviceState& GetPendingDeviceState() { return m_pendingDeviceState; }
    SOpenGLES2DeviceState& GetCurrentDeviceState() { return m_currentDeviceState; }
    /// Batching mode (0, 1 or 2) of dynamic vertex buffer `slot` (0..8), and of dynamic index
    /// buffer `slot` (0..9); 0 for another slot, which cannot be set.
    int32_t GetVertexSlotUsage(uint32_t slot) const;
    void SetVertexSlotUsage(uint32_t slot, int32_t mode);
    int32_t GetIndexSlotUsage(uint32_t slot) const;
    void SetIndexSlotUsage(uint32_t slot, int32_t mode);

    /// The rendering context (borrowed), or null before Init.
    SGLES2EAGLContext* GetContext() const { return m_context.get(); }
    /// Seconds summed over every Tick: the engine's shader time.
    float GetTotalTime() const { return m_totalTime; }
    /// Ticks so far; GPU objects record it when used.
    uint32_t GetFrameCounter() const { return m_frameCounter; }
    /// The low-memory state (nonzero: low memory).
    uint32_t GetLowMemState() const { return m_lowMemState; }
    /// 1 on the device that compiles no shaders at start.
    uint32_t GetSkipPreShader() const { return m_skipPreShader; }
    /// The frame buffer frames render into.
    uint32_t GetDefaultFrameBuffer() const { return m_defaultFrameBuffer; }
    /// 1 while the context's frame buffers may be used.
    uint32_t GetFrameBuffersValid() const { return m_frameBuffersValid; }
    /// Which set of dynamic buffers the frame fills (0 or 1), and the other one.
    uint32_t GetCurrentSet() const { return m_currentSet; }
    uint32_t GetOtherSet() const { return m_otherSet; }
    /// The rim-lighting parameter (4 floats).
    const float* GetRimLightingParam() const { return m_rimLightingParam; }
    /// The rim-lighting colour (RGBA, 4 floats).
    const float* GetRimLightingColor() const { return m_rimLightingColor; }
    /// The current quality row.
    const SEngineCapability& GetRenderSettings() const { return m_renderSettings; }
    /// The display size of the last SetDisplayMode, in pixels.
    uint32_t GetDisplayWidth() const { return m_displayWidth; }
    uint32_t GetDisplayHeight() const { return m_displayHeight; }
    /// Precision of generated shaders: 0 highp float and int, 1 mediump float, 2 mediump float
    /// and int. The device always has 2.
    static constexpr uint32_t PRECISION_LEVEL = 2;
    uint32_t GetPrecisionLevel() const { return PRECISION_LEVEL; }
    /// The vertex shader kept under `vertexKey` (borrowed), built from `config` on a miss;
    /// null when it cannot be built.
    SOpenGLES2VertexShader* GetVertexShader(uint32_t vertexKey, const SPreShaderConfig& config)
    {
        return m_shaderCache.GetVertexShader(vertexKey, config);
    }
    /// The pixel shader kept under `programKey` (borrowed), built from `config` on a miss;
    /// null when it cannot be built.
    SOpenGLES2PixelShader* GetPixelShader(uint32_t programKey, const SPreShaderConfig& config)
    {
        return m_shaderCache.GetPixelShader(programKey, config);
    }
    /// The program of `config` (borrowed), kept under its program key and linked on a miss;
    /// null when it cannot be built.
    SOpenGLES2Program* GetProgram(const SPreShaderConfig& config)
    {
        return m_shaderCache.GetProgram(config);
    }
    /// The compiled shaders and linked programs.
    const SOpenGLES2ShaderCache& GetShaderCache() const { return m_shaderCache; }

    /// Builds the program of every record of the pre-compile list (nothing on the device that
    /// skips it, which only leaves its cache file), draws once with each on the first start on
    /// this device, reports counts to `countCallback` (may be null) and texts to `progress`,
    /// then empties the list.
    void InitPreShader(SAdapterProgressCount countCallback, const SAdapterProgress* progress);
    /// One draw with `program` that is never presented, so the driver finishes its work on the
    /// program now; nothing for a null or failed program or while the application is inactive.
    void WarmUpProgram(const SOpenGLES2Program* program);
    /// The name of the file whose presence says the warm-up draws already ran on this device:
    /// the ASCII letters and digits of the device name, lower-cased, and ".program"; empty when
    /// the device name has none.
    std::string GetPreShaderMarkerName();

    /// The pre-compile list, by the program key of each record.
    const std::map<uint32_t, SPreShaderConfig>& GetPreShaderConfigs() const
    {
        return m_preShaderConfigs;
    }

private:
    SOpenGLES2Adapter();
    ~SOpenGLES2Adapter() override;

    void ReleaseResources();
    void ExpireResources();
    void ReleaseDynamicBuffers();
    // Destroys the render-target textures (1) or the textures without a frame buffer (0).
    void ReleaseTextures(uint32_t renderTargets);

    uint32_t m_refCount = 0;
    uint32_t m_deviceCaps[CAP_COUNT] = {};
    std::unique_ptr<SGLES2EAGLContext> m_context;
    std::map<uint64_t, std::unique_ptr<SOpenGLES2Resource>> m_resources;
    std::map<uint64_t, std::unique_ptr<SOpenGLES2VertexDecl>> m_vertexDecls;
    std::unique_ptr<SOpenGLES2VertexStream_VBO> m_dynamicVertexBuffers[2][DYNAMIC_VERTEX_SLOTS];
    std::unique_ptr<SOpenGLES2IndexStream_IOB> m_dynamicIndexBuffers[2][DYNAMIC_INDEX_SLOTS];
    int32_t m_dynamicUsage[DYNAMIC_VERTEX_SLOTS + DYNAMIC_INDEX_SLOTS] = {};
    uint32_t m_currentSet = 0;
    uint32_t m_otherSet = 1;
    float m_totalTime = 0.0f;
    uint32_t m_frameCounter = 0;
    float m_expiryTimer = 0.0f;
    std::map<uint32_t, SPreShaderConfig> m_preShaderConfigs;
    float m_rimLightingParam[4] = {0.4f, 1.0f, 0.8f, 0.0f};
    float m_rimLightingColor[4] = {1.0f, 1.0f, 1.0f, 0.0f};
    uint32_t m_defaultFrameBuffer = 0;
    SEngineCapability m_renderSettings;
    uint32_t m_displayWidth = 0;
    uint32_t m_displayHeight = 0;
    uint32_t m_lowMemState = 0;
    uint32_t m_skipPreShader = 0;
    uint32_t m_frameBuffersValid = 1;
    uint32_t m_extensions[SGLX_COUNT] = {};
    SOpenGLES2ShaderCache m_shaderCache{this};
    // After the maps: a material the interface lets go of may still release its GPU texture.
    SOpenGLES2RenderInterface m_renderInterface{this};
    SOpenGLES2DeviceState m_currentDeviceState;
    SOpenGLES2DeviceState m_pendingDeviceState;
    uint32_t m_arrayBufferDirty = 0;
    uint32_t m_indexBufferDirty = 0;
    uint32_t m_textureBindingDirty = 0;
    SOpenGLES2StreamStaging m_streamStaging;
};
