/*
 * Ties each texture object to an engine texture through an integer id, and records enough about
 * its making to repeat it. The load and make methods take a fresh id through newId, which first
 * releases the engine texture under the old one, then ask the engine to create the new one and
 * keep the returned handle. They also store the name, pixels or size they were given. When the
 * handle is 0, restore picks the matching method from those stored values and runs it again.
 */
#include "ui/gameui/render/SCEGUITexture.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/graphic/ui/IUiRenderer.h"
#include "ui/gameui/render/SCEGUIRenderer.h"

namespace CEGUI
{
namespace
{
// The last id handed out; ids start at 1.
std::atomic<int32_t> g_lastTextureId{0};

// A size in pixels as an unsigned count; what is not a positive number counts as 0.
uint32_t PixelCount(float value)
{
    if (!(value > 0.0f))
        return 0;
    // As a float the largest uint32_t rounds up to 4294967296, so >= catches each value whose
    // conversion would be out of range.
    if (value >= static_cast<float>(std::numeric_limits<uint32_t>::max()))
        return std::numeric_limits<uint32_t>::max();
    return static_cast<uint32_t>(value);
}

// A texel coordinate from a point's: truncated, held in the 32-bit range (NaN gives 0), as a
// touch far off the texture must not overflow the conversion.
int32_t TexelCoordinate(float value)
{
    // Only NaN differs from itself. It has to be caught here, because both range checks below are
    // false for it and the cast would be undefined.
    if (!(value == value))
        return 0;
    if (value <= static_cast<float>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    if (value >= static_cast<float>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value);
}
} // namespace

SCEGUITexture::SCEGUITexture(SCEGUIRenderer* owner)
    : SCEGUITextureBase(KIND_TEXTURE), d_owner(owner)
{
}

SCEGUITexture::~SCEGUITexture()
{
    // Reaches the engine through d_owner, so the renderer must outlive its textures.
    // SCEGUIRenderer::destroyTexture has already released the engine texture and set the id to -1
    // by the time it deletes this object.
    if (IUiRenderer* ui = uiRenderer())
        ui->DestroyTexture(d_textureId);
}

int32_t SCEGUITexture::NextTextureId()
{
    // fetch_add returns the value before the addition, so 1 is added to get the id just taken.
    // With the counter at -2 the result is -1, which means no texture, and a second step gives 0.
    int32_t id = g_lastTextureId.fetch_add(1) + 1;
    if (id == -1)
        id = g_lastTextureId.fetch_add(1) + 1;
    return id;
}

void SCEGUITexture::SetNextTextureId(int32_t next)
{
    // Stores one less because NextTextureId adds before it returns: next = 100 stores 99, and the
    // following id is 100.
    g_lastTextureId.store(next - 1);
}

IUiRenderer* SCEGUITexture::uiRenderer() const
{
    return d_owner != nullptr ? d_owner->getUiRenderer() : nullptr;
}

void SCEGUITexture::newId()
{
    if (d_textureId != -1)
    {
        if (IUiRenderer* ui = uiRenderer())
            ui->DestroyTexture(d_textureId);
        d_textureId = -1;
    }
    d_textureId = NextTextureId();
}

void SCEGUITexture::loadFromFile(const String& filename, const String& resourceGroup, bool hitTest)
{
    newId();
    IUiRenderer* ui = uiRenderer();
    const int32_t flag = hitTest ? 1 : 0;
    // The engine is given only the file name and the hit-test flag; a missing UI renderer leaves
    // the handle at 0, the value restore looks for.
    d_engineHandle = ui != nullptr ? ui->CreateTexture(d_textureId, filename.c_str(), flag) : 0;
    d_size = d_dataSize = Size(0.0f, 0.0f);
    // Only the engine learns the size, when its render thread has loaded the file: images pass
    // texture coordinates in pixels, which the engine divides by that size.
    d_texelScaling = Vector2(1.0f, 1.0f);
    d_fileName = filename;
    d_resourceGroup = resourceGroup;
    d_loadFlag = flag;
}

void SCEGUITexture::loadFromUrl(const String& url)
{
    newId();
    IUiRenderer* ui = uiRenderer();
    d_engineHandle = ui != nullptr ? ui->CreateTextureFromURL(d_textureId, url.c_str()) : 0;
    d_fileName = url;
    d_fromUrl = 1;
    d_size = d_dataSize = Size(0.0f, 0.0f);
    // As a file's: coordinates in pixels of the picture the engine fetches.
    d_texelScaling = Vector2(1.0f, 1.0f);
}

void SCEGUITexture::loadFromMemory(const void* buffer, const Size& bufferSize,
                                   PixelFormat pixelFormat)
{
    const uint32_t width = PixelCount(bufferSize.d_width);
    const uint32_t height = PixelCount(bufferSize.d_height);
    const bool wide = pixelFormat != PF_RGB;
    d_pixelFormatCode = wide ? FORMAT_4_BYTES : FORMAT_2_BYTES;
    // Widened to size_t before multiplying, so that large sides do not overflow 32 bits. A 16 x 8
    // PF_RGB picture takes 16 * 8 * 2 = 256 bytes, any other format 512. The caller's buffer must
    // hold that many, as they are all copied below.
    const size_t bytes = static_cast<size_t>(width) * height * (wide ? 4u : 2u);
    newId();
    IUiRenderer* ui = uiRenderer();
    d_engineHandle = ui != nullptr
                         ? ui->ReservedSlot13(d_textureId, buffer, width, height, d_pixelFormatCode)
                         : 0;
    d_pixelCopy.reset();
    d_pixelCopySize = 0;
    // The copy lets restore make the texture after the caller's buffer is gone. A null buffer or
    // an empty size leaves no copy.
    if (buffer != nullptr && bytes != 0)
    {
        d_pixelCopy.reset(new uint8_t[bytes]);
        std::memcpy(d_pixelCopy.get(), buffer, bytes);
        d_pixelCopySize = bytes;
    }
    d_pixelWidth = width;
    d_pixelHeight = height;
}

bool SCEGUITexture::drawGlyph(const void* texels, uint x, uint y, uint width, uint height, uint)
{
    IUiRenderer* ui = uiRenderer();
    if (ui == nullptr)
        return false;
    const int32_t result =
        ui->DrawTexToFont(d_textureId, texels, static_cast<int32_t>(x), static_cast<int32_t>(y),
                          static_cast<int32_t>(width), static_cast<int32_t>(height));
    // The edge is asked for again after each glyph, so size and scaling follow the engine's font
    // texture. With an edge of 1024 the scaling is 1/1024, and pixel 512 maps to 0.5.
    int32_t edge = 0;
    ui->GetFontTextureSize(&edge);
    const float side = static_cast<float>(edge);
    d_size = d_dataSize = Size(side, side);
    d_texelScaling = Vector2(1.0f / side, 1.0f / side);
    return result == 1;
}

void SCEGUITexture::setBlendValues(bool flag, uint level)
{
    // Changes only the local record, without an engine call. A level of 300 is stored as 255.
    d_drawRecord[8] = flag ? 0 : 1;
    d_drawRecord[9] = static_cast<int32_t>(std::min<uint>(level, 255));
}

bool SCEGUITexture::isTransparent(float x, float y) const
{
    IUiRenderer* ui = uiRenderer();
    if (ui == nullptr)
        return true;
    return ui->HitTestInteractiveTexture(d_textureId, TexelCoordinate(x), TexelCoordinate(y)) == 1;
}

size_t SCEGUITexture::getMemorySize() const
{
    return sizeof(*this) + d_fileName.utf8_stream_len() + d_resourceGroup.utf8_stream_len();
}

void SCEGUITexture::makeRenderTexture(const Size& size, bool screen)
{
    if (IUiRenderer* ui = uiRenderer())
    {
        newId();
        // The engine's last argument is the reverse of `screen`: 0 for a screen render texture, 1
        // for a target's.
        d_engineHandle = ui->ReservedSlot12(d_textureId, PixelCount(size.d_width),
                                            PixelCount(size.d_height), screen ? 0 : 1);
    }
    d_size = d_dataSize = size;
    d_madeFromSize = 1;
    d_screenRenderTexture = screen ? 1 : 0;
    // Pixels become fractions of the side: in a 256 x 128 texture, pixel 64 lies at 0.25 across
    // and 0.5 down.
    d_texelScaling = Vector2(1.0f / size.d_width, 1.0f / size.d_height);
}

void SCEGUITexture::createFromPixelCopy()
{
    newId();
    // Uses uiRenderer() unchecked: restore, the caller, has already returned if it is null.
    d_engineHandle = uiRenderer()->ReservedSlot13(d_textureId, d_pixelCopy.get(), d_pixelWidth,
                                                  d_pixelHeight, d_pixelFormatCode);
}

void SCEGUITexture::restore(Renderer*)
{
    if (d_engineHandle != 0 || uiRenderer() == nullptr)
        return;
    // The order decides which source wins: a size first, then kept pixels, then a URL, and the
    // file name when none of these is set.
    if (d_madeFromSize != 0)
        makeRenderTexture(d_size, d_screenRenderTexture != 0);
    else if (d_pixelCopy)
        createFromPixelCopy();
    else if (d_fromUrl != 0)
        loadFromUrl(String(d_fileName));
    else
        loadFromFile(String(d_fileName), String(d_resourceGroup), d_loadFlag == 1);
}

void SCEGUITexture::SetDrawRecord(const int32_t* values)
{
    // Reads DRAW_RECORD_SIZE values, so `values` must point to at least ten. This replaces
    // whatever setBlendValues stored in the last two.
    std::memcpy(d_drawRecord, values, sizeof(d_drawRecord));
    if (IUiRenderer* ui = uiRenderer())
        ui->ReservedSlot7(d_textureId, d_drawRecord);
}
} // namespace CEGUI
