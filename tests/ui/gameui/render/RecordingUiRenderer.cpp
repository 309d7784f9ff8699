/*
 * Keeps a text line for each noted call and, beside it, the state those calls would leave behind:
 * held texture ids, the render queue and a draw list. Vertex blocks enter through
 * AddBatchRenderData, wait per key until six vertices are there, and become quads that tests read
 * back by key or in queue order. The queue and the geometry are separate stores, so clearing one
 * leaves the other as it was.
 */
#include "tests/ui/gameui/render/RecordingUiRenderer.h"

#include <algorithm>

#include "engine/base/math/SMath.h"

namespace
{
// Joins the numbers with commas behind one leading space, ready to follow a call's name: {60, 40}
// gives " 60,40". The long long elements take both int32_t and uint32_t without a narrowing error
// in the braces.
std::string Args(std::initializer_list<long long> values)
{
    std::string text;
    for (long long value : values)
        text += (text.empty() ? " " : ",") + std::to_string(value);
    return text;
}

// Starts the rectangle at the first vertex and widens it over all six, so the vertex order does
// not affect the bounds: corners (60, 40) and (100, 80) give left 60, top 40, right 100, bottom
// 80. The list must not be empty.
RecordingUiRenderer::Quad MakeQuad(uint32_t key, int32_t textureId, int32_t mode,
                                   const std::vector<_SUiVertex>& six)
{
    RecordingUiRenderer::Quad quad{key,      textureId, six[0].x,      six[0].y,
                                   six[0].x, six[0].y,  six[0].colour, mode};
    for (const _SUiVertex& v : six)
    {
        quad.left = std::min(quad.left, v.x);
        quad.top = std::min(quad.top, v.y);
        quad.right = std::max(quad.right, v.x);
        quad.bottom = std::max(quad.bottom, v.y);
    }
    return quad;
}
} // namespace

bool RecordingUiRenderer::Quad::operator==(const Quad& other) const
{
    // Coordinates are compared exactly, without a tolerance.
    return key == other.key && textureId == other.textureId && left == other.left &&
           top == other.top && right == other.right && bottom == other.bottom &&
           colour == other.colour && mode == other.mode;
}

// An id is kept once however often it is created, so a single destroy drops it.
void RecordingUiRenderer::Hold(int32_t id)
{
    if (!HoldsTexture(id))
        textures.push_back(id);
}

int32_t RecordingUiRenderer::CreateTexture(int32_t id, const char* name, int32_t value)
{
    Note("CreateTexture" + Args({id}) + "," + (name != nullptr ? name : "(null)") + "," +
         std::to_string(value));
    // A zero answer plays a failed creation: the call is noted but the id is not held.
    if (createTextureResult != 0)
        Hold(id);
    return createTextureResult;
}

void RecordingUiRenderer::ReservedSlot7(int32_t id, const int32_t* drawValues)
{
    Note("ReservedSlot7" + Args({id}));
    // Reads ten values, so the caller's array must have at least that many.
    drawRecords.emplace_back(drawValues, drawValues + 10);
}

int32_t RecordingUiRenderer::ReservedSlot12(int32_t id, uint32_t width, uint32_t height,
                                            int32_t forTarget)
{
    Note("ReservedSlot12" + Args({id, width, height, forTarget}));
    // Held whatever renderTextureResult says, unlike in CreateTexture.
    Hold(id);
    return renderTextureResult;
}

int32_t RecordingUiRenderer::ReservedSlot13(int32_t id, const void*, uint32_t width,
                                            uint32_t height, int32_t format)
{
    Note("ReservedSlot13" + Args({id, width, height, format}));
    // Also held regardless of the answer, which matters here because memoryTextureResult is 0 by
    // default.
    Hold(id);
    return memoryTextureResult;
}

int32_t RecordingUiRenderer::CreateTextureFromURL(int32_t id, const char* url)
{
    Note("CreateTextureFromURL" + Args({id}) + "," + (url != nullptr ? url : "(null)"));
    if (createTextureFromUrlResult != 0)
        Hold(id);
    return createTextureFromUrlResult;
}

void RecordingUiRenderer::DestroySceneNodeTexture(int32_t id)
{
    Note("DestroySceneNodeTexture" + Args({id}));
    // Leaves a second line in the log, so counting "DestroyTexture" calls includes the scene node
    // ones.
    DestroyTexture(id);
}

void RecordingUiRenderer::DestroyTexture(int32_t id)
{
    Note("DestroyTexture" + Args({id}));
    // An id that is not held is simply ignored.
    textures.erase(std::remove(textures.begin(), textures.end(), id), textures.end());
}

void RecordingUiRenderer::AddRenderQueue(uint32_t key)
{
    Note("AddRenderQueue" + Args({key}));
    // Duplicates are kept: a key queued twice has its quads listed twice by QueuedQuads.
    queue.push_back(key);
}

// Noted in the parameter order left, right, top, bottom, not as two corner points.
void RecordingUiRenderer::StartClip(int32_t left, int32_t right, int32_t top, int32_t bottom)
{
    Note("StartClip" + Args({left, right, top, bottom}));
}

void RecordingUiRenderer::FinishClip()
{
    Note("FinishClip");
}

void RecordingUiRenderer::AddRenderEffect(uint32_t key, int32_t effectId, int32_t x, int32_t y)
{
    Note("AddRenderEffect" + Args({key, effectId, x, y}));
}

void RecordingUiRenderer::RemoveRenderEffect(uint32_t key)
{
    Note("RemoveRenderEffect" + Args({key}));
}

void RecordingUiRenderer::ClearRenderQueue()
{
    Note("ClearRenderQueue");
    // Drops only the keys; their quads and lines stay until the key itself is cleared.
    queue.clear();
}

void RecordingUiRenderer::GetFontTextureSize(int32_t* edge) const
{
    // A question, not a change: it is not noted (the method is const).
    *edge = fontTextureSize;
}

int32_t RecordingUiRenderer::CreateFontTexture(int32_t id)
{
    Note("CreateFontTexture" + Args({id}));
    Hold(id);
    return 1;
}

int32_t RecordingUiRenderer::DrawTexToFont(int32_t id, const void*, int32_t x, int32_t y,
                                           int32_t width, int32_t height)
{
    Note("DrawTexToFont" + Args({id, x, y, width, height}));
    return drawTexToFontResult;
}

void RecordingUiRenderer::DoRender()
{
    Note("DoRender");
}

// Sorts a block by kind: nonzero means vertex pairs forming lines, zero means triangle vertices to
// be grouped into quads.
void RecordingUiRenderer::AddBatchRenderData(const SUiGeometryBlock* block)
{
    Note("AddBatchRenderData" +
         Args({block->key, block->kind, block->count, block->textureId, block->mode}));
    blocks.push_back(*block);
    // The note and the stored block keep the count as sent; the loops use the clamped one, so a
    // negative or too large count cannot index past MAX_VERTICES.
    const int32_t count = std::clamp(block->count, 0, SUiGeometryBlock::MAX_VERTICES);
    if (block->kind != 0)
    {
        // A last vertex without a partner is dropped: a count of 5 gives two lines.
        for (int32_t i = 0; i + 1 < count; i += 2)
            lines.push_back(Line{block->key, block->vertices[i], block->vertices[i + 1]});
        return;
    }
    // Leftover vertices wait under their key between calls, so a quad may span blocks and keys
    // sent alternately do not mix. Four vertices and then eight of one key give two quads: the
    // first is finished by the second block's first two vertices, the other by its last six.
    auto pending = std::find_if(m_pending.begin(), m_pending.end(),
                                [block](const Pending& p) { return p.key == block->key; });
    if (pending == m_pending.end())
        pending = m_pending.insert(m_pending.end(), Pending{block->key, {}});
    for (int32_t i = 0; i < count; ++i)
    {
        pending->vertices.push_back(block->vertices[i]);
        if (pending->vertices.size() == 6)
        {
            // Texture and mode come from the block that brings the sixth vertex, even if earlier
            // vertices came in another block.
            quads.push_back(MakeQuad(block->key, block->textureId, block->mode, pending->vertices));
            pending->vertices.clear();
        }
    }
}

// Removes the key's unfinished vertices too; otherwise they would become the start of the next
// quad sent under that key. The blocks, transforms and queue are left alone.
void RecordingUiRenderer::Forget(uint32_t key)
{
    quads.erase(std::remove_if(quads.begin(), quads.end(),
                               [key](const Quad& quad) { return quad.key == key; }),
                quads.end());
    lines.erase(std::remove_if(lines.begin(), lines.end(),
                               [key](const Line& line) { return line.key == key; }),
                lines.end());
    m_pending.erase(std::remove_if(m_pending.begin(), m_pending.end(),
                                   [key](const Pending& p) { return p.key == key; }),
                    m_pending.end());
}

void RecordingUiRenderer::ClearBatchRenderData(uint32_t key)
{
    Note("ClearBatchRenderData" + Args({key}));
    Forget(key);
}

// Has the same effect on the draw list as ClearBatchRenderData; only the noted name differs.
void RecordingUiRenderer::DestoryGeomeBuffer(uint32_t key)
{
    Note("DestoryGeomeBuffer" + Args({key}));
    Forget(key);
}

void RecordingUiRenderer::UpdateBatchRenderVerticesTransform(uint32_t key,
                                                             const SUiTransform* transform)
{
    Note("UpdateBatchRenderVerticesTransform" + Args({key}));
    // Stored beside the geometry and not applied to it: the quads keep the coordinates they were
    // sent with.
    transforms.push_back(TransformUpdate{key, *transform});
}

// Takes the point back through the inverse of the transform and overwrites it in place. When
// SMatrixInverse returns 0, the point keeps its value.
void RecordingUiRenderer::ComputeAnimTextureTransform(SVector3* point, const SVector3& translation,
                                                      const SVector3& rotation,
                                                      const SVector3& pivot,
                                                      const SVector3& scale) const
{
    SMatrix4 inverse;
    if (SMatrixInverse(SUiTransform::MainMatrix(translation, rotation, pivot, scale), &inverse) !=
        0)
        STransformPointsProjected(inverse, point, point, 1);
}

void RecordingUiRenderer::ReservedSlot40()
{
    Note("ReservedSlot40");
}

std::vector<std::string> RecordingUiRenderer::CallsStartingWith(const std::string& prefix) const
{
    // A bare name matches its calls; a name with arguments matches them whole or as the first
    // of the call's arguments.
    const std::string next = prefix.find(' ') == std::string::npos ? prefix + " " : prefix + ",";
    // The added separator prevents partial matches: "CreateTexture" does not find
    // "CreateTextureFromURL 5", and "AddRenderQueue 7" does not find "AddRenderQueue 70".
    std::vector<std::string> found;
    for (const std::string& call : calls)
        if (call == prefix || call.compare(0, next.size(), next) == 0)
            found.push_back(call);
    return found;
}

size_t RecordingUiRenderer::CountCalls(const std::string& prefix) const
{
    return CallsStartingWith(prefix).size();
}

std::vector<std::string> RecordingUiRenderer::TakeCalls()
{
    std::vector<std::string> taken;
    // The swap leaves the log empty, so the next check sees only later calls; the geometry, queue
    // and textures are untouched.
    taken.swap(calls);
    return taken;
}

std::vector<RecordingUiRenderer::Quad> RecordingUiRenderer::QuadsOf(uint32_t key) const
{
    std::vector<Quad> found;
    for (const Quad& quad : quads)
        if (quad.key == key)
            found.push_back(quad);
    return found;
}

// Follows the queue, not the order of arrival: with keys 2 and 1 queued, all quads of key 2 come
// first. A queued key without quads adds nothing, and quads of keys not queued are left out.
std::vector<RecordingUiRenderer::Quad> RecordingUiRenderer::QueuedQuads() const
{
    std::vector<Quad> found;
    for (uint32_t key : queue)
    {
        const std::vector<Quad> ofKey = QuadsOf(key);
        found.insert(found.end(), ofKey.begin(), ofKey.end());
    }
    return found;
}

bool RecordingUiRenderer::HoldsTexture(int32_t id) const
{
    return std::find(textures.begin(), textures.end(), id) != textures.end();
}
