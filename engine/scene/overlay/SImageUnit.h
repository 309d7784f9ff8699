#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <vector>

#include "engine/base/core/ITolvek.h"
#include "engine/base/math/SVector2.h"
#include "engine/base/math/SVector3.h"
#include "engine/graphic/device/SVertexStream.h"
#include "engine/scene/core/SQuadraticInterpolation.h"
#include "engine/sceneapi/IImageUnit.h"
#include "engine/sceneapi/SSceneHost.h"

class STexture;

/// The screen images drawn over the scene: flat textured rectangles known by id that scripts
/// place, turn, scale and fade, at once or over a time, each drawn before the UI (negative
/// layer) or after it. The manager is itself the vertex stream its images are drawn from: six
/// vertices of 24 bytes an image, no indices, sorted by layer (greater first) then texture key,
/// so that each run of images sharing a texture takes one material and one draw. The facade
/// makes one at start-up through its scene creators. Render thread only.
class SImageUnit : public ITolvek, public IImageUnit, public SVertexStream
{
public:
    /// The id no image may have.
    static constexpr uint32_t NO_ID = 0xFFFFFFFFu;
    /// Bytes per vertex: position, packed colour, texture coordinate.
    static constexpr uint32_t VERTEX_STRIDE = 24;
    static constexpr uint32_t VERTICES_PER_IMAGE = 6;
    /// The depth images are placed at.
    static constexpr float IMAGE_DEPTH = 100.0f;

    /// A texture the images show, with the number of images that show it.
    struct SImageDesc
    {
        uint32_t useCount = 0;
        STexture* texture = nullptr; // one reference
    };

    /// One image.
    struct SImage
    {
        uint32_t id = 0;
        uint32_t textureKey = 0;
        SVector3 position = SVector3::ZERO;
        /// Its sign chooses the pass: below 0 before the UI.
        int32_t layer = 0;
        float rotation = 0.0f; // radians
        float scaleX = 1.0f;
        float scaleY = 1.0f;
        /// 0 the centre, 2 the top-right, 3 the bottom-left, 4 the bottom-right corner, any other
        /// value the top-left corner.
        int32_t pivot = 0;
        float alpha = 1.0f;
        SImageDesc* desc = nullptr;
        int32_t paused = 0;
        /// 0 a rectangle of the texture's size, else a layer filling the screen.
        int32_t type = 0;
        SQuadraticInterpolation<SVector3> move;
        SQuadraticInterpolation<float> turn;
        SQuadraticInterpolation<float> fade;
        SQuadraticInterpolation<SVector2> scale;
    };

    /// The facade's creator: a new manager holding one reference, which finds its textures
    /// through the facade's parts `host` (borrowed, outliving it; null: it finds none).
    static ITolvek* Create(const SSceneHost* host);

    explicit SImageUnit(const SSceneHost* host);
    SImageUnit(const SImageUnit&) = delete;
    SImageUnit& operator=(const SImageUnit&) = delete;

    uint32_t AddRef() override;
    uint32_t Release() override;
    uint32_t GetRefCount() override;

    // IImageUnit.

    /// Advances the animations of every image that is not paused, in id order.
    void Update(float seconds) override;
    /// Draws the images of the pass (1: layers below 0, 0: the others) whose texture is ready;
    /// the others' textures are asked to load.
    void Render(IRenderInterface* renderInterface, SViewport* view, int32_t pass) override;
    /// A new image showing the texture of that name (found or made in the resource registry);
    /// nothing for no name, the id NO_ID or an id in use; a warning when there is no such texture.
    void Create(int32_t id, const char* materialName) override;
    void Destroy(int32_t id) override;
    void SetType(int32_t id, int32_t type) override;
    /// Position (x, y, IMAGE_DEPTH) and layer.
    void SetPos(int32_t id, int32_t x, int32_t y, int32_t layer) override;
    /// Moves to (x, y) over `time` ms, eased or at constant speed; `third` is not used.
    void ChangePos(int32_t id, int32_t x, int32_t y, int32_t third, int32_t time,
                   int32_t eased) override;
    void SetRot(int32_t id, float angle) override;
    /// Turns to `angle` over `time` ms the short way.
    void ChangeRot(int32_t id, int32_t time, float angle) override;
    void SetAlpha(int32_t id, float alpha) override;
    void ChangeAlpha(int32_t id, int32_t time, float alpha) override;
    void SetScale(int32_t id, float x, float y) override;
    void ChangeScale(int32_t id, int32_t time, float x, float y) override;
    void SetPivot(int32_t id, int32_t pivot) override;
    /// Advances the image's animations by `time` ms, paused or not.
    void SeekImage(int32_t id, int32_t time) override;
    void Pause(int32_t id, int32_t flag) override;
    /// The layout size scaled to the viewport's height (0 and 0: none).
    void SetBaseCoordinate(int32_t x, int32_t y) override;

    /// Releases every texture and forgets every image.
    void Clear();

    // What tests and the facade read.

    const SImage* FindImage(uint32_t id) const;
    /// The texture entry of a texture name's key, or null.
    const SImageDesc* FindTexture(uint32_t key) const;
    size_t GetImageCount() const { return m_images.size(); }
    size_t GetTextureCount() const { return m_textures.size(); }

    // SVertexStream.

    uint64_t GetResourceKey() override { return m_resourceKey; }
    /// Always 1: the data are filled again at every bind.
    uint32_t GetRevision() override { return 1; }
    uint32_t GetStride() override { return VERTEX_STRIDE; }
    int32_t GetDataSize() override;
    int32_t GetVertexCount() override;
    uint32_t IsDynamic() override { return 0; }
    /// The vertices of the listed images; the data size.
    int32_t GetData(void* destination) override;
    int32_t GetVertexDecl(SVertexElement* destination) override;
    SVertexStream* GetSecondStream() override { return nullptr; }

protected:
    ~SImageUnit() override;

private:
    SImage* Find(int32_t id);
    static void AdvanceImage(SImage& image, float seconds);
    uint32_t ListPass(int32_t pass);
    void DrawRuns(IRenderInterface* renderInterface);
    void FillImage(const SImage& image, uint8_t* destination) const;

    std::atomic<uint32_t> m_refCount{0};
    std::map<uint32_t, SImageDesc> m_textures; // by the CRC-32 of the texture name
    std::map<uint32_t, SImage> m_images;       // by id
    std::vector<SImage*> m_drawList;           // grows, never shrinks
    uint32_t m_drawnCount = 0;
    uint32_t m_baseWidth = 0;
    uint32_t m_baseHeight = 0;
    SViewport* m_view = nullptr; // set only while a pass draws
    uint64_t m_resourceKey;
    const SSceneHost* m_sceneHost = nullptr; // borrowed
};
