/*
 * Keeps images and the textures they share in two maps, animates the images and draws them as one
 * vertex stream. Create ties an image to a counted texture entry, the setters and Change calls
 * edit its state, and Update adds the animation steps. Render runs a fixed chain: ListPass picks
 * images, a sort groups them, the bind has GetData and FillImage write the vertices, and DrawRuns
 * draws. That chain shares the draw list and its count, so the stream methods describe only the
 * pass listed last. Raw pointers into the maps stay valid because map nodes do not move.
 */
#include "engine/scene/overlay/SImageUnit.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/base/codec/SCrc32.h"
#include "engine/base/math/SMath.h"
#include "engine/base/math/SMatrix4.h"
#include "engine/base/math/SQuaternion.h"
#include "engine/base/resource/SResourceRegistry.h"
#include "engine/graphic/device/IRenderInterface.h"
#include "engine/graphic/device/SViewport.h"
#include "engine/scene/texture/STexture.h"
#include "engine/sceneapi/ICamera.h"

namespace
{
constexpr float IMAGE_TWO_PI = 6.2831855f;
constexpr float IMAGE_PI = 3.1415927f;
// The device's triangle list.
constexpr uint32_t IMAGE_TRIANGLE_LIST = 3;
// The vertex type the images are bound as.
constexpr uint32_t IMAGE_VERTEX_TYPE = 1;

// FillImage copies this struct byte for byte into the stream, so its fields must match
// GetVertexDecl in order and size: 12 bytes of position, 4 of colour, 8 of texture coordinate.
struct SImageVertex
{
    float x, y, z;
    uint32_t color;
    float u, v;
};
static_assert(sizeof(SImageVertex) == SImageUnit::VERTEX_STRIDE, "an image vertex is 24 bytes");

// An animation of `change` over `seconds` at constant speed.
template <class T>
void StartLinear(SQuadraticInterpolation<T>& entry, const T& change, float seconds)
{
    // A time of 0 or less gives speed 0 instead of a division by zero. A change of 200 over 0.5 s
    // gives a speed of 400 a second.
    entry.speed = seconds > 0.0f ? change * (1.0f / seconds) : T{};
    entry.acceleration = T{};
    entry.total = change;
    entry.step = T{};
    entry.travelled = T{};
    entry.duration = seconds;
    entry.elapsed = 0.0;
    entry.active = 1;
}

SVector3 Turned(const SVector3& v, const SQuaternion& rotation)
{
    return rotation.Rotate(v);
}
} // namespace

ITolvek* SImageUnit::Create(const SSceneHost* host)
{
    SImageUnit* units = new SImageUnit(host);
    units->AddRef();
    return units;
}

SImageUnit::SImageUnit(const SSceneHost* host)
    : m_resourceKey(SNewResourceKey(15)), m_sceneHost(host)
{
}

SImageUnit::~SImageUnit()
{
    Clear();
}

uint32_t SImageUnit::AddRef()
{
    return m_refCount.fetch_add(1) + 1;
}

uint32_t SImageUnit::Release()
{
    // The result is kept in a local because no member may be read once the object has deleted
    // itself.
    const uint32_t count = m_refCount.fetch_sub(1) - 1;
    if (count == 0)
        delete this;
    return count;
}

uint32_t SImageUnit::GetRefCount()
{
    return m_refCount.load();
}

void SImageUnit::Clear()
{
    // Each entry owns one reference however many images use it, so it is released once, not
    // useCount times.
    for (auto& entry : m_textures)
        entry.second.texture->Release();
    m_textures.clear();
    m_images.clear();
    m_drawList.clear();
    m_drawnCount = 0;
}

SImageUnit::SImage* SImageUnit::Find(int32_t id)
{
    auto found = m_images.find(static_cast<uint32_t>(id));
    return found != m_images.end() ? &found->second : nullptr;
}

const SImageUnit::SImage* SImageUnit::FindImage(uint32_t id) const
{
    auto found = m_images.find(id);
    return found != m_images.end() ? &found->second : nullptr;
}

const SImageUnit::SImageDesc* SImageUnit::FindTexture(uint32_t key) const
{
    auto found = m_textures.find(key);
    return found != m_textures.end() ? &found->second : nullptr;
}

void SImageUnit::Create(int32_t id, const char* materialName)
{
    // Ids are compared and stored as unsigned: -1 is NO_ID, while -2 is the usable id 0xFFFFFFFE
    // and sorts after the positive ones.
    if (materialName == nullptr || static_cast<uint32_t>(id) == NO_ID ||
        m_images.count(static_cast<uint32_t>(id)) != 0)
        return;
    const uint32_t key = SToCrc32(materialName, static_cast<int32_t>(std::strlen(materialName)));
    auto entry = m_textures.find(key);
    if (entry == m_textures.end())
    {
        SResourceRegistry* registry = m_sceneHost != nullptr ? m_sceneHost->Registry() : nullptr;
        SGraphicObject* object = registry != nullptr
                                     ? SResourceFindOrCreate(registry, "STexture", materialName, 1)
                                     : nullptr;
        // A missing host, a missing registry, a failed lookup and an object of another class all
        // end in a null texture here; only the last has a reference to give back.
        STexture* texture = dynamic_cast<STexture*>(object);
        if (texture == nullptr)
        {
            if (object != nullptr)
                object->Release();
            SGraphicOutputLine(std::string("Warning: Material ") + materialName +
                               " Is Not Found CreateImageUnit Failed ");
            return;
        }
        entry = m_textures.emplace(key, SImageDesc{0, texture}).first;
    }
    SImage& image = m_images[static_cast<uint32_t>(id)];
    image.id = static_cast<uint32_t>(id);
    image.textureKey = key;
    image.desc = &entry->second;
    ++entry->second.useCount;
}

void SImageUnit::Destroy(int32_t id)
{
    auto found = m_images.find(static_cast<uint32_t>(id));
    if (found == m_images.end())
        return;
    SImageDesc* desc = found->second.desc;
    // The last image of a texture takes the entry and its reference with it. This comes before the
    // image is erased, since the key is read from the image.
    if (desc != nullptr && --desc->useCount == 0)
    {
        desc->texture->Release();
        m_textures.erase(found->second.textureKey);
    }
    m_images.erase(found);
    // The draw list may point at the image until the next pass fills it again.
    m_drawList.clear();
    m_drawnCount = 0;
}

void SImageUnit::SetType(int32_t id, int32_t type)
{
    if (SImage* image = Find(id))
        image->type = type;
}

void SImageUnit::SetPos(int32_t id, int32_t x, int32_t y, int32_t layer)
{
    if (SImage* image = Find(id))
    {
        image->position = SVector3{static_cast<float>(x), static_cast<float>(y), IMAGE_DEPTH};
        image->layer = layer;
    }
}

void SImageUnit::SetRot(int32_t id, float angle)
{
    if (SImage* image = Find(id))
        image->rotation = angle;
}

void SImageUnit::SetAlpha(int32_t id, float alpha)
{
    if (SImage* image = Find(id))
        image->alpha = alpha;
}

void SImageUnit::SetScale(int32_t id, float x, float y)
{
    if (SImage* image = Find(id))
    {
        image->scaleX = x;
        image->scaleY = y;
    }
}

void SImageUnit::SetPivot(int32_t id, int32_t pivot)
{
    if (SImage* image = Find(id))
        image->pivot = pivot;
}

void SImageUnit::Pause(int32_t id, int32_t flag)
{
    if (SImage* image = Find(id))
        image->paused = flag;
}

void SImageUnit::SetBaseCoordinate(int32_t x, int32_t y)
{
    m_baseWidth = static_cast<uint32_t>(x);
    m_baseHeight = static_cast<uint32_t>(y);
}

void SImageUnit::ChangePos(int32_t id, int32_t x, int32_t y, int32_t /*third*/, int32_t time,
                           int32_t eased)
{
    SImage* image = Find(id);
    if (image == nullptr)
        return;
    const float seconds = static_cast<float>(time) * 0.001f;
    // The change is measured from where the image is now, so a call in mid-move starts from there
    // and replaces the old move.
    const SVector3 change{static_cast<float>(x) - image->position.x,
                          static_cast<float>(y) - image->position.y,
                          IMAGE_DEPTH - image->position.z};
    if (eased != 0)
        image->move.InitAccModel(change, seconds);
    else
        StartLinear(image->move, change, seconds);
    // With no acceleration the turn at half time changes nothing.
    image->move.eased = 1;
}

void SImageUnit::ChangeRot(int32_t id, int32_t time, float angle)
{
    SImage* image = Find(id);
    if (image == nullptr)
        return;
    // The difference is brought to within half a turn either way: from 3.0 to -3.0 radians, a
    // difference of -6.0 becomes about 0.283, a short turn onwards instead of almost a full one
    // back.
    float change = SWrapAngle(angle) - SWrapAngle(image->rotation);
    if (change > IMAGE_PI)
        change -= IMAGE_TWO_PI;
    else if (change < -IMAGE_PI)
        change += IMAGE_TWO_PI;
    StartLinear(image->turn, change, static_cast<float>(time) * 0.001f);
}

void SImageUnit::ChangeAlpha(int32_t id, int32_t time, float alpha)
{
    if (SImage* image = Find(id))
        StartLinear(image->fade, alpha - image->alpha, static_cast<float>(time) * 0.001f);
}

void SImageUnit::ChangeScale(int32_t id, int32_t time, float x, float y)
{
    if (SImage* image = Find(id))
        StartLinear(image->scale, SVector2{x - image->scaleX, y - image->scaleY},
                    static_cast<float>(time) * 0.001f);
}

void SImageUnit::SeekImage(int32_t id, int32_t time)
{
    if (SImage* image = Find(id))
        AdvanceImage(*image, static_cast<float>(time) * 0.001f);
}

void SImageUnit::Update(float seconds)
{
    for (auto& entry : m_images)
    {
        if (entry.second.paused == 0)
            AdvanceImage(entry.second, seconds);
    }
}

// The four animations run independently, each over its own duration. Their steps are added to the
// live values, not worked out from a start value, so a SetPos during a move does not stop it: the
// remaining steps go on from the new place.
void SImageUnit::AdvanceImage(SImage& image, float seconds)
{
    if (image.move.Interpolation(seconds) != 0)
    {
        image.position.x += image.move.step.x;
        image.position.y += image.move.step.y;
        image.position.z = IMAGE_DEPTH;
    }
    if (image.turn.Interpolation(seconds) != 0)
        image.rotation += image.turn.step;
    if (image.fade.Interpolation(seconds) != 0)
        image.alpha += image.fade.step;
    if (image.scale.Interpolation(seconds) != 0)
    {
        image.scaleX += image.scale.step.x;
        image.scaleY += image.scale.step.y;
    }
}

// Drawing.

uint32_t SImageUnit::ListPass(int32_t pass)
{
    // Sized for every image up front, so the indexed writes below stay in range even if all are
    // listed. Only the first m_drawnCount slots belong to this pass; later ones may be left from
    // an earlier pass.
    if (m_drawList.size() < m_images.size())
        m_drawList.resize(m_images.size());
    m_drawnCount = 0;
    for (auto& entry : m_images)
    {
        SImage& image = entry.second;
        STexture* texture = image.desc->texture;
        // The texture test comes before the pass test, so either pass starts the loading of every
        // image's texture. A failed texture is not requested again.
        if (texture->IsLoaded() == 0)
        {
            if (texture->IsPending() != 0)
                texture->UpdateDownLoadRevision();
            else if (texture->IsFailed() == 0)
                texture->LoadOverlapped(2);
            continue;
        }
        const bool beforeUi = image.layer < 0;
        // Layer -1 is listed when pass is 1 and layer 0 when it is not, so the two passes together
        // list each ready image once.
        if (beforeUi == (pass == 1))
            m_drawList[m_drawnCount++] = &image;
    }
    return m_drawnCount;
}

void SImageUnit::Render(IRenderInterface* renderInterface, SViewport* view, int32_t pass)
{
    // Leaving before PushState keeps push and pop paired. ListPass has done its work even then: it
    // requests textures while there is nothing to draw yet.
    if (renderInterface == nullptr || view == nullptr || ListPass(pass) == 0)
        return;
    const float w = static_cast<float>(view->Width);
    const float h = static_cast<float>(view->Height);
    ICamera* camera = view->GetCamera();
    const float n = camera != nullptr ? camera->GetNearPlane() : 0.0f;
    const float f = camera != nullptr ? camera->GetFarPlane() : 1.0f;
    // Pixels to clip space with the half-pixel shift, depth to (z - n) / (f - n).
    SMatrix4 projection = SMatrix4::IDENTITY;
    std::memset(projection.m, 0, sizeof(projection.m));
    // In a view 800 wide, m[0] is 0.0025 and m[12] is -1.00125, so x = 0.5 lands on -1 and x =
    // 800.5 on 1. The y scale is negative because pixel rows count downwards.
    projection.m[0] = w > 0.0f ? 2.0f / w : 0.0f;
    projection.m[5] = h > 0.0f ? -2.0f / h : 0.0f;
    projection.m[10] = f != n ? 1.0f / (f - n) : 0.0f;
    projection.m[12] = (-w / 2.0f - 0.5f) * projection.m[0];
    projection.m[13] = (-h / 2.0f - 0.5f) * projection.m[5];
    projection.m[14] = n != f ? n / (n - f) : 0.0f;
    projection.m[15] = 1.0f;
    renderInterface->PushState();
    renderInterface->SetTransform(0, &SMatrix4::IDENTITY);
    renderInterface->SetTransform(1, &SMatrix4::IDENTITY);
    renderInterface->SetTransform(2, &projection);
    renderInterface->SetIndexStream(nullptr);
    // Sorting has to precede the bind: vertices are written in list order and DrawRuns counts on
    // that order. Greater layers are drawn first, so pass 1 draws -1 before -2. Images equal in
    // layer and texture have no fixed order among themselves.
    std::sort(m_drawList.begin(), m_drawList.begin() + m_drawnCount,
              [](const SImage* a, const SImage* b)
              {
                  if (a->layer != b->layer)
                      return a->layer > b->layer;
                  return a->textureKey < b->textureKey;
              });
    // FillImage reads the view's size through this member, so it has to be set before the stream
    // is bound.
    m_view = view;
    if (renderInterface->SetVertexStream(IMAGE_VERTEX_TYPE, this, 0) != 0)
        DrawRuns(renderInterface);
    m_view = nullptr;
    renderInterface->PopState();
}

void SImageUnit::DrawRuns(IRenderInterface* renderInterface)
{
    uint32_t start = 0;
    uint32_t index = 0;
    while (index < m_drawnCount)
    {
        // A run is found by its texture entry alone, so it may span layers. Two images of one
        // texture followed by one of another give 4 triangles from vertex 0, then 2 triangles from
        // vertex 12.
        const SImageDesc* desc = m_drawList[index]->desc;
        uint32_t count = 0;
        while (index < m_drawnCount && m_drawList[index]->desc == desc)
        {
            ++count;
            ++index;
        }
        renderInterface->SetLighting(0, 0, 1, 0, nullptr, 0);
        if (renderInterface->SetMaterial(desc->texture) != 0)
            renderInterface->DrawPrimitive(IMAGE_TRIANGLE_LIST, start, 2 * count, 0,
                                           VERTICES_PER_IMAGE * count, 0);
        // A refused texture still takes its vertices: the runs after it start where they are.
        start += VERTICES_PER_IMAGE * count;
    }
}

int32_t SImageUnit::GetDataSize()
{
    return static_cast<int32_t>(m_drawnCount * VERTICES_PER_IMAGE * VERTEX_STRIDE);
}

int32_t SImageUnit::GetVertexCount()
{
    return static_cast<int32_t>(m_drawnCount * VERTICES_PER_IMAGE);
}

int32_t SImageUnit::GetVertexDecl(SVertexElement* destination)
{
    destination[0] = SVertexElement{SVertexElement::TYPE_FLOAT3, 0, 0, 0, 0};
    destination[1] = SVertexElement{SVertexElement::TYPE_COLOR, 10, 0, 0, 0};
    destination[2] = SVertexElement{SVertexElement::TYPE_FLOAT2, 5, 0, 0, 0};
    return 3;
}

int32_t SImageUnit::GetData(void* destination)
{
    // The destination must hold GetDataSize() bytes: 3 * 6 * 24 = 432 for three listed images.
    uint8_t* at = static_cast<uint8_t*>(destination);
    for (uint32_t i = 0; i < m_drawnCount; ++i)
    {
        FillImage(*m_drawList[i], at);
        at += VERTICES_PER_IMAGE * VERTEX_STRIDE;
    }
    return GetDataSize();
}

void SImageUnit::FillImage(const SImage& image, uint8_t* destination) const
{
    // Alpha is expected within 0 to 1: 0.5 gives 127 and the colour 0x7FFFFFFF. The mask keeps the
    // low eight bits and does not clamp. White leaves only the alpha to vary between images.
    const uint32_t alpha = static_cast<uint32_t>(static_cast<int32_t>(image.alpha * 255.0f)) & 0xFF;
    const uint32_t color = (alpha << 24) | 0x00FFFFFFu;
    const float viewWidth = m_view != nullptr ? static_cast<float>(m_view->Width) : 0.0f;
    const float viewHeight = m_view != nullptr ? static_cast<float>(m_view->Height) : 0.0f;
    const bool based = m_baseWidth != 0 && m_baseHeight != 0 && m_view != nullptr;
    // A layout of the base size scaled to the view's height and centred horizontally.
    float s = 1.0f;
    SVector3 origin = image.position;
    if (based)
    {
        // With a base of 1024 by 768 in a view of 1920 by 1080, s is 1.40625 and the layout is
        // 1440 wide, so x = 0 moves to 240 and x = 1024 to 1680. A layout wider than the view gets
        // a negative shift and overhangs both sides equally.
        s = viewHeight / static_cast<float>(m_baseHeight);
        origin = SVector3{s * image.position.x +
                              (static_cast<float>(m_baseWidth) * s - viewWidth) * -0.5f,
                          s * image.position.y, IMAGE_DEPTH};
    }
    STexture* texture = image.desc->texture;
    const float w = s * texture->GetWidth() * image.scaleX;
    const float h = s * texture->GetHeight() * image.scaleY;
    SVector3 p0 = origin;
    SVector3 u{w, 0.0f, 0.0f};
    SVector3 v{0.0f, h, 0.0f};
    if (image.rotation != 0.0f)
    {
        SVector3 pivot{origin.x, origin.y, origin.z};
        switch (image.pivot)
        {
        case 0:
            pivot = SVector3{origin.x + w / 2.0f, origin.y + h / 2.0f, origin.z};
            break;
        case 2:
            pivot = SVector3{origin.x + w, origin.y, origin.z};
            break;
        case 3:
            pivot = SVector3{origin.x, origin.y + h, origin.z};
            break;
        case 4:
            pivot = SVector3{origin.x + w, origin.y + h, origin.z};
            break;
        default:
            break;
        }
        // The edges u and v are directions, so they turn without the pivot. For a half turn about
        // the centre of a 100 by 50 rectangle at (200, 100), the pivot is (250, 125), p0 becomes
        // (300, 150), u (-100, 0) and v (0, -50).
        const SQuaternion r = SQuaternion::FromYawPitchRoll(0.0f, 0.0f, image.rotation);
        p0 = pivot + Turned(origin - pivot, r);
        u = Turned(u, r);
        v = Turned(v, r);
    }
    SImageVertex vertices[VERTICES_PER_IMAGE];
    if (image.type == 0)
    {
        // Two triangles of the same winding that share the edge between p0 + u and p0 + v. The
        // pairs in uvs follow the same order, so both arrays must change together.
        const SVector3 corners[VERTICES_PER_IMAGE] = {p0,     p0 + u, p0 + v,
                                                      p0 + v, p0 + u, p0 + u + v};
        const float uvs[VERTICES_PER_IMAGE][2] = {{0, 0}, {1, 0}, {0, 1}, {0, 1}, {1, 0}, {1, 1}};
        for (uint32_t i = 0; i < VERTICES_PER_IMAGE; ++i)
            vertices[i] = {corners[i].x, corners[i].y, corners[i].z, color, uvs[i][0], uvs[i][1]};
    }
    else
    {
        // A layer over the whole view, its texture coordinates continuing the placement.
        const float lu = u.Length();
        const float lv = v.Length();
        // The layer has an extent only with a base size and a view; otherwise sw and sh are 0 and
        // its corners coincide.
        const float sw = based ? viewWidth : 0.0f;
        const float sh = based ? viewHeight : 0.0f;
        // Texture coordinates at the view's edges, counted in rectangle sizes from p0. With p0.x =
        // 64, lu = 256 and sw = 1024, a0 is -0.25 and a1 is 704 / 256 + 1 = 3.75, a span of four
        // texture widths.
        const float a0 = lu > 0.0f ? -p0.x / lu : 0.0f;
        const float a1 = lu > 0.0f ? (sw - (p0.x + lu)) / lu + 1.0f : 0.0f;
        const float b0 = lv > 0.0f ? -p0.y / lv : 0.0f;
        const float b1 = lv > 0.0f ? (sh - (p0.y + lv)) / lv + 1.0f : 0.0f;
        const float z = p0.z;
        vertices[0] = {0.0f, 0.0f, z, color, a0, b0};
        vertices[1] = {sw, 0.0f, z, color, a1, b0};
        vertices[2] = {0.0f, sh, z, color, a0, b1};
        vertices[3] = {0.0f, sh, z, color, a0, b1};
        vertices[4] = {sw, 0.0f, z, color, a1, b0};
        vertices[5] = {sw, sh, z, color, a1, b1};
    }
    std::memcpy(destination, vertices, sizeof(vertices));
}
