/*
 * Collects the billboards of mesh instances into one entry per material and draws them as plain
 * triangle lists, with the tree object itself as the vertex stream. AddInstance counts vertices,
 * Draw stores the camera axes and scene time, then cuts the entries into chunks and binds the tree
 * once per chunk. GetDataSize and GetData answer only for the chunk last stored in the slot, and
 * WriteBill makes the vertices. Draw clears the counts at its end, so instances have to be added
 * again for each pass. PreCacheBillMaterial stands apart and draws a single triangle with
 * temporary materials.
 */
#include "engine/scene/mesh/SStaticMeshTree.h"

#include <cstring>

#include "engine/base/core/SCRuntime.h"
#include "engine/base/math/SMath.h"
#include "engine/base/math/SQuaternion.h"
#include "engine/base/resource/SGraphicObject.h"
#include "engine/base/system/SRandom.h"
#include "engine/graphic/device/IRenderInterface.h"
#include "engine/graphic/device/SViewport.h"
#include "engine/scene/material/SColorFilter.h"
#include "engine/scene/material/SFinalMaterial.h"
#include "engine/scene/material/SMaterial.h"
#include "engine/scene/mesh/SColor.h"
#include "engine/scene/mesh/SStaticMesh.h"
#include "engine/scene/mesh/SStaticMeshInstance.h"
#include "engine/sceneapi/ICamera.h"
#include "engine/sceneapi/ISceneHost.h"

namespace
{
constexpr uint32_t TREE_LIST_TRIANGLES = 3;
constexpr float TREE_MIN_LENGTH = 1e-8f;
constexpr float TREE_RAND_SCALE = 1.0f / 2147483648.0f;
constexpr float TREE_NEAR_ZERO_AMPLITUDE = 0.01f;

SVector3 TreeNormalisedOrZero(const SVector3& v)
{
    const float length = v.Length();
    // Vectors shorter than 1e-8 give zero instead of a division by a length near 0; a bill with a
    // zero right axis then collapses to no area.
    return length < TREE_MIN_LENGTH ? SVector3::ZERO : v * (1.0f / length);
}

float TreeRandomUnit()
{
    return static_cast<float>(SRand()) * TREE_RAND_SCALE;
}

// A clamped channel x 255 truncated; a channel that is no number (a file's) gives 0.
uint32_t TreeToByte(float channel)
{
    if (!(channel > 0.0f))
        return 0;
    // Truncation, not rounding: 0.5 gives 127. The test against 1 comes first so that 255 is the
    // largest result.
    return channel >= 1.0f ? 255u : static_cast<uint32_t>(channel * 255.0f);
}

// The packed colour of a vertex: instance colour plus bill colour times the shade factor,
// clamped, opaque; bytes r, g, b, a in memory.
uint32_t TreeShadedColor(const SStaticMeshInstance& instance, const SMeshInsBill& bill,
                         const SVector3& vertex)
{
    const SMeshBillSettings& s = instance.BillSettings;
    float factor = 1.0f;
    if (s.shadeRangeOn != 0)
    {
        // A radius of 0 has no gradient: every corner takes the shade base.
        const float a =
            s.shadingRadius != 0.0f
                ? ((s.shadingCentre - vertex) * (1.0f / s.shadingRadius)).Dot(s.lightDirection)
                : 0.0f;
        // The factor runs from the base towards shadeMax for positive a and towards shadeMin
        // otherwise. With min 0.2, base 0.6 and max 1.0, a = 0.5 gives 0.8 and a = -0.5 gives 0.4.
        // a is not clamped, so a corner further out than the radius can pass either end.
        factor = a > 0.0f ? s.shadeBase + a * (s.shadeMax - s.shadeBase)
                          : s.shadeBase + a * (s.shadeBase - s.shadeMin);
    }
    const SColorI tint = instance.BillColor;
    SColor color{tint.r / 255.0f + bill.color[0] * factor, tint.g / 255.0f + bill.color[1] * factor,
                 tint.b / 255.0f + bill.color[2] * factor, 1.0f};
    color.Clamp();
    color.a = 1.0f;
    return TreeToByte(color.a) << 24 | TreeToByte(color.b) << 16 | TreeToByte(color.g) << 8 |
           TreeToByte(color.r);
}

// The warm-up draw's colour filter: its operation and colour, and the bill alpha reference.
constexpr uint32_t TREE_PRECACHE_COLOR_OPERATION = 7;
constexpr uint32_t TREE_PRECACHE_COLOR = 0xFFFF0000u;
constexpr uint32_t TREE_PRECACHE_ALPHA_REF = 12;

// An object of the class made by name, as Kind, or null (another class is released).
template <class Kind> Kind* TreeCreate(const char* className)
{
    SObject* object = SCRuntime::CreateObjectByName(className);
    Kind* typed = dynamic_cast<Kind*>(object);
    if (typed == nullptr && object != nullptr)
        object->Release();
    return typed;
}

SVertexElement TreeElement(int32_t type, int32_t usage)
{
    SVertexElement element;
    element.Type = type;
    element.Usage = usage;
    return element;
}
} // namespace

int32_t SMeshBillVerDecl(SVertexElement* destination)
{
    destination[0] = TreeElement(SVertexElement::TYPE_FLOAT3, 0);
    destination[1] = TreeElement(SVertexElement::TYPE_COLOR, 10);
    destination[2] = TreeElement(SVertexElement::TYPE_FLOAT2, 5);
    return 3;
}

int32_t SPreCacheVertexStream::GetVertexDecl(SVertexElement* destination)
{
    return SMeshBillVerDecl(destination);
}

SStaticMeshTree::SStaticMeshTree() : m_resourceKey(SNewResourceKey(15))
{
}

ITolvek* SStaticMeshTree::Create(const SSceneHost* host)
{
    SStaticMeshTree* tree = new SStaticMeshTree();
    tree->SetSceneHost(host);
    tree->AddRef();
    return tree;
}

uint32_t SStaticMeshTree::AddRef()
{
    return ++m_refCount;
}

uint32_t SStaticMeshTree::Release()
{
    // The new count is kept in a local because the member is gone after the delete.
    const uint32_t count = --m_refCount;
    if (count == 0)
        delete this;
    return count;
}

uint32_t SStaticMeshTree::GetRefCount()
{
    return m_refCount.load();
}

int32_t SStaticMeshTree::IsDoubleBuffered()
{
    ISceneSettings* sceneSettings = SceneHost().Settings;
    return sceneSettings != nullptr && sceneSettings->IsSceneDeferredDrawing() != 0 &&
                   m_doubleBuffer != 0
               ? 1
               : 0;
}

void SStaticMeshTree::AddInstance(SStaticMeshInstance* instance, SMaterial* material)
{
    if (instance == nullptr)
        return;
    if (material == nullptr && instance->GetMesh() != nullptr)
        material = instance->GetMesh()->BillMaterial;
    if (material == nullptr)
        return;
    Slot& slot = GetSlot(m_buildSlot);
    uint32_t index = 0;
    while (index < slot.entryCount && slot.entries[index].material != material)
        ++index;
    if (index == slot.entryCount)
    {
        // With all MAX_ENTRIES taken, an instance with a further material is not registered for
        // this pass.
        if (slot.entryCount >= MAX_ENTRIES)
            return;
        Entry& opened = slot.entries[slot.entryCount++];
        // Draw resets only the entry count, so a reused entry still holds the instances of an
        // earlier pass until it is cleared here.
        opened.instances.clear();
        opened.vertexCount = 0;
        opened.material = material;
    }
    Entry& entry = slot.entries[index];
    entry.instances.push_back(instance);
    // The bill count is fixed at this moment: the draw ranges and chunk sizes come from it, even
    // if Bills changes before the data is written.
    const uint32_t bills = static_cast<uint32_t>(instance->Bills.size());
    entry.vertexCount += VERTICES_PER_BILL * bills;
    slot.vertexTotal += VERTICES_PER_BILL * bills;
    slot.byteTotal += BYTES_PER_BILL * bills;
}

void SStaticMeshTree::RemoveInstance(SStaticMeshInstance* instance)
{
    for (Slot& slot : m_slots)
        for (uint32_t i = 0; i < MAX_ENTRIES; ++i)
        {
            Entry& entry = slot.entries[i];
            for (SStaticMeshInstance*& registered : entry.instances)
                if (registered == instance)
                {
                    // The counts stay: the instance's bills are written as nothing but space.
                    registered = nullptr;
                }
        }
}

template <class Fn> void SStaticMeshTree::ForEachChunk(Slot& slot, Fn fn)
{
    uint32_t b = 0;
    uint32_t first = 0;
    uint32_t offset = 0;
    for (uint32_t j = 0; j < slot.entryCount; ++j)
    {
        b += slot.entries[j].vertexCount;
        const bool last = j + 1 == slot.entryCount;
        // A chunk closes once its total has passed CHUNK_VERTICES, so it may exceed that number,
        // and an entry is never split. If the limit were 1000, entries of 600, 600 and 300
        // vertices would give chunks of 1200 and 300. Trailing entries without vertices make no
        // chunk of their own.
        if (!(b > CHUNK_VERTICES || (last && b != 0)))
            continue;
        // The chunk is stored in the slot before fn runs, because GetDataSize and GetData read it
        // from there.
        slot.chunk = Chunk{offset, b * static_cast<uint32_t>(sizeof(SMeshBillVer)), first, j};
        offset += slot.chunk.byteSize;
        if (!fn(slot.chunk))
            return;
        b = 0;
        first = j + 1;
    }
}

void SStaticMeshTree::SelectSlots()
{
    // The double-buffered slots are never filled (nothing turns the facade's switch on): the
    // build slot is drawn and read.
    if (IsDoubleBuffered() == 0)
    {
        m_drawnSlot = m_buildSlot;
        m_dataSlot = m_buildSlot;
    }
}

void SStaticMeshTree::PreFill(IRenderInterface* renderInterface, SViewport* /*view*/,
                              uint32_t slotIndex)
{
    SelectSlots();
    if (renderInterface == nullptr)
        return;
    // The update has to happen inside the walk, while the slot still describes this chunk.
    ForEachChunk(GetSlot(m_drawnSlot),
                 [&](const Chunk&)
                 {
                     renderInterface->UpdateVertexStream(this, slotIndex);
                     return true;
                 });
}

void SStaticMeshTree::Draw(IRenderInterface* renderInterface, SViewport* view, uint32_t slotIndex)
{
    Slot& build = GetSlot(m_buildSlot);
    ICamera* camera = view != nullptr ? view->GetCamera() : nullptr;
    // WriteBill builds the corners from these axes, so they are set before the stream is bound.
    // Without a camera the slot keeps its previous axes.
    if (camera != nullptr)
    {
        build.direction = camera->GetDirection(0);
        build.up = camera->GetUp(0);
        build.right = camera->GetRight(0);
    }
    ISceneClock* sceneClock = SceneHost().Clock;
    build.time = sceneClock != nullptr ? sceneClock->GetSceneTotalTime() : 0.0f;
    SelectSlots();
    if (renderInterface != nullptr)
    {
        Slot& drawn = GetSlot(m_drawnSlot);
        ForEachChunk(drawn,
                     [&](const Chunk& chunk)
                     {
                         renderInterface->SetTransform(0, &SMatrix4::IDENTITY);
                         renderInterface->SetIndexStream(nullptr);
                         // A failed bind ends the walk, so the chunks after it are not drawn in
                         // this pass.
                         if (renderInterface->SetVertexStream(VERTEX_FORMAT, this, slotIndex) == 0)
                             return false;
                         // Vertex positions count from the start of the chunk, not of the slot, so
                         // this restarts for each one.
                         uint32_t first = 0;
                         for (uint32_t i = chunk.firstEntry; i <= chunk.lastEntry; ++i)
                         {
                             const Entry& entry = drawn.entries[i];
                             if (entry.vertexCount > 0)
                             {
                                 renderInterface->SetLighting(0, 0, 1, 1, nullptr, 0);
                                 if (renderInterface->SetMaterial(entry.material) != 0)
                                     renderInterface->DrawPrimitive(TREE_LIST_TRIANGLES, first,
                                                                    entry.vertexCount / 3, 0,
                                                                    entry.vertexCount, 0);
                             }
                             // Advanced even when the entry was not drawn, so that the next one
                             // starts at its own counted range.
                             first += entry.vertexCount;
                         }
                         return true;
                     });
    }
    // The pass ends here even without a render interface, and whatever was registered for it is
    // dropped.
    build.entryCount = 0;
    build.vertexTotal = 0;
    build.byteTotal = 0;
}

void SStaticMeshTree::Reset()
{
    for (Slot& slot : m_slots)
    {
        slot.entryCount = 0;
        slot.vertexTotal = 0;
        slot.byteTotal = 0;
        slot.state = -1;
        slot.right = SVector3::ZERO;
        slot.up = SVector3::ZERO;
        slot.time = 0.0f;
        // A size of 0 makes GetDataSize return 0 and GetData write nothing until the next walk
        // stores a chunk.
        slot.chunk.byteSize = 0;
        slot.chunk.lastEntry = 0;
        slot.vertexCache.clear();
    }
}

int32_t SStaticMeshTree::GetDataSize()
{
    return static_cast<int32_t>(GetSlot(m_drawnSlot).chunk.byteSize);
}

int32_t SStaticMeshTree::GetVertexCount()
{
    return GetDataSize() / static_cast<int32_t>(sizeof(SMeshBillVer));
}

int32_t SStaticMeshTree::GetVertexDecl(SVertexElement* destination)
{
    return SMeshBillVerDecl(destination);
}

// Writes the six vertices of one bill as a quad spanned by the camera's axes that swings about its
// position. The bill itself is changed too: its sway values are drawn when needed and its angle is
// set anew on each write.
void SStaticMeshTree::WriteBill(const Slot& slot, SStaticMeshInstance& instance, SMeshInsBill& bill,
                                SMeshBillVer* out)
{
    const SMeshBillSettings& s = instance.BillSettings;
    // An amplitude strictly between -0.01 and 0.01 counts as not drawn yet, so a new bill gets its
    // values even with newSway at 0.
    if (bill.newSway == 1 || (bill.swayAmplitude > -TREE_NEAR_ZERO_AMPLITUDE &&
                              bill.swayAmplitude < TREE_NEAR_ZERO_AMPLITUDE))
    {
        bill.newSway = 0;
        bill.swayRate = s.swayRateMin + (s.swayRateMax - s.swayRateMin) * TreeRandomUnit();
        bill.swayAmplitude =
            s.swayAmplitudeMin + (s.swayAmplitudeMax - s.swayAmplitudeMin) * TreeRandomUnit();
    }
    bill.swayAngle = bill.swayAmplitude * SFastSin(bill.swayRate * slot.time);
    const SVector3 up = TreeNormalisedOrZero(slot.up);
    const SVector3 right = TreeNormalisedOrZero(slot.right);
    // fixedAxis keeps the bill upright along y however the camera is pitched; its width still
    // follows the camera's right axis.
    const SVector3 axis = s.fixedAxis != 0 ? SVector3{0.0f, 1.0f, 0.0f} : up;
    // w is perpendicular to the bill's plane, so the swing tilts the quad within that plane.
    const SVector3 w = TreeNormalisedOrZero(axis.Cross(right));
    float sine = 0.0f;
    float cosine = 1.0f;
    SFastSinCos(bill.swayAngle * 0.5f, &sine, &cosine);
    const SQuaternion q{w.x * sine, w.y * sine, w.z * sine, cosine};
    const SVector3 v = q.Rotate(axis);
    const SVector3 halfWidth = q.Rotate(right) * (bill.size * 0.5f);
    // pivot is the share of the height below the position: with 0.25 and a height of 100, the top
    // lies 75 along the axis and the bottom 25 against it.
    const SVector3 top = bill.position + v * ((1.0f - s.pivot) * bill.height);
    const SVector3 bottom = bill.position - v * (s.pivot * bill.height);
    // Two triangles without an index buffer, so bottom right and top left appear twice; uvs
    // follows the same order.
    const SVector3 corners[6] = {top - halfWidth,    top + halfWidth,    bottom + halfWidth,
                                 bottom + halfWidth, bottom - halfWidth, top - halfWidth};
    const float uvs[6][2] = {{0, 0}, {1, 0}, {1, 1}, {1, 1}, {0, 1}, {0, 0}};
    for (int i = 0; i < 6; ++i)
    {
        out[i].position[0] = corners[i].x;
        out[i].position[1] = corners[i].y;
        out[i].position[2] = corners[i].z;
        out[i].color = TreeShadedColor(instance, bill, corners[i]);
        out[i].texCoord[0] = uvs[i][0];
        out[i].texCoord[1] = uvs[i][1];
    }
}

int32_t SStaticMeshTree::GetData(void* destination)
{
    Slot& slot = GetSlot(m_dataSlot);
    const Chunk& chunk = slot.chunk;
    if (destination == nullptr || chunk.byteSize == 0)
        return 0;
    uint8_t* out = static_cast<uint8_t*>(destination);
    if (IsDoubleBuffered() != 0)
    {
        Slot& drawn = GetSlot(m_drawnSlot);
        // Added in 64 bits so that the sum cannot wrap and slip past the size test.
        const uint64_t end = uint64_t(drawn.chunk.byteOffset) + drawn.chunk.byteSize;
        if (end > drawn.vertexCache.size())
            return 0;
        std::memcpy(out, drawn.vertexCache.data() + drawn.chunk.byteOffset, drawn.chunk.byteSize);
        return static_cast<int32_t>(drawn.chunk.byteSize);
    }
    // Bills counted at registration bound what is written: an instance whose bills changed
    // since then writes no more than it was counted for.
    uint32_t written = 0;
    // Draw sets entryCount to 0 at its end; a read after that finds no entries and gets a chunk of
    // zeros.
    for (uint32_t e = chunk.firstEntry; e <= chunk.lastEntry && e < slot.entryCount; ++e)
        for (SStaticMeshInstance* instance : slot.entries[e].instances)
        {
            if (instance == nullptr)
                continue;
            for (SMeshInsBill& bill : instance->Bills)
            {
                if (written + BYTES_PER_BILL > chunk.byteSize)
                    return static_cast<int32_t>(chunk.byteSize);
                WriteBill(slot, *instance, bill, reinterpret_cast<SMeshBillVer*>(out + written));
                written += BYTES_PER_BILL;
            }
        }
    // Bytes no bill filled are zeroed: their corners all coincide at the origin and form triangles
    // without area.
    if (written < chunk.byteSize)
        std::memset(out + written, 0, chunk.byteSize - written);
    return static_cast<int32_t>(chunk.byteSize);
}

void SStaticMeshTree::PreCacheBillMaterial(IRenderInterface* renderInterface, SViewport* /*view*/,
                                           SGraphicObject* texture)
{
    if (renderInterface == nullptr)
        return;
    SPreCacheVertexStream stream;
    const SMeshBillVer vertices[3] = {{{100.0f, 0.0f, 100.0f}, 0xFFFFFFFFu, {0.0f, 0.0f}},
                                      {{-100.0f, 0.0f, 100.0f}, 0xFFFFFFFFu, {0.0f, 1.0f}},
                                      {{0.0f, 100.0f, 0.0f}, 0xFFFFFFFFu, {0.0f, 0.0f}}};
    stream.AppendVertices(vertices, 3);
    SVertexStream* const streams[1] = {&stream};
    // Tested before the material objects are made, so this early return has nothing to release.
    if (renderInterface->SetVertexFormat(VERTEX_FORMAT, streams) == 0)
        return;
    renderInterface->SetIndexStream(nullptr);
    renderInterface->SetLighting(0, 0, 1, 1, nullptr, 0);
    SMaterial* image = dynamic_cast<SMaterial*>(texture);
    SFinalMaterial* final = TreeCreate<SFinalMaterial>("SFinalMaterial");
    SColorFilter* filter = TreeCreate<SColorFilter>("SColorFilter");
    if (filter != nullptr)
    {
        filter->ColorScaleMode = TREE_PRECACHE_COLOR_OPERATION;
        filter->Color = TREE_PRECACHE_COLOR;
        filter->SetInput(image);
    }
    // The bill set-up: alpha-tested, two-sided, reference 12.
    if (image != nullptr)
    {
        image->AlphaTest = 1;
        image->TwoSided = 1;
    }
    if (final != nullptr)
    {
        final->SetDiffuse(filter);
        final->AlphaTest = 1;
        final->TwoSided = 1;
        final->AlphaRef = TREE_PRECACHE_ALPHA_REF;
        if (renderInterface->SetMaterial(final) != 0)
            renderInterface->DrawPrimitive(TREE_LIST_TRIANGLES, 0, 1, 0, 3, 0);
        // The links are undone before the releases, so neither object is left pointing at the next
        // one in the chain.
        final->SetDiffuse(nullptr);
        final->Release();
    }
    if (filter != nullptr)
    {
        filter->SetInput(nullptr);
        filter->Release();
    }
    if (image != nullptr)
    {
        // The caller's texture was switched to the bill set-up only for this draw and leaves with
        // both flags at 0.
        image->AlphaTest = 0;
        image->TwoSided = 0;
    }
}
