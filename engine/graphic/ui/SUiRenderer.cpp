/*
 * Carries the UI toolkit's calls to the render thread and applies them there to a registry of
 * textures and to the geometry batches. A public operation packs its arguments into a small struct
 * and posts it through the host with a static Exec function. That function copies the arguments
 * out again, finds the renderer through g_UiRenderer and calls either an underscore method or
 * m_geometry. The registry holds one reference on each object, given back when its id is destroyed
 * or when ReleaseTextures empties everything. DoRender ends a frame's recording by sending the
 * gathered glyphs and geometry ahead of the record that rebuilds the batches.
 */
#include "engine/graphic/ui/SUiRenderer.h"

#include <strings.h>

#include <cstring>
#include <string>

#include "engine/base/codec/SGuid.h"
#include "engine/base/core/SCRuntime.h"
#include "engine/base/math/SMath.h"
#include "engine/base/resource/IResourceHost.h"
#include "engine/base/resource/SGraphicObject.h"
#include "engine/base/resource/SResourceRegistry.h"
#include "engine/graphic/device/SViewport.h"
#include "engine/graphic/ui/IUiHost.h"
#include "engine/graphic/ui/SReadRecordArgs.h"
#include "engine/sceneapi/ITexture.h"

// The posted argument structs carry no renderer pointer, so the static executors reach the
// instance through this one.
std::atomic<SUiRenderer*> g_UiRenderer{nullptr};

namespace
{
// Bytes of the halves of a split resource name, terminator included.
constexpr uint32_t SPLIT_NAME_SIZE = 256;

// The text lies inside the struct because the record may run after the caller's string has gone.
// It has room for 63 characters and the terminator.
struct SCreateTextureArgs
{
    int32_t id;
    int32_t value;
    char name[SUiRenderer::NAME_SIZE];
};

// Holds the address by value for the same reason as the name above, up to 511 characters and the
// terminator.
struct SCreateTextureFromURLArgs
{
    int32_t id;
    char url[SUiRenderer::URL_SIZE];
};

struct STextureIdArgs
{
    int32_t id;
};

struct SKeyArgs
{
    uint32_t key;
};

// Screen coordinates with y downwards, in the order left, right, top, bottom. SIRect puts bottom
// before top, so the two must not be copied field by field in order.
struct SClipArgs
{
    int32_t left;
    int32_t right;
    int32_t top;
    int32_t bottom;
};

// Filled by position in AddRenderEffect, in another order than that method's parameters. Swapping
// x, y or effectId here would still compile and would mix up their values.
struct SEffectArgs
{
    int32_t x;
    int32_t y;
    int32_t effectId;
    uint32_t key;
};

// Whether the URL names an http or https address: nothing else is fetched.
int32_t IsWebAddress(const char* url)
{
    return strncasecmp(url, "http://", 7) == 0 || strncasecmp(url, "https://", 8) == 0 ? 1 : 0;
}

// A header-only record (the operations without arguments).
int32_t PostBare(IUiHost* host, SGraphicExecutor executor, const char* name)
{
    const SRecordHeader record{executor, 0};
    return host->PostCommandRecord(&record, static_cast<uint32_t>(sizeof(record)), 0, name);
}
} // namespace

// Looks the classes up once and prepares the batch buffers. It does not publish the instance in
// g_UiRenderer, and until that is set the executors do nothing.
SUiRenderer::SUiRenderer(IUiHost* host)
    : m_host(host), m_materialClass(SCRuntime::FindClass("SMaterial")),
      m_textureClass(SCRuntime::FindClass("STexture")),
      m_bitmapClass(SCRuntime::FindClass("SBitmapMaterial"))
{
    m_modelRects.reserve(12);
    // The four batch buffers are posted in place, so each needs its executor in the header before
    // its first flush.
    m_vertexBatch.header = SRecordHeader{&SUiRenderer::ExecAddBatchRenderData, 0};
    m_transformBatch.header = SRecordHeader{&SUiRenderer::ExecUpdateTransforms, 0};
    m_clearBatch.header = SRecordHeader{&SUiRenderer::ExecClearBatchRenderData, 0};
    m_glyphBatch.header = SRecordHeader{&SUiRenderer::ExecDrawBatchTexToFont, 0};
}

SUiRenderer::~SUiRenderer()
{
    ReleaseTextures();
    SUiRenderer* self = this;
    // Clears the global only while it still points at this renderer, so a successor already
    // published there stays. The exchange overwrites its first argument on failure, hence the
    // local copy of this.
    g_UiRenderer.compare_exchange_strong(self, nullptr);
}

uint32_t SUiRenderer::AddRef()
{
    return ++m_refCount;
}

uint32_t SUiRenderer::Release()
{
    // The count starts at 0, so a Release without an earlier AddRef ends here instead of wrapping
    // the unsigned count round.
    if (m_refCount == 0)
        return 0;
    if (--m_refCount != 0)
        return m_refCount;
    delete this;
    // A literal, because m_refCount went with the object.
    return 0;
}

int32_t SUiRenderer::IsThreaded() const
{
    return m_host != nullptr ? m_host->IsThreaded() : 0;
}

// Leaves every container empty and every fallback pointer null, so the destructor can run it again
// after an explicit call without releasing anything twice.
void SUiRenderer::ReleaseTextures()
{
    for (SGroupedInteractiveDesc& pending : m_pending)
        if (pending.billboard != nullptr)
            pending.billboard->Release();
    m_pending.clear();
    // Cleared without a Release: these billboards are also in m_textures, whose loop below gives
    // back their one reference.
    m_attackInfos.clear();
    m_headInfos.clear();
    // Fading head infos hold a reference of their own here, separate from the registry's.
    for (auto& entry : m_fading)
        if (entry.second != nullptr)
            entry.second->Release();
    m_fading.clear();
    m_modelView.reset();
    for (auto& entry : m_textures)
        if (entry.second != nullptr)
            entry.second->Release();
    m_textures.clear();
    m_pixelAddressed.clear();
    // Each final material goes before the colour it reads.
    for (int32_t i = 0; i < FALLBACK_COUNT; ++i)
    {
        if (m_fallbacks[i] != nullptr)
            m_fallbacks[i]->Release();
        if (m_fallbackColors[i] != nullptr)
            m_fallbackColors[i]->Release();
        m_fallbacks[i] = nullptr;
        m_fallbackColors[i] = nullptr;
    }
}

SGraphicObject* SUiRenderer::FindTexture(int32_t id) const
{
    // Uses find, since operator[] would insert a null entry for an unknown id and _CreateTexture
    // would then take that id as loaded.
    auto found = m_textures.find(id);
    return found != m_textures.end() ? found->second : nullptr;
}

// The texture registry.

int32_t SUiRenderer::CreateTexture(int32_t id, const char* name, int32_t value)
{
    if (name == nullptr)
        return 0;
    SCreateTextureArgs args{id, value, {}};
    SCopyRecordText(args.name, name);
    m_host->PostCommand(&SUiRenderer::ExecCreateTexture, args, 0, "CreateTexture");
    // 1 means the request was posted. Whether the material loads is known only when the record
    // runs, and a failure there shows up in the log.
    return 1;
}

int32_t SUiRenderer::_CreateTexture(int32_t id, const char* name)
{
    // An id already in use keeps its object and counts as success, even under a different name. To
    // replace it, the id must be destroyed first.
    if (m_textures.count(id) != 0)
        return 1;
    char className[SPLIT_NAME_SIZE] = {};
    char objectName[SPLIT_NAME_SIZE] = {};
    // Splits a name such as "button.SMaterial" into the class "SMaterial" and the object "button".
    if (name == nullptr ||
        SSplitFileExt(name, className, SPLIT_NAME_SIZE, objectName, SPLIT_NAME_SIZE) == 0)
    {
        SGraphicOutputLine(std::string("Warning: Ui Material ") + (name != nullptr ? name : "") +
                           " Invalid");
        return 0;
    }
    SGraphicObject* object =
        SResourceFindOrCreate(m_host->GetResourceRegistry(), className, objectName, 1);
    // Only materials are accepted under a name. If the SMaterial class was not found at
    // construction, every new name is refused here.
    if (object == nullptr || m_materialClass == nullptr || object->IsKindOf(m_materialClass) == 0)
    {
        // The object came with a reference; as it is not registered, that reference has to be
        // given back.
        if (object != nullptr)
            object->Release();
        SGraphicOutputLine(std::string("Warning: CacheResObject Failed ClassName ") + className +
                           "ObjectName " + objectName);
        return 0;
    }
    m_textures[id] = object; // the reference SResourceFindOrCreate gave
    m_pixelAddressed.insert(id);
    return 1;
}

void SUiRenderer::ExecCreateTexture(SGraphic*, const uint8_t* record, uint32_t size)
{
    SCreateTextureArgs args;
    SUiRenderer* renderer = g_UiRenderer.load();
    // The args are uninitialised until the read succeeds, so a failed read must return before they
    // are touched.
    if (renderer == nullptr || SReadRecordArgs(record, size, &args) == 0)
        return;
    // Ends the text at the last byte whatever the record held, so reading the name cannot run past
    // the array.
    args.name[sizeof(args.name) - 1] = '\0';
    renderer->_CreateTexture(args.id, args.name);
}

int32_t SUiRenderer::CreateTextureFromURL(int32_t id, const char* url)
{
    if (url == nullptr || url[0] == '\0')
        return 0;
    SCreateTextureFromURLArgs args{id, {}};
    SCopyRecordText(args.url, url);
    m_host->PostCommand(&SUiRenderer::ExecCreateTextureFromURL, args, 0, "CreateTextureFromURL");
    return 1;
}

int32_t SUiRenderer::_CreateTextureFromURL(int32_t id, const char* url)
{
    if (m_textures.count(id) != 0)
        return 1;
    // The address comes from UI scripts: only web addresses are fetched, never a local file
    // or another scheme.
    SGraphicObject* object = nullptr;
    // A refused address leaves object null and falls into the same failure path as a failed
    // creation.
    if (url != nullptr && IsWebAddress(url))
    {
        // A fresh GUID as the name makes the registry create a new object, so two ids with the
        // same URL get separate textures.
        char name[256] = {};
        SNewGuidString(name);
        object = SResourceFindOrCreate(m_host->GetResourceRegistry(), "STexture", name, 1);
    }
    // The cast of a null object gives null, and that test comes first, so IsKindOf is not called
    // on a null object.
    ITexture* texture = dynamic_cast<ITexture*>(object);
    if (texture == nullptr || object->IsKindOf(m_textureClass) == 0)
    {
        if (object != nullptr)
            object->Release();
        SGraphicOutputLine(std::string("Create Texture From: ") + (url != nullptr ? url : "") +
                           " Failed!");
        return 0;
    }
    texture->SetAddressing(3, 3);
    // url is not null here: an object exists only if the address test above passed.
    texture->SetUrl(url);
    texture->SetLoadState(2);
    m_textures[id] = object;
    m_pixelAddressed.insert(id);
    return 1;
}

void SUiRenderer::ExecCreateTextureFromURL(SGraphic*, const uint8_t* record, uint32_t size)
{
    SCreateTextureFromURLArgs args;
    SUiRenderer* renderer = g_UiRenderer.load();
    if (renderer == nullptr || SReadRecordArgs(record, size, &args) == 0)
        return;
    args.url[sizeof(args.url) - 1] = '\0';
    renderer->_CreateTextureFromURL(args.id, args.url);
}

void SUiRenderer::DestroyTexture(int32_t id)
{
    m_host->PostCommand(&SUiRenderer::ExecDestroyTexture, STextureIdArgs{id}, 0, "DestroyTexture");
}

// An unknown id is ignored, so destroying the same id twice has no further effect.
void SUiRenderer::_DestroyTexture(int32_t id)
{
    auto found = m_textures.find(id);
    if (found == m_textures.end())
        return;
    // Kept before the erase, which invalidates the iterator. The Release comes last, when the maps
    // below no longer list the id.
    SGraphicObject* texture = found->second;
    // This map shares the registry's reference, so an entry left behind would point to an object
    // that may be gone.
    m_attackInfos.erase(id);
    m_textures.erase(found);
    m_pixelAddressed.erase(id);
    if (texture != nullptr)
        texture->Release();
}

void SUiRenderer::ExecDestroyTexture(SGraphic*, const uint8_t* record, uint32_t size)
{
    STextureIdArgs args;
    SUiRenderer* renderer = g_UiRenderer.load();
    if (renderer != nullptr && SReadRecordArgs(record, size, &args) != 0)
        renderer->_DestroyTexture(args.id);
}

// The render queue, clips and effects.

void SUiRenderer::AddRenderQueue(uint32_t key)
{
    m_host->PostCommand(&SUiRenderer::ExecAddRenderQueue, SKeyArgs{key}, 0, "AddRenderQueue");
}

void SUiRenderer::ExecAddRenderQueue(SGraphic*, const uint8_t* record, uint32_t size)
{
    SKeyArgs args;
    SUiRenderer* renderer = g_UiRenderer.load();
    if (renderer != nullptr && SReadRecordArgs(record, size, &args) != 0)
        renderer->m_geometry.AddRenderQueue(args.key);
}

void SUiRenderer::StartClip(int32_t left, int32_t right, int32_t top, int32_t bottom)
{
    m_host->PostCommand(&SUiRenderer::ExecStartClip, SClipArgs{left, right, top, bottom}, 0,
                        "StartClip");
}

void SUiRenderer::ExecStartClip(SGraphic*, const uint8_t* record, uint32_t size)
{
    SClipArgs args;
    SUiRenderer* renderer = g_UiRenderer.load();
    if (renderer == nullptr || SReadRecordArgs(record, size, &args) == 0)
        return;
    // The size is read when the record runs, not when it was posted. It is needed because the clip
    // comes with y downwards and is kept with its origin at the bottom left. Without a main view,
    // 0 x 0 is passed on.
    const SViewport* view = renderer->m_host != nullptr ? renderer->m_host->GetMainView() : nullptr;
    const int32_t width = view != nullptr ? static_cast<int32_t>(view->Width) : 0;
    const int32_t height = view != nullptr ? static_cast<int32_t>(view->Height) : 0;
    renderer->m_geometry.StartClip(args.left, args.right, args.top, args.bottom, width, height);
}

void SUiRenderer::FinishClip()
{
    PostBare(m_host, &SUiRenderer::ExecFinishClip, "FinishClip");
}

void SUiRenderer::ExecFinishClip(SGraphic*, const uint8_t*, uint32_t)
{
    if (SUiRenderer* renderer = g_UiRenderer.load())
        renderer->m_geometry.FinishClip();
}

void SUiRenderer::AddRenderEffect(uint32_t key, int32_t effectId, int32_t x, int32_t y)
{
    // A key cleared earlier in this frame must be gone before its effect arrives.
    FlushClearBatchRenderData();
    m_host->PostCommand(&SUiRenderer::ExecAddRenderEffect, SEffectArgs{x, y, effectId, key}, 0,
                        "AddRenderEffect");
}

void SUiRenderer::ExecAddRenderEffect(SGraphic*, const uint8_t* record, uint32_t size)
{
    SEffectArgs args;
    SUiRenderer* renderer = g_UiRenderer.load();
    if (renderer != nullptr && SReadRecordArgs(record, size, &args) != 0)
        renderer->m_geometry.AddRenderEffect(args.key, args.effectId, args.x, args.y);
}

void SUiRenderer::RemoveRenderEffect(uint32_t key)
{
    m_host->PostCommand(&SUiRenderer::ExecRemoveRenderEffect, SKeyArgs{key}, 0,
                        "RemoveRenderEffect");
}

void SUiRenderer::ExecRemoveRenderEffect(SGraphic*, const uint8_t* record, uint32_t size)
{
    SKeyArgs args;
    SUiRenderer* renderer = g_UiRenderer.load();
    if (renderer != nullptr && SReadRecordArgs(record, size, &args) != 0)
        renderer->m_geometry.RemoveRenderEffect(args.key);
}

void SUiRenderer::ClearRenderQueue()
{
    PostBare(m_host, &SUiRenderer::ExecClearRenderQueue, "ClearRenderQueue");
}

void SUiRenderer::ExecClearRenderQueue(SGraphic*, const uint8_t*, uint32_t)
{
    if (SUiRenderer* renderer = g_UiRenderer.load())
        renderer->m_geometry.ClearRenderQueue();
}

void SUiRenderer::DestoryGeomeBuffer(uint32_t key)
{
    m_host->PostCommand(&SUiRenderer::ExecDestoryGeomeBuffer, SKeyArgs{key}, 0,
                        "DestoryGeomeBuffer");
}

void SUiRenderer::ExecDestoryGeomeBuffer(SGraphic*, const uint8_t* record, uint32_t size)
{
    SKeyArgs args;
    SUiRenderer* renderer = g_UiRenderer.load();
    if (renderer != nullptr && SReadRecordArgs(record, size, &args) != 0)
        renderer->m_geometry.DestoryGeomeBuffer(args.key);
}

void SUiRenderer::DoRender()
{
    // Glyphs first: the frame's text must find its texels. Then the geometry batches in their
    // order, blocking, so that the rebuild sees all of them.
    DrawBatchTexToFont();
    FlushGeometryBatches();
    PostBare(m_host, &SUiRenderer::ExecDoRender, "DoRender");
}

// Only brings the batch list and its vertex stream up to date; the drawing is done later by
// RenderUiPass.
void SUiRenderer::ExecDoRender(SGraphic*, const uint8_t*, uint32_t)
{
    if (SUiRenderer* renderer = g_UiRenderer.load())
        renderer->m_geometry.BuildRenderBatches();
}

// Builds the buffer's forward matrix, inverts it and applies it to the point in place. With
// translation (100, 50, 0), no rotation, a zero pivot and unit scale, (130, 70, 0) becomes (30,
// 20, 0). It posts nothing and reads no member, so the result is there on return.
void SUiRenderer::ComputeAnimTextureTransform(SVector3* point, const SVector3& translation,
                                              const SVector3& rotation, const SVector3& pivot,
                                              const SVector3& scale) const
{
    if (point == nullptr)
        return;
    SMatrix4 inverse;
    // A scale of 0 on one axis, for instance, has no inverse. The caller gets no sign of this
    // beyond the unchanged point.
    if (SMatrixInverse(SUiTransform::MainMatrix(translation, rotation, pivot, scale), &inverse) ==
        0)
        return;
    STransformPointsProjected(inverse, point, point, 1);
}
