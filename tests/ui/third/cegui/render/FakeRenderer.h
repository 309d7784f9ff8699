#pragma once

#include "tests/ui/third/cegui/render/FakeGeometryBuffer.h"
#include "tests/ui/third/cegui/render/FakeTexture.h"
#include "tests/ui/third/cegui/render/FakeTextureTarget.h"
#include "ui/third/cegui/render/Renderer.h"
#include "ui/third/cegui/render/RenderingRoot.h"

#include <memory>
#include <string>
#include <vector>

// A renderer that owns what it makes and journals frames and drawing in `journal` (the
// display target and the buffers it makes write there too). Buffers are named "buffer0",
// "buffer1", ...; the display target is "display". Answers as the engine's renderer: font
// texture size 1024, DPI (96, 96), maximum texture size 512, an empty identifier.
class FakeRenderer : public CEGUI::Renderer
{
public:
    FakeRenderer();
    ~FakeRenderer() override;

    CEGUI::RenderingRoot& getDefaultRenderingRoot() override { return *root; }
    CEGUI::uint getFontTextureSize() const override { return FakeTexture::FONT_TEXTURE_SIZE; }
    CEGUI::Texture& createFontTexture() override;
    void drawToFontTexture(CEGUI::Texture& texture, const void* texels, CEGUI::uint x,
                           CEGUI::uint y, CEGUI::uint width, CEGUI::uint height) override;
    CEGUI::GeometryBuffer& createGeometryBuffer() override;
    void destroyGeometryBuffer(const CEGUI::GeometryBuffer& buffer) override;
    void destroyAllGeometryBuffers() override { buffers.clear(); }
    CEGUI::TextureTarget* createTextureTarget() override;
    void destroyTextureTarget(CEGUI::TextureTarget* target) override;
    void destroyAllTextureTargets() override { targets.clear(); }
    CEGUI::Texture& createTexture() override;
    CEGUI::Texture& createTexture(const CEGUI::String& filename, const CEGUI::String& resourceGroup,
                                  bool hitTest) override;
    CEGUI::Texture& createTextureFromUrl(const CEGUI::String& url) override;
    CEGUI::Texture& createTexture(const CEGUI::Size& size) override;
    CEGUI::Texture& createAnimationTexture(const CEGUI::String& name) override;
    void destroyTexture(CEGUI::Texture& texture) override;
    void destroyAllTextures() override { textures.clear(); }
    void beginRendering() override { journal.push_back("beginRendering"); }
    void endRendering() override { journal.push_back("endRendering"); }
    void setDisplaySize(const CEGUI::Size& size) override { displaySize = size; }
    const CEGUI::Size& getDisplaySize() const override { return displaySize; }
    const CEGUI::Vector2& getDisplayDPI() const override { return displayDPI; }
    CEGUI::uint getMaxTextureSize() const override { return 512; }
    const CEGUI::String& getIdentifierString() const override { return identifier; }
    void reservedSlot26() override { journal.push_back("reservedSlot26"); }

    std::vector<std::string> journal;
    /// The size (and original data size) textures made from files and URLs report.
    CEGUI::Size fileTextureSize;
    CEGUI::Size displaySize{1024.0f, 768.0f};
    CEGUI::Vector2 displayDPI{96.0f, 96.0f};
    CEGUI::String identifier;
    FakeRenderTarget display;
    std::unique_ptr<CEGUI::RenderingRoot> root;
    std::vector<std::unique_ptr<FakeGeometryBuffer>> buffers;
    std::vector<std::unique_ptr<FakeTextureTarget>> targets;
    std::vector<std::unique_ptr<FakeTexture>> textures;

private:
    FakeTexture& AddTexture(std::unique_ptr<FakeTexture> texture);
    int m_nextBuffer = 0;
    int m_nextTarget = 0;
    int m_nextTextureId = 0;
};
