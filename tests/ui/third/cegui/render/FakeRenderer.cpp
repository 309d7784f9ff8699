/*
 * Creates fake buffers, targets and textures, keeps them in owning vectors and hands out
 * references or pointers to them. These stay valid while the vectors grow, because each object has
 * its own allocation, and end when the matching destroy call erases it. Textures go through
 * AddTexture, which numbers them, while buffers and targets get numbered names and the shared
 * journal.
 */
#include "tests/ui/third/cegui/render/FakeRenderer.h"

#include <algorithm>

namespace fake_renderer
{
// Finds the object by address, so a base class pointer works as the key. Erasing the entry also
// deletes the object; an unknown or null item changes nothing and gives false.
template <typename T, typename U> bool Erase(std::vector<std::unique_ptr<T>>& owned, const U* item)
{
    const auto pos = std::find_if(owned.begin(), owned.end(),
                                  [item](const std::unique_ptr<T>& p) { return p.get() == item; });
    if (pos == owned.end())
        return false;
    owned.erase(pos);
    return true;
}
} // namespace fake_renderer

FakeRenderer::FakeRenderer()
    : display("display", &journal), root(std::make_unique<CEGUI::RenderingRoot>(display))
{
}

FakeRenderer::~FakeRenderer()
{
    // Rendering windows give their buffers back to the renderer: the root goes first.
    root.reset();
}

FakeTexture& FakeRenderer::AddTexture(std::unique_ptr<FakeTexture> texture)
{
    // Ids start at 0 and only count up, so destroying a texture does not free its id for the next
    // one.
    texture->setTextureId(m_nextTextureId++);
    textures.push_back(std::move(texture));
    return *textures.back();
}

CEGUI::Texture& FakeRenderer::createFontTexture()
{
    const float edge = static_cast<float>(FakeTexture::FONT_TEXTURE_SIZE);
    return AddTexture(std::make_unique<FakeTexture>(CEGUI::Size(edge, edge)));
}

void FakeRenderer::drawToFontTexture(CEGUI::Texture& texture, const void* texels, CEGUI::uint x,
                                     CEGUI::uint y, CEGUI::uint width, CEGUI::uint height)
{
    // Glyph texels are passed on as luminance-alpha, whatever texture is given.
    texture.drawGlyph(texels, x, y, width, height, CEGUI::Texture::GLYPH_FORMAT_LUMINANCE_ALPHA);
}

CEGUI::GeometryBuffer& FakeRenderer::createGeometryBuffer()
{
    buffers.push_back(
        std::make_unique<FakeGeometryBuffer>("buffer" + std::to_string(m_nextBuffer++), &journal));
    return *buffers.back();
}

void FakeRenderer::destroyGeometryBuffer(const CEGUI::GeometryBuffer& buffer)
{
    // Deleting the buffer also gives back the image uses it still holds.
    fake_renderer::Erase(buffers, &buffer);
}

CEGUI::TextureTarget* FakeRenderer::createTextureTarget()
{
    targets.push_back(
        std::make_unique<FakeTextureTarget>("target" + std::to_string(m_nextTarget++), &journal));
    return targets.back().get();
}

void FakeRenderer::destroyTextureTarget(CEGUI::TextureTarget* target)
{
    fake_renderer::Erase(targets, target);
}

CEGUI::Texture& FakeRenderer::createTexture()
{
    return AddTexture(std::make_unique<FakeTexture>());
}

CEGUI::Texture& FakeRenderer::createTexture(const CEGUI::String& filename,
                                            const CEGUI::String& resourceGroup, bool hitTest)
{
    // The size is read at creation, so a test has to set `fileTextureSize` before asking for the
    // texture.
    FakeTexture& texture = AddTexture(std::make_unique<FakeTexture>(fileTextureSize));
    texture.loadFromFile(filename, resourceGroup, hitTest);
    return texture;
}

CEGUI::Texture& FakeRenderer::createTextureFromUrl(const CEGUI::String& url)
{
    FakeTexture& texture = AddTexture(std::make_unique<FakeTexture>(fileTextureSize));
    texture.loadFromUrl(url);
    return texture;
}

CEGUI::Texture& FakeRenderer::createTexture(const CEGUI::Size& size)
{
    return AddTexture(std::make_unique<FakeTexture>(size));
}

CEGUI::Texture& FakeRenderer::createAnimationTexture(const CEGUI::String& name)
{
    FakeTexture& texture = AddTexture(std::make_unique<FakeTexture>());
    // The name goes into the texture's own journal, not the renderer's.
    texture.journal.push_back(std::string("animation ") + name.c_str());
    return texture;
}

void FakeRenderer::destroyTexture(CEGUI::Texture& texture)
{
    fake_renderer::Erase(textures, &texture);
}
