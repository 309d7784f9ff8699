/*
 * Creates the square textures that hold font glyphs and copies glyph texels, two bytes each, into
 * them. DrawTexToFont writes at once without threading; otherwise it packs glyphs into
 * m_glyphBatch, which DrawBatchTexToFont posts when the next glyph would not fit or when it is
 * called directly. ExecDrawBatchTexToFont unpacks the record and passes each glyph to
 * _DrawTexToFont, which creates the texture on first use if its id is not yet in m_textures. A
 * batch must therefore be flushed before its glyphs can show up in a texture.
 */
#include "engine/graphic/ui/SUiRenderer.h"

#include <algorithm>
#include <cstring>

#include "engine/base/codec/SGuid.h"
#include "engine/base/core/SCRuntime.h"
#include "engine/base/resource/SGraphicObject.h"
#include "engine/graphic/device/IAdapter.h"
#include "engine/graphic/device/IMaterialSource.h"
#include "engine/graphic/device/SMaterialRenderFields.h"
#include "engine/graphic/ui/IUiHost.h"
#include "engine/sceneapi/ITexture.h"

namespace
{
// The device capability that names the pixel format of font textures.
constexpr uint32_t CAP_FONT_FORMAT = 33;
// The material blend mode of source alpha over the frame.
constexpr uint32_t ALPHA_BLEND_MODE = 2;
// Bytes of a glyph entry before its texels: id, x, y, width, height, byte length.
constexpr uint32_t ENTRY_HEAD = 24;
// The glyph batch is flushed before it would pass this many bytes.
constexpr uint32_t GLYPH_BATCH_LIMIT = 65535;

// Posted as raw bytes in front of the texels, so the field order and size are part of the batch
// layout.
struct SGlyphHead
{
    int32_t id;
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
    int32_t length;
};
static_assert(sizeof(SGlyphHead) == ENTRY_HEAD, "a glyph entry starts with 24 bytes");

struct SFontTextureIdArgs
{
    int32_t id;
};
} // namespace

void SUiRenderer::GetFontTextureSize(int32_t* edge) const
{
    if (edge != nullptr)
        *edge = m_fontTextureSize;
}

// Gives the bytes of one square level for a format number, or 0 for numbers from 21 up. With an
// edge of 512, format 0 takes 4 * 512 * 512 = 1048576 bytes, format 10 takes 8 * 128 * 128 =
// 131072, and a format that reaches the default below 21 takes 524288.
uint32_t SUiRenderer::FontLevelSize(uint32_t format, uint32_t edge)
{
    // Rounds up to whole blocks of four texels: an edge of 5 needs 2 blocks.
    const uint32_t blocks = (edge + 3) / 4;
    switch (format)
    {
    case 0:
    case 1:
    case 19:
        return 4 * edge * edge;
    case 8:
    case 9:
        return edge * edge;
    case 10:
    case 13:
        return 8 * blocks * blocks;
    case 11:
    case 12:
        return 16 * blocks * blocks;
    case 14:
    case 16:
        // Half a byte per texel with a lower bound for small edges: 64 gives 16 * 128 = 2048
        // bytes, while 4 gives 2 * 16 = 32.
        return std::max(2u, edge / 4) * (edge < 8 ? 16 : 8 * (edge / 4));
    case 15:
    case 17:
        // A quarter of a byte per texel: an edge of 64 gives 16 * 64 = 1024 bytes.
        return std::max(2u, edge / 4) * (edge < 16 ? 16 : edge / 8 * 8);
    default:
        return format < 21 ? 2 * edge * edge : 0;
    }
}

// Only posts the request, so the returned 1 does not tell whether the texture could be made.
int32_t SUiRenderer::CreateFontTexture(int32_t id)
{
    m_host->PostCommand(&SUiRenderer::ExecCreateFontTexture, SFontTextureIdArgs{id}, 0,
                        "CreateFontTexture");
    return 1;
}

void SUiRenderer::ExecCreateFontTexture(SGraphic*, const uint8_t* record, uint32_t size)
{
    SGraphicRecord<SFontTextureIdArgs> args;
    SUiRenderer* renderer = g_UiRenderer.load();
    if (renderer != nullptr && SReadRecord(record, size, &args) != 0)
        renderer->_CreateFontTexture(args.args.id);
}

int32_t SUiRenderer::_CreateFontTexture(int32_t id)
{
    // Any object under this id counts as success, even one of another class; _DrawTexToFont checks
    // the class before it writes.
    if (m_textures.count(id) != 0)
        return 1;
    SObject* made = SCRuntime::CreateObject(m_textureClass);
    // The new object must offer both interfaces. If either is absent, the reference from
    // CreateObject is given back here.
    SGraphicObject* object = dynamic_cast<SGraphicObject*>(made);
    ITexture* texture = dynamic_cast<ITexture*>(made);
    if (object == nullptr || texture == nullptr)
    {
        if (made != nullptr)
            made->Release();
        return 0;
    }
    const uint32_t edge = static_cast<uint32_t>(m_fontTextureSize);
    IAdapter* device = m_host->GetDevice();
    const uint32_t format = device != nullptr ? device->GetDeviceCaps()[CAP_FONT_FORMAT] : 0;
    texture->SetAddressing(3, 3);
    texture->SetFilters(2, 2, 2);
    char name[256] = {};
    SNewGuidString(name);
    object->SetName(name);
    texture->SetSize(edge, edge);
    texture->SetMipCount(1);
    texture->SetPixelFormat(format);
    texture->SetKeepData(1);
    texture->SetLoadState(2);
    // Glyph texels are luminance and coverage: the coverage must blend, or each glyph would
    // cover its whole cell.
    if (IMaterialSource* source = dynamic_cast<IMaterialSource*>(made))
    {
        SMaterialRenderFields fields;
        source->GetRenderFields(&fields);
        fields.Transparent = 1;
        fields.BlendMode = ALPHA_BLEND_MODE;
        source->SetRenderFields(fields);
    }
    // The texture is not registered yet, so a failed allocation leaves the id free and a later
    // call can try again.
    if (texture->AllocateLevel(FontLevelSize(format, edge), edge, edge) == 0)
    {
        object->Release();
        return 0;
    }
    texture->IncrementRevision();
    // The texels are the texture's own: the load ends here, ready.
    object->FileOverlapAsynComplete(nullptr, 1);
    // From here on m_textures holds the reference that CreateObject returned.
    m_textures[id] = object;
    return 1;
}

// In the threaded case the texels are copied into the batch, so the caller may reuse its buffer
// after the return. The 1 then means queued: whether the glyph fits its texture is decided later
// in _DrawTexToFont.
int32_t SUiRenderer::DrawTexToFont(int32_t id, const void* texels, int32_t x, int32_t y,
                                   int32_t width, int32_t height)
{
    if (texels == nullptr)
        return 0;
    if (!IsThreaded())
        return _DrawTexToFont(id, static_cast<const uint8_t*>(texels), x, y, width, height);
    // Must match the limits in ExecDrawBatchTexToFont, which gives up the rest of a record at an
    // entry outside them.
    if (width < 1 || width > MAX_GLYPH_SIDE || height < 1 || height > MAX_GLYPH_SIDE)
        return 0;
    // A glyph of 16 by 20 texels takes 640 bytes, or 664 in the batch together with its head.
    const uint32_t length = static_cast<uint32_t>(width * height * 2);
    if (m_glyphBatch.length + length + ENTRY_HEAD > GLYPH_BATCH_LIMIT)
        DrawBatchTexToFont();
    const SGlyphHead head{id, x, y, width, height, static_cast<int32_t>(length)};
    uint8_t* at = m_glyphBatch.entries + m_glyphBatch.length;
    std::memcpy(at, &head, sizeof(head));
    std::memcpy(at + sizeof(head), texels, length);
    m_glyphBatch.length += length + ENTRY_HEAD;
    ++m_glyphBatch.count;
    return 1;
}

void SUiRenderer::DrawBatchTexToFont()
{
    const uint32_t length = m_glyphBatch.length;
    // ENTRY_HEAD stands for the record's own head here, which is 24 bytes long as well.
    if (m_glyphBatch.count != 0 && length >= 1 && length <= SUiGlyphBatchRecord::CAPACITY)
        m_host->PostCommandRecord(&m_glyphBatch, ENTRY_HEAD + length, 0, "DrawBatchTexToFont");
    m_glyphBatch.count = 0;
    m_glyphBatch.length = 0;
}

int32_t SUiRenderer::_DrawTexToFont(int32_t id, const uint8_t* texels, int32_t x, int32_t y,
                                    int32_t width, int32_t height)
{
    if (texels == nullptr)
        return 0;
    // Glyphs can arrive for an id that was never created; the texture is then made on the spot.
    if (m_textures.count(id) == 0 && _CreateFontTexture(id) == 0)
        return 0;
    SGraphicObject* object = FindTexture(id);
    ITexture* texture = dynamic_cast<ITexture*>(object);
    if (texture == nullptr || object->IsKindOf(m_textureClass) == 0)
        return 0;
    uint32_t levelWidth = 0;
    uint32_t levelHeight = 0;
    uint32_t byteCount = 0;
    uint8_t* level = texture->GetLevelData(&levelWidth, &levelHeight, &byteCount);
    if (level == nullptr || levelWidth == 0)
        return 0;
    // A glyph lies wholly inside the level or is refused: its place comes from the font's
    // packing, and a copy past the level's edge would write outside its bytes.
    const int64_t right = static_cast<int64_t>(x) + width;
    // The 64-bit sums keep x + width and y + height from overflowing when x or y is near the
    // int32_t limit.
    const int64_t bottom = static_cast<int64_t>(y) + height;
    if (x < 0 || y < 0 || width < 1 || height < 1 || right > levelWidth || bottom > levelHeight ||
        bottom * levelWidth * 2 > static_cast<int64_t>(byteCount))
        return 0;
    const size_t rowBytes = static_cast<size_t>(width) * 2;
    for (int32_t row = 0; row < height; ++row)
    {
        // Texels are addressed row by row at two bytes each: x 10, y 3 and row 2 in a level 512
        // wide give (5 * 512 + 10) * 2 = 5140.
        const size_t to = (static_cast<size_t>(y + row) * levelWidth + static_cast<size_t>(x)) * 2;
        std::memcpy(level + to, texels + static_cast<size_t>(row) * rowBytes, rowBytes);
    }
    texture->IncrementRevision();
    return 1;
}

void SUiRenderer::ExecDrawBatchTexToFont(SGraphic*, const uint8_t* record, uint32_t size)
{
    SUiRenderer* renderer = g_UiRenderer.load();
    if (renderer == nullptr || record == nullptr || size < ENTRY_HEAD)
        return;
    uint32_t count = 0;
    std::memcpy(&count, record + 16, sizeof(count));
    const uint8_t* entries = record + ENTRY_HEAD;
    const uint32_t end = size - ENTRY_HEAD;
    uint32_t at = 0;
    for (uint32_t i = 0; i < count && end - at >= ENTRY_HEAD; ++i)
    {
        SGlyphHead head;
        std::memcpy(&head, entries + at, sizeof(head));
        at += ENTRY_HEAD;
        // The sides are tested before their product is taken, so the product is formed only from
        // sides in range. An entry that fails ends the record, as the next one can't be located.
        if (head.width < 1 || head.width > MAX_GLYPH_SIDE || head.height < 1 ||
            head.height > MAX_GLYPH_SIDE || head.length != head.width * head.height * 2 ||
            end - at < static_cast<uint32_t>(head.length))
            return;
        // The result is ignored: a glyph refused for its place or texture does not stop the ones
        // after it.
        renderer->_DrawTexToFont(head.id, entries + at, head.x, head.y, head.width, head.height);
        at += static_cast<uint32_t>(head.length);
    }
}
