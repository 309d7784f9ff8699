/*
 * Turns a window's vertices, lines and glyph quads into blocks for the engine, filed under the
 * buffer's key, and later queues that key on the screen or into a texture target. Appending marks
 * the transform dirty, and draw flushes it before queueing, so the engine has the current
 * transform by the time the key is queued. Glyph images are counted as in use from the append
 * until reset or destruction, with a held set and a mark on the image to keep a run from counting
 * one twice. The key, hold mark and head-render flag come from state shared by the whole process.
 */
#include "ui/gameui/render/SCEGUIGeometryBuffer.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <utility>

#include "engine/base/math/SVector3.h"
#include "engine/graphic/ui/IUiRenderer.h"
#include "engine/graphic/ui/SUiGeometryBlock.h"
#include "engine/graphic/ui/SUiTransform.h"
#include "ui/gameui/render/SCEGUIRenderer.h"
#include "ui/gameui/render/SCEGUITexture.h"
#include "ui/third/cegui/image/Image.h"
#include "ui/third/cegui/render/GlyphQuad.h"
#include "ui/third/cegui/render/Texture.h"

namespace CEGUI
{
namespace
{
constexpr uint32_t NO_KEY = 0xFFFFFFFFu;
constexpr int32_t KIND_TRIANGLES = 0;
constexpr int32_t KIND_LINES = 1;

// The last key handed out; keys start at 1.
std::atomic<uint32_t> g_lastBufferKey{0};
// The last hold mark handed out; marks start at 1 (0 is no buffer's).
std::atomic<uint64_t> g_lastHoldMark{0};
// Set around drawing a window into a head texture (logic thread only).
bool g_headRender = false;

SVector3 ToEngine(const Vector3& v)
{
    return SVector3{v.d_x, v.d_y, v.d_z};
}

_SUiVertex ToEngine(const Vertex& v)
{
    return _SUiVertex{v.position.d_x,         v.position.d_y,   v.position.d_z,
                      v.colour_val.getARGB(), v.tex_coords.d_x, v.tex_coords.d_y};
}

// The packed colours of a run of vertices: the quads of a run of glyphs share their four corner
// colours, so a colour whose channels are bit for bit the last one's reuses its packed value.
class ColourPacker
{
public:
    // Only the last colour is remembered, so a run whose corners all share one colour calls
    // getARGB once, while corners that differ are packed again at each change.
    uint32_t pack(const colour& value)
    {
        const uint32_t channels[4] = {Bits(value.getAlpha()), Bits(value.getRed()),
                                      Bits(value.getGreen()), Bits(value.getBlue())};
        if (!d_valid || std::memcmp(channels, d_channels, sizeof channels) != 0)
        {
            std::memcpy(d_channels, channels, sizeof channels);
            d_packed = value.getARGB();
            d_valid = true;
        }
        return d_packed;
    }

private:
    static uint32_t Bits(float value)
    {
        uint32_t bits;
        // Copying the bytes reads the float's bits without breaking the aliasing rules a pointer
        // cast would break.
        std::memcpy(&bits, &value, sizeof bits);
        return bits;
    }

    uint32_t d_channels[4] = {};
    uint32_t d_packed = 0;
    bool d_valid = false;
};

// Where `image` first looks in a held-image set of `mask` + 1 slots.
size_t HeldSlot(const Image* image, size_t mask)
{
    const uint64_t bits = reinterpret_cast<uintptr_t>(image);
    // Addresses of aligned objects share their low bits, so masking them directly would crowd a
    // few slots; the product's upper half mixes in the other bits. The mask works only when the
    // table size is a power of two, for example 63 for 64 slots.
    return static_cast<size_t>((bits * 0x9E3779B97F4A7C15ull) >> 32) & mask;
}

// Must be a power of two, since enterHeld only ever doubles it and masks with size - 1. The first
// table takes 32 images; the 33rd makes (32 + 1) * 2 = 66, more than 64, and the table grows to
// 128.
constexpr size_t FIRST_HELD_SLOTS = 64;
} // namespace

SCEGUIGeometryBuffer::SCEGUIGeometryBuffer(SCEGUIRenderer& owner)
    : d_owner(owner), d_key(NextBufferKey())
{
    newHoldMark();
}

void SCEGUIGeometryBuffer::newHoldMark()
{
    d_holdMark = g_lastHoldMark.fetch_add(1) + 1;
}

SCEGUIGeometryBuffer::~SCEGUIGeometryBuffer()
{
    releaseImageUses();
}

void SCEGUIGeometryBuffer::releaseImageUses()
{
    // One use goes back per hook, matching the one addUse made when the hook was recorded; an
    // image added twice has two hooks. The hooks are plain pointers, so the images must still
    // exist here.
    for (const ResHook& hook : d_resHooks)
        hook.image->releaseUses(1);
    d_resHooks.clear();
    if (d_heldCount != 0)
    {
        // The slots are emptied but the table keeps its size, so a buffer that is refilled after
        // each reset need not grow it again.
        std::fill(d_heldImages.begin(), d_heldImages.end(), nullptr);
        d_heldCount = 0;
        // Released images still carry the old mark. Without a new one, holdImage would take them
        // as held and skip their addUse the next time they are drawn.
        newHoldMark();
    }
}

bool SCEGUIGeometryBuffer::enterHeld(const Image* image)
{
    // Growing before the search keeps at least half the slots null, which is what ends the probing
    // loops below. It can grow the table even when the image turns out to be in already.
    if ((d_heldCount + 1) * 2 > d_heldImages.size())
    {
        std::vector<const Image*> old(std::max(FIRST_HELD_SLOTS, d_heldImages.size() * 2), nullptr);
        old.swap(d_heldImages);
        const size_t mask = d_heldImages.size() - 1;
        for (const Image* held : old)
        {
            if (held == nullptr)
                continue;
            size_t slot = HeldSlot(held, mask);
            // The old entries are all different, so re-entering them needs only a free slot and no
            // comparison.
            while (d_heldImages[slot] != nullptr)
                slot = (slot + 1) & mask;
            d_heldImages[slot] = held;
        }
    }
    const size_t mask = d_heldImages.size() - 1;
    size_t slot = HeldSlot(image, mask);
    // Another buffer may have marked the image since: the set has the last word, and the mark
    // is taken back.
    image->setHoldMark(d_holdMark);
    while (d_heldImages[slot] != nullptr)
    {
        if (d_heldImages[slot] == image)
            return false;
        slot = (slot + 1) & mask;
    }
    d_heldImages[slot] = image;
    ++d_heldCount;
    return true;
}

void SCEGUIGeometryBuffer::holdImage(const Image* image)
{
    // The mark check avoids a search in the common case, and enterHeld comes last because it
    // changes the set. If buffer A holds an image and buffer B then marks it, A's mark check
    // fails, but enterHeld finds the image in A's set and returns false, so A takes no second use.
    if (image == nullptr || image->getGlyphCodepoint() == 0 || image->getHoldMark() == d_holdMark ||
        !enterHeld(image))
        return;
    image->addUse();
    d_resHooks.push_back(
        ResHook{image, image->getGlyphCodepoint(), image->getGlyphType(), image->getGlyphSize()});
}

uint32_t SCEGUIGeometryBuffer::NextBufferKey()
{
    // fetch_add returns the value before the addition, hence the + 1. When the counter stands at
    // 0xFFFFFFFE the first try gives NO_KEY and is dropped, and the second wraps round to 0.
    uint32_t key = g_lastBufferKey.fetch_add(1) + 1;
    if (key == NO_KEY)
        key = g_lastBufferKey.fetch_add(1) + 1;
    return key;
}

void SCEGUIGeometryBuffer::SetNextBufferKey(uint32_t next)
{
    // Stored one lower because NextBufferKey adds one before handing the key out:
    // SetNextBufferKey(10) stores 9 and the next key is 10.
    g_lastBufferKey.store(next - 1);
}

void SCEGUIGeometryBuffer::setHeadRender(bool collecting)
{
    g_headRender = collecting;
}

bool SCEGUIGeometryBuffer::isHeadRender()
{
    return g_headRender;
}

void SCEGUIGeometryBuffer::draw()
{
    IUiRenderer* ui = d_owner.getUiRenderer();
    if (ui == nullptr)
        return;
    if (d_owner.isRenderingToTarget())
    {
        drawIntoTarget(*ui);
        return;
    }
    flushTransform();
    ui->AddRenderQueue(d_key);
}

void SCEGUIGeometryBuffer::drawIntoTarget(IUiRenderer& ui)
{
    // Geometry drawn into a texture target goes to that texture's queue, never to the screen.
    SCEGUITexture* target = d_owner.getActiveTargetTexture();
    if (target == nullptr)
        return;
    // The id is read only after restore, which may replace it. If it is still -1 there is nothing
    // to queue into, and the transform stays dirty for a later draw.
    target->restore(&d_owner);
    const int32_t id = target->getTextureId();
    if (id == -1)
        return;
    flushTransform();
    ui.BeginAddRenderTargetQueue(id, 0, 0);
    ui.AddRenderTargetQueue(id, d_key);
    ui.EndAddRenderTargetQueue(id);
}

// The comparison matters only while the transform is clean. Once it is dirty it will be sent
// anyway, so the value is simply stored, and setting a field back to its old value does not clear
// the flag.
void SCEGUIGeometryBuffer::setMarkingDirty(Vector3& field, const Vector3& value)
{
    // Byte-wise, as the engine sees the values: -0 and 0 differ, a NaN equals itself.
    if (d_transformDirty == 0 && std::memcmp(&field, &value, sizeof(Vector3)) == 0)
        return;
    field = value;
    d_transformDirty = 1;
}

void SCEGUIGeometryBuffer::setTranslation(const Vector3& translation)
{
    setMarkingDirty(d_translation, translation);
}

void SCEGUIGeometryBuffer::setRotation(const Vector3& rotation)
{
    setMarkingDirty(d_rotation, rotation);
}

void SCEGUIGeometryBuffer::setPivot(const Vector3& pivot)
{
    setMarkingDirty(d_pivot, pivot);
}

void SCEGUIGeometryBuffer::setTransformRotation(const Vector3& rotation)
{
    setMarkingDirty(d_transformRotation, rotation);
}

void SCEGUIGeometryBuffer::setTransformPivot(const Vector3& pivot)
{
    setMarkingDirty(d_transformPivot, pivot);
}

void SCEGUIGeometryBuffer::setTransformScale(const Vector3& scale)
{
    setMarkingDirty(d_transformScale, scale);
}

void SCEGUIGeometryBuffer::appendVertex(const Vertex& vertex)
{
    appendGeometry(&vertex, 1, false);
}

// Sends what the caller has put into the renderer's triangle block; key, kind, texture, mode and
// the first `count` vertices must be filled in before the call.
void SCEGUIGeometryBuffer::sendBlock(int32_t count)
{
    SUiGeometryBlock& block = d_owner.getGeometryBlock(KIND_TRIANGLES);
    block.count = count;
    if (IUiRenderer* ui = d_owner.getUiRenderer())
        ui->AddBatchRenderData(&block);
}

void SCEGUIGeometryBuffer::appendGeometry(const Vertex* vertices, uint count, bool grey)
{
    if (count == 0)
        return;
    // The block belongs to the renderer and not to this buffer, so the fields are all written
    // again on each append instead of relying on what an earlier one left there.
    SUiGeometryBlock& block = d_owner.getGeometryBlock(KIND_TRIANGLES);
    block.key = d_key;
    block.kind = KIND_TRIANGLES;
    block.textureId = d_activeTexture != nullptr ? d_activeTexture->getTextureId() : -1;
    block.mode = grey ? 1 : 0;
    int32_t filled = 0;
    for (uint i = 0; i < count; ++i)
    {
        block.vertices[filled++] = ToEngine(vertices[i]);
        // A full block is sent at once and refilled from index 0, so the engine must be done with
        // it when the call returns. With 64 vertices to a block, 150 vertices go out as 64, 64 and
        // 22.
        if (filled == SUiGeometryBlock::MAX_VERTICES)
        {
            sendBlock(filled);
            filled = 0;
        }
    }
    // Sends the remainder; a count that is an exact multiple of the block size leaves none, and no
    // empty block is sent.
    if (filled != 0)
        sendBlock(filled);
    d_hasGeometry = 1;
    d_transformDirty = 1;
}

// `vertices` must hold six entries per quad, so quad 2 starts at index 12. The block's other
// fields are the same for the whole run and are set once, leaving only the vertices to rewrite per
// quad. The images are held even when quadCount is 0.
void SCEGUIGeometryBuffer::appendGlyphQuads(const Vertex* vertices, uint quadCount,
                                            const Image* const* images, uint imageCount)
{
    constexpr uint QUAD_VERTICES = 6;
    if (quadCount != 0)
    {
        SUiGeometryBlock& block = d_owner.getGeometryBlock(KIND_TRIANGLES);
        block.key = d_key;
        block.kind = KIND_TRIANGLES;
        block.textureId = d_activeTexture != nullptr ? d_activeTexture->getTextureId() : -1;
        block.mode = 0;
        block.count = QUAD_VERTICES;
        IUiRenderer* ui = d_owner.getUiRenderer();
        ColourPacker packer;
        for (uint quad = 0; quad < quadCount; ++quad)
        {
            const Vertex* corners = vertices + quad * QUAD_VERTICES;
            for (uint i = 0; i < QUAD_VERTICES; ++i)
            {
                const Vertex& v = corners[i];
                block.vertices[i] = _SUiVertex{v.position.d_x,   v.position.d_y,
                                               v.position.d_z,   packer.pack(v.colour_val),
                                               v.tex_coords.d_x, v.tex_coords.d_y};
            }
            if (ui != nullptr)
                ui->AddBatchRenderData(&block);
        }
        d_hasGeometry = 1;
        d_transformDirty = 1;
    }
    for (uint i = 0; i < imageCount; ++i)
        holdImage(images[i]);
}

void SCEGUIGeometryBuffer::appendGlyphQuadRun(const GlyphQuad* quads, uint quadCount,
                                              const ColourRect& colours, const Image* const* images,
                                              uint imageCount)
{
    constexpr uint QUAD_VERTICES = 6;
    if (quadCount != 0)
    {
        SUiGeometryBlock& block = d_owner.getGeometryBlock(KIND_TRIANGLES);
        block.key = d_key;
        block.kind = KIND_TRIANGLES;
        block.textureId = d_activeTexture != nullptr ? d_activeTexture->getTextureId() : -1;
        block.mode = 0;
        block.count = QUAD_VERTICES;
        IUiRenderer* ui = d_owner.getUiRenderer();
        const uint32_t topLeft = colours.d_top_left.getARGB();
        const uint32_t bottomLeft = colours.d_bottom_left.getARGB();
        const uint32_t bottomRight = colours.d_bottom_right.getARGB();
        const uint32_t topRight = colours.d_top_right.getARGB();
        _SUiVertex* out = block.vertices;
        for (uint quad = 0; quad < quadCount; ++quad)
        {
            // The corners in the order an image's quad puts them (see GlyphQuad).
            const Rect& p = quads[quad].position;
            const Rect& t = quads[quad].texture;
            // Each corner built once and stored twice: copying a vertex just stored would
            // wait for its stores.
            const _SUiVertex first{p.d_left, p.d_top, 0.0f, topLeft, t.d_left, t.d_top};
            const _SUiVertex third{p.d_right, p.d_bottom, 0.0f, bottomRight, t.d_right, t.d_bottom};
            // Two triangles share the diagonal from top left to bottom right: top left, bottom
            // left, bottom right, then top right, top left, bottom right. The packed colours must
            // follow the same corners as the positions.
            out[0] = first;
            out[1] = _SUiVertex{p.d_left, p.d_bottom, 0.0f, bottomLeft, t.d_left, t.d_bottom};
            out[2] = third;
            out[3] = _SUiVertex{p.d_right, p.d_top, 0.0f, topRight, t.d_right, t.d_top};
            out[4] = first;
            out[5] = third;
            if (ui != nullptr)
                ui->AddBatchRenderData(&block);
        }
        d_hasGeometry = 1;
        d_transformDirty = 1;
    }
    for (uint i = 0; i < imageCount; ++i)
        holdImage(images[i]);
}

// Works in x and y alike. With a translation of 100 and a clip from x 104 to 200, the clip becomes
// 4 to 100 in the buffer's own space; a line from x 10 to x 2 gives the box 2 to 10, is cut to 4
// to 10, and is swapped back to run from 10 to 4.
void SCEGUIGeometryBuffer::appendLine(const Vertex& start, const Vertex& end)
{
    const float x0 = start.position.d_x;
    const float y0 = start.position.d_y;
    const float x1 = end.position.d_x;
    const float y1 = end.position.d_y;
    // The intersection takes a box with its edges in order: a line drawn leftwards or upwards
    // is cut in an ordered box and turned back afterwards, or it would vanish whenever it
    // crossed the clip (the left and bottom edges of a frame reaching past it).
    const Rect box(std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1));
    // The clipping region is in target pixels, the line in the buffer's own.
    Rect clip = d_clipRegion;
    clip.offset(Point(-d_translation.d_x, -d_translation.d_y));
    Rect cut = box.getIntersection(clip);
    if (x0 > x1)
        std::swap(cut.d_left, cut.d_right);
    if (y0 > y1)
        std::swap(cut.d_top, cut.d_bottom);
    SUiGeometryBlock& block = d_owner.getGeometryBlock(KIND_LINES);
    block.key = d_key;
    block.kind = KIND_LINES;
    block.count = 2;
    block.textureId = -1;
    block.mode = 0;
    block.vertices[0] = _SUiVertex{cut.d_left,           cut.d_top,
                                   start.position.d_z,   start.colour_val.getARGB(),
                                   start.tex_coords.d_x, start.tex_coords.d_y};
    block.vertices[1] = _SUiVertex{cut.d_right,        cut.d_bottom,
                                   end.position.d_z,   end.colour_val.getARGB(),
                                   end.tex_coords.d_x, end.tex_coords.d_y};
    if (IUiRenderer* ui = d_owner.getUiRenderer())
        ui->AddBatchRenderData(&block);
    d_transformDirty = 1;
    d_hasGeometry = 1;
}

// The texture id is read when geometry is appended, so a change affects later appends only; blocks
// already sent keep the id they went out with. Null is allowed and makes later triangles go out
// with texture id -1.
void SCEGUIGeometryBuffer::setActiveTexture(Texture* texture, bool grey)
{
    d_activeTexture = texture;
    d_textureFlag = grey ? 1 : 0;
    if (texture != nullptr)
        texture->restore(&d_owner);
}

void SCEGUIGeometryBuffer::reset()
{
    d_activeTexture = nullptr;
    d_effects.clear();
    releaseImageUses();
    IUiRenderer* ui = d_owner.getUiRenderer();
    // The engine is asked to clear only when something was filed under the key. The transform is
    // then marked dirty so that the next draw sends it again; its values, the clipping region and
    // the key itself survive a reset.
    if (ui != nullptr && d_hasGeometry != 0)
    {
        ui->ClearBatchRenderData(d_key);
        d_transformDirty = 1;
    }
    d_hasGeometry = 0;
    d_flagA = 0;
}

void SCEGUIGeometryBuffer::clearEffects()
{
    IUiRenderer* ui = d_owner.getUiRenderer();
    if (ui == nullptr || d_hasGeometry == 0)
        return;
    d_transformDirty = 1;
    ui->RemoveRenderEffect(d_key);
}

void SCEGUIGeometryBuffer::addUIEffect(int handle, float x, float y)
{
    IUiRenderer* ui = d_owner.getUiRenderer();
    if (ui == nullptr)
        return;
    if (g_headRender)
        d_effects.push_back(SUIEffectData{handle, x, y});
    else
    {
        // The engine takes whole numbers, so the offsets are cut towards zero (12.7 becomes 12),
        // while the collected list above keeps the floats.
        ui->AddRenderEffect(d_key, handle, static_cast<int32_t>(x), static_cast<int32_t>(y));
        flushTransform();
    }
    // Set for an effect alone too, since clearEffects and reset leave the engine untouched while
    // this is 0.
    d_hasGeometry = 1;
}

void SCEGUIGeometryBuffer::addImage(const Image* image)
{
    if (image == nullptr || image->getGlyphCodepoint() == 0)
        return;
    // The result is ignored on purpose of counting: unlike holdImage, each call takes a use of its
    // own. Entering the image still matters, because a later holdImage then adds nothing. Two
    // addImage calls and one holdImage make two hooks and two uses.
    enterHeld(image);
    image->addUse();
    d_resHooks.push_back(
        ResHook{image, image->getGlyphCodepoint(), image->getGlyphType(), image->getGlyphSize()});
}

size_t SCEGUIGeometryBuffer::getMemorySize() const
{
    // Counts capacity rather than size, so memory the vectors keep after a reset is included.
    return sizeof(*this) + d_effects.capacity() * sizeof(SUIEffectData) +
           d_resHooks.capacity() * sizeof(ResHook) + d_heldImages.capacity() * sizeof(const Image*);
}

SUiTransform SCEGUIGeometryBuffer::getTransformBlock() const
{
    // The buffer's own rotation about its pivot is the engine's second rotation; the window's
    // transform (pivot, rotation, drawn origin, scale) is the engine's main one.
    SUiTransform block;
    block.secondPivot = ToEngine(d_pivot);
    block.secondRotation = ToEngine(d_rotation);
    block.pivot = ToEngine(d_transformPivot);
    block.rotation = ToEngine(d_transformRotation);
    block.translation = ToEngine(d_transformPosition);
    block.scale = ToEngine(d_transformScale);
    return block;
}

void SCEGUIGeometryBuffer::flushTransform()
{
    if (d_transformDirty == 0)
        return;
    if (IUiRenderer* ui = d_owner.getUiRenderer())
    {
        // Built from the fields as they are now, so a position stored by setTransformPosition,
        // which marks nothing, goes along with the next send that another change causes.
        const SUiTransform block = getTransformBlock();
        ui->UpdateBatchRenderVerticesTransform(d_key, &block);
    }
    d_transformDirty = 0;
}

void SCEGUIGeometryBuffer::unprojectPoint(const Vector2& in, Vector2& out) const
{
    IUiRenderer* ui = d_owner.getUiRenderer();
    if (ui == nullptr)
    {
        out = in;
        return;
    }
    SVector3 point{in.d_x, in.d_y, 0.0f};
    // The engine writes its result back into `point`. Only the window's transform takes part; the
    // buffer's own rotation and pivot do not. With no renderer the point comes back unchanged.
    ui->ComputeAnimTextureTransform(&point, ToEngine(d_transformPosition),
                                    ToEngine(d_transformRotation), ToEngine(d_transformPivot),
                                    ToEngine(d_transformScale));
    out = Vector2(point.x, point.y);
}

void SCEGUIGeometryBuffer::startClip(int left, int right, int top, int bottom)
{
    if (IUiRenderer* ui = d_owner.getUiRenderer())
        ui->StartClip(left, right, top, bottom);
}

void SCEGUIGeometryBuffer::finishClip()
{
    if (IUiRenderer* ui = d_owner.getUiRenderer())
        ui->FinishClip();
}
} // namespace CEGUI
