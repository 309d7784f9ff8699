#pragma once

#include <cstdint>
#include <memory>

#include "ui/gameui/render/SCEGUITextureBase.h"
#include "ui/third/cegui/base/String.h"

class IUiRenderer;

namespace CEGUI
{
class SCEGUIRenderer;

/// A handle to an engine texture of the same id: the pixels live in the engine's UI renderer,
/// which loads files and URLs itself. The texture remembers how its engine texture was made, so
/// that restore can make it again while the engine holds none (engine handle 0). Without a UI
/// renderer every engine call is skipped. Logic thread only.
class SCEGUITexture : public SCEGUITextureBase
{
public:
    /// Values of the draw record.
    static constexpr uint32_t DRAW_RECORD_SIZE = 10;
    /// Pixel format codes of ReservedSlot13.
    static constexpr int32_t FORMAT_2_BYTES = 1;
    static constexpr int32_t FORMAT_4_BYTES = 2;

    /// A texture of `owner` (borrowed; may be null: then no engine calls).
    explicit SCEGUITexture(SCEGUIRenderer* owner);
    /// Releases the engine texture (DestroyTexture also for the id -1).
    ~SCEGUITexture() override;

    /// The next texture id: a process-wide counter from 1 that skips -1.
    static int32_t NextTextureId();
    /// Test seam: the id the next NextTextureId considers first.
    static void SetNextTextureId(int32_t next);

    const Size& getSize() const override { return d_size; }
    /// Nothing: the size follows what the texture was made from.
    void setSize(const Size&) override {}
    const Size& getOriginalDataSize() const override { return d_originalDataSize; }
    const Vector2& getTexelScaling() const override { return d_texelScaling; }
    /// The engine loads the file by name; the group only serves restore. Size (0, 0) and texel
    /// scaling (1, 1): images pass coordinates in pixels, which the engine divides by the size
    /// of the picture it loaded.
    void loadFromFile(const String& filename, const String& resourceGroup, bool hitTest) override;
    void loadFromUrl(const String& url) override;
    /// PF_RGB keeps width x height x 2 bytes (format code 1), PF_RGBA x 4 (code 2).
    void loadFromMemory(const void* buffer, const Size& bufferSize,
                        PixelFormat pixelFormat) override;
    /// False without a UI renderer or when the engine refuses the glyph.
    bool drawGlyph(const void* texels, uint x, uint y, uint width, uint height,
                   uint format) override;
    void saveToMemory(void*) override {}
    /// Draw values 9 and 10: the flag inverted, the level at most 255.
    void setBlendValues(bool flag, uint level) override;
    /// The engine's hit test of interactive textures at (x, y): true where the texel is clear
    /// (or the texture is no interactive one); true without a UI renderer.
    bool isTransparent(float x, float y) const override;
    size_t getMemorySize() const override;
    /// Makes the engine texture again when the engine holds none.
    void restore(Renderer* renderer) override;

    /// Copies the ten values into the draw record and hands them to the engine.
    void SetDrawRecord(const int32_t* values);
    const int32_t* GetDrawRecord() const { return d_drawRecord; }
    /// A render texture of `size`: a screen render texture or a texture target's.
    void makeRenderTexture(const Size& size, bool screen);
    int32_t getEngineHandle() const { return d_engineHandle; }
    void setEngineHandle(int32_t handle) { d_engineHandle = handle; }
    const String& getFileName() const { return d_fileName; }
    const String& getResourceGroup() const { return d_resourceGroup; }
    int32_t getPixelFormatCode() const { return d_pixelFormatCode; }
    /// Bytes of the kept pixel copy.
    size_t getPixelCopySize() const { return d_pixelCopySize; }
    bool isScreenRenderTexture() const { return d_screenRenderTexture != 0; }

private:
    IUiRenderer* uiRenderer() const;
    // Releases the current engine texture and takes a fresh id.
    void newId();
    void createFromPixelCopy();

    int32_t d_drawRecord[DRAW_RECORD_SIZE] = {0, 2, 0, 3, 1, 1, 1, 1, 0, 0};
    SCEGUIRenderer* d_owner; // not owned
    Size d_size{1.0f, 1.0f};
    Size d_dataSize{1.0f, 1.0f};
    Size d_originalDataSize{1.0f, 1.0f};
    Vector2 d_texelScaling{1.0f, 1.0f};
    String d_fileName;
    String d_resourceGroup;
    int32_t d_madeFromSize = 0;
    int32_t d_engineHandle = 0;
    int32_t d_screenRenderTexture = 0;
    int32_t d_loadFlag = 0;
    int32_t d_fromUrl = 0;
    std::unique_ptr<uint8_t[]> d_pixelCopy;
    size_t d_pixelCopySize = 0;
    uint32_t d_pixelWidth = 0;
    uint32_t d_pixelHeight = 0;
    int32_t d_pixelFormatCode = FORMAT_4_BYTES;
};
} // namespace CEGUI
