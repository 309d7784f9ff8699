#pragma once

#include <cstdint>

#include "ui/gameui/render/SCEGUITextureBase.h"
#include "ui/third/cegui/base/String.h"

namespace CEGUI
{
class SCEGUIRenderer;

/// The texture of a named engine texture (an imageset built on an engine animation rather than
/// an image file): the engine resolves the name, the toolkit knows no pixels. Logic thread only.
class SCEGUIAnimationTexture : public SCEGUITextureBase
{
public:
    /// The texture `name` of `owner` (borrowed; may be null).
    SCEGUIAnimationTexture(SCEGUIRenderer* owner, const String& name);
    /// Releases the engine texture when it holds one.
    ~SCEGUIAnimationTexture() override;

    const Size& getSize() const override { return d_size; }
    void setSize(const Size& size) override { d_size = size; }
    const Size& getOriginalDataSize() const override { return d_size; }
    const Vector2& getTexelScaling() const override { return d_texelScaling; }
    void loadFromFile(const String&, const String&, bool) override {}
    void loadFromUrl(const String&) override {}
    void loadFromMemory(const void*, const Size&, PixelFormat) override {}
    bool drawGlyph(const void*, uint, uint, uint, uint, uint) override { return true; }
    void saveToMemory(void*) override {}
    void setBlendValues(bool, uint) override {}
    /// Never transparent.
    bool isTransparent(float, float) const override { return false; }
    size_t getMemorySize() const override { return sizeof(*this); }
    /// Makes the engine texture again (a new id) when the engine holds none.
    void restore(Renderer* renderer) override;

    const String& getName() const { return d_name; }
    int32_t getEngineHandle() const { return d_engineHandle; }
    void setEngineHandle(int32_t handle) { d_engineHandle = handle; }

private:
    SCEGUIRenderer* d_owner; // not owned
    int32_t d_engineHandle = 0;
    String d_name;
    Size d_size{0.0f, 0.0f};
    Vector2 d_texelScaling{1.0f, 1.0f};
};
} // namespace CEGUI
