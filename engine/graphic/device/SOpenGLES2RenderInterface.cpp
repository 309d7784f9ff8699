/*
 * Turns the engine's render calls into GL calls and a stack of state snapshots. Viewport, target,
 * clear, depth bias and scissor calls reach GL at once, while transforms, lights, fog, materials
 * and streams are recorded, mostly in the top snapshot, for a later draw. PushState copies the
 * top; PopState goes back to the entry below and restores its frame buffer and viewport in GL.
 * SetMaterial fills the top with pooled, reference-counted material states, and the stream setters
 * take GPU buffers from the adapter, refreshing stale ones. BeginFrame and EndFrame push and pop
 * the entry a frame works in.
 */
#include "engine/graphic/device/SOpenGLES2RenderInterface.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <initializer_list>

#include "engine/base/math/SMath.h"
#include "engine/base/resource/IResourceHost.h"
#include "engine/base/resource/SGraphicObject.h"
#include "engine/graphic/device/IMaterialSource.h"
#include "engine/graphic/device/SFilterInfo.h"
#include "engine/graphic/device/SGLDispatch.h"
#include "engine/graphic/device/SGetMaterial.h"
#include "engine/graphic/device/SIndexStream.h"
#include "engine/graphic/device/SOpenGLES2Adapter.h"
#include "engine/graphic/device/SOpenGLES2IndexStream_IOB.h"
#include "engine/graphic/device/SOpenGLES2Resource.h"
#include "engine/graphic/device/SOpenGLES2Texture.h"
#include "engine/graphic/device/SOpenGLES2VertexStream_VBO.h"
#include "engine/graphic/device/SRenderLight.h"
#include "engine/graphic/device/SVertexStream.h"

namespace
{
// Dynamic batching modes of a slot.
constexpr int32_t USAGE_DIRECT = 0;
// The Update calls hand their streams to the staging area; nothing goes to the GL buffer yet.
constexpr int32_t USAGE_GATHER = 1;
// The batch is in the GL buffer, so setting one of its streams uploads nothing more.
constexpr int32_t USAGE_FLUSHED = 2;

// Vertex types whose lit drawing is decided when the stream is bound (skinned meshes).
constexpr uint32_t VERTEX_TYPE_SKINNED = 12;
constexpr uint32_t VERTEX_TYPE_SKINNED_NORMAL_MAP = 18;

// An 0xAARRGGBB colour as RGBA floats; a missing colour is 0.
void ColorToFloats(const uint32_t* color, float* rgba)
{
    // 0x80FF0000 gives red 1.0, green and blue 0.0 and alpha 128 / 255, about 0.502.
    const uint32_t argb = color != nullptr ? *color : 0;
    rgba[0] = static_cast<float>((argb >> 16) & 0xFF) / 255.0f;
    rgba[1] = static_cast<float>((argb >> 8) & 0xFF) / 255.0f;
    rgba[2] = static_cast<float>(argb & 0xFF) / 255.0f;
    rgba[3] = static_cast<float>((argb >> 24) & 0xFF) / 255.0f;
}

// 1 when `bound` is a GPU object that goes: `resource` itself, or any object when that is null.
template <class T> uint32_t Forgets(T* bound, const SOpenGLES2Resource* resource)
{
    if (bound == nullptr)
        return 0;
    // The cast brings the derived pointer to the common base, so buffers and textures can be
    // compared with the same `resource`.
    return resource == nullptr || static_cast<const SOpenGLES2Resource*>(bound) == resource ? 1 : 0;
}

// A size the quality row may enlarge by 3/2, as a GL size.
int32_t TargetSize(uint32_t size, int32_t enlarge)
{
    // An enlarged 1024 becomes 1536. The 64-bit product cannot wrap, and the cap keeps the result
    // from turning negative in the cast.
    const uint64_t scaled = enlarge != 0 ? uint64_t(size) * 3 / 2 : size;
    return static_cast<int32_t>(std::min<uint64_t>(scaled, INT32_MAX));
}
} // namespace

SOpenGLES2RenderInterface::SOpenGLES2RenderInterface(SOpenGLES2Adapter* adapter)
    : m_adapter(adapter)
{
}

SOpenGLES2RenderInterface::~SOpenGLES2RenderInterface()
{
    // Every state still held goes back to the pool, which deletes them all.
    for (SOpenGLES2SavedState& snapshot : m_snapshots)
        ReleaseMaterialStates(snapshot);
    // Setting no mask drops the reference held on the present one.
    SetViewportMask(nullptr);
    // The interface holds a reference on each shadow scratch material; those that are null hold
    // nothing.
    for (IMaterialSource* scratch : {m_shadowFinal, m_shadowDiffuseColor, m_shadowColor})
        if (scratch != nullptr)
            scratch->GetMaterialObject()->Release();
}

// ---- The snapshot stack ----

void SOpenGLES2RenderInterface::BeginFrame(int32_t width, int32_t height)
{
    // Entry 0 describes the screen and is what the frame's last pop returns to. Only its viewport
    // and frame buffer are reset here; its other values carry over. The push then makes entry 1
    // the one the setters write to, so entry 0 keeps the screen's values while targets change.
    SOpenGLES2SavedState& base = m_snapshots[0];
    base.ViewportX = 0;
    base.ViewportY = 0;
    base.ViewportWidth = width;
    base.ViewportHeight = height;
    base.FrameBuffer = m_adapter->GetDefaultFrameBuffer();
    m_stackDepth = 0;
    m_currentSnapshot = &base;
    PushState();
}

void SOpenGLES2RenderInterface::EndFrame()
{
    // Takes back the push of BeginFrame. With balanced pushes this reaches entry 0, which rebinds
    // the default frame buffer if another target was still set.
    PopState();
}

void SOpenGLES2RenderInterface::PushState()
{
    // The frame itself uses two entries; callers keep at most 30 pushes outstanding.
    if (m_stackDepth + 1 >= STACK_SIZE)
        return;
    SOpenGLES2SavedState& next = m_snapshots[m_stackDepth + 1];
    // Empty unless a frame began over unbalanced pushes: what it held is let go, not lost.
    ReleaseMaterialStates(next);
    // The copy shares the material states instead of cloning them, so each one gains a reference,
    // and a change made through one snapshot shows in the other. The release above has to come
    // first, because the copy overwrites the pointers it needs.
    next = *m_currentSnapshot;
    for (uint32_t i = 0; i < next.MaterialStateCount; ++i)
        if (next.MaterialStates[i] != nullptr)
            ++next.MaterialStates[i]->RefCount;
    ++m_stackDepth;
    m_currentSnapshot = &next;
}

void SOpenGLES2RenderInterface::PopState()
{
    // The base entry cannot be popped, so a surplus call does nothing.
    if (m_stackDepth == 0)
        return;
    SOpenGLES2SavedState& left = *m_currentSnapshot;
    --m_stackDepth;
    // The entry below becomes current before any GL work, because SetViewport records into the
    // current snapshot.
    m_currentSnapshot = &m_snapshots[m_stackDepth];
    const SOpenGLES2SavedState& top = *m_currentSnapshot;

    if (left.FrameBuffer != top.FrameBuffer)
    {
        const SGLDispatch& gl = SGLGetDispatch();
        // The target drawn into is done with: its depth and stencil need not be kept.
        if (m_adapter->HasExtension(SGLX_EXT_discard_framebuffer) != 0 &&
            gl.DiscardFramebufferEXT != nullptr)
        {
            const GLenum attachments[2] = {GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT};
            // This acts on the frame buffer bound at the moment, so it has to come before the bind
            // below. Colour is not listed, so the image just drawn is kept.
            gl.DiscardFramebufferEXT(GL_FRAMEBUFFER, 2, attachments);
        }
        gl.BindFramebuffer(GL_FRAMEBUFFER, top.FrameBuffer);
        SetViewport(top.ViewportX, top.ViewportY, top.ViewportWidth, top.ViewportHeight);
    }
    else if (left.ViewportX != top.ViewportX || left.ViewportY != top.ViewportY ||
             left.ViewportWidth != top.ViewportWidth || left.ViewportHeight != top.ViewportHeight)
    {
        SetViewport(top.ViewportX, top.ViewportY, top.ViewportWidth, top.ViewportHeight);
    }
    // Only this entry's references are given back: a state shared with the entry below lives on
    // through that entry's own count. The stream pointers are left in place, which is why
    // ForgetResource searches popped entries too.
    ReleaseMaterialStates(left);
}

void SOpenGLES2RenderInterface::ReleaseMaterialStates(SOpenGLES2SavedState& snapshot)
{
    // Walks the whole array and not just the counted part; ReleaseState ignores the empty places.
    // Each place is set to null so that a second call cannot drop the same reference twice.
    for (SOpenGLES2MaterialState*& state : snapshot.MaterialStates)
    {
        m_statePool.ReleaseState(state);
        state = nullptr;
    }
    snapshot.MaterialStateCount = 0;
}

void SOpenGLES2RenderInterface::ForgetResource(const SOpenGLES2Resource* resource)
{
    // Entries above the present depth are searched as well, since a popped entry still holds its
    // old buffer pointers.
    for (SOpenGLES2SavedState& snapshot : m_snapshots)
        ForgetResource(snapshot, resource);
    // A buffer going binds 0 to its target: the next draw binds its vertex buffer again.
    m_adapter->SetArrayBufferDirty(1);
}

void SOpenGLES2RenderInterface::ForgetResource(SOpenGLES2SavedState& snapshot,
                                               const SOpenGLES2Resource* resource)
{
    uint32_t lostBuffer = Forgets(snapshot.IndexBuffer, resource);
    if (lostBuffer != 0)
        snapshot.IndexBuffer = nullptr;
    for (SOpenGLES2VertexStream_VBO*& stream : snapshot.Streams)
    {
        if (Forgets(stream, resource) != 0)
        {
            stream = nullptr;
            lostBuffer = 1;
        }
    }
    // Losing one buffer, index or vertex, voids the whole set: the count stays 0 until streams are
    // set again.
    if (lostBuffer != 0)
        snapshot.StreamCount = 0;
    // The declaration is not compared with `resource`; it is dropped only when everything goes.
    if (resource == nullptr)
        snapshot.VertexDecl = nullptr;
    for (uint32_t i = 0; i < snapshot.MaterialStateCount; ++i)
    {
        SOpenGLES2MaterialState* state = snapshot.MaterialStates[i];
        // The search covers the full sampler array and does not rely on SamplerCount. A state
        // shared by several snapshots is visited more than once, which does no harm, as its
        // pointers are null by then.
        for (uint32_t j = 0; state != nullptr && j < SOpenGLES2MaterialState::MAX_SAMPLERS; ++j)
        {
            SOpenGLES2Sampler& sampler = state->Samplers[j];
            for (SOpenGLES2Texture** texture :
                 {&sampler.Texture, &sampler.AlphaTexture, &sampler.NoiseTexture,
                  &sampler.ViewportMaskTexture})
                if (Forgets(*texture, resource) != 0)
                    *texture = nullptr;
        }
    }
}

// ---- Operations that act at once ----

void SOpenGLES2RenderInterface::SetViewport(int32_t x, int32_t y, int32_t width, int32_t height)
{
    // Sent even when nothing changed, and recorded so that PopState can tell whether the viewport
    // has to be put back.
    SGLGetDispatch().Viewport(x, y, width, height);
    m_currentSnapshot->ViewportX = x;
    m_currentSnapshot->ViewportY = y;
    m_currentSnapshot->ViewportWidth = width;
    m_currentSnapshot->ViewportHeight = height;
}

void SOpenGLES2RenderInterface::Clear(uint32_t colorFlag, const uint32_t* color, uint32_t depthFlag,
                                      uint32_t stencilFlag, uint32_t stencilValue, float depth)
{
    // A GL clear obeys the write masks, so the mask of each requested buffer is opened first. The
    // adapter's record of the device state is changed along with GL, or it would no longer match
    // the driver.
    const SGLDispatch& gl = SGLGetDispatch();
    SOpenGLES2DeviceState& current = m_adapter->GetCurrentDeviceState();
    GLbitfield bits = 0;
    if (colorFlag != 0)
    {
        // The scissor box would limit the clear to a part of the target. The test stays off
        // afterwards, so a caller that still needs it has to call SetScissor again.
        gl.Disable(GL_SCISSOR_TEST);
        gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        std::fill(std::begin(current.ColorMask), std::end(current.ColorMask), uint8_t(1));
        float rgba[4];
        ColorToFloats(color, rgba);
        gl.ClearColor(rgba[0], rgba[1], rgba[2], rgba[3]);
        bits |= GL_COLOR_BUFFER_BIT;
    }
    if (depthFlag != 0)
    {
        gl.ClearDepthf(depth);
        gl.DepthMask(GL_TRUE);
        current.DepthWrite = 1;
        // The pending state is changed too, so that it agrees with the mask just opened.
        m_adapter->GetPendingDeviceState().DepthWrite = 1;
        gl.Enable(GL_DEPTH_TEST);
        bits |= GL_DEPTH_BUFFER_BIT;
    }
    if (stencilFlag != 0)
    {
        // With all mask bits set, the whole stencil value is written and none of the old bits
        // survive.
        gl.StencilMask(0xFFFFFFFF);
        gl.ClearStencil(static_cast<GLint>(stencilValue));
        bits |= GL_STENCIL_BUFFER_BIT;
    }
    // Without any flag the bits are 0, and GL clears nothing.
    gl.Clear(bits);
}

int32_t SOpenGLES2RenderInterface::SetRenderTarget(IMaterialSource* target)
{
    // Looking the texture up this way also uploads a stale one and marks it as used in this frame,
    // before it is bound as a target.
    SOpenGLES2Texture* texture = GetMaterialTexture(target);
    if (texture == nullptr)
    {
        SGraphicOutputLine("Warning: SetRenderTarget Failed! ");
        return 0;
    }
    // A texture without a frame buffer, or one that is already the target, leaves the binding and
    // the viewport as they are and still counts as success.
    const uint32_t frameBuffer = texture->GetFrameBufferName();
    if (frameBuffer == 0 || frameBuffer == m_currentSnapshot->FrameBuffer)
        return 1;
    SGLGetDispatch().BindFramebuffer(GL_FRAMEBUFFER, frameBuffer);
    // The snapshot records what is bound, so that a later PopState can see that the target has to
    // change back.
    m_currentSnapshot->FrameBuffer = frameBuffer;
    // Enlarged targets have storage of 3/2 their size: the viewport covers all of it.
    const int32_t enlarge = m_adapter->GetRenderSettings().DownSampleEnable;
    // With enlarging on, a 1280 x 720 target gets a viewport of 1920 x 1080. This replaces
    // whatever viewport the caller had set, so a smaller one has to be set after the target.
    SetViewport(0, 0, TargetSize(texture->GetWidth(), enlarge),
                TargetSize(texture->GetHeight(), enlarge));
    return 1;
}

void SOpenGLES2RenderInterface::SetDepthBias(uint32_t flag, float factor, float units)
{
    // The bias is not part of a snapshot: it stays in GL across PushState and PopState until the
    // next call here.
    const SGLDispatch& gl = SGLGetDispatch();
    if (flag != 0)
    {
        gl.Enable(GL_POLYGON_OFFSET_FILL);
        gl.PolygonOffset(factor, units);
    }
    else
    {
        gl.Disable(GL_POLYGON_OFFSET_FILL);
        gl.PolygonOffset(0.0f, 0.0f);
    }
}

int32_t SOpenGLES2RenderInterface::SetScissor(uint32_t flag, int32_t top, int32_t bottom,
                                              int32_t left, int32_t right)
{
    // GL takes a corner and a size: top 20, bottom 120, left 10 and right 210 become the corner
    // (10, 20) with 200 x 100 pixels. Like the depth bias, the box is not in the snapshots, so
    // PopState does not bring an earlier one back.
    const SGLDispatch& gl = SGLGetDispatch();
    if (flag != 0)
    {
        gl.Enable(GL_SCISSOR_TEST);
        // The differences of extreme values do not fit: they wrap, as GL's own sizes would.
        gl.Scissor(left, top, static_cast<GLsizei>(int64_t(right) - left),
                   static_cast<GLsizei>(int64_t(bottom) - top));
    }
    else
    {
        gl.Disable(GL_SCISSOR_TEST);
    }
    return 1;
}

// ---- Setters: the top snapshot and the interface's own values only ----

void SOpenGLES2RenderInterface::SetCullMode(uint32_t mode)
{
    m_currentSnapshot->CullMode = mode;
}

void SOpenGLES2RenderInterface::SetAmbientColor(const uint32_t* color)
{
    ColorToFloats(color, m_currentSnapshot->AmbientColor);
}

void SOpenGLES2RenderInterface::SetLighting(uint32_t enable, uint32_t doubleModulate,
                                            uint32_t vertexColorModulate, uint32_t doubleIntensity,
                                            IMaterialSource* lightMap, uint32_t lightMapTexCoord)
{
    SOpenGLES2SavedState& top = *m_currentSnapshot;
    top.LightingEnable = enable;
    top.DoubleModulate = doubleModulate;
    top.VertexColorModulate = vertexColorModulate;
    top.DoubleIntensity = doubleIntensity;
    // No reference is taken on the light map here; the snapshot only keeps the pointer.
    top.LightMap = lightMap;
    top.LightMapTexCoord = lightMapTexCoord;
    // Switching lighting off forgets the lights too, so after switching it on again SetLight has
    // to supply them anew.
    if (enable == 0)
    {
        top.HasDirLight = 0;
        top.HasPointLight = 0;
    }
}

void SOpenGLES2RenderInterface::SetLight(uint32_t index, const SRenderLight* light)
{
    SOpenGLES2SavedState& top = *m_currentSnapshot;
    // The index is checked before the record, so a number out of range changes nothing even when
    // `light` is null.
    if (index >= MAX_LIGHTS)
        return;
    // No record: no lights, and nothing of a record is read.
    if (light == nullptr)
    {
        top.HasDirLight = 0;
        top.HasPointLight = 0;
        return;
    }
    // Kinds other than point and directional are not drawn: nothing of them counts.
    if (light->Kind >= SRenderLight::KIND_OTHER)
        return;
    // The render settings can switch point lights off; directional ones are still taken.
    if (m_adapter->GetRenderSettings().PointLightEnable == 0 &&
        light->Kind != SRenderLight::KIND_DIRECTIONAL)
        return;
    // Lights are set in ascending order whenever they change: index 0 starts the set anew.
    if (index == 0)
    {
        top.HasDirLight = 0;
        top.HasPointLight = 0;
    }
    if (light->Kind == SRenderLight::KIND_DIRECTIONAL)
    {
        // The direction is turned into view space with the view matrix of this moment, so the view
        // has to be set before the lights, and a later change of it does not update the stored
        // value. When a set has several directional lights, the last one wins.
        const SVector3 direction{light->Direction[0], light->Direction[1], light->Direction[2]};
        const SVector3 view = STransformDirection(top.View, direction);
        top.HasDirLight = 1;
        top.DirLight.ViewDirection[0] = view.x;
        top.DirLight.ViewDirection[1] = view.y;
        top.DirLight.ViewDirection[2] = view.z;
        std::memcpy(top.DirLight.Direction, light->Direction, sizeof(top.DirLight.Direction));
        ColorToFloats(&light->Color, top.DirLight.Color);
    }
    else if (light->Kind == SRenderLight::KIND_POINT && top.HasPointLight == 0)
    {
        // The first point light of a set wins: once HasPointLight is set, later ones are passed
        // over until index 0 starts a new set. Its position is stored in view space and depends on
        // the present view matrix just as the direction does.
        const SVector3 position[1] = {{light->Position[0], light->Position[1], light->Position[2]}};
        SVector3 view[1];
        STransformPointsProjected(top.View, view, position, 1);
        top.HasPointLight = 1;
        top.PointLight.ViewPosition[0] = view[0].x;
        top.PointLight.ViewPosition[1] = view[0].y;
        top.PointLight.ViewPosition[2] = view[0].z;
        top.PointLight.Range = light->Range;
        ColorToFloats(&light->Color, top.PointLight.Color);
    }
}

void SOpenGLES2RenderInterface::SetFog(uint32_t enable, const uint32_t* color, float start,
                                       float end)
{
    SOpenGLES2SavedState& top = *m_currentSnapshot;
    top.FogEnable = enable;
    // Kept packed, unlike the ambient colour, which is stored as floats; a missing colour is 0 in
    // both.
    top.FogColor = color != nullptr ? *color : 0;
    top.FogStart = start;
    top.FogEnd = end;
}

void SOpenGLES2RenderInterface::SetTransform(uint32_t kind, const SMatrix4* matrix)
{
    // Null keeps the matrix already set; it does not reset it to identity.
    if (matrix == nullptr)
        return;
    switch (kind)
    {
    case 0:
        m_currentSnapshot->World = *matrix;
        break;
    // Lights already stored in view space are not recomputed, so they have to be set again after
    // the view changes.
    case 1:
        m_currentSnapshot->View = *matrix;
        break;
    case 2:
        m_currentSnapshot->Projection = *matrix;
        break;
    // Kinds above 2 are ignored.
    default:
        break;
    }
}

void SOpenGLES2RenderInterface::SetBoneMatrices(int32_t count, const SMatrix4* matrices)
{
    // A negative count would copy a negative size: it keeps none.
    const uint32_t kept =
        matrices != nullptr
            ? std::min<uint32_t>(static_cast<uint32_t>(std::max(count, 0)), MAX_BONES)
            : 0;
    // The palette belongs to the interface and not to a snapshot, so PushState and PopState leave
    // it alone. A count above MAX_BONES is cut to it. Null or a count of 0 or less sets the count
    // to 0 but leaves the old matrices in the array, so readers have to go by the count.
    m_boneCount = kept;
    if (kept != 0)
        std::copy(matrices, matrices + kept, m_bonePalette);
}

void SOpenGLES2RenderInterface::SetDepthFuncOverride(uint32_t flag, int32_t compareIndex)
{
    // Held outside the snapshots as well: the override lasts until it is set again, whatever is
    // pushed or popped.
    m_depthFuncOverride = flag;
    m_depthFuncOverrideIndex = compareIndex;
}

void SOpenGLES2RenderInterface::SetDepthOfField(uint32_t flag, float nearDistance,
                                                float focusDistance, float farDistance)
{
    m_depthOfField = flag;
    // The order near, focus, far is fixed by index, and whoever reads the array depends on it.
    m_dofParams[0] = nearDistance;
    m_dofParams[1] = focusDistance;
    m_dofParams[2] = farDistance;
}

void SOpenGLES2RenderInterface::SetViewportMask(IMaterialSource* mask)
{
    // The new one is held first: the same mask set again must not go in between.
    SGraphicObject* added = mask != nullptr ? mask->GetMaterialObject() : nullptr;
    if (added != nullptr)
        added->AddRef();
    SGraphicObject* dropped =
        m_viewportMask != nullptr ? m_viewportMask->GetMaterialObject() : nullptr;
    // The reference is held on the material's object. A mask without one counts as no mask, since
    // nothing would keep it alive.
    m_viewportMask = added != nullptr ? mask : nullptr;
    if (dropped != nullptr)
        dropped->Release();
}

// ---- Materials ----

SOpenGLES2Texture* SOpenGLES2RenderInterface::GetMaterialTexture(IMaterialSource* material)
{
    if (material == nullptr)
        return nullptr;
    // NO_TEXTURE is checked before the adapter is asked, so a material without a texture causes no
    // lookup.
    const uint64_t handle = material->GetTextureHandle();
    if (handle == IMaterialSource::NO_TEXTURE)
        return nullptr;
    SOpenGLES2Texture* texture = m_adapter->GetTexture(handle);
    if (texture == nullptr)
        return nullptr;
    // The GPU copy is current while its revision equals the source's flags. When they differ, the
    // material has to offer a texture source to upload from; without one, or when the upload
    // fails, the caller gets null and not the outdated image.
    if (texture->GetRevision() != material->GetTextureFlags())
    {
        ITextureSource* source = material->AsTextureSource();
        if (source == nullptr || texture->Upload(source) == 0)
            return nullptr;
    }
    // Reached only when the texture is handed out, so a failed upload does not mark it as used.
    Touch(texture);
    return texture;
}

int32_t SOpenGLES2RenderInterface::SetMaterial(IMaterialSource* material)
{
    SOpenGLES2SavedState& top = *m_currentSnapshot;
    // The old states go first. Snapshots below that share them keep them through their own
    // references, so a material set after a push does not disturb the one set before it.
    ReleaseMaterialStates(top);
    // Compiling starts from one state with the base values. AllocState returns it with a count of
    // 1, and that reference is this snapshot's, so none is added here.
    top.MaterialStates[0] = m_statePool.AllocState(&m_baseMaterialState);
    top.MaterialStateCount = 1;
    SFilterInfo info;
    const int32_t result = CompileFoundKind(material, &info);
    // Either no kind answered or its compiler failed. The snapshot is not emptied again, and the
    // viewport mask is left out.
    if (result == 0)
        return 0;
    ApplyViewportMask();
    return result;
}

int32_t SOpenGLES2RenderInterface::CompileFoundKind(IMaterialSource* material, SFilterInfo* info)
{
    using Finder = IMaterialSource* (*)(IMaterialSource*, SFilterInfo*);
    using Compiler = int32_t (SOpenGLES2RenderInterface::*)(IMaterialSource*, SFilterInfo*);
    // Pairs the test for one material kind with the method that compiles it. The finders and the
    // compilers share their signatures, which lets a single loop serve every kind.
    struct MaterialKind
    {
        Finder Find;
        Compiler Compile;
    };
    // The kinds in the order they are tried: the first finder that answers decides, so a kind
    // comes before the kinds it derives from (the noise and corrosion particles before the
    // particle).
    using namespace SMaterialKind;
    using RI = SOpenGLES2RenderInterface;
    // The size is written out, so a new row needs the number raised with it. A number larger than
    // the rows would fill the rest with null finders, which the loop below would call.
    static constexpr std::array<MaterialKind, 21> KINDS{{
        {&SGetMaterial<SBitmapMaterial>, &RI::CompileTexturedMaterial},
        {&SGetMaterial<SFinalMaterial>, &RI::CompileFinalMaterial},
        {&SGetMaterial<STerrainMaterial>, &RI::CompileTerrainMaterial},
        {&SGetMaterial<SNoiseParticelMaterial>, &RI::CompileNoiseParticleKind},
        {&SGetMaterial<SCorrosionParticelMaterial>, &RI::CompileCorrosionParticleMaterial},
        {&SGetMaterial<SParticleMaterial>, &RI::CompileParticleMaterial},
        {&SGetMaterial<SEdgeMaterial>, &RI::CompileEdgeMaterial},
        {&SGetMaterial<SZPassMaterial>, &RI::CompileZPassMaterial},
        {&SGetMaterial<SFluidMaterial>, &RI::CompileFluidMaterial},
        {&SGetMaterial<SShadowMaterial>, &RI::CompileShadowMaterial},
        {&SGetMaterial<SProjectMaterial>, &RI::CompileProjectMaterial},
        {&SGetMaterial<SMotionBlurMaterial>, &RI::CompileMotionBlurMaterial},
        {&SGetMaterial<SDistortMaterial>, &RI::CompileDistortMaterial},
        {&SGetMaterial<SBloomPreMaterial>, &RI::CompileBloomPreMaterial},
        {&SGetMaterial<SGaussBlurMaterial>, &RI::CompileGaussBlurMaterial},
        {&SGetMaterial<SBloomPostRenderMaterial>, &RI::CompileBloomPostRenderMaterial},
        {&SGetMaterial<SFadeMaterial>, &RI::CompileFadeMaterial},
        {&SGetMaterial<SDepthOfFieldMaterial>, &RI::CompileDepthOfFieldMaterial},
        {&SGetMaterial<SNormalMapMaterial>, &RI::CompileNormalMapMaterial},
        {&SGetMaterial<SCorrosionMaterial>, &RI::CompileCorrosionMaterial},
        {&SGetMaterial<SMotionBlurFadeMaterial>, &RI::CompileMotionBlurFadeMaterial},
    }};
    for (const MaterialKind& kind : KINDS)
    {
        // The same `info` goes to each finder in turn and then to the compiler of the kind that
        // answers.
        IMaterialSource* found = kind.Find(material, info);
        // The compiler receives what the finder returned, which need not be the material passed
        // in. An answer ends the search even when compiling then returns 0; later kinds are not
        // tried.
        if (found != nullptr)
            return (this->*kind.Compile)(found, info);
    }
    return 0;
}

// ---- Streams ----

void SOpenGLES2RenderInterface::Touch(SOpenGLES2Resource* resource) const
{
    // Stamps the resource with the adapter's present frame number, which shows how long ago it was
    // last used.
    resource->SetLastUsedFrame(m_adapter->GetFrameCounter());
}

void SOpenGLES2RenderInterface::ClearStreams(uint32_t first)
{
    SOpenGLES2SavedState& top = *m_currentSnapshot;
    // Callers that bind a single stream pass 1, so that slot 0 keeps its entry while leftovers of
    // an earlier multi-stream set go. StreamCount is not touched; the caller sets it.
    for (uint32_t i = first; i < SOpenGLES2SavedState::MAX_STREAMS; ++i)
    {
        top.Streams[i] = nullptr;
        top.Strides[i] = 0;
        top.StreamOffsets[i] = 0;
    }
}

SOpenGLES2VertexStream_VBO* SOpenGLES2RenderInterface::GetStaticVertexBuffer(SVertexStream* stream)
{
    // The resource key selects the buffer, so setting the same stream again finds the same one.
    // Data is sent only when the revisions differ, which makes repeated draws of an unchanged
    // stream cheap.
    SOpenGLES2VertexStream_VBO* buffer =
        m_adapter->GetVertexStream(stream->GetResourceKey(), stream->IsDynamic());
    if (buffer == nullptr)
        return nullptr;
    if (buffer->GetRevision() != stream->GetRevision())
        buffer->Upload(stream);
    Touch(buffer);
    return buffer;
}

int32_t SOpenGLES2RenderInterface::SetVertexFormat(uint32_t vertexType,
                                                   SVertexStream* const* streams)
{
    SOpenGLES2SavedState& top = *m_currentSnapshot;
    // A skinned mesh draws lit through its material state's key.
    if ((vertexType == VERTEX_TYPE_SKINNED || vertexType == VERTEX_TYPE_SKINNED_NORMAL_MAP) &&
        top.LightingEnable != 0 && top.MaterialStateCount != 0)
    {
        // The flag goes into the last material state, so SetLighting and SetMaterial have to come
        // before this call. A SetMaterial afterwards starts again from the base state, and the
        // flag is lost.
        SOpenGLES2MaterialState* last = top.MaterialStates[top.MaterialStateCount - 1];
        if (last != nullptr)
            last->ShaderConfig.PixelFlags |= SPF_PIXEL_LIGHTING;
    }
    // Done before the checks, so the higher slots are empty even when the call then fails.
    ClearStreams(1);
    SVertexStream* first = streams != nullptr ? streams[0] : nullptr;
    if (first == nullptr)
        return 0;
    // One stream is enough here: the address of the local pointer serves as an array of one.
    SOpenGLES2VertexDecl* decl = m_adapter->GetVertexDecl(vertexType, &first, 1);
    if (decl == nullptr)
        return 0;
    top.VertexDecl = decl;
    SOpenGLES2VertexStream_VBO* buffer = GetStaticVertexBuffer(first);
    if (buffer == nullptr)
        return 0;
    top.Streams[0] = buffer;
    top.Strides[0] = first->GetStride();
    top.StreamOffsets[0] = 0;
    top.StreamCount = 1;
    top.VertexType = vertexType;
    return 1;
}

int32_t SOpenGLES2RenderInterface::SetVertexStream(uint32_t vertexType, SVertexStream* stream,
                                                   uint32_t slot)
{
    if (stream == nullptr)
        return 0;
    // The declaration and the buffer are both found before anything is written, so a failed call
    // leaves the snapshot and the buffer as they were.
    SOpenGLES2VertexDecl* decl = m_adapter->GetVertexDecl(vertexType, &stream, 1);
    if (decl == nullptr)
        return 0;
    SOpenGLES2VertexStream_VBO* buffer = m_adapter->GetDynamicVertexStream(slot);
    if (buffer == nullptr)
        return 0;
    // A flushed batch already holds the stream's data at the offset it recorded.
    const int32_t flushed = m_adapter->GetVertexSlotUsage(slot) == USAGE_FLUSHED ||
                            buffer->GetUsageMode() == USAGE_FLUSHED;
    if (flushed == 0)
        buffer->Append(stream);
    Touch(buffer);
    SOpenGLES2SavedState& top = *m_currentSnapshot;
    top.Streams[0] = buffer;
    top.Strides[0] = stream->GetStride();
    // The streams of a flushed batch share one buffer, each from its own start: a recorded offset
    // of 4800 is taken over as the place to read from. A stream that was just appended is bound at
    // 0.
    top.StreamOffsets[0] = flushed != 0 ? static_cast<uint32_t>(stream->GetBufferOffset()) : 0;
    ClearStreams(1);
    top.StreamCount = 1;
    top.VertexDecl = decl;
    top.VertexType = vertexType;
    return 1;
}

int32_t SOpenGLES2RenderInterface::SetVertexStreams(uint32_t vertexType,
                                                    SVertexStream* const* streams, uint32_t count)
{
    SOpenGLES2SavedState& top = *m_currentSnapshot;
    for (uint32_t i = 0; i < top.StreamCount && i < SOpenGLES2SavedState::MAX_STREAMS; ++i)
    {
        top.Streams[i] = nullptr;
        top.Strides[i] = 0;
    }
    // The entries are gone: until the new ones are in, no draw may read them.
    top.StreamCount = 0;
    // The count is tested first, so too large a number is refused before the declaration is looked
    // up. By now the old set is gone, so a refusal leaves the snapshot with no streams to draw.
    if (count > SOpenGLES2SavedState::MAX_STREAMS ||
        m_adapter->GetVertexDecl(vertexType, streams, static_cast<int32_t>(count)) == nullptr)
        return 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        SVertexStream* stream = streams[i];
        SOpenGLES2VertexStream_VBO* buffer = nullptr;
        if (stream->IsDynamic() != 0)
        {
            buffer = m_adapter->GetDynamicVertexStream(0);
            if (buffer != nullptr)
            {
                buffer->Append(stream);
                Touch(buffer);
            }
        }
        else
        {
            buffer = m_adapter->GetVertexStream(stream->GetResourceKey(), 0);
            if (buffer != nullptr)
            {
                if (buffer->GetRevision() != stream->GetRevision())
                    buffer->Upload(stream);
                Touch(buffer);
            }
        }
        // Slots filled by earlier rounds keep their buffers, but StreamCount is still 0, so the
        // half-built set is not drawn.
        if (buffer == nullptr)
            return 0;
        top.Streams[i] = buffer;
        top.Strides[i] = stream->GetStride();
    }
    // Written last, once every slot below `count` holds a buffer and its stride.
    top.StreamCount = count;
    return 1;
}

int32_t SOpenGLES2RenderInterface::SetIndexStream(SIndexStream* stream)
{
    SOpenGLES2SavedState& top = *m_currentSnapshot;
    if (stream == nullptr)
    {
        // Null takes the index buffer away, and that counts as success.
        top.IndexBuffer = nullptr;
        return 1;
    }
    SOpenGLES2IndexStream_IOB* buffer = m_adapter->GetIndexStream(stream->GetResourceKey());
    if (buffer == nullptr)
        return 0;
    // As with static vertex buffers, the data goes up only when the stream has changed since the
    // last upload.
    if (buffer->GetRevision() != stream->GetRevision())
        buffer->Upload(stream);
    Touch(buffer);
    top.IndexBuffer = buffer;
    top.IndexOffset = 0;
    // A direct draw starts at the start offset.
    stream->SetStartOffset(0);
    return 1;
}

int32_t SOpenGLES2RenderInterface::SetDynamicIndexStream(SIndexStream* stream, uint32_t slot)
{
    if (stream == nullptr)
        return 0;
    // Failures from here on return before the snapshot is written, so the index buffer set earlier
    // stays bound.
    SOpenGLES2IndexStream_IOB* buffer = m_adapter->GetDynamicIndexStream(slot);
    if (buffer == nullptr)
        return 0;
    // A gathered stream is bound at the buffer's start: every batched draw addresses its own
    // indices by first index (its staging offset / 2), so binding at the staging offset too
    // would count it twice and draw the next stream's indices, or past the buffer's end.
    const bool flushed = m_adapter->GetIndexSlotUsage(slot) == USAGE_FLUSHED ||
                         buffer->GetUsageMode() == USAGE_FLUSHED;
    // A flushed batch already has its indices in the buffer, so nothing is appended for it; a
    // direct stream whose append reports 0 is not bound.
    if (!flushed && buffer->Append(stream) == 0)
        return 0;
    Touch(buffer);
    m_currentSnapshot->IndexBuffer = buffer;
    m_currentSnapshot->IndexOffset = 0;
    return 1;
}

// ---- Dynamic batching ----

void SOpenGLES2RenderInterface::SetVertexStreamUsage(uint32_t mode, uint32_t slot)
{
    // A batch runs in this order: gather mode, one UpdateVertexStream per stream, flushed mode,
    // then SetVertexStream for each stream to be drawn. Direct mode ends it. Without a buffer for
    // the slot, the mode is not recorded either.
    SOpenGLES2VertexStream_VBO* buffer = m_adapter->GetDynamicVertexStream(slot);
    if (buffer == nullptr)
        return;
    // For gather mode this is all that happens: neither the buffer's own mode nor the staging area
    // changes.
    m_adapter->SetVertexSlotUsage(slot, static_cast<int32_t>(mode));
    // The staging area is fetched without a slot, so slots share it. Switching one slot to direct
    // or flushed also drops vertices gathered for another, so vertex batches must not overlap.
    SOpenGLES2StreamStaging& staging = m_adapter->GetStreamStaging();
    if (mode == USAGE_DIRECT)
    {
        // Vertices gathered but never flushed are thrown away here.
        buffer->SetUsageMode(USAGE_DIRECT);
        staging.ClearVertices();
    }
    else if (mode == USAGE_FLUSHED)
    {
        // The whole batch goes to GL in one transfer.
        staging.FlushVertices(buffer);
        buffer->SetUsageMode(USAGE_FLUSHED);
        // Clearing has to follow the transfer, which reads the staged vertices. It leaves the
        // staging area empty for the next batch.
        staging.ClearVertices();
    }
}

void SOpenGLES2RenderInterface::UpdateVertexStream(SVertexStream* stream, uint32_t slot)
{
    // Outside gather mode the call does nothing; SetVertexStream then appends the stream itself.
    if (m_adapter->GetVertexSlotUsage(slot) == USAGE_GATHER)
        m_adapter->GetStreamStaging().StageVertices(stream);
}

void SOpenGLES2RenderInterface::SetIndexStreamUsage(uint32_t mode, uint32_t slot)
{
    SOpenGLES2IndexStream_IOB* buffer = m_adapter->GetDynamicIndexStream(slot);
    if (buffer == nullptr)
        return;
    // Indices follow the same sequence as vertices but have modes of their own, so both have to be
    // switched for an indexed batch.
    m_adapter->SetIndexSlotUsage(slot, static_cast<int32_t>(mode));
    SOpenGLES2StreamStaging& staging = m_adapter->GetStreamStaging();
    if (mode == USAGE_DIRECT)
    {
        buffer->SetUsageMode(USAGE_DIRECT);
        // Only the staged indices are dropped; gathered vertices stay until the vertex mode
        // changes.
        staging.ClearIndices();
    }
    else if (mode == USAGE_FLUSHED)
    {
        // Afterwards each stream's indices lie at their staging offset: an offset of 600 bytes
        // means the draw starts at index 300, as an index takes two bytes.
        staging.FlushIndices(buffer);
        buffer->SetUsageMode(USAGE_FLUSHED);
        staging.ClearIndices();
    }
}

void SOpenGLES2RenderInterface::UpdateIndexStream(SIndexStream* stream, uint32_t slot)
{
    // Ignored unless the slot is gathering; a direct stream is appended by SetDynamicIndexStream.
    if (m_adapter->GetIndexSlotUsage(slot) == USAGE_GATHER)
        m_adapter->GetStreamStaging().StageIndices(stream);
}
