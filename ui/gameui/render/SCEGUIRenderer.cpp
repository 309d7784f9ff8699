/*
 * Creates, lists and destroys the toolkit's geometry buffers, textures and texture targets, and
 * forwards frame calls to the engine's UI renderer. Creation enters the new object in one of three
 * containers, and destruction acts only on an object still found there, so the entry is what marks
 * ownership. A frame runs from beginRendering, which empties the engine's queue, to endRendering,
 * which has it rendered. In between, setRenderingToTarget records whether drawing goes into a
 * texture, and into which one.
 */
#include "ui/gameui/render/SCEGUIRenderer.h"

#include <algorithm>

#include "engine/graphic/ui/IUiRenderer.h"
#include "ui/gameui/render/SCEGUIAnimationTexture.h"
#include "ui/gameui/render/SCEGUIGeometryBuffer.h"
#include "ui/gameui/render/SCEGUITexture.h"
#include "ui/gameui/render/SCEGUITextureTarget.h"
#include "ui/gameui/render/SCEGUIViewportTarget.h"
#include "ui/third/cegui/render/RenderingRoot.h"

namespace CEGUI
{
namespace
{
// The living renderer (logic thread only).
SCEGUIRenderer* g_renderer = nullptr;

// Removes `item` from `list`; false when it is not listed.
template <typename T, typename U> bool Unlist(std::vector<T*>& list, const U* item)
{
    // The comparison converts each listed T* to U's type, so a caller can look up a base pointer
    // without first casting it to a type it may not have.
    const auto found =
        std::find_if(list.begin(), list.end(), [item](T* listed) { return listed == item; });
    if (found == list.end())
        return false;
    list.erase(found);
    return true;
}
} // namespace

SCEGUIRenderer::SCEGUIRenderer(IUiRenderer* uiRenderer) : d_uiRenderer(uiRenderer)
{
    d_viewportTarget = new SCEGUIViewportTarget(*this);
    d_defaultRoot = new RenderingRoot(*d_viewportTarget);
    g_renderer = this;
}

SCEGUIRenderer::~SCEGUIRenderer()
{
    // Cleared first, so getInstance already gives null while the objects below are torn down.
    g_renderer = nullptr;
    destroyAllGeometryBuffers();
    // Targets go before textures: a target's destructor hands its texture back through
    // destroyTexture, and with the textures gone first it would pass on a pointer to a deleted
    // object.
    destroyAllTextureTargets();
    destroyAllTextures();
    // The root draws onto the viewport target: it goes first.
    delete d_defaultRoot;
    delete d_viewportTarget;
}

SCEGUIRenderer* SCEGUIRenderer::getInstance()
{
    return g_renderer;
}

uint SCEGUIRenderer::getFontTextureSize() const
{
    int32_t edge = 0;
    if (d_uiRenderer != nullptr)
        d_uiRenderer->GetFontTextureSize(&edge);
    // A negative edge would wrap to a huge unsigned value, so it is reported as 0, the same as
    // having no UI renderer.
    return edge > 0 ? static_cast<uint>(edge) : 0;
}

SCEGUITexture& SCEGUIRenderer::addTexture(SCEGUITexture* texture)
{
    d_textures.push_back(texture);
    return *texture;
}

Texture& SCEGUIRenderer::createFontTexture()
{
    SCEGUITexture& texture = addTexture(new SCEGUITexture(this));
    texture.setTextureId(SCEGUITexture::NextTextureId());
    if (d_uiRenderer != nullptr)
        d_uiRenderer->CreateFontTexture(texture.getTextureId());
    // The engine returns no handle here, so 1 stands in for one: restore takes any handle other
    // than 0 as held and leaves the font texture alone.
    texture.setEngineHandle(1);
    return texture;
}

void SCEGUIRenderer::drawToFontTexture(Texture& texture, const void* texels, uint x, uint y,
                                       uint width, uint height)
{
    if (d_uiRenderer == nullptr)
        return;
    d_uiRenderer->DrawTexToFont(texture.getTextureId(), texels, static_cast<int32_t>(x),
                                static_cast<int32_t>(y), static_cast<int32_t>(width),
                                static_cast<int32_t>(height));
}

GeometryBuffer& SCEGUIRenderer::createGeometryBuffer()
{
    SCEGUIGeometryBuffer* buffer = new SCEGUIGeometryBuffer(*this);
    d_geometryBuffers.insert(buffer);
    return *buffer;
}

void SCEGUIRenderer::destroyGeometryBuffer(const GeometryBuffer& buffer)
{
    // Compared by address only: a rendering window may hand back a buffer already destroyed.
    if (!d_geometryBuffers.erase(&buffer))
        return;
    // The object may be read only from here on, once its address was found in the set. The key
    // must be taken before the delete, as the engine finds the vertices by it.
    const SCEGUIGeometryBuffer& own = static_cast<const SCEGUIGeometryBuffer&>(buffer);
    if (d_uiRenderer != nullptr)
        d_uiRenderer->DestoryGeomeBuffer(own.getKey());
    delete &own;
}

void SCEGUIRenderer::destroyAllGeometryBuffers()
{
    // A buffer made while others go is taken by the next round.
    while (!d_geometryBuffers.empty())
    {
        for (const GeometryBuffer* buffer : d_geometryBuffers.addresses())
            destroyGeometryBuffer(*buffer);
    }
}

TextureTarget* SCEGUIRenderer::createTextureTarget()
{
    SCEGUITextureTarget* target = new SCEGUITextureTarget(*this);
    d_textureTargets.push_back(target);
    return target;
}

void SCEGUIRenderer::destroyTextureTarget(TextureTarget* target)
{
    if (!Unlist(d_textureTargets, target))
        return;
    // The downcast holds because createTextureTarget is the one place that fills this list. A null
    // or unknown target has already returned above.
    delete static_cast<SCEGUITextureTarget*>(target);
}

void SCEGUIRenderer::destroyAllTextureTargets()
{
    // The front is read afresh each round, since destroying a target erases its entry and shifts
    // the rest.
    while (!d_textureTargets.empty())
        destroyTextureTarget(d_textureTargets.front());
}

Texture& SCEGUIRenderer::createTexture()
{
    return addTexture(new SCEGUITexture(this));
}

Texture& SCEGUIRenderer::createTexture(const String& filename, const String& resourceGroup,
                                       bool hitTest)
{
    // Listed before it loads, so the renderer already owns the texture whatever happens during the
    // load.
    SCEGUITexture& texture = addTexture(new SCEGUITexture(this));
    texture.loadFromFile(filename, resourceGroup, hitTest);
    return texture;
}

Texture& SCEGUIRenderer::createTextureFromUrl(const String& url)
{
    SCEGUITexture& texture = addTexture(new SCEGUITexture(this));
    texture.loadFromUrl(url);
    return texture;
}

Texture& SCEGUIRenderer::createTexture(const Size& size)
{
    SCEGUITexture& texture = addTexture(new SCEGUITexture(this));
    texture.makeRenderTexture(size, true);
    return texture;
}

SCEGUITexture& SCEGUIRenderer::createTargetTexture(const Size& size)
{
    SCEGUITexture& texture = addTexture(new SCEGUITexture(this));
    // False marks a texture target's texture; createTexture(size) passes true for a screen render
    // texture. Otherwise the two do the same.
    texture.makeRenderTexture(size, false);
    return texture;
}

Texture& SCEGUIRenderer::createAnimationTexture(const String& name)
{
    SCEGUIAnimationTexture* texture = new SCEGUIAnimationTexture(this, name);
    // Entered directly, because addTexture accepts only a SCEGUITexture while the list holds the
    // shared base type.
    d_textures.push_back(texture);
    // The id must be set before the engine call, which creates the engine texture under it.
    texture->setTextureId(SCEGUITexture::NextTextureId());
    if (d_uiRenderer != nullptr)
        texture->setEngineHandle(
            d_uiRenderer->CreateTexture(texture->getTextureId(), name.c_str(), 0));
    return *texture;
}

void SCEGUIRenderer::destroyTexture(Texture& texture)
{
    if (!Unlist(d_textures, &texture))
        return;
    // The engine texture goes with its handle; the id -1 keeps the destructor from releasing
    // it a second time.
    if (d_uiRenderer != nullptr && texture.getTextureId() != -1)
        d_uiRenderer->DestroyTexture(texture.getTextureId());
    texture.setTextureId(-1);
    // Keeps getActiveTargetTexture from returning a deleted texture when the one being drawn into
    // is destroyed.
    if (d_activeTargetTexture == &texture)
        d_activeTargetTexture = nullptr;
    delete &texture;
}

void SCEGUIRenderer::destroyAllTextures()
{
    while (!d_textures.empty())
        destroyTexture(*d_textures.front());
}

void SCEGUIRenderer::beginRendering()
{
    // Each frame starts out drawing to the screen, whatever target state the previous one left.
    d_renderingToTarget = 0;
    d_activeTargetTexture = nullptr;
    if (d_uiRenderer != nullptr)
        d_uiRenderer->ClearRenderQueue();
}

void SCEGUIRenderer::endRendering()
{
    if (d_uiRenderer != nullptr)
        d_uiRenderer->DoRender();
}

void SCEGUIRenderer::reservedSlot26()
{
    if (d_uiRenderer != nullptr)
        d_uiRenderer->ReservedSlot40();
}

void SCEGUIRenderer::setRenderingToTarget(bool rendering, SCEGUITexture* texture)
{
    // One flag and one pointer, not a stack: the latest call decides. A target passes true with
    // its texture before its buffers draw, and false with null afterwards.
    d_renderingToTarget = rendering ? 1 : 0;
    d_activeTargetTexture = texture;
}
} // namespace CEGUI
